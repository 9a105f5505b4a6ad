// The network manager for play over the online service. It owns the online
// components (server configuration, login, user, friends, messages,
// leaderboard, and the lobby client once logged in), logs the player in, finds
// the lobby server and logs in there, creates, lists and joins lobbies (the
// online form of hosting, searching and joining), keeps the player table in
// step with the lobby's push messages, and, when the lobby launches the game,
// registers with the dedicated relay server named by the lobby: from then on
// every phone is a client of the relay, which hands each phone's data frames
// to the others. It also carries the account requests of the menus and the
// server functions of the leaderboard.
//
// Every socket call goes through a platform::UdpSocketLayer (the system's by
// default); the components come from an OnlineComponentFactory (the real ones
// by default), so that tests can put their own in. Secrets (the password, the
// user id, the t value, the lobby code) are never logged. Frame thread only.
#pragma once

#include "lib/Orvalt/src/Online/Common/OrvaltObserver.h"
#include "lib/Orvalt/src/Online/Lobby/OrvaltMPBaseObserver.h"
#include "network/NetworkManager.h"

#include <cstdint>
#include <memory>
#include <string>

class OrvaltLeaderboard;
class OrvaltLogin;
class OrvaltMPLobby;
class OrvaltMessage;
class OrvaltSereverConfig;
class OrvaltUser;
class OrvaltUserFriend;

namespace platform
{
class UdpSocketLayer;
}

// Makes the online components the transport owns. The default makes the real
// ones; a test derives and returns its own (for instance components that keep
// their requests instead of sending them).
class OnlineComponentFactory
{
public:
    virtual ~OnlineComponentFactory() = default;
    virtual std::unique_ptr<OrvaltSereverConfig> MakeServerConfig();
    virtual std::unique_ptr<OrvaltLogin> MakeLogin();
    virtual std::unique_ptr<OrvaltUser> MakeUser();
    virtual std::unique_ptr<OrvaltUserFriend> MakeFriends();
    virtual std::unique_ptr<OrvaltMessage> MakeMessage();
    virtual std::unique_ptr<OrvaltLeaderboard> MakeLeaderboard();
    // address: "socket://host:port".
    virtual std::unique_ptr<OrvaltMPLobby> MakeLobby(OrvaltMPBaseObserver* observer, char* address);

    // The real components; lives for the whole process.
    static OnlineComponentFactory& Default();
};

class NetworkManagerOnline : public NetworkManager, public OrvaltObserver, public OrvaltMPBaseObserver
{
public:
    static constexpr int kOnlineServerListSize = 32;
    static constexpr int kLoginTimeOutMs = 30000;
    static constexpr int kAccountRequestTimeOutMs = 6000;
    static constexpr int kListRefreshMs = 2000;
    static constexpr int kRelayRetryMs = 250;
    static constexpr int kRelayAttempts = 50;
    static constexpr int kUidSize = 128;     // the user id with its terminator
    static constexpr int kLobbyCodeSize = 9; // the 8-character code of the lobby login
    static constexpr int kRelayRegisterSize = 2 + NetPlayerSlot::kNameSize;
    static constexpr int kRelayAnswerSize = 6; // type, status, 32-bit value
    static constexpr int kInviteMessageType = 8;
    static constexpr const char* kInviteTitle = "title";
    static constexpr const char* kInviteText = "come and play TQ";
    static constexpr int kFendrelFunctionBase = 500; // server-function replies come as 500 + function

    // The relay's datagram types (the data frame and the disconnect are the
    // base's 12 and 4).
    enum RelayDatagram
    {
        RELAY_REGISTER = 1,
        RELAY_REGISTER_AGAIN = 2,
        RELAY_ANSWER = 3,
        RELAY_KEEP_ALIVE = 9,
    };
    enum RelayAnswer
    {
        RELAY_ACCEPTED = 0,
        RELAY_REFUSED = 2,
    };

    NetworkManagerOnline();
    // Neither is owned; both outlive the manager.
    NetworkManagerOnline(platform::UdpSocketLayer& sockets, OnlineComponentFactory& factory);
    ~NetworkManagerOnline() override;

    // --- the base's operations ---
    bool IsMultiplayerAvailable() override { return true; }
    // The user's lost password is sent to the account's e-mail: state 5.
    int SendRequestLostPassword(char* user) override;
    void CloseConnection() override;
    // The is-server byte, and only below state 15: on the relay nobody is host.
    bool IsServer() override;
    void SetIsServer(bool server) override;
    void Update(int dtMs) override;
    // Logs in (state 3); the chain ends in state 7 or with OnRequestLoginFailed.
    int SendLogin(char* user, char* password) override;
    bool IsOrvaltinitialized() override { return m_bOrvaltInitialized != 0; }
    // At most length - 1 bytes of the account name, always zero-terminated.
    void CopyUsername(char* out, int length) override;
    void SetPlayerInfo(int slot, unsigned char* info, int length) override;
    void SetPlayerStatus(int slot, unsigned char status, bool force) override;
    void SetGameStart() override;
    int GetGGI() override;
    const char* GetUID() override;
    int SendFendrelRequest(char* text) override;
    // Creates a lobby (state 14, then 8); needs state 7 or above.
    bool StartServer(bool broadcast, bool joinable) override;
    bool StartServerBroadcast(bool, bool) override { return true; }
    bool EndServerBroadcast() override { return true; }
    // Sends the 2-byte message 6 and empties the slot.
    void DisconnectClient(int slot) override;
    int KickClient(int slot) override;
    int DisconnectAllClients(bool keepClients) override;
    void CopyClientName(int slot, char* out, int length) override;
    // Stores the description (at the length of its first setting) and, unless
    // quiet, sends message 5 and stores it as the lobby's game parameter.
    bool SetGameInfo(unsigned char* info, int length, bool quiet) override;
    bool StartClient() override;
    bool StartServerSearch(char* filter) override;
    bool EndServerSearch() override;
    bool ConnectToServer(int serverIndex) override;
    int DisconnectFromServer() override;
    int GetCVFriendsCount() override;
    const char* GetCVFriendsName(int index) override;
    void SendCVFriendsInvite(int index) override;
    // Slot 0 below state 15, the relay from then on.
    int GetServerLifeTime() override;
    void SetServerLifeTime(int ms) override;
    unsigned int GetServerLastPacketRecvNet() override;
    unsigned int GetServerLastPacketRecv() override;
    void RejoinLobby(bool keep) override;
    // Slot 0 only, on the relay socket.
    bool IsDataAvailable(int slot) override;
    // Takes only the relay's datagrams (its address and port); anything else
    // is dropped (0).
    int GetDataToRecvPacket(int slot) override;
    using NetworkManager::SendData;
    // Slot 0 only, to the relay: bytes sent or -1.
    int SendData(void* frame, int length, int slot) override;
    // 9 keep-alive, 12 data frame, 4 disconnect; slot 0 only.
    int ProcessRecvPacket(int slot) override;
    int UpdateServer(int dtMs) override;
    int UpdateClient(int dtMs) override;
    int UpdateClientConnecting(int dtMs) override
    {
        (void)dtMs;
        return 1;
    }

    // --- the web components' results (OrvaltObserver) ---
    using OrvaltObserver::OnDownloadError;
    void OnNetworkError() override;
    void OnRequestTimeout(int fid) override;
    void OnRequestSuccess(int fid, char* rest, int length) override;
    void OnRequestFailure(int fid, int code) override;
    // The listener's OnNetworkError(code), once.
    void OnNetworkError(int code);

    // --- the lobby client's results (OrvaltMPBaseObserver) ---
    void OnMPNetworkError(int code) override;
    void OnMPFunctionError(char* text, int code) override;
    void OnMPEstablishConnectionSuccess() override;
    void OnMPLoginSuccess(DataPacket* packet) override;
    void OnMPLoginSuccess() { OnMPLoginSuccess(nullptr); }
    void OnMPCreateSessionSuccess(DataPacket* packet) override;
    void OnMPCreateSessionSuccess() { OnMPCreateSessionSuccess(nullptr); }
    void OnMPListSessionSuccess(DataPacket* packet) override { (void)packet; }
    void OnMPGetLobbyForFriend(DataPacket* packet) override { (void)packet; }
    void OnMPDisconnectSuccess() override {}
    void OnMPJoinSessionSuccess(DataPacket* packet) override;
    void OnMPJoinSessionSuccess() { OnMPJoinSessionSuccess(nullptr); }
    void OnMPLeaveSessionSuccess() override;
    void OnMPKickOutPlayerSuccess() override;
    void OnMPStartGameSuccess(DataPacket* packet) override { (void)packet; }
    void OnMPStartGameSuccess() { OnMPStartGameSuccess(nullptr); }
    void OnMPStartGameFailed(int code) override { (void)code; }
    void OnMPFinishGameSuccess() override {}
    void OnMPProcessPushMessages(DataPacket* packet, int type) override;
    void OnMPSetParamSuccess(int type) override { (void)type; }
    void OnMPRejoinLobbySuccess(DataPacket* packet, bool flag) override
    {
        (void)packet;
        (void)flag;
    }
    void OnMPGetLobbyInfo(DataPacket* packet) override { (void)packet; }
    void OnMPLeaveGameSuccess() override;
    void OnMPGetLobbyForName(DataPacket* packet) override { (void)packet; }
    void OnMPListSessionSuccessWithGameParam(DataPacket* packet) override;

    // --- own operations ---
    // Lists a lobby (a copy of name and description, time left 5000 ms); a
    // lobby whose description names the account as its host (the player's
    // own), a name listed already and a full list are left out: false.
    bool AddServerInfoToList(int lobbyId, char* name, unsigned char* description, int length);
    bool AddServerInfoToList(char* name, unsigned char* description, int length)
    {
        return AddServerInfoToList(0, name, description, length);
    }
    void RemoveServerInfoFromList(int index);
    bool IsServerExist(char* name);
    // The relay of push 50: its address (host byte order), port and value.
    // False when the packet holds no address that resolves.
    bool ParseGameServerParams(DataPacket* packet, unsigned long& address, int& port, int& value);
    // A new unbound socket towards the relay at address and port: false when
    // it cannot be opened.
    bool InitDedicatedServer(unsigned long address, int value, int port);
    void CloseDedicatedServerSocket();
    // A UDP socket, bound to address and port when bind is set: its
    // descriptor, or -1 (nothing left open).
    int CreateSocket(unsigned long address, int port, bool bind);
    // length bytes to the relay: bytes sent, or -1 without a relay socket.
    int SendData(void* data, int length);
    void UpdateClientSearchServer(int dtMs);
    void UpdateClientConnectingDedicatedServer(int dtMs);
    // text is an Alloc block holding a host name or a dotted address; it is
    // released, and text becomes a new Alloc block with the dotted address,
    // or null when the name does not resolve. A dotted address is taken as it
    // is, without a lookup.
    static void TransToIp(char*& text);

    // For the screens and tests.
    int GetOnlineId() const { return m_nOnlineId; }
    const char* GetAccountName() const { return m_accountName.c_str(); }
    bool IsLoggedIn() const { return m_bLoggedIn != 0; }
    const char* GetLobbyAddress() const { return m_lobbyAddress.c_str(); }
    // The slot's second text of the lobby's player entry.
    const std::string& GetPlayerLobbyText(int slot) const { return m_players[IsValidSlot(slot) ? slot : 0].lobbyEntry; }
    int GetRelaySocket() const { return m_relay.socket; }
    const platform::UdpEndpoint& GetRelayAddress() const { return m_relay.address; }
    int GetRelayAttemptsLeft() const { return m_nAttemptsLeft; }
    int GetRelayKeepAlive() const { return m_nRelayKeepAlive; }
    OrvaltLogin* GetLogin() { return m_pLogin.get(); }
    OrvaltUser* GetUser() { return m_pUser.get(); }
    OrvaltUserFriend* GetFriends() { return m_pFriends.get(); }
    OrvaltMessage* GetMessage() { return m_pMessage.get(); }
    OrvaltLeaderboard* GetLeaderboard() { return m_pLeaderboard.get(); }
    OrvaltMPLobby* GetLobby() { return m_pLobby.get(); }
    OrvaltSereverConfig* GetServerConfig() { return m_pConfig.get(); }

private:
    struct Relay
    {
        int timeLeft = 0;                  // ms
        unsigned int lastReceived = 0;     // highest sequence number received from the relay
        unsigned int lastAcknowledged = 0; // highest one the relay acknowledged
        int socket = -1;
        platform::UdpEndpoint address;
    };

    // The user, login, friends, message and leaderboard components (no lobby).
    void MakeComponents();
    // Every slot emptied.
    void ResetAllSlots();
    void ClearQueues();
    // The login chain's failure: timer cleared, back to idle, then the code.
    void LoginFailed(int code);
    // A player entry of push 17 or 47 (or the join reply): name, second text,
    // status, info. False when the packet does not hold one.
    bool ReadPlayerEntry(DataPacket& packet, std::string& name, std::string& second, int& status,
                         std::string& info);
    void StoreEntry(int slot, const std::string& name, const std::string& second, int status,
                    const std::string& info);
    void OnPlayerJoined(DataPacket& packet, bool update);
    void OnPlayerInfo(DataPacket& packet);
    void OnPlayerStatus(DataPacket& packet);
    void OnPlayerGone(DataPacket& packet, int type);
    void OnGameServer(DataPacket& packet);
    // Sends the 34-byte registration of that type: true when it went out.
    bool SendRegistration(int type);
    // Reads one list record; false when it is not whole.
    bool ReadLobbyRecord(DataPacket& packet);
    bool OnRelay() const { return m_nState >= STATE_JOINING_RELAY; }
    // Whether the lobby client exists and is logged in (its state 2 or more).
    bool LobbyReady() const;

    platform::UdpSocketLayer& m_sockets;
    OnlineComponentFactory& m_factory;
    int m_nRelayKeepAlive = 0; // ms on the relay (state 16)
    Relay m_relay;
    int m_nOnlineId = 0;              // the account's number on the service
    unsigned int m_nGGI = 0;          // the game's id
    char m_uid[kUidSize] = {};        // the account's user id; a secret, wiped
    std::string m_accountName;        // the logged-in account's name
    char m_lobbyCode[kLobbyCodeSize] = {}; // a secret, wiped
    std::unique_ptr<OrvaltSereverConfig> m_pConfig;
    std::unique_ptr<OrvaltLogin> m_pLogin;
    std::unique_ptr<OrvaltUserFriend> m_pFriends;
    std::unique_ptr<OrvaltMPLobby> m_pLobby;
    std::unique_ptr<OrvaltLeaderboard> m_pLeaderboard;
    std::unique_ptr<OrvaltUser> m_pUser;
    std::unique_ptr<OrvaltMessage> m_pMessage;
    uint8_t m_bLoggedIn = 0;
    uint8_t m_bLobbyGameStarted = 0;
    uint8_t m_bOrvaltInitialized = 0;
    std::string m_lobbyAddress; // "socket://" and the lobby server's address
    unsigned char m_datagram[kMaxDatagram]; // receive buffer of the relay socket
};

// Base of the two multiplayer transports (local network and online). It keeps
// what they share: the connection state, the player table of 16 slots (slot 0
// is the host), the host's game description, the found-servers list, the
// queues of outgoing and received messages, the time-outs and the operation
// timer, the one registered listener, and the data frames that number every
// message, acknowledge them cumulatively and resend what is unacknowledged on
// every keep-alive tick. At most one manager exists (Game::m_pNetworkManager,
// created by Game::CreateNetworkManager). Renderer thread, inside the frame's
// network update; no step blocks.
#pragma once

#include "network/NetPlayerSlot.h"
#include "network/Packet.h"
#include "network/PacketQueue.h"
#include "network/ServerInfo.h"
#include "network/UserInfo.h"

#include <cstdint>
#include <vector>

class InRaceMenuControl;
class NetworkFendrelListener;
class NetworkListener;

class NetworkManager
{
public:
    static constexpr int kMaxPlayers = 16;
    // Highest slot a client may take: the race has 12 car set-ups, one per slot.
    static constexpr int kMaxClientSlot = 11;
    static constexpr int kPauseLifeTimeMs = 20000;
    static constexpr int kServerListSize = 16;
    static constexpr int kUserInfoSize = UserInfo::kSize;
    // Data frame: type byte and 32-bit acknowledgement, then entries of a
    // 16-bit length, a 32-bit sequence number and the message bytes.
    static constexpr int kFrameHeaderSize = 5;
    static constexpr int kEntryHeaderSize = 6;
    static constexpr int kMaxDatagram = Packet::kCapacity;
    // Receive loops take at most this many datagrams per socket and update.
    static constexpr int kMaxDatagramsPerUpdate = 64;
    // A data-frame entry is taken only when its sequence number is at most
    // this far ahead of the peer's last received one (far more messages than
    // a peer sends before its time-out); one further ahead is refused, logged.
    static constexpr unsigned int kSequenceWindow = 1u << 16;

    // Connection states (m_nState); game messages travel only in the three
    // connected ones (8, 11, 16).
    enum State
    {
        STATE_IDLE = 0,
        STATE_CLIENT_READY = 2,
        STATE_LOGGING_IN = 3,
        STATE_LOGGING_OUT = 4,
        STATE_PASSWORD_REQUEST = 5,
        STATE_INVITATION = 6,
        STATE_LOGGED_IN = 7,
        STATE_HOSTING = 8,
        STATE_SEARCHING = 9,
        STATE_JOINING = 10,
        STATE_JOINED = 11,
        STATE_NOT_SERVER = 13,
        STATE_CREATING_LOBBY = 14,
        STATE_JOINING_RELAY = 15,
        STATE_ON_RELAY = 16,
        STATE_JOIN_FAILED = 17,
    };

    // Codes given to NetworkListener::OnNetworkError.
    enum Error
    {
        ERROR_LINK_LOST = 1,
        ERROR_HOST_FULL = 2,
        ERROR_CONNECTION_FAILED = 3,
        ERROR_LOBBY_CLOSED = 4,
        ERROR_SERVICE = 7,
        ERROR_LOGIN_TIMEOUT = 8,
        ERROR_JOIN_TIMEOUT = 9,
        ERROR_REFUSED = 10,
        ERROR_REMOVED = 11,
        ERROR_LEFT = 12,
    };

    // The first byte of every message and datagram.
    enum MessageType
    {
        MSG_DISCOVERY = 0,
        MSG_JOIN = 1,
        MSG_JOIN_REPEAT = 2,
        MSG_JOIN_ANSWER = 3,
        MSG_DISCONNECT = 4,
        MSG_GAME_INFO = 5,
        MSG_PLAYER_INFO = 6,
        MSG_PLAYER_STATUS = 7,
        MSG_GAME_START = 8,
        MSG_KEEP_ALIVE = 9,
        MSG_REMOVE_PLAYER = 10,
        MSG_PLAYER_ORDER = 11,
        MSG_DATA_FRAME = 12, // also the first game message type
    };

    NetworkManager();
    virtual ~NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    static bool IsConnectedState(int state)
    {
        return state == STATE_HOSTING || state == STATE_JOINED || state == STATE_ON_RELAY;
    }

    // --- the virtual interface, in table order ---
    virtual bool ServiceIsAvaiable() { return m_bServiceAvailable != 0; }
    virtual bool IsMultiplayerAvailable() { return true; }
    virtual int SendRequestLostPassword(char* user);
    // Back to idle: not server, state 0, pause bytes cleared, every queue
    // emptied. The transports close their sockets first.
    virtual void CloseConnection();
    // One listener at a time; null unregisters. Not owned.
    virtual void RegisterListener(NetworkListener* listener) { m_pListener = listener; }
    virtual void RegisterFendrelListener(NetworkFendrelListener* listener) { m_pFendrelListener = listener; }
    // False in state 13, else the is-server byte.
    virtual bool IsServer();
    virtual void SetIsServer(bool server) { m_bIsServer = server ? 1 : 0; }
    // Advances the connection by dt ms. The base part runs the operation timer;
    // each transport calls it before its own work.
    virtual void Update(int dtMs);
    // Queues a copy of the message for the other players (the caller keeps its
    // message) and gives it the next sequence number. 1 when queued; 0 when the
    // state does not allow sending (nothing queued), and 0 when the send queue
    // was full: the connection is then closed and error 3 reported.
    virtual int SendPacket(Packet* packet);
    // The next received game message (the caller frees it), or null; only in
    // the connected states.
    virtual Packet* RecvPacket();
    virtual bool IsRecvPacketQueueEmpty() { return m_gameQueue.IsEmpty(); }
    virtual int SendLogin(char* user, char* password);
    virtual bool IsOrvaltinitialized() { return false; }
    virtual void CopyUsername(char* out, int length);
    virtual bool IsPlayerActive(int slot);
    // The slot's info blob, or null for a slot without one or outside 0..15.
    virtual unsigned char* GetPlayerInfo(int slot);
    // In the connected states: stores the info (the blob keeps the length of
    // its first setting; later ones copy at most that much) and sends message
    // 6. An info shorter than a UserInfo is refused (failed check).
    virtual void SetPlayerInfo(int slot, unsigned char* info, int length);
    virtual int GetPlayerStatus(int slot);
    // In the connected states: stores the status and sends message 7.
    virtual void SetPlayerStatus(int slot, unsigned char status, bool force);
    // A host (or a client not yet in a lobby) sends message 8 and tells the
    // listener OnGameStart.
    virtual void SetGameStart();
    virtual int GetGGI() { return 0; }
    virtual const char* GetUID() { return nullptr; }
    // Hands a request of the online service's function protocol to the client:
    // 1 when sent; the local network sends nothing and answers 0.
    virtual int SendFendrelRequest(char* text);
    // Hosting: true when the connection reached state 8; on failure every
    // socket is closed and the state is 0.
    virtual bool StartServer(bool broadcast, bool joinable) = 0;
    virtual bool StartServerBroadcast(bool broadcast, bool joinable) = 0;
    virtual bool EndServerBroadcast() = 0;
    // Drops the client of slot 1..15 (host).
    virtual void DisconnectClient(int slot) = 0;
    virtual int KickClient(int slot);
    virtual int DisconnectAllClients(bool keepClients);
    // Copies the slot's name into out (at most length bytes, zero-terminated).
    virtual void CopyClientName(int slot, char* out, int length) = 0;
    // The stored game description, or null before one was set.
    virtual unsigned char* GetGameInfo();
    // Stores the description and sends message 5. A description shorter than
    // NetGameInfo is refused (false, failed check).
    virtual bool SetGameInfo(unsigned char* info, int length, bool quiet) = 0;
    virtual void SetBroadcastTime(int ms) { m_nBroadcastInterval = ms; }
    virtual void SetClientTimeOutTime(int ms) { m_nClientTimeOut = ms; }
    virtual void SetKeepAliveSendTime(int ms) { m_nKeepAliveInterval = ms; }
    virtual void SetMaxNumClient(int count) { m_nMaxClients = count; }
    virtual void SetClientConnectTimeOutTime(int ms) { m_nConnectTimeOut = ms; }
    virtual void SetNumConnectAttemps(int count) { m_nConnectAttempts = count; }
    virtual bool StartClient() = 0;
    virtual bool StartServerSearch(char* filter) = 0;
    virtual bool EndServerSearch() = 0;
    // Joins a listed server; false (state unchanged) when it cannot be tried.
    virtual bool ConnectToServer(int serverIndex) = 0;
    virtual int DisconnectFromServer() { return 1; }
    virtual int GetCVFriendsCount() { return 0; }
    virtual const char* GetCVFriendsName(int index);
    virtual void SendCVFriendsInvite(int index) { (void)index; }
    virtual int GetServerInfoCount() { return m_nServerCount; }
    // Whether the list entry's time left is above 0; false outside the list.
    virtual bool GetServerActive(int index);
    // The list entry, or null outside the list.
    virtual ServerInfo* GetServerInfo(int index);
    // The entry being joined or joined, or null.
    virtual ServerInfo* GetCurrentServerInfo();
    virtual int GetServerLifeTime() { return m_players[0].timeLeft; }
    virtual void SetServerLifeTime(int ms) { m_players[0].timeLeft = ms; }
    virtual unsigned int GetServerLastPacketRecvNet() { return m_players[0].lastAcknowledged; }
    virtual unsigned int GetServerLastPacketRecv() { return m_players[0].lastReceived; }
    virtual bool IsServerDataAvailable() { return IsDataAvailable(0); }
    virtual int GetServerDataToRecvPacket() { return GetDataToRecvPacket(0); }
    virtual int ProcessServerRecvPacket() { return ProcessRecvPacket(0); }
    virtual void RejoinLobby(bool keep) { (void)keep; }
    virtual bool IsDataAvailable(int slot);
    // Receives the slot's next datagram into the receive frame: its length
    // (above 0) when there is one to process, else 0.
    virtual int GetDataToRecvPacket(int slot);
    // Sends length bytes of the frame to the peer of the slot: bytes sent or -1.
    virtual int SendData(void* frame, int length, int slot) = 0;
    // Processes the datagram in the receive frame as coming from the slot: 1 to
    // go on receiving, 0 when the peer disconnected (stop the step).
    virtual int ProcessRecvPacket(int slot);
    virtual void HandleClientDisconnect(int slot);
    virtual int UpdateServer(int dtMs);
    virtual int UpdateClient(int dtMs);
    virtual int UpdateClientConnecting(int dtMs);
    // The client's and the host's steps of the connected states: 0 when the
    // step ended the connection or stopped early, else 1.
    virtual int UpdateClientConnected(int dtMs);
    virtual int UpdateServerConnected(int dtMs);

    // --- non-virtual operations ---
    // Handles one system message (types 5 to 11) and frees it.
    void HandlePacket(Packet* packet);
    // Every active client's time left (host), or the host's (client), restarts
    // at the client time-out; SetPauseLifeTime uses 20000 ms instead.
    void ResetLifeTime();
    void SetPauseLifeTime();
    // Moves the active slots to the front in their order (states up to 11).
    void CollapsePlayerList();
    // Slot of the first player with that name, else -1.
    int GetPlayerIdxByName(const char* name) const;
    // First inactive slot from first up to 15, else -1 (first outside 0..15
    // logs the failed-check text).
    int FindOpenClientIndex(int first) const;
    // The race's pause-menu hand-over (null none). Not owned.
    void RegisterInRaceMenuControl(InRaceMenuControl* control) { m_pInRaceMenuControl = control; }
    InRaceMenuControl* GetInRaceMenuControl() const { return m_pInRaceMenuControl; }

    int GetSendQueueCount() const { return m_sendQueue.Count(); }
    int GetClientTimeOut() const { return m_nClientTimeOut; }
    int GetConnectTimeOut() const { return m_nConnectTimeOut; }
    unsigned int GetSendSequence() const { return m_nSendSequence; }
    const NetPlayerSlot& GetPlayerSlot(int slot) const { return m_players[IsValidSlot(slot) ? slot : 0]; }

    // Fields read and written directly by the race and the multiplayer screens.
    char m_szPlayerName[NetPlayerSlot::kNameSize] = {};   // local player name, zero-terminated
    NetworkListener* m_pListener = nullptr;               // not owned
    NetworkFendrelListener* m_pFendrelListener = nullptr; // not owned
    int m_nOperationTimer = 0;                            // ms until the pending request times out, 0 none
    uint8_t m_bIsServer = 0;
    int m_nState = STATE_IDLE; // State
    int m_nMaxClients = kMaxPlayers;
    int m_nConnectedClients = 0; // clients of a host
    int m_nLocalPlayer = 0;      // slot of this device, 0..15
    uint8_t m_bGamePaused = 0;   // a player has paused the race
    int m_nPauseTimer = 0;       // ms
    uint8_t m_bTakeMenu = 0;     // set by the scene, cleared when the pause timer expires
    uint8_t m_bLobbyEntered = 0; // the connection reached the lobby

protected:
    static bool IsValidSlot(int slot) { return slot >= 0 && slot < kMaxPlayers; }
    // The base part of Update: the operation timer and its time-outs.
    void UpdateOperationTimer(int dtMs);
    void NotifyError(int code);
    // Runs HandlePacket on every queued system message while connected.
    void HandleSystemMessages();
    // Takes the data frame in the receive frame as coming from sender, whose
    // time left and sequence numbers are given: the time left restarts, the
    // acknowledgement is stored, and the entries above the last received one
    // go to their queues.
    void ReadDataFrame(int sender, int& timeLeft, unsigned int& lastReceived, unsigned int& lastAcknowledged);
    // SetPlayerInfo's storing part: in the connected states the info is kept
    // (at the length of its first setting) and, on a host, the slot's time
    // left restarts. False when nothing was stored.
    bool StorePlayerInfo(int slot, unsigned char* info, int length);
    // Frees the head of the send queue up to and including that sequence number.
    void FreeAcknowledged(unsigned int acknowledged);
    // Writes a data frame into the send frame: the acknowledgement, then every
    // queued message above `above` that fits, oldest first. With
    // dropUnreliable an unreliable message leaves the queue once written.
    void BuildFrame(unsigned int acknowledgement, unsigned int above, bool dropUnreliable);
    // Empties a player slot after a departure (link fields kept).
    void ForgetPlayer(int slot);
    // Sends a system message made of the given bytes.
    void SendSystemMessage(const unsigned char* bytes, int length);
    // Fresh empty found-servers list of the given size.
    void ResetServerList(int capacity);
    void RemoveServer(int index);
    bool AnyClientActive() const;
    // The system messages one by one (HandlePacket checked the authority).
    void OnGameInfoMessage(const unsigned char* info, int length);
    void OnPlayerInfoMessage(Packet& packet, bool fromClient);
    void OnPlayerLeftMessage(int slot, int sender, bool fromClient);
    void OnPlayerOrderMessage(const unsigned char* body, int length);

    int m_nServerCount = 0;                // entries in use, at the front of the list
    std::vector<ServerInfo> m_servers;     // the found-servers list; empty when none
    int m_nCurrentServer = -1;             // index in m_servers of the server joined, -1 none
    std::vector<unsigned char> m_gameInfo; // the stored game description, empty when none
    int m_nConnectAttempts = 3;
    int m_nConnectTimeOut = 2000; // ms
    int m_nAttemptsLeft = 0;
    int m_nClientTimeOut = 7000;      // ms
    int m_nBroadcastTimer = 0;        // ms accumulated towards the next broadcast or list refresh
    int m_nBroadcastInterval = 1000;  // ms
    int m_nKeepAliveTimer = 0;        // ms
    int m_nKeepAliveInterval = 1000;  // ms
    Packet m_sendFrame{0};            // the data frame being built
    Packet m_recvFrame{0};            // the datagram being processed
    PacketQueue m_sendQueue;          // outgoing messages, oldest first
    PacketQueue m_systemQueue;        // received types up to 11
    PacketQueue m_gameQueue;          // received types above 11
    unsigned int m_nSendSequence = 0; // the first message sent is number 1
    int m_nDiscoverySocket = -1;      // local-network transport
    int m_nJoinSocket = -1;           // local-network transport
    NetPlayerSlot m_players[kMaxPlayers];
    uint8_t m_bServiceAvailable = 1;
    InRaceMenuControl* m_pInRaceMenuControl = nullptr; // not owned
};

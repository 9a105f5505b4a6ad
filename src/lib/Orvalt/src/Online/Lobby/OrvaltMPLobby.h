// The client of the online lobby server. The owner creates it with the lobby
// address ("socket://host:port"; without one, "OStrMPURL" of "oconf.bar"),
// writes the user name, calls mpSendEstablishConnection and then Update once
// per frame; the client connects in steps, times every reply (18000 ms) and
// handles at most one received message per Update. Every request is one lobby
// message; one reply is awaited at a time, and a reply is taken only when it
// answers the request awaited (a new request replaces the one awaited).
// Requests other than the lobby login need the lobby login done (state 2 or
// more): before it they report OnMPNetworkError(50) and send nothing.
//
// A failure of the link, a time-out and every disconnect end the client's
// updates: each failure is reported once, and nothing more happens until the
// next mpSendEstablishConnection. The observer may call mpDisconnect or send
// requests from inside any callback.
//
// Frame thread only; no call waits for the network.
#pragma once

#include "lib/Orvalt/src/Online/Lobby/OrvaltMPBase.h"

#include <memory>
#include <string>

class CLobbyParameterAndQuery;
class ConnectionLobby;
class OrvaltUserFriend;

class OrvaltMPLobby : public OrvaltMPBase
{
public:
    static constexpr unsigned int kReplyTimeoutMs = 18000; // more than this: time-out
    static constexpr int kMaxFriends = 30;                  // friend names sent in one request
    static constexpr int kFriendNameSize = 128;             // a friend name with its terminator
    static constexpr const char* kConfigFileName = "oconf.bar";

    // m_LobbyStatus: the request whose reply is awaited.
    enum LobbyRequest : int
    {
        kAwaitLogin = 1,
        kAwaitLeave = 2,
        kAwaitPlayerStatus = 3,
        kAwaitCreate = 4,
        kAwaitKickOut = 5,
        kAwaitUserParameter = 6,
        kAwaitGameParameter = 7,
        kAwaitLaunch = 8,
        kAwaitByName = 9,
        kAwaitList = 10,
        kAwaitOfFriends = 11,
        kAwaitInfo = 12,
        kAwaitJoin = 13,
        kAwaitRejoin = 14,
        kAwaitFinish = 15,
        kAwaitCancelAutoMatch = 16,
        kAwaitByNameWithGameParam = 17,
        kAwaitListWithGameParam = 18,
        kAwaitOfFriendsWithGameParam = 19,
        kAwaitNone = 20,
    };

    // Keeps the observer and a copy of address (null: none); state 0, nothing
    // awaited, no connection; then reads "oconf.bar" (LoadConfig).
    OrvaltMPLobby(OrvaltMPBaseObserver* observer, char* address);
    // Frees the address; disconnects and destroys the lobby connection.
    ~OrvaltMPLobby() override;

    void Update() override;
    // Not in state 0: error 0 and OnMPEstablishConnectionSuccess at once.
    // Otherwise a new lobby connection to host and port, named with the user
    // name; error -1, connect step 1; the following updates connect it.
    void mpSendEstablishConnection() override;
    // No connection: nothing. Connected: message 3, its reply (4) awaited.
    // Otherwise mpDisconnect, error 0 and OnMPDisconnectSuccess at once.
    void mpSendDisconnect() override;
    // The link closed, the packet being handled released (after the callback
    // that holds it returns), state 0, updates stopped. The connection object
    // stays until the next establish or the destructor.
    void mpDisconnect() override;
    bool mpIsInSession() override { return m_LobbyState >= kStateInLobby; }
    bool mpIsInRoom() override { return m_LobbyState >= kStateInLobby; }
    bool mpIsInGame() override { return m_LobbyState >= kStateInGame; }
    bool mpIsMaster() override { return m_bMaster; }
    // The owner marks itself the lobby's master (its host).
    void SetMaster(bool master) { m_bMaster = master; }
    // One received message: see the .cpp for the handling of each type.
    void mpProcessIncomingMessages() override;

    // Message 5. Needs a connected link: otherwise the link counts as failed
    // (mpDisconnect, OnMPNetworkError(-2)). The user id is never logged.
    void mpSendLobbyLogin(long gameId, char* user, int length, unsigned char flag);

    // The requests (message, awaited reply). A request the connection refuses
    // to write (a name missing, a field too long) reports
    // OnMPNetworkError(-3) and awaits nothing.
    void mpSendCreateLobby(char* name, unsigned char first, unsigned char second, int limit, char* data, int length,
                           char* data2, int length2, CLobbyParameterAndQuery* parameters); // 11, 12
    // 13, 14: a negative first goes as 0, a count of 0 as 1.
    void mpSendGetLobbyList(int value, int first, unsigned char count, CLobbyParameterAndQuery* parameters,
                            unsigned char flag);
    // 96, 97: as mpSendGetLobbyList.
    void mpSendGetLobbyListWithGameParam(int value, int first, unsigned char count,
                                         CLobbyParameterAndQuery* parameters, unsigned char flag);
    void mpSendJoinLobby(int lobbyId, unsigned char value, char* data, int length); // 15, 16
    void mpSendLeaveLobby();                                                       // 19, 20
    void mpSendGetLobbyInfo(int lobbyId);                                          // 22, 23
    void mpSendKickOut(char* name);                                                // 24, 25
    void mpSendSetGameParameter(char* data, int length, CLobbyParameterAndQuery* parameters); // 33, 34
    void mpSendSetUserParameter(char* data, int length);                          // 36, 37
    void mpSendSetPlayerStatus(unsigned char status);                             // 39, 40
    void mpSendLaunchLobbyGame();                                                 // 42, 43
    void mpSendRejoinLobby(int lobbyId);                                          // 45, 46
    void mpSendGetLobbyForName(char* name);                                       // 52, 53
    void mpSendGetLobbyForNameWithGameParam(char* name);                          // 97, 98
    // 54, 55: n names in list (16-bit length and bytes each); n sent as a byte.
    void mpSendGetLobbyForFriend(int value, unsigned char flag, int n, char* list, int length);
    // 54, 55 with the names of friends (at most 30, the last friend first).
    void mpSendGetLobbyForFriend(int value, unsigned char flag, OrvaltUserFriend* friends);
    void mpSendGetLobbyForFriendWithGameParam(int value, unsigned char flag, int n, char* list, int length); // 99, 100
    void mpSendGetLobbyForFriendWithGameParam(int value, unsigned char flag, OrvaltUserFriend* friends);
    // 74, 75: auto-match off and state 2 first.
    void mpSendCancelAutoMatchRequest();
    // 56: auto-match on; no reply is awaited: 57 or 76 come when the server
    // sends them.
    void mpSendAutoMatchRequest(char* data, int length, char* data2, int length2, short first, short second);

    int getLobbyStatus() const { return m_LobbyStatus; }
    bool isAwaitingReply() const { return m_bAwaiting; }
    bool isAutoMatching() const { return m_bAutoMatch; }
    const char* getLobbyAddress() const { return m_pLobbyAddress; }
    ConnectionLobby* getLobbyConnection() const { return m_pLobbyConnection.get(); }

    // The name list of a friend request: n (at most 30) and, from the last
    // friend to the first, each name (at most 127 characters) as a 16-bit
    // big-endian length and its bytes; a friend without a name is skipped but
    // counted. Exposed for tests.
    static std::string FriendList(OrvaltUserFriend* friends, int* n);

private:
    // Reads "GGI" and "OStrMPURL" of "oconf.bar" and parses the lobby address.
    void LoadConfig();
    // mpDisconnect, error -2, OnMPNetworkError(-2).
    void ReportLinkLost();
    // Logs the opening line; false (after OnMPNetworkError(50)) before the
    // lobby login.
    bool Allowed(const char* name);
    // After a request was built: its bookkeeping when queued, the refusal
    // otherwise; then the closing log line.
    void Sent(bool queued, int awaited);
    void SendFriends(int type, int value, unsigned char flag, OrvaltUserFriend* friends);
    // The reply rule: true when the reply answers awaited (then nothing is
    // awaited any more).
    bool Matches(int awaited);
    // Reads the status of the packet being handled: true for 0; an unreadable
    // one logs unreadableLog and reports 40, a non-zero one OnMPFunctionError.
    bool StatusOk(const char* unreadableLog);
    void Handle(int type, DataPacket& packet);

    std::unique_ptr<ConnectionLobby> m_pLobbyConnection;
    bool m_bAutoMatch;
    char* m_pLobbyAddress; // owned (new[]) copy of the address given, or null
    bool m_bAwaiting;
    bool m_bMaster;
    int m_LobbyStatus;
    bool m_bStopped;       // after mpDisconnect: updates do nothing until the next establish
    bool m_bHandling;      // inside a callback that holds the packet being handled
};

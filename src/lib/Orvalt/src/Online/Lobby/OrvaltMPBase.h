// The base of the lobby client: the observer, the lobby state, the error code
// and text, the packet being handled, and a simple path over the plain
// Connection and its session commands (establish, login, disconnect). The base
// has no update and no message processing of its own; OrvaltMPLobby adds them.
#pragma once

#include <memory>

class Connection;
class DataPacket;
class OrvaltMPBaseObserver;

class OrvaltMPBase
{
public:
    static constexpr int kUserNameSize = 64;      // the user name with its terminator
    static constexpr int kMaxLoginNameLength = 4096;

    // Lobby states.
    static constexpr unsigned char kStateNotConnected = 0;
    static constexpr unsigned char kStateConnected = 1;
    static constexpr unsigned char kStateLoggedIn = 2; // in no lobby
    static constexpr unsigned char kStateInLobby = 3;
    static constexpr unsigned char kStateInGame = 5;

    // Error codes; any other value is a status from the server.
    static constexpr int kErrorNone = 0;
    static constexpr int kErrorInFlight = -1;
    static constexpr int kErrorConnection = -2;
    static constexpr int kErrorRefused = -3;            // a request that could not be written
    static constexpr int kErrorUnreadableStatus = 40;
    static constexpr int kErrorTimeoutBeforeLogin = 41;
    static constexpr int kErrorNotLoggedIn = 50;
    static constexpr int kErrorTimeout = 16434;

    // Connect steps.
    static constexpr int kStepNone = 0;
    static constexpr int kStepConnecting = 1;
    static constexpr int kStepConnected = 2;
    static constexpr int kStepFailed = 3;

    explicit OrvaltMPBase(OrvaltMPBaseObserver* observer);
    OrvaltMPBase(const OrvaltMPBase&) = delete;
    OrvaltMPBase& operator=(const OrvaltMPBase&) = delete;

    // The virtual slots, in this order.
    // Frees the packet being handled, the error text, the host and the
    // session connection.
    virtual ~OrvaltMPBase();
    virtual void Update() = 0;
    // Not in state 0: error 0 and OnMPEstablishConnectionSuccess at once.
    // Otherwise a new plain Connection to host and port, named with the user
    // name; error -1, connect step 1.
    virtual void mpSendEstablishConnection();
    virtual int mpPrepareGameData();
    // Connected: the session connection's finish message. Otherwise
    // mpDisconnect and OnMPDisconnectSuccess at once.
    virtual void mpSendDisconnect();
    virtual void mpDisconnect() = 0;
    virtual void mpSendKickOutPlayer(char* name);
    virtual void mpSendKickOutPlayer(unsigned short* name);
    virtual void mpSendLeaveGame();
    virtual void mpSendStartGame();
    virtual void mpSendFinishGame();
    virtual bool mpIsInSession() = 0;
    virtual bool mpIsInRoom() = 0;
    virtual bool mpIsInGame() = 0;
    virtual bool mpIsMaster() = 0;
    virtual void mpSendUPnPPortMapping();
    virtual void mpProcessIncomingMessages() = 0;
    virtual void mpProcessPushMessages();

    // In state 1: the session login command with name (at most 4096
    // characters), error -1. In any other state: error 0 and
    // OnMPLoginSuccess(null) at once.
    void mpSendLogin(char* name);

    char* getErrMsg() const { return m_pErrMsg; }
    // Replaces the error text with a copy (null clears it).
    void setErrMsg(char* text);
    // The error text := a zero-terminated copy of the whole body of the packet
    // being handled (none: cleared).
    void setErrMsg();

    int getErrCode() const { return m_iErrCode; }
    unsigned char getLobbyState() const { return m_LobbyState; }
    int getConnectStep() const { return m_iConnectStep; }
    int getGameId() const { return m_iGameId; }
    const char* getHost() const { return m_pHost; }
    int getPort() const { return m_iPort; }

    // The owner writes the user name here after construction (at most 63
    // characters); SetUserName copies with that bound.
    char m_UserName[kUserNameSize];
    void SetUserName(const char* name);

protected:
    // Host and port := the parts of "host:port" before and after the first
    // ':' (none, or no ':': no host, port 0).
    void SetHostAndPort(const char* hostAndPort);

    OrvaltMPBaseObserver* m_pObserver;          // not owned
    int m_iGameId;                              // "GGI" of "oconf.bar"
    char* m_pErrMsg;                            // owned (new[]), or null
    int m_iErrCode;
    std::unique_ptr<Connection> m_pConnection;  // the base path's session connection
    char* m_pHost;                              // owned (new[]), or null
    int m_iPort;
    unsigned char m_LobbyState;
    std::unique_ptr<DataPacket> m_pCurrentPacket; // the received packet being handled
    int m_iConnectStep;
};

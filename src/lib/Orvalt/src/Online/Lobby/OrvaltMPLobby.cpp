/*
 * Runs the lobby session over a ConnectionLobby, one request at a time. A request method checks
 * the login state with Allowed, queues its message and records through Sent which reply it awaits.
 * Update, called every frame, finishes the connect, watches the reply timeout and passes at most
 * one received packet to Handle, which moves the lobby state and calls the observer. The awaited
 * reply, the timer flag and the stopped flag tie the two halves together. Nothing is sent before
 * mpSendEstablishConnection has made the link and Update has connected it.
 */
#include "lib/Orvalt/src/Online/Lobby/OrvaltMPLobby.h"

#include "lib/Orvalt/src/Online/Common/OrvaltKeyValueFile.h"
#include "lib/Orvalt/src/Online/Common/OrvaltUserFriend.h"
#include "lib/Orvalt/src/Online/Common/QV_API.h"
#include "lib/Orvalt/src/Online/Lobby/ConnectionLobby.h"
#include "lib/Orvalt/src/Online/Lobby/DataPacket.h"
#include "lib/Orvalt/src/Online/Lobby/LobbyMessageType.h"
#include "lib/Orvalt/src/Online/Lobby/OrvaltMPBaseObserver.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr char kKeyGameId[] = "GGI";
constexpr char kKeyLobbyAddress[] = "OStrMPURL";

// The third field of text split at '/' ("host:port" of "socket://host:port"),
// empty when there is none.
std::string ThirdField(const char* text)
{
    const char* first = std::strchr(text, '/');
    const char* second = first ? std::strchr(first + 1, '/') : nullptr;
    if (!second)
        return std::string();
    const char* end = std::strchr(second + 1, '/');
    return end ? std::string(second + 1, static_cast<size_t>(end - second - 1)) : std::string(second + 1);
}

// Turns a negative length into 0 before the senders narrow it to short.
int NonNegative(int length)
{
    return length < 0 ? 0 : length;
}
} // namespace

// The address is copied before LoadConfig runs, because LoadConfig takes the configured address
// only while m_pLobbyAddress is null. An address passed in thus wins over the file.
OrvaltMPLobby::OrvaltMPLobby(OrvaltMPBaseObserver* observer, char* address)
    : OrvaltMPBase(observer), m_bAutoMatch(false), m_pLobbyAddress(QV_API_STRNEW(address)), m_bAwaiting(false),
      m_bMaster(false), m_LobbyStatus(kAwaitNone), m_bStopped(false), m_bHandling(false)
{
    LoadConfig();
}

OrvaltMPLobby::~OrvaltMPLobby()
{
    delete[] m_pLobbyAddress;
    m_pLobbyAddress = nullptr;
    if (m_pLobbyConnection)
    {
        // Must happen here: once this body ends, the override of mpDisconnect and the members it
        // uses are gone, and in the base it is pure virtual.
        mpDisconnect();
        m_pLobbyConnection.reset();
    }
}

void OrvaltMPLobby::LoadConfig()
{
    OrvaltKeyValues lines;
    if (!OrvaltKeyValueFile::ReadOnlineFile(kConfigFileName, &lines))
        QV_DEBUG_OUT("[OrvaltMPBase] load config - %s not found \n", kConfigFileName);
    // A missing file still leaves the address given at construction usable.
    if (const std::string* ggi = OrvaltKeyValueFile::Find(lines, kKeyGameId))
        m_iGameId = std::atoi(ggi->c_str());
    // Fallback for a client built without an address; the copy is owned and freed in the
    // destructor.
    if (!m_pLobbyAddress)
        if (const std::string* url = OrvaltKeyValueFile::Find(lines, kKeyLobbyAddress))
            m_pLobbyAddress = QV_API_STRNEW(url->c_str());
    // The temporary string lives until the call returns, which is enough because SetHostAndPort
    // makes its own copy.
    SetHostAndPort(m_pLobbyAddress ? ThirdField(m_pLobbyAddress).c_str() : nullptr);
}

// Only prepares the link; the connect itself is made by later Update calls, and success is
// reported when the server's kLobbyConnectionEstablished message arrives. Calling it again before
// that message drops the current attempt and starts a new one.
void OrvaltMPLobby::mpSendEstablishConnection()
{
    if (m_LobbyState != kStateNotConnected)
    {
        m_iErrCode = kErrorNone;
        if (m_pObserver)
            m_pObserver->OnMPEstablishConnectionSuccess();
        return;
    }
    if (m_pLobbyConnection)
    {
        mpDisconnect();
        m_pLobbyConnection.reset();
    }
    m_iErrCode = kErrorInFlight;
    m_pLobbyConnection = std::make_unique<ConnectionLobby>(m_pHost, m_iPort);
    m_pLobbyConnection->setName(m_UserName);
    // Update calls connect() on the new link only in this step.
    m_iConnectStep = kStepConnecting;
    // An awaited reply left from an earlier session would otherwise match a message of the new
    // one.
    m_LobbyStatus = kAwaitNone;
    m_bAwaiting = false;
    // mpDisconnect leaves this flag set, and Update returns at once while it is set.
    m_bStopped = false;
}

// With a live link this is a request like the others: Handle completes it when
// kLobbyConnectionFinished arrives, or Update ends it by timeout. Without a link object it returns
// with no callback.
void OrvaltMPLobby::mpSendDisconnect()
{
    if (!m_pLobbyConnection)
        return;
    if (m_pLobbyConnection->isConnected())
    {
        m_iErrCode = kErrorInFlight;
        m_pLobbyConnection->sendFinishConnectionPackage();
        m_pLobbyConnection->setLobbyRequestTime(static_cast<int>(QV_API_GET_TIME()));
        m_bAwaiting = true;
        // Replaces whatever reply was awaited before, so a late answer to an older request is
        // dropped by Matches.
        m_LobbyStatus = kAwaitFinish;
        return;
    }
    // The state is reset before the observer is told, so the observer can start a new connection
    // from within the callback.
    mpDisconnect();
    m_iErrCode = kErrorNone;
    if (m_pObserver)
        m_pObserver->OnMPDisconnectSuccess();
}

// Closes the link but keeps the ConnectionLobby object, since Update may still be running on it;
// the next mpSendEstablishConnection or the destructor frees it. The error code is left alone, so
// callers set the one they want to report.
void OrvaltMPLobby::mpDisconnect()
{
    if (m_pLobbyConnection)
        m_pLobbyConnection->disconnect();
    // A callback still reading the packet keeps it until it returns.
    if (!m_bHandling)
        m_pCurrentPacket.reset();
    m_LobbyState = kStateNotConnected;
    // Stops Update from reporting a deliberate disconnect as a lost connection in the next frame.
    m_bStopped = true;
}

// Because mpDisconnect sets m_bStopped, a broken link is reported once and not again in each
// following frame.
void OrvaltMPLobby::ReportLinkLost()
{
    mpDisconnect();
    m_iErrCode = kErrorConnection;
    QV_DEBUG_OUT("OrvaltMPLobby: the connection failed or was lost\n");
    if (m_pObserver)
        m_pObserver->OnMPNetworkError(kErrorConnection);
}

void OrvaltMPLobby::Update()
{
    if (!m_pLobbyConnection || m_bStopped)
        return;
    ConnectionLobby& link = *m_pLobbyConnection;
    if (!link.isConnected())
    {
        // Past the connecting step, a link that is not connected has been lost, so control falls
        // through to ReportLinkLost. The same happens when there is no socket.
        if (link.getSocket() && m_iConnectStep == kStepConnecting)
        {
            if (link.connect())
            {
                // The timer now covers the wait for kLobbyConnectionEstablished, although no
                // request is recorded in m_LobbyStatus.
                link.setLobbyRequestTime(static_cast<int>(QV_API_GET_TIME()));
                m_bAwaiting = true;
                m_iConnectStep = kStepConnected;
                return;
            }
            // Still in progress: try again in the next frame.
            if (link.getConnectState() == Connection::kConnecting)
                return;
            m_iConnectStep = kStepFailed;
        }
        ReportLinkLost();
        return;
    }
    link.receiveDataLen();
    // Unsigned subtraction stays right when the clock wraps: a request at 0xFFFFFFF0 checked at 5
    // gives 21 ms.
    const unsigned int waited = QV_API_GET_TIME() - static_cast<unsigned int>(link.getLobbyRequestTime());
    if (m_bAwaiting && waited > kReplyTimeoutMs)
    {
        m_bAwaiting = false;
        QV_DEBUG_OUT("Timeout expired! m_LobbyStatus = %d\n", m_LobbyStatus);
        // Chosen before mpDisconnect, which resets the state to 0 and would make each timeout look
        // like one before login.
        m_iErrCode = m_LobbyState <= kStateConnected ? kErrorTimeoutBeforeLogin : kErrorTimeout;
        m_LobbyStatus = kAwaitNone;
        mpDisconnect();
        if (m_pObserver)
            m_pObserver->OnMPNetworkError(m_iErrCode);
        return;
    }
    // A callback in here may replace the connection, so link must not be used after this call.
    mpProcessIncomingMessages();
    m_pCurrentPacket.reset();
}

// Handles one packet per call; others wait for later frames. Keep-alives start with the lobby
// login, state 2.
void OrvaltMPLobby::mpProcessIncomingMessages()
{
    if (!m_pLobbyConnection)
        return;
    if (m_LobbyState >= kStateLoggedIn)
        m_pLobbyConnection->keepConnectionAlive();
    m_pCurrentPacket.reset(m_pLobbyConnection->getNextIncomingPacket());
    if (!m_pCurrentPacket)
        return;
    DataPacket& packet = *m_pCurrentPacket;
    unsigned char marker = 0;
    // Both bytes are read just to move past them, and their values are dropped. The status or
    // payload is read from the position this leaves.
    packet.getByte(marker);
    packet.getByte(marker);
    const int type = packet.GetMessageType();
    QV_DEBUG_OUT("get respone Msg type: %d\n", type);
    if (type > kLobbyMaxMessageType)
        return;
    // The packet has one owner (m_pCurrentPacket); an mpDisconnect from inside
    // a callback leaves it to the end of the handling. Each case calls the
    // observer last and touches nothing after it.
    m_bHandling = true;
    Handle(type, packet);
    m_bHandling = false;
    // mpDisconnect skipped freeing the packet while m_bHandling was set, so that is made up for
    // here. If the callback has already reconnected, the flag is clear again and Update frees the
    // packet.
    if (m_bStopped)
        m_pCurrentPacket.reset();
}

// Tells whether a reply answers the latest request, and if so ends the wait. There is one slot:
// after a list request followed by an info request, the list reply no longer matches and is
// dropped.
bool OrvaltMPLobby::Matches(int awaited)
{
    if (m_LobbyStatus != awaited)
        return false;
    // Cleared before the observer is called, because a callback may send the next request and
    // clearing later would wipe out its wait.
    m_LobbyStatus = kAwaitNone;
    m_bAwaiting = false;
    return true;
}

// Reads the status from the packet, so it must run once per reply; afterwards the packet stands on
// the payload the observer reads. On false the error has already been reported and the caller has
// nothing to add. Status 7, for example, stores the body as error text, sets error code 7 and
// calls OnMPFunctionError with both.
bool OrvaltMPLobby::StatusOk(const char* unreadableLog)
{
    int status = 0;
    if (!m_pCurrentPacket->getInt(status))
    {
        QV_DEBUG_OUT("%s", unreadableLog);
        m_iErrCode = kErrorUnreadableStatus;
        if (m_pObserver)
            m_pObserver->OnMPNetworkError(kErrorUnreadableStatus);
        return false;
    }
    if (status != 0)
    {
        setErrMsg();
        // Set before the callback, since a request sent from there changes the code to -1 and that
        // value must stay.
        m_iErrCode = status;
        if (m_pObserver)
            m_pObserver->OnMPFunctionError(m_pErrMsg, status);
        return false;
    }
    m_iErrCode = kErrorNone;
    return true;
}

// Most reply cases chain Matches, StatusOk and the observer call, in that order. Matches has to
// come first: StatusOk consumes the status and reports errors, which a late or unrequested reply
// must not cause. Pushes skip both checks and go to the observer as they are.
void OrvaltMPLobby::Handle(int type, DataPacket& packet)
{
    static constexpr char kMsgError2[] = "Msg error 2\n";
    static constexpr char kMsgError[] = "Msg error\n";
    OrvaltMPBaseObserver* o = m_pObserver;
    switch (type)
    {
    case kLobbyConnectionEstablished:
        m_LobbyState = kStateConnected;
        m_iErrCode = kErrorNone;
        // Ends the wait that Update began when the socket connected.
        m_bAwaiting = false;
        if (o)
            o->OnMPEstablishConnectionSuccess();
        break;
    case kLobbyConnectionFinished:
        // Ignored unless mpSendDisconnect asked for it.
        if (m_LobbyStatus != kAwaitFinish)
            break;
        m_LobbyStatus = kAwaitNone;
        m_bAwaiting = false;
        // Runs while m_bHandling is set, so the packet survives until Handle returns.
        mpDisconnect();
        m_iErrCode = kErrorNone;
        if (o)
            o->OnMPDisconnectSuccess();
        break;
    case kLobbyLoginResult:
        if (!Matches(kAwaitLogin))
            break;
        m_LobbyState = kStateLoggedIn;
        if (StatusOk(kMsgError2) && o)
            o->OnMPLoginSuccess(&packet);
        break;
    // No request waits for this answer, so neither the awaited reply nor the timer is touched.
    // Just an unreadable status is reported; a readable one is ignored, whatever its value.
    case kLobbyKeepAliveAnswer:
    {
        int status = 0;
        if (!packet.getInt(status))
        {
            QV_DEBUG_OUT(kMsgError2);
            m_iErrCode = kErrorUnreadableStatus;
            if (o)
                o->OnMPNetworkError(kErrorUnreadableStatus);
        }
        break;
    }
    case kLobbyCreated:
        if (!Matches(kAwaitCreate))
            break;
        m_LobbyState = kStateInLobby;
        m_bMaster = true;
        if (StatusOk(kMsgError2) && o)
            o->OnMPCreateSessionSuccess(&packet);
        break;
    case kLobbyListResult:
        if (Matches(kAwaitList) && StatusOk(kMsgError2) && o)
            o->OnMPListSessionSuccess(&packet);
        break;
    case kLobbyJoined:
        // The state changes only after a zero status, so a refused join leaves the client where it
        // was.
        if (Matches(kAwaitJoin) && StatusOk(kMsgError2))
        {
            m_LobbyState = kStateInLobby;
            m_bMaster = false;
            if (o)
                o->OnMPJoinSessionSuccess(&packet);
        }
        break;
    // These arrive without a request. No status is read from them, and a pending request keeps its
    // wait and its timer.
    case kLobbyMemberJoined:
    case kLobbyPush18:
    case kLobbyMemberLeft:
    case kLobbyMemberRemoved:
    case kLobbyPush35:
    case kLobbyMemberDataChanged:
    case kLobbyMemberStatusChanged:
    case kLobbyMemberJoinedOrUpdated:
    case kLobbyClosed:
        if (o)
            o->OnMPProcessPushMessages(&packet, type);
        break;
    case kLobbyLeft:
        // The client counts as in the lobby until the server confirms; a failed leave keeps the
        // state.
        if (Matches(kAwaitLeave) && StatusOk(kMsgError2))
        {
            m_LobbyState = kStateLoggedIn;
            if (o)
                o->OnMPLeaveSessionSuccess();
        }
        break;
    case kLobbyInfoResult:
        if (Matches(kAwaitInfo) && StatusOk(kMsgError2) && o)
            o->OnMPGetLobbyInfo(&packet);
        break;
    case kLobbyKickOutResult:
        if (Matches(kAwaitKickOut) && StatusOk(kMsgError2) && o)
            o->OnMPKickOutPlayerSuccess();
        break;
    // This and the next two cases share one callback; the type passed on tells the observer which
    // setting was confirmed.
    case kLobbyGameParameterSet:
        if (Matches(kAwaitGameParameter) && StatusOk(kMsgError2) && o)
            o->OnMPSetParamSuccess(type);
        break;
    case kLobbyUserParameterSet:
        if (Matches(kAwaitUserParameter) && StatusOk(kMsgError2) && o)
            o->OnMPSetParamSuccess(type);
        break;
    case kLobbyPlayerStatusSet:
        if (Matches(kAwaitPlayerStatus) && StatusOk(kMsgError2) && o)
            o->OnMPSetParamSuccess(type);
        break;
    // Matches is not used because the launch is also accepted when this client did not ask for it;
    // being in a lobby is what counts.
    case kLobbyGameLaunched:
        if (m_LobbyStatus == kAwaitLaunch)
            m_LobbyStatus = kAwaitNone;
        if (m_LobbyState < kStateInLobby)
            break; // outside a lobby: dropped, the timer runs on
        m_bAwaiting = false;
        if (StatusOk(kMsgError))
        {
            m_LobbyState = kStateInGame;
            if (o)
                o->OnMPStartGameSuccess(&packet);
        }
        break;
    case kLobbyGameStarted:
        if (m_LobbyState < kStateInLobby)
            break;
        m_LobbyState = kStateInGame;
        if (o)
            o->OnMPProcessPushMessages(&packet, type);
        break;
    case kLobbyRejoined:
        if (Matches(kAwaitRejoin) && StatusOk(kMsgError) && o)
            o->OnMPRejoinLobbySuccess(&packet, false);
        break;
    // Passed on only while in a game, state 5; earlier arrivals are dropped.
    case kLobbyGameServerAddress:
        if (m_LobbyState < kStateInGame)
            break;
        m_iErrCode = kErrorNone;
        if (o)
            o->OnMPProcessPushMessages(&packet, type);
        break;
    // Lobbies by name and by friends use the same callback as the plain list, so the observer must
    // remember which one it asked for.
    case kLobbyByNameResult:
        if (Matches(kAwaitByName) && StatusOk(kMsgError2) && o)
            o->OnMPListSessionSuccess(&packet);
        break;
    case kLobbyOfFriendsResult:
        if (Matches(kAwaitOfFriends) && StatusOk(kMsgError2) && o)
            o->OnMPListSessionSuccess(&packet);
        break;
    case kLobbyAutoMatchResult:
    {
        // Auto-matching is tracked by this flag and not by m_LobbyStatus, so other requests can be
        // sent while a match is pending.
        if (!m_bAutoMatch)
            break;
        int status = 0;
        if (!packet.getInt(status))
            status = 0;
        // StatusOk does not fit here, as it would report kLobbyAutoMatchAlsoSuccess as an error
        // although it also means a match.
        if (status == 0 || status == kLobbyAutoMatchAlsoSuccess)
        {
            m_LobbyState = kStateInLobby;
            if (o)
                o->OnMPAutoMatchRequeset(status);
        }
        else
        {
            setErrMsg();
            m_iErrCode = status;
            if (o)
                o->OnMPFunctionError(m_pErrMsg, status);
        }
        break;
    }
    case kLobbyAutoMatchCancelled:
        if (Matches(kAwaitCancelAutoMatch) && StatusOk(kMsgError2) && o)
            o->OnMPAutoMatchRequesetCancel();
        break;
    case kLobbyAutoMatchNotice:
        // Cancelling clears the flag, so notices still on their way are dropped.
        if (!m_bAutoMatch)
            break;
        m_iErrCode = kErrorNone;
        if (o)
            o->OnMPProcessPushMessages(&packet, type);
        break;
    // The listings with game parameters have their own callback, separate from the plain listings,
    // which the three cases from here on share.
    case kLobbyListWithGameParamResult:
        if (Matches(kAwaitListWithGameParam) && StatusOk(kMsgError2) && o)
            o->OnMPListSessionSuccessWithGameParam(&packet);
        break;
    case kLobbyByNameWithGameParamResult:
        if (Matches(kAwaitByNameWithGameParam) && StatusOk(kMsgError2) && o)
            o->OnMPListSessionSuccessWithGameParam(&packet);
        break;
    case kLobbyOfFriendsWithGameParamResult:
        if (Matches(kAwaitOfFriendsWithGameParam) && StatusOk(kMsgError2) && o)
            o->OnMPListSessionSuccessWithGameParam(&packet);
        break;
    default:
        break;
    }
}

// Gate for the requests that need a lobby login. True also guarantees a link object, so callers
// use m_pLobbyConnection without a check. On false, error 50 has been reported and the caller just
// returns.
bool OrvaltMPLobby::Allowed(const char* name)
{
    QV_DEBUG_OUT("OrvaltMPLobby::%s {\n", name);
    if (m_LobbyState >= kStateLoggedIn && m_pLobbyConnection)
        return true;
    QV_DEBUG_OUT("not logged in to the lobby (state %d)\n}\n", m_LobbyState);
    m_iErrCode = kErrorNotLoggedIn;
    if (m_pObserver)
        m_pObserver->OnMPNetworkError(kErrorNotLoggedIn);
    return false;
}

// Records the outcome of a send, which has already run as this call's argument. Each queued
// request restarts the timer: one at 1000 ms followed by one at 5000 ms is timed from 5000.
void OrvaltMPLobby::Sent(bool queued, int awaited)
{
    if (queued)
    {
        m_iErrCode = kErrorInFlight;
        m_pLobbyConnection->setLobbyRequestTime(static_cast<int>(QV_API_GET_TIME()));
        m_bAwaiting = true;
        m_LobbyStatus = awaited;
        QV_DEBUG_OUT("}\n");
        return;
    }
    QV_DEBUG_OUT("request refused\n}\n");
    // The awaited reply and the timer stay as they were, so a refused request does not cancel the
    // one before it.
    m_iErrCode = kErrorRefused;
    if (m_pObserver)
        m_pObserver->OnMPNetworkError(kErrorRefused);
}

// Does not go through Allowed, since this is the request that leads to the logged-in state; a
// connected link is enough. The game id comes from the caller, whereas creating and listing
// lobbies use m_iGameId from the config.
void OrvaltMPLobby::mpSendLobbyLogin(long gameId, char* user, int length, unsigned char flag)
{
    QV_DEBUG_OUT("OrvaltMPLobby::mpSendLobbyLogin {\n");
    if (!m_pLobbyConnection || !m_pLobbyConnection->isConnected())
    {
        QV_DEBUG_OUT("no connected link (state %d)\n}\n", m_LobbyState);
        ReportLinkLost();
        return;
    }
    // The length given, within the text.
    const int bounded = user && length > 0 ? static_cast<int>(strnlen(user, static_cast<size_t>(length))) : 0;
    // Checked before the cast to short, where 40000 would become -25536. A longer text is not sent
    // and ends as error -3.
    const bool fits = bounded <= 32767;
    Sent(fits && m_pLobbyConnection->sendLobbyLoginPackage(gameId, user, static_cast<short>(bounded), flag),
         kAwaitLogin);
}

void OrvaltMPLobby::mpSendCreateLobby(char* name, unsigned char first, unsigned char second, int limit, char* data,
                                      int length, char* data2, int length2, CLobbyParameterAndQuery* parameters)
{
    if (Allowed("mpSendCreateLobby"))
        Sent(m_pLobbyConnection->sendCreateLobbyPackage(m_iGameId, name, first, second, limit, data, length, data2,
                                                        length2, parameters),
             kAwaitCreate);
}

// Out-of-range paging values are corrected and not refused: first -3 is sent as 0, count 0 as 1.
void OrvaltMPLobby::mpSendGetLobbyList(int value, int first, unsigned char count,
                                       CLobbyParameterAndQuery* parameters, unsigned char flag)
{
    if (Allowed("mpSendGetLobbyList"))
        Sent(m_pLobbyConnection->sendGetLobbyListPackage(m_iGameId, value, first < 0 ? 0 : first,
                                                         count == 0 ? 1 : count, parameters, flag),
             kAwaitList);
}

// Same corrections as mpSendGetLobbyList, but it awaits its own reply type, so the two kinds of
// list cannot be mistaken for each other.
void OrvaltMPLobby::mpSendGetLobbyListWithGameParam(int value, int first, unsigned char count,
                                                    CLobbyParameterAndQuery* parameters, unsigned char flag)
{
    if (Allowed("mpSendGetLobbyListWithGameParam"))
        Sent(m_pLobbyConnection->sendGetLobbyListPackageWithGameParam(m_iGameId, value, first < 0 ? 0 : first,
                                                                      count == 0 ? 1 : count, parameters, flag),
             kAwaitListWithGameParam);
}

void OrvaltMPLobby::mpSendJoinLobby(int lobbyId, unsigned char value, char* data, int length)
{
    if (Allowed("mpSendJoinLobby"))
        Sent(m_pLobbyConnection->sendJoinLobbyPackage(lobbyId, value, data, length), kAwaitJoin);
}

void OrvaltMPLobby::mpSendLeaveLobby()
{
    if (Allowed("mpSendLeaveLobby"))
        Sent(m_pLobbyConnection->sendLeaveLobbyPackage(), kAwaitLeave);
}

void OrvaltMPLobby::mpSendGetLobbyInfo(int lobbyId)
{
    if (Allowed("mpSendGetLobbyInfo"))
        Sent(m_pLobbyConnection->sendGetLobbyInfo(lobbyId), kAwaitInfo);
}

void OrvaltMPLobby::mpSendKickOut(char* name)
{
    if (Allowed("mpSendKickOut"))
        Sent(m_pLobbyConnection->sendKickOutPackage(name), kAwaitKickOut);
}

// A length of 32768 or more is refused with error -3 before anything is sent, because it does not
// fit a short; a negative one is sent as 0.
void OrvaltMPLobby::mpSendSetGameParameter(char* data, int length, CLobbyParameterAndQuery* parameters)
{
    if (Allowed("mpSendSetGameParameter"))
        Sent(length <= 32767 &&
                 m_pLobbyConnection->sendSetGameParameter(data, static_cast<short>(NonNegative(length)), parameters),
             kAwaitGameParameter);
}

void OrvaltMPLobby::mpSendSetUserParameter(char* data, int length)
{
    if (Allowed("mpSendSetUserParameter"))
        Sent(length <= 32767 && m_pLobbyConnection->sendSetUserParameter(data, static_cast<short>(NonNegative(length))),
             kAwaitUserParameter);
}

void OrvaltMPLobby::mpSendSetPlayerStatus(unsigned char status)
{
    if (Allowed("mpSendSetPlayerStatus"))
        Sent(m_pLobbyConnection->sendSetPlayerStatusPackage(status), kAwaitPlayerStatus);
}

// The state moves to in-game when kLobbyGameLaunched arrives with status 0, not here.
void OrvaltMPLobby::mpSendLaunchLobbyGame()
{
    if (Allowed("mpSendLaunchLobbyGame"))
        Sent(m_pLobbyConnection->sendLunchLobbyGamePackage(), kAwaitLaunch);
}

void OrvaltMPLobby::mpSendRejoinLobby(int lobbyId)
{
    if (Allowed("mpSendRejoinLobby"))
        Sent(m_pLobbyConnection->sendRejoinLobbyPackage(lobbyId), kAwaitRejoin);
}

void OrvaltMPLobby::mpSendGetLobbyForName(char* name)
{
    if (Allowed("mpSendGetLobbyForName"))
        Sent(m_pLobbyConnection->sendGetLobbyForName(name), kAwaitByName);
}

void OrvaltMPLobby::mpSendGetLobbyForNameWithGameParam(char* name)
{
    if (Allowed("mpSendGetLobbyForNameWithGameParam"))
        Sent(m_pLobbyConnection->sendGetLobbyForNameWithGameParam(name), kAwaitByNameWithGameParam);
}

// n is cut to one byte, so a caller passing its own list must keep it within 0 to 255; 300 would
// be sent as 44.
void OrvaltMPLobby::mpSendGetLobbyForFriend(int value, unsigned char flag, int n, char* list, int length)
{
    if (Allowed("mpSendGetLobbyForFriend"))
        Sent(m_pLobbyConnection->sendGetLobbyForFriend(value, flag, static_cast<unsigned char>(n), list, length),
             kAwaitOfFriends);
}

void OrvaltMPLobby::mpSendGetLobbyForFriendWithGameParam(int value, unsigned char flag, int n, char* list,
                                                         int length)
{
    if (Allowed("mpSendGetLobbyForFriendWithGameParam"))
        Sent(m_pLobbyConnection->sendGetLobbyForFriendWithGameParam(value, flag, static_cast<unsigned char>(n),
                                                                    list, length),
             kAwaitOfFriendsWithGameParam);
}

// Packs names back to back, each as a two-byte length, high byte first, and the characters without
// a terminator: "Ann" becomes 00 03 41 6E 6E. Friends past kMaxFriends are left out, and the kept
// ones are written from the last index down to 0. Null friends give n = 0 and an empty list.
std::string OrvaltMPLobby::FriendList(OrvaltUserFriend* friends, int* n)
{
    const int count = friends ? friends->GetFriendsCount() : 0;
    *n = count > kMaxFriends ? kMaxFriends : count;
    std::string list;
    for (int i = *n - 1; i >= 0; --i)
    {
        const char* name = friends->GetName(i);
        if (!name)
            continue;
        // Zero-filled and copied one byte short, so a name that is too long is truncated and still
        // terminated.
        char bounded[kFriendNameSize] = {};
        std::strncpy(bounded, name, sizeof(bounded) - 1);
        const size_t length = std::strlen(bounded);
        list.push_back(static_cast<char>(length >> 8));
        list.push_back(static_cast<char>(length & 0xFF));
        list.append(bounded, length);
    }
    return list;
}

// Shared by both friend overloads; type selects the raw request to forward to, which does the
// login check and the sending.
void OrvaltMPLobby::SendFriends(int type, int value, unsigned char flag, OrvaltUserFriend* friends)
{
    int n = 0;
    std::string list = FriendList(friends, &n);
    // Points into the local list, so it is valid only until this method returns.
    char* bytes = n < 1 ? nullptr : &list[0];
    const int length = n < 1 ? 0 : static_cast<int>(list.size());
    if (type == kLobbyOfFriends)
        mpSendGetLobbyForFriend(value, flag, n, bytes, length);
    else
        mpSendGetLobbyForFriendWithGameParam(value, flag, n, bytes, length);
}

void OrvaltMPLobby::mpSendGetLobbyForFriend(int value, unsigned char flag, OrvaltUserFriend* friends)
{
    SendFriends(kLobbyOfFriends, value, flag, friends);
}

void OrvaltMPLobby::mpSendGetLobbyForFriendWithGameParam(int value, unsigned char flag, OrvaltUserFriend* friends)
{
    SendFriends(kLobbyOfFriendsWithGameParam, value, flag, friends);
}

void OrvaltMPLobby::mpSendCancelAutoMatchRequest()
{
    if (!Allowed("mpSendCancelAutoMatchRequest"))
        return;
    // Cleared at once and not on the reply, so a match result that crosses the cancellation is
    // ignored by Handle.
    m_bAutoMatch = false;
    m_LobbyState = kStateLoggedIn;
    Sent(m_pLobbyConnection->sendCancelAutoMatchPackage(), kAwaitCancelAutoMatch);
}

// Starts matching without recording an awaited reply; Handle recognises the results by
// m_bAutoMatch, which stays set until a cancel or a refused send.
void OrvaltMPLobby::mpSendAutoMatchRequest(char* data, int length, char* data2, int length2, short first,
                                           short second)
{
    if (!Allowed("mpSendAutoMatchRequest"))
        return;
    m_iErrCode = kErrorInFlight;
    m_bAutoMatch = true;
    // Turns the reply timeout off, so a long search for a match does not end in a disconnect.
    m_bAwaiting = false;
    if (!m_pLobbyConnection->sendAutoMatchPackage(data, length, data2, length2, first, second))
    {
        m_bAutoMatch = false;
        // With false, Sent only reports the refusal; the second argument is not used.
        Sent(false, m_LobbyStatus);
        return;
    }
    QV_DEBUG_OUT("}\n");
}

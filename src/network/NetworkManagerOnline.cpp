/*
 * Runs online multiplayer over two links: a lobby client, reached through a web login, and a UDP
 * relay that carries the race. Update drives the web and lobby components, and their results come
 * back as observer calls (OnRequestSuccess, the OnMP functions), which mostly move m_nState on. A
 * login passes through the web reply, the lobby server address, the lobby connection and the lobby
 * login before state 7. From there the path is 14 to 8 for a host, or 9, 7, 10 and 11 for a
 * client. The game-server push then takes host and client alike through 15 to 16, where m_relay
 * replaces slot 0 as the peer.
 */
#include "network/NetworkManagerOnline.h"

#include "app/AppLog.h"
#include "game/Game.h"
#include "game/Memory.h"
#include "lib/Orvalt/src/Online/Common/CAndriodSocket.h"
#include "lib/Orvalt/src/Online/Common/OrvaltLeaderboard.h"
#include "lib/Orvalt/src/Online/Common/OrvaltLogin.h"
#include "lib/Orvalt/src/Online/Common/OrvaltMessage.h"
#include "lib/Orvalt/src/Online/Common/OrvaltSereverConfig.h"
#include "lib/Orvalt/src/Online/Common/OrvaltUser.h"
#include "lib/Orvalt/src/Online/Common/OrvaltUserFriend.h"
#include "lib/Orvalt/src/Online/Common/OrvaltWipe.h"
#include "lib/Orvalt/src/Online/Lobby/DataPacket.h"
#include "lib/Orvalt/src/Online/Lobby/OrvaltMPLobby.h"
#include "network/NetGameInfo.h"
#include "network/NetworkListener.h"
#include "platform/UdpSocketLayer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// Web request ids the transport answers.
constexpr int kFidConfig = 1;
constexpr int kFidLogin = 15;
constexpr int kFidLogout = 17;
constexpr int kFidPassword = 52;
constexpr int kFidUserState = 53;
constexpr int kFidInvite = 77;
constexpr int kFidLobbyServer = 107;
constexpr int kFidInvitationLobbyServer = 108;
constexpr int kRequestTimedOut = 41;

// Lobby results.
constexpr int kLobbyServerClosed = 16464;
constexpr int kLobbyFull = 16398;
constexpr int kLobbyNotInLobby = 16416;
constexpr int kLobbyRefused = 16430;

// Lobby push messages.
enum Push
{
    kPushJoined = 17,
    kPushLeft = 21,
    kPushRemoved = 32,
    kPushInfo = 38,
    kPushStatus = 41,
    kPushEntry = 47,
    kPushGameServer = 50,
    kPushClosed = 80,
};

constexpr int kTransToIpBlockSize = 128;
constexpr int kJoinPlayerLimit = NetworkManager::kMaxPlayers;
// The smallest records of a list reply and of a join reply, in bytes.
constexpr int kMinLobbyRecord = 4 + 2 + 2 + 4 + 4 + 4 + 2;
// Two text lengths, the status byte and the info length make 7 bytes, so a reply of 70 bytes is
// credited with at most 10 players, whatever count it states.
constexpr int kMinPlayerRecord = 2 + 2 + 1 + 2;
constexpr unsigned char kStatusReady = 3;

// Assembles the value byte by byte, so neither the alignment of p nor the byte order of the
// processor matters: the bytes 01 02 00 00 give 513. Each byte is widened to unsigned before its
// shift, which keeps a top byte of 128 or more out of an int's sign bit.
uint32_t GetLE32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A short-length string of the packet as a text. A text that cannot be read
// (an empty one included) reads as "": the fixed-size fields after it tell
// whether a record was whole.
bool ReadText(DataPacket& packet, std::string& out)
{
    char* text = nullptr;
    short length = 0;
    if (packet.getShortLenString(text, length) && text)
        out.assign(text, static_cast<size_t>(length));
    else
        out.clear();
    // The text is freed here on both paths. Because the pointer starts as null, a read that
    // delivered nothing makes this a delete[] of null, which does nothing.
    delete[] text;
    return true;
}

// The same for a blob (a length of 0 is an empty blob).
bool ReadBlob(DataPacket& packet, std::string& out)
{
    char* bytes = nullptr;
    short length = 0;
    const bool read = packet.getBlob(bytes, length);
    if (read && bytes)
        out.assign(bytes, static_cast<size_t>(length));
    else
        out.clear();
    delete[] bytes;
    // Unlike ReadText this passes a failed read on, so a record or push that ends inside its blob
    // is refused by the caller.
    return read;
}

// Zeroes the whole array before copying at most kNameSize - 1 bytes. That supplies the terminator
// and removes the tail of a longer earlier name, which matters because SendRegistration sends the
// full array.
void CopyName(char (&out)[NetPlayerSlot::kNameSize], const std::string& name)
{
    std::memset(out, 0, sizeof(out));
    std::memcpy(out, name.data(), std::min(name.size(), sizeof(out) - 1));
}
} // namespace

// --- the component factory ---

std::unique_ptr<OrvaltSereverConfig> OnlineComponentFactory::MakeServerConfig()
{
    return std::make_unique<OrvaltSereverConfig>();
}

std::unique_ptr<OrvaltLogin> OnlineComponentFactory::MakeLogin()
{
    return std::make_unique<OrvaltLogin>();
}

std::unique_ptr<OrvaltUser> OnlineComponentFactory::MakeUser()
{
    return std::make_unique<OrvaltUser>();
}

std::unique_ptr<OrvaltUserFriend> OnlineComponentFactory::MakeFriends()
{
    return std::make_unique<OrvaltUserFriend>();
}

std::unique_ptr<OrvaltMessage> OnlineComponentFactory::MakeMessage()
{
    return std::make_unique<OrvaltMessage>();
}

std::unique_ptr<OrvaltLeaderboard> OnlineComponentFactory::MakeLeaderboard()
{
    return std::make_unique<OrvaltLeaderboard>();
}

std::unique_ptr<OrvaltMPLobby> OnlineComponentFactory::MakeLobby(OrvaltMPBaseObserver* observer, char* address)
{
    return std::make_unique<OrvaltMPLobby>(observer, address);
}

OnlineComponentFactory& OnlineComponentFactory::Default()
{
    // Made on the first call and not deleted, so the reference stays valid even for a manager that
    // is destroyed while the program shuts down.
    static OnlineComponentFactory* s_factory = new OnlineComponentFactory;
    return *s_factory;
}

// --- construction ---

NetworkManagerOnline::NetworkManagerOnline()
    : NetworkManagerOnline(platform::SystemUdpSockets(), OnlineComponentFactory::Default())
{
}

NetworkManagerOnline::NetworkManagerOnline(platform::UdpSocketLayer& sockets, OnlineComponentFactory& factory)
    : m_sockets(sockets), m_factory(factory)
{
    m_sockets.GetHostName(m_szPlayerName, sizeof(m_szPlayerName));
    // Forces a terminator, so that the print below and later readers of the name stop inside the
    // array however long the host name was.
    m_szPlayerName[sizeof(m_szPlayerName) - 1] = '\0';
    appPrint("Device Name %s", m_szPlayerName);
    m_pConfig = m_factory.MakeServerConfig();
    if (m_pConfig)
    {
        m_pConfig->RegisterObserver(this);
        int status = 0;
        // A status of 1 marks the configuration as present already, and the components made below
        // are kept. Otherwise they are provisional: the success of request 1 destroys them and
        // makes them again. The observer is registered first, so a result reported from inside the
        // send is not lost.
        m_pConfig->SendGetServerConfig(status);
        if (status == 1)
            m_bOrvaltInitialized = 1;
        else if (status == -1)
            LogFailedCheck();
    }
    MakeComponents();
    // The list of 32 entries is made when a search starts.
    m_nOperationTimer = 0;
    m_nLocalPlayer = 0;
    m_bLoggedIn = 0;
}

NetworkManagerOnline::~NetworkManagerOnline()
{
    // Runs while the lobby and login objects still exist, because it sends the leave and logout
    // requests through them. The lobby disconnect follows the leave requests, and the components
    // are destroyed last.
    CloseConnection();
    if (m_pLobby)
        m_pLobby->mpSendDisconnect();
    m_pConfig.reset();
    m_pLogin.reset();
    m_pLobby.reset();
    m_pMessage.reset();
    m_pUser.reset();
    m_pLeaderboard.reset();
    m_pFriends.reset();
    OrvaltWipe(m_uid, sizeof(m_uid));
    OrvaltWipe(m_lobbyCode, sizeof(m_lobbyCode));
}

// Called by the constructor and again when the configuration arrives. The lobby client is left out
// because its address is known only after the web login. A component the factory could not make
// stays null, which is why its users test the pointer.
void NetworkManagerOnline::MakeComponents()
{
    m_pUser = m_factory.MakeUser();
    m_pLogin = m_factory.MakeLogin();
    m_pFriends = m_factory.MakeFriends();
    m_pMessage = m_factory.MakeMessage();
    m_pLeaderboard = m_factory.MakeLeaderboard();
    OrvaltComponent* components[] = {m_pUser.get(), m_pLogin.get(), m_pFriends.get(), m_pMessage.get(),
                                     m_pLeaderboard.get()};
    for (OrvaltComponent* c : components)
        if (c)
            c->RegisterObserver(this);
}

// --- the frame's step ---

void NetworkManagerOnline::Update(int dtMs)
{
    if (m_pConfig)
        m_pConfig->Update();
    // The pointers are tested right before their use because observer calls can replace
    // components: OnRequestSuccess rebuilds them all on the configuration reply and makes a new
    // lobby client on the lobby address. Friends and messages are driven only while the login
    // component reports a login.
    if (m_pLogin)
    {
        if (m_pLobby)
            m_pLobby->Update();
        if (m_pLeaderboard)
            m_pLeaderboard->Update();
        if (m_pUser)
            m_pUser->Update();
        if (m_pLogin)
            m_pLogin->Update();
        if (m_pLogin && m_pLogin->IsLoggedIn())
        {
            if (m_pFriends)
                m_pFriends->Update();
            if (m_pMessage)
                m_pMessage->Update();
        }
    }
    // The components above run in the idle state too, so that the configuration reply can arrive
    // before a login. The timers and the connection steps below do not.
    if (m_nState == STATE_IDLE)
        return;
    // Remembers that a timer was running, so that an expiry in this very step can be told from a
    // timer that was 0 all along. The base reports the time-out; the login state has to be put
    // back here so that late replies are ignored.
    const bool timing = m_nOperationTimer > 0;
    NetworkManager::Update(dtMs);
    if (timing && m_nOperationTimer == 0 && m_nState == STATE_LOGGING_IN)
        m_nState = STATE_IDLE; // the login timed out (reported by the timer)
    if (IsServer())
        UpdateServer(dtMs);
    else
        UpdateClient(dtMs);
}

int NetworkManagerOnline::UpdateServer(int dtMs)
{
    // While the lobby reports a session the slots' time-outs are refilled at each step and cannot
    // run down. Departures are then learned from the lobby's pushes; once the session is gone the
    // time left starts to count.
    if (m_pLobby && m_pLobby->mpIsInSession())
        for (NetPlayerSlot& p : m_players)
            p.timeLeft = m_nClientTimeOut;
    if (m_nState == STATE_JOINING_RELAY)
        UpdateClientConnectingDedicatedServer(dtMs);
    return UpdateServerConnected(dtMs);
}

int NetworkManagerOnline::UpdateClient(int dtMs)
{
    switch (m_nState)
    {
    case STATE_SEARCHING:
        UpdateClientSearchServer(dtMs);
        return 1;
    case STATE_JOINED:
        if (m_pLobby && m_pLobby->mpIsInSession())
            m_players[0].timeLeft = m_nClientTimeOut;
        return UpdateClientConnected(dtMs);
    case STATE_JOINING_RELAY:
        UpdateClientConnectingDedicatedServer(dtMs);
        return 1;
    case STATE_ON_RELAY:
        m_nRelayKeepAlive += dtMs;
        // Nothing is refilled here, unlike in state 11. The relay's time left restarts when its
        // keep-alives and data frames arrive, so a relay that falls silent runs into the client
        // time-out.
        return UpdateClientConnected(dtMs);
    default:
        return 1;
    }
}

// --- the connection ---

bool NetworkManagerOnline::IsServer()
{
    // From state 15 on the answer is false even for the player who hosted, since on the relay each
    // device is a client. The base's is-server byte stays set meanwhile, and RejoinLobby reads it
    // to give the host its role back.
    return m_nState < STATE_JOINING_RELAY && NetworkManager::IsServer();
}

void NetworkManagerOnline::SetIsServer(bool server)
{
    NetworkManager::SetIsServer(server);
    if (server && m_pLobby)
        m_pLobby->SetMaster(true);
}

void NetworkManagerOnline::CloseConnection()
{
    // The leave requests need the lobby state as it still is, so they go out before the base
    // resets the connection. The lobby object itself is kept; the destructor or the next login's
    // lobby address replaces it.
    if (m_pLobby)
    {
        if (m_pLobby->getLobbyState() > OrvaltMPBase::kStateConnected)
            m_pLobby->mpSendLeaveLobby();
        if (m_pLobby->mpIsInRoom())
            m_pLobby->mpSendLeaveGame();
    }
    // Closing also ends the account session, so a new SendLogin is needed before hosting or
    // searching. The flag is cleared first, so a second call, such as the destructor's, sends no
    // second logout.
    if (m_bLoggedIn)
    {
        m_bLoggedIn = 0;
        if (m_pLogin)
            m_pLogin->SendLogout();
    }
    CloseDedicatedServerSocket();
    NetworkManager::CloseConnection();
}

void NetworkManagerOnline::ResetAllSlots()
{
    // The sockets are closed before Clear, which forgets their descriptors. The test is for 0 and
    // above because 0 is a valid descriptor and a negative one means none.
    for (NetPlayerSlot& p : m_players)
    {
        if (p.recvSocket >= 0)
            m_sockets.Close(p.recvSocket);
        if (p.sendSocket >= 0)
            m_sockets.Close(p.sendSocket);
        p.Clear();
    }
}

void NetworkManagerOnline::ClearQueues()
{
    m_sendQueue.Clear();
    m_systemQueue.Clear();
    m_gameQueue.Clear();
}

bool NetworkManagerOnline::LobbyReady() const
{
    // The lobby client itself refuses (error 50) what needs its lobby login.
    return m_pLobby != nullptr;
}

void NetworkManagerOnline::OnNetworkError(int code)
{
    NotifyError(code);
}

// --- login and the account requests ---

int NetworkManagerOnline::SendLogin(char* user, char* password)
{
    if (!m_pLogin)
    {
        LogFailedCheck();
        return 0;
    }
    // State and timer are set before the send. A refusal can be reported from inside it, and
    // setting state 3 afterwards would overwrite the idle state that report had restored.
    m_nState = STATE_LOGGING_IN;
    m_nOperationTimer = kLoginTimeOutMs;
    // A refusal has been reported (and the state put back) inside the send.
    return m_pLogin->SendLogin(user, password, m_uid[0] ? m_uid : nullptr, 1, nullptr, "EN", true);
}

// Common end of a failure in any of the three login requests. The state goes back to idle only
// from state 3, so a late failure cannot undo a connection that has moved on, though the listener
// is still told.
void NetworkManagerOnline::LoginFailed(int code)
{
    m_nOperationTimer = 0;
    if (m_nState == STATE_LOGGING_IN)
        m_nState = STATE_IDLE;
    if (m_pListener)
        m_pListener->OnRequestLoginFailed(code);
}

int NetworkManagerOnline::SendRequestLostPassword(char* user)
{
    if (!m_pUser)
    {
        LogFailedCheck();
        return 0;
    }
    m_nState = STATE_PASSWORD_REQUEST;
    m_nOperationTimer = kAccountRequestTimeOutMs;
    return m_pUser->sendRetrievalPassword(user);
}

void NetworkManagerOnline::SendCVFriendsInvite(int index)
{
    const char* name = (m_pFriends && index >= 0 && index < m_pFriends->GetFriendsCount())
                           ? m_pFriends->GetName(index)
                           : nullptr;
    if (!name || !m_pMessage)
    {
        LogFailedCheck();
        return;
    }
    // The name is copied because the pointer belongs to the friends component, while the text is
    // needed until the message has been handed over.
    const std::string recipient(name);
    m_nState = STATE_INVITATION;
    m_nOperationTimer = kAccountRequestTimeOutMs;
    m_pMessage->SendOnlineMessage(recipient.c_str(), kInviteMessageType, kInviteTitle, kInviteText,
                                  static_cast<int>(std::strlen(kInviteText)), false);
}

int NetworkManagerOnline::GetCVFriendsCount()
{
    // Reports no friends until the login component says the account is logged in, whatever the
    // list holds.
    if (!m_pLogin || !m_pLogin->IsLoggedIn() || !m_pFriends)
        return 0;
    return m_pFriends->GetFriendsCount();
}

const char* NetworkManagerOnline::GetCVFriendsName(int index)
{
    const char* name = m_pFriends ? m_pFriends->GetName(index) : nullptr;
    // An empty text replaces null, so a caller can print the result without a test.
    return name ? name : "";
}

void NetworkManagerOnline::CopyUsername(char* out, int length)
{
    if (!out || length < 1)
        return;
    const char* name = m_pLogin ? m_pLogin->GetUserName() : nullptr;
    // The length includes the terminator: with length 5 the name "Player" is stored as "Play".
    // With no name, out becomes an empty text; with a null out or a length below 1 nothing is
    // written.
    const size_t n = name ? strnlen(name, static_cast<size_t>(length - 1)) : 0;
    if (n > 0)
        std::memcpy(out, name, n);
    out[n] = '\0';
}

int NetworkManagerOnline::GetGGI()
{
    return m_pLeaderboard ? static_cast<int>(m_pLeaderboard->GetGGI()) : 0;
}

const char* NetworkManagerOnline::GetUID()
{
    return m_pLeaderboard ? m_pLeaderboard->GetUID() : nullptr;
}

int NetworkManagerOnline::SendFendrelRequest(char* text)
{
    if (!m_pLeaderboard)
        return 0;
    return m_pLeaderboard->SendByGet(text);
}

// --- the web components' results ---

void NetworkManagerOnline::OnNetworkError()
{
    // The request in flight failed on the way: it is reported here, not once
    // more when the operation timer runs out.
    m_nOperationTimer = 0;
    // Only a pending login falls back to idle. In the other states a failed web request is
    // reported without changing the connection.
    if (m_nState == STATE_LOGGING_IN)
        m_nState = STATE_IDLE;
    NotifyError(ERROR_SERVICE);
}

void NetworkManagerOnline::OnRequestTimeout(int fid)
{
    // Ids from kFendrelFunctionBase up belong to the function protocol and go to its own listener
    // with the base taken off, so base + 5 arrives as 5. They touch neither the connection state
    // nor the operation timer.
    if (fid >= kFendrelFunctionBase)
    {
        if (m_pFendrelListener)
            m_pFendrelListener->OnFendrelRequestTimeout(fid - kFendrelFunctionBase);
        return;
    }
    switch (fid)
    {
    case kFidLogin:
    case kFidUserState:
    case kFidLobbyServer:
        // A time-out of any step of the login ends the whole login. The listener gets it through
        // the same call as a refusal by the service, told apart by the code 41.
        LoginFailed(kRequestTimedOut);
        break;
    case kFidPassword:
        m_nOperationTimer = 0;
        if (m_pListener)
            m_pListener->OnRequestPasswordFailed(kRequestTimedOut);
        break;
    case kFidInvite:
        m_nOperationTimer = 0;
        if (m_pListener)
            m_pListener->OnRequestFriendsInviteFailed(kRequestTimedOut);
        break;
    default:
        break;
    }
}

void NetworkManagerOnline::OnRequestFailure(int fid, int code)
{
    // Routes as OnRequestTimeout does, but passes on the service's own code. A failure of an id
    // without a case, such as the configuration (1) or the logout (17), reaches no listener.
    if (fid >= kFendrelFunctionBase)
    {
        if (m_pFendrelListener)
            m_pFendrelListener->OnFendrelRequestFailure(fid - kFendrelFunctionBase, code);
        return;
    }
    switch (fid)
    {
    case kFidLogin:
    case kFidUserState:
    case kFidLobbyServer:
        LoginFailed(code);
        break;
    case kFidPassword:
        m_nOperationTimer = 0;
        if (m_pListener)
            m_pListener->OnRequestPasswordFailed(code);
        break;
    case kFidInvite:
        m_nOperationTimer = 0;
        if (m_pListener)
            m_pListener->OnRequestFriendsInviteFailed(code);
        break;
    default:
        break;
    }
}

void NetworkManagerOnline::OnRequestSuccess(int fid, char* rest, int length)
{
    if (fid >= kFendrelFunctionBase)
    {
        if (m_pFendrelListener)
            m_pFendrelListener->OnFendrelRequestSuccess(fid - kFendrelFunctionBase, rest, length);
        return;
    }
    switch (fid)
    {
    case kFidConfig:
        // The configuration was already there when the components were made, so they are valid.
        // Rebuilding them would throw away a login that may be in progress.
        if (m_bOrvaltInitialized)
            break;
        // The components read the service from the configuration when they
        // are made: make them again now that it is there.
        m_pLogin.reset();
        m_pLobby.reset();
        m_pMessage.reset();
        m_pLeaderboard.reset();
        m_pUser.reset();
        m_pFriends.reset();
        MakeComponents();
        ResetServerList(kOnlineServerListSize);
        m_nOperationTimer = 0;
        m_nLocalPlayer = 0;
        m_bOrvaltInitialized = 1;
        break;
    case kFidLogin:
    {
        if (!m_pLogin)
            break;
        const char* uid = m_pLogin->GetUID();
        // The account's id goes to the other components before the friends requests below are
        // sent. The login is not finished here: state 3 and its timer go on until the lobby login
        // succeeds.
        OrvaltComponent* components[] = {m_pLeaderboard.get(), m_pUser.get(), m_pFriends.get(), m_pMessage.get()};
        for (OrvaltComponent* c : components)
            if (c)
                c->SetUID(uid);
        const char* number = m_pLogin->GetUserNumber();
        m_nOnlineId = number ? std::atoi(number) : 0;
        m_nGGI = m_pLogin->GetGGI();
        // The wipe must come first, because the copy takes at most sizeof(m_uid) - 1 bytes and
        // writes no terminator; it relies on the cleared bytes behind it.
        OrvaltWipe(m_uid, sizeof(m_uid));
        if (uid)
            std::memcpy(m_uid, uid, strnlen(uid, sizeof(m_uid) - 1));
        const char* name = m_pLogin->GetUserName();
        // Cut to the length at which ReadPlayerEntry cuts lobby names. OnMPJoinSessionSuccess
        // finds this player by comparing the two, and a different limit would make a long name
        // miss its own entry.
        m_accountName = name ? std::string(name, strnlen(name, NetPlayerSlot::kNameSize - 1)) : std::string();
        CopyName(m_szPlayerName, m_accountName);
        // Asks for the address of the lobby server; its reply comes back here as request 107.
        m_pLogin->SendGetLobbyServer();
        if (m_pFriends)
        {
            m_pFriends->sendGetUserFriendsCount();
            m_pFriends->sendGetUserFriends(0, 0);
        }
        break;
    }
    case kFidLobbyServer:
    case kFidInvitationLobbyServer:
    {
        // A reply that comes after the login timed out or was given up must not open a lobby
        // connection.
        if (m_nState != STATE_LOGGING_IN)
            break;
        std::string address = rest ? std::string(rest, static_cast<size_t>(std::max(0, length))) : std::string();
        address = address.substr(0, address.find('|'));
        m_lobbyAddress = "socket://" + address;
        // MakeLobby takes a writable char*, so it gets a zero-terminated copy instead of the
        // string's own storage.
        std::vector<char> text(m_lobbyAddress.begin(), m_lobbyAddress.end());
        text.push_back('\0');
        // Destroys the old lobby client before the new one is made. With the assignment alone,
        // both would exist for a moment, both reporting to this object.
        m_pLobby.reset();
        m_pLobby = m_factory.MakeLobby(this, text.data());
        if (!m_pLobby)
        {
            LogFailedCheck();
            break;
        }
        m_pLobby->SetUserName(m_accountName.c_str());
        m_pLobby->mpSendEstablishConnection();
        break;
    }
    case kFidPassword:
        m_nOperationTimer = 0;
        m_nState = STATE_CLIENT_READY;
        if (m_pListener)
            m_pListener->OnRequestPasswordSuccess();
        break;
    case kFidInvite:
        m_nOperationTimer = 0;
        if (m_pListener)
            m_pListener->OnRequestFriendsInviteSuccess();
        break;
    case kFidLogout:
        m_nState = STATE_IDLE;
        if (m_pListener)
            m_pListener->OnRequestLogoutSuccess();
        break;
    default:
        break;
    }
}

// --- the lobby client's results ---

void NetworkManagerOnline::OnMPEstablishConnectionSuccess()
{
    if (!m_pLobby)
        return;
    // The connection alone gives no access to lobbies. This second login uses the number and the
    // id kept from the web login's reply, so it must not run before that reply was handled.
    m_pLobby->mpSendLobbyLogin(static_cast<long>(m_nGGI), m_uid, static_cast<int>(strnlen(m_uid, sizeof(m_uid))), 0);
}

void NetworkManagerOnline::OnMPLoginSuccess(DataPacket* packet)
{
    // After a time-out the state is idle again, and a late success is ignored instead of reviving
    // the login.
    if (m_nState != STATE_LOGGING_IN)
        return;
    m_bLoggedIn = 1;
    OrvaltWipe(m_lobbyCode, sizeof(m_lobbyCode));
    if (packet)
    {
        std::string skipped, code;
        // The first text is read just to get past it, since the packet is read in order and the
        // code stands second.
        ReadText(*packet, skipped);
        ReadText(*packet, code);
        std::memcpy(m_lobbyCode, code.data(), std::min(code.size(), sizeof(m_lobbyCode) - 1));
        // The code also passed through this temporary string, so that copy is wiped before its
        // memory is released.
        OrvaltWipe(&code[0], code.size());
    }
    // The one place where a login ends well: the timer armed in SendLogin covers all the steps up
    // to here.
    m_nOperationTimer = 0;
    m_nState = STATE_LOGGED_IN;
}

void NetworkManagerOnline::OnMPNetworkError(int code)
{
    m_nOperationTimer = 0;
    if (m_nState == STATE_LOGGING_IN)
        m_nState = STATE_IDLE;
    NotifyError(code == kLobbyServerClosed ? ERROR_LOBBY_CLOSED : ERROR_SERVICE);
}

void NetworkManagerOnline::OnMPFunctionError(char* text, int code)
{
    (void)text;
    switch (code)
    {
    case kLobbyFull:
        m_nOperationTimer = 0;
        NotifyError(ERROR_HOST_FULL);
        break;
    case kLobbyNotInLobby:
        m_nOperationTimer = 0;
        if (m_pLobby)
            m_pLobby->mpSendLeaveLobby();
        NotifyError(ERROR_LINK_LOST);
        break;
    case kLobbyRefused:
        m_nOperationTimer = 0;
        NotifyError(ERROR_REFUSED);
        break;
    case kLobbyServerClosed:
        m_nOperationTimer = 0;
        // Closes before reporting, so the listener finds the connection idle and its own reaction
        // is not undone by the close.
        CloseConnection();
        m_nState = STATE_IDLE;
        NotifyError(ERROR_LOBBY_CLOSED);
        break;
    case OrvaltMPBase::kErrorConnection:
        m_nOperationTimer = 0;
        CloseConnection();
        NotifyError(ERROR_LINK_LOST);
        break;
    // Other codes leave the operation timer running, so a request that gets no better answer still
    // ends by its time-out.
    default:
        break;
    }
}

// --- hosting ---

bool NetworkManagerOnline::StartServer(bool broadcast, bool joinable)
{
    if (m_nState < STATE_LOGGED_IN)
        return false;
    m_bLobbyGameStarted = 0;
    // The lobby counts the host as well, so 11 clients are requested as 12 places. The description
    // goes along as it is now, which is why SetGameInfo has to be called before hosting starts.
    if (LobbyReady())
        m_pLobby->mpSendCreateLobby(m_pLobby->m_UserName, broadcast ? 1 : 0, joinable ? 1 : 0, m_nMaxClients + 1,
                                reinterpret_cast<char*>(m_gameInfo.data()), static_cast<int>(m_gameInfo.size()),
                                nullptr, 0, nullptr);
    SetIsServer(true);
    m_bGamePaused = 0;
    m_bTakeMenu = 0;
    ClearQueues();
    m_nKeepAliveTimer = 0;
    m_nLocalPlayer = 0;
    // Numbering restarts along with the emptied queues and cleared slots, so the first message of
    // the new game is number 1 and lies above the received count of 0.
    m_nSendSequence = 0;
    ResetAllSlots();
    // Must follow ResetAllSlots, which would clear the flag again. Slot 0 is the host and is taken
    // before the lobby confirms.
    m_players[0].active = 1;
    m_nState = STATE_CREATING_LOBBY;
    m_nOperationTimer = kLoginTimeOutMs;
    // True means that state 14 was entered, not that the lobby exists. OnMPCreateSessionSuccess
    // moves on to state 8, or the operation timer ends the wait.
    return true;
}

void NetworkManagerOnline::OnMPCreateSessionSuccess(DataPacket* packet)
{
    (void)packet;
    // A confirmation that arrives after the attempt was closed or timed out must not turn the
    // connection into a host.
    if (m_nState != STATE_CREATING_LOBBY)
        return;
    NetPlayerSlot& host = m_players[0];
    CopyName(host.name, m_accountName);
    host.info.clear();
    host.timeLeft = 1;
    host.active = 1;
    m_nOperationTimer = 0;
    m_nState = STATE_HOSTING;
}

bool NetworkManagerOnline::SetGameInfo(unsigned char* info, int length, bool quiet)
{
    if (!info || length < NetGameInfo::kSize)
    {
        LogFailedCheck();
        return false;
    }
    // The first call fixes the stored size and later ones never change it. After a first call with
    // kSize + 10 bytes, a call with kSize bytes replaces those and leaves the last 10; a longer
    // description is cut.
    if (m_gameInfo.empty())
        m_gameInfo.assign(static_cast<size_t>(length), 0);
    std::memcpy(m_gameInfo.data(), info, std::min(m_gameInfo.size(), static_cast<size_t>(length)));
    // A quiet call only stores, as is needed before a lobby exists. Otherwise the description goes
    // two ways: as message 5 to the players and as a lobby parameter. SendPacket queues a copy, so
    // the local packet may end with this block.
    if (!quiet)
    {
        Packet message(0);
        message.WriteU8(MSG_GAME_INFO);
        message.WriteBuffer(m_gameInfo.data(), static_cast<int>(m_gameInfo.size()));
        SendPacket(&message);
        if (LobbyReady())
            m_pLobby->mpSendSetGameParameter(reinterpret_cast<char*>(m_gameInfo.data()),
                                             static_cast<int>(m_gameInfo.size()), nullptr);
    }
    return true;
}

void NetworkManagerOnline::SetPlayerInfo(int slot, unsigned char* info, int length)
{
    // StorePlayerInfo checks the state, the slot and the length, so the slot may be used as an
    // index below. The info then travels as a lobby user parameter that names no slot.
    if (!StorePlayerInfo(slot, info, length))
        return;
    NetPlayerSlot& p = m_players[slot];
    if (LobbyReady())
        m_pLobby->mpSendSetUserParameter(reinterpret_cast<char*>(p.info.data()), static_cast<int>(p.info.size()));
}

void NetworkManagerOnline::SetPlayerStatus(int slot, unsigned char status, bool force)
{
    // force skips the test of the state but not that of the slot. The lobby request below carries
    // the status alone, while the listener is told the slot.
    if (!force && m_nState != STATE_HOSTING && m_nState != STATE_JOINED && m_nState != STATE_ON_RELAY)
        return;
    if (!IsValidSlot(slot))
    {
        LogFailedCheck();
        return;
    }
    m_players[slot].status = status;
    if (LobbyReady())
        m_pLobby->mpSendSetPlayerStatus(status);
    if (m_pListener)
        m_pListener->OnUserStatusSet(slot);
}

void NetworkManagerOnline::SetGameStart()
{
    // A client already in a lobby cannot launch the game. For the others this is only a request:
    // the start comes back as the game-server push, and the listener hears OnGameStart once the
    // relay has accepted this device.
    if (!IsServer() && m_nState >= STATE_HOSTING)
        return;
    if (LobbyReady())
        m_pLobby->mpSendLaunchLobbyGame();
}

// --- searching ---

bool NetworkManagerOnline::StartServerSearch(char* filter)
{
    (void)filter;
    // The is-server byte must be clear, so a device that has hosted calls StartClient first.
    if (IsServer() || m_nState < STATE_LOGGED_IN)
        return false;
    ResetServerList(kOnlineServerListSize);
    if (LobbyReady())
        m_pLobby->mpSendGetLobbyListWithGameParam(m_nOnlineId, 0, 255, nullptr, 0);
    m_nBroadcastTimer = 0;
    m_nState = STATE_SEARCHING;
    return true;
}

bool NetworkManagerOnline::EndServerSearch()
{
    if (m_nState != STATE_SEARCHING)
        return false;
    // The found list is kept. ConnectToServer accepts state 7 alone, so a search has to be ended
    // here before one of its results can be joined.
    m_nState = STATE_LOGGED_IN;
    return true;
}

void NetworkManagerOnline::UpdateClientSearchServer(int dtMs)
{
    m_nBroadcastTimer += dtMs;
    if (m_nBroadcastTimer > kListRefreshMs)
    {
        if (LobbyReady())
            m_pLobby->mpSendGetLobbyListWithGameParam(m_nOnlineId, 0, 255, nullptr, 1);
        m_nBroadcastTimer = 0;
    }
    bool changed = false;
    for (int i = 0; i < m_nServerCount;)
    {
        // An entry lives only as long as the replies keep naming it, since ReadLobbyRecord
        // restarts its time. A lobby that has closed therefore drops out without any message about
        // it.
        m_servers[i].timeLeft -= dtMs;
        if (m_servers[i].timeLeft < 0)
        {
            // The index is not advanced, because removal closes the gap. With three entries and
            // index 1 expired, the former entry 2 is at index 1 next and would be skipped
            // otherwise.
            RemoveServerInfoFromList(i);
            changed = true;
        }
        else
        {
            ++i;
        }
    }
    if (changed && m_pListener)
        m_pListener->OnServerListChange();
}

// False means that the packet ended inside the record; the caller must stop, as the start of the
// next one is unknown. True also covers records that were read whole but not listed, such as a
// nameless one or the player's own lobby.
bool NetworkManagerOnline::ReadLobbyRecord(DataPacket& packet)
{
    int lobbyId = 0;
    std::string name, owner, description;
    unsigned char skipped = 0;
    int players = 0, limit = 0;
    if (!packet.getInt(lobbyId) || !ReadText(packet, name) || !ReadText(packet, owner))
        return false;
    for (int i = 0; i < 4; ++i)
        if (!packet.getByte(skipped))
            return false;
    if (!packet.getInt(players) || !packet.getInt(limit) || !ReadBlob(packet, description))
        return false;
    if (name.empty())
        return true;
    for (int i = 0; i < m_nServerCount; ++i)
    {
        ServerInfo& s = m_servers[i];
        if (s.lobbyName != name)
            continue;
        // The name identifies a lobby. A known one is refreshed in place, id and description
        // included, so its index stays the same for whoever is showing the list.
        s.timeLeft = ServerInfo::kLifeTimeMs;
        s.lobbyId = lobbyId;
        s.description.assign(description.begin(), description.end());
        return true;
    }
    AddServerInfoToList(lobbyId, &name[0], reinterpret_cast<unsigned char*>(&description[0]),
                        static_cast<int>(description.size()));
    return true;
}

void NetworkManagerOnline::OnMPListSessionSuccessWithGameParam(DataPacket* packet)
{
    if (m_nState != STATE_SEARCHING || !packet)
        return;
    int count = 0;
    if (!packet->getInt(count))
        return;
    // A count beyond the list or beyond what the reply can hold is cut.
    const int held = packet->getMessageLen() / kMinLobbyRecord;
    // A lobby record takes at least 22 bytes. With a message length of 100, held is 4, so a stated
    // count of 1000 becomes 4; a count of -3 becomes 0.
    count = std::max(0, std::min({count, kOnlineServerListSize, held}));
    for (int i = 0; i < count; ++i)
        if (!ReadLobbyRecord(*packet))
            break;
    if (m_pListener)
        m_pListener->OnServerListChange();
}

bool NetworkManagerOnline::AddServerInfoToList(int lobbyId, char* name, unsigned char* description, int length)
{
    if (!name || length < 0 || (length > 0 && !description))
        return false;
    // The player's own lobby: its description names the account as host.
    if (!m_accountName.empty() && length > 0)
    {
        const int field = std::min(length, NetGameInfo::kHostNameSize);
        // The host name stands at the front of the description and may fill its field without a
        // terminator, hence the bounded length. The comparison is of whole names: for the account
        // "Ann" a host "Ann" is refused and "Anna" is listed.
        const size_t hostLength = strnlen(reinterpret_cast<const char*>(description), static_cast<size_t>(field));
        if (m_accountName.compare(0, std::string::npos, reinterpret_cast<const char*>(description), hostLength) == 0)
            return false;
    }
    if (IsServerExist(name))
        return false;
    // The capacity is the size ResetServerList gave the vector, so nothing can be added before a
    // search has made the list.
    const int capacity = static_cast<int>(m_servers.size());
    if (m_nServerCount >= capacity)
        return false;
    ServerInfo& s = m_servers[m_nServerCount];
    // Resets the place first, so that nothing of an entry that used it earlier remains, for
    // instance a description when the new one is empty.
    s = ServerInfo();
    s.lobbyId = lobbyId;
    s.lobbyName = name;
    if (length > 0)
        s.description.assign(description, description + length);
    s.timeLeft = ServerInfo::kLifeTimeMs;
    s.active = 1;
    ++m_nServerCount;
    return true;
}

void NetworkManagerOnline::RemoveServerInfoFromList(int index)
{
    RemoveServer(index);
}

bool NetworkManagerOnline::IsServerExist(char* name)
{
    if (!name)
        return false;
    for (int i = 0; i < m_nServerCount; ++i)
        if (m_servers[i].lobbyName == name)
            return true;
    return false;
}

// --- joining ---

bool NetworkManagerOnline::StartClient()
{
    if (m_nState < STATE_LOGGED_IN)
        return false;
    // Clearing the is-server byte is what lets StartServerSearch and ConnectToServer run. The
    // state itself stays as it was; this call only prepares the role.
    NetworkManager::SetIsServer(false);
    m_bGamePaused = 0;
    m_bTakeMenu = 0;
    m_sendQueue.Clear();
    m_gameQueue.Clear();
    m_nSendSequence = 0;
    m_nKeepAliveTimer = 0;
    ResetAllSlots();
    return true;
}

bool NetworkManagerOnline::ConnectToServer(int serverIndex)
{
    if (IsServer() || m_nState != STATE_LOGGED_IN || !GetServerActive(serverIndex))
        return false;
    // Kept after the join as well, because RejoinLobby takes the lobby id from this entry when the
    // race is over.
    m_nCurrentServer = serverIndex;
    const ServerInfo& server = m_servers[serverIndex];
    // Slot 0 carries the lobby's name during the wait. The join reply resets the table and fills
    // it with the players.
    CopyName(m_players[0].name, server.lobbyName);
    if (LobbyReady())
        m_pLobby->mpSendJoinLobby(server.lobbyId, 2, nullptr, 0);
    m_nState = STATE_JOINING;
    m_nOperationTimer = kLoginTimeOutMs;
    return true;
}

bool NetworkManagerOnline::ReadPlayerEntry(DataPacket& packet, std::string& name, std::string& second, int& status,
                                           std::string& info)
{
    unsigned char s = 0;
    // The common layout of a player in the join reply and in pushes 17 and 47. As ReadText does
    // not fail, it is the status byte that shows a record cut short.
    if (!ReadText(packet, name) || !ReadText(packet, second) || !packet.getByte(s) || !ReadText(packet, info))
        return false;
    status = s;
    if (name.size() > NetPlayerSlot::kNameSize - 1)
        name.resize(NetPlayerSlot::kNameSize - 1);
    return true;
}

void NetworkManagerOnline::StoreEntry(int slot, const std::string& name, const std::string& second, int status,
                                      const std::string& info)
{
    // The slot is not checked here. The callers keep it in range: the join reply stores at most 16
    // entries, and OnPlayerJoined chooses from 1 to 11.
    NetPlayerSlot& p = m_players[slot];
    CopyName(p.name, name);
    p.lobbyEntry = second;
    p.status = status;
    p.info.assign(info.begin(), info.end());
    p.timeLeft = m_nClientTimeOut;
    p.active = 1;
}

void NetworkManagerOnline::OnMPJoinSessionSuccess(DataPacket* packet)
{
    if (m_nState != STATE_JOINING)
        return;
    m_nOperationTimer = 0;
    CopyName(m_szPlayerName, m_accountName);
    ResetAllSlots();
    int count = 0;
    if (packet && packet->getInt(count))
        count = std::max(0, std::min({count, kJoinPlayerLimit, packet->getMessageLen() / kMinPlayerRecord}));
    else
        count = 0;
    int local = -1;
    int stored = 0;
    for (int i = 0; i < count; ++i)
    {
        std::string name, second, info;
        int status = 0;
        if (!ReadPlayerEntry(*packet, name, second, status, info))
            break;
        if (name.empty())
            continue;
        // The slot is counted over stored entries, not over records read. With "Ann", a nameless
        // record and "Bob", the account "Bob" is record 2 but gets slot 1. The first match wins if
        // a name occurs twice.
        if (local < 0 && name == m_accountName)
            local = stored;
        StoreEntry(stored++, name, second, status, info);
    }
    if (local < 0 || local > kMaxClientSlot)
    {
        // Without its own entry the phone would drive another player's car.
        appPrint("Lobby joined without this player's entry: leaving it");
        ResetAllSlots();
        if (m_pLobby)
            m_pLobby->mpSendLeaveLobby();
        // Back to state 7, so another lobby can be tried without a new login. The confirmation of
        // the leave then finds nothing to do, as OnMPLeaveSessionSuccess ignores states up to 7.
        m_nState = STATE_LOGGED_IN;
        NotifyError(ERROR_REFUSED);
        return;
    }
    m_nLocalPlayer = local;
    NetworkManager::SetIsServer(false);
    m_nState = STATE_JOINED;
}

// --- pushes ---

void NetworkManagerOnline::OnMPProcessPushMessages(DataPacket* packet, int type)
{
    if (!packet)
        return;
    switch (type)
    {
    case kPushJoined:
        OnPlayerJoined(*packet, false);
        break;
    case kPushEntry:
        OnPlayerJoined(*packet, true);
        break;
    case kPushInfo:
        OnPlayerInfo(*packet);
        break;
    case kPushStatus:
        OnPlayerStatus(*packet);
        break;
    case kPushLeft:
    case kPushRemoved:
        OnPlayerGone(*packet, type);
        break;
    case kPushGameServer:
        OnGameServer(*packet);
        break;
    case kPushClosed:
        CloseConnection();
        m_nState = STATE_IDLE;
        NotifyError(ERROR_LOBBY_CLOSED);
        break;
    default:
        break;
    }
}

void NetworkManagerOnline::OnPlayerJoined(DataPacket& packet, bool update)
{
    std::string name, second, info;
    int status = 0;
    if (!ReadPlayerEntry(packet, name, second, status, info) || name.empty())
        return;
    const int known = GetPlayerIdxByName(name.c_str());
    // Push 47 may overwrite a player at the table, while push 17 for a known player is ignored.
    // For an unknown name both seat a new player.
    if (update && known >= 0 && m_players[known].active)
    {
        NetPlayerSlot& p = m_players[known];
        p.lobbyEntry = second;
        p.status = status;
        p.info.assign(info.begin(), info.end());
        return;
    }
    if (known >= 0 && m_players[known].active)
        return; // already at the table
    // Slots above 11 have no car set-up.
    int slot = -1;
    // Takes the lowest free slot above the host's: with slots 1 and 3 in use the newcomer gets 2.
    // When 1 to 11 are all taken the push is dropped and the listener hears nothing.
    for (int i = 1; i <= kMaxClientSlot && slot < 0; ++i)
        if (!m_players[i].active)
            slot = i;
    if (slot < 0)
        return;
    StoreEntry(slot, name, second, status, info);
    if (m_pListener)
        m_pListener->OnUserConnect(slot);
}

void NetworkManagerOnline::OnPlayerInfo(DataPacket& packet)
{
    std::string name, skipped, info;
    if (!ReadText(packet, name) || !ReadText(packet, skipped) || !ReadBlob(packet, info))
        return;
    const int slot = name.empty() ? -1 : GetPlayerIdxByName(name.c_str());
    if (slot < 0)
        return;
    NetPlayerSlot& p = m_players[slot];
    // Takes the length the lobby sent, whereas StorePlayerInfo keeps the length of the first
    // setting.
    p.info.assign(info.begin(), info.end());
    p.active = 1;
    if (m_pListener)
        m_pListener->OnUserInfoSet(slot);
}

void NetworkManagerOnline::OnPlayerStatus(DataPacket& packet)
{
    std::string name, skipped;
    unsigned char status = 0;
    if (!ReadText(packet, name) || !ReadText(packet, skipped) || !packet.getByte(status))
        return;
    const int slot = name.empty() ? -1 : GetPlayerIdxByName(name.c_str());
    if (slot < 0)
        return;
    m_players[slot].status = status;
    if (m_pListener)
        m_pListener->OnUserStatusSet(slot);
}

void NetworkManagerOnline::OnPlayerGone(DataPacket& packet, int type)
{
    std::string skipped, name;
    // The name is the second text in these pushes, not the first as in the others.
    if (!ReadText(packet, skipped) || !ReadText(packet, name) || name.empty())
        return;
    const int slot = GetPlayerIdxByName(name.c_str());
    if (slot < 0)
        return;
    // Only a departure is handled as the host's own business here. For a removal the host uses the
    // common path below; a player dropped by KickClient has already left the table, so the name
    // lookup normally ends the call.
    if (IsServer() && type == kPushLeft)
    {
        if (slot == 0)
            return; // the host itself: the lobby's own business
        DisconnectClient(slot);
        CollapsePlayerList();
        // The slot is the number from before the collapse. The table has moved by now, so the
        // listener must not look the departed player up under it.
        if (m_pListener)
            m_pListener->OnUserDisconnect(slot);
        if (m_nState != STATE_HOSTING && !AnyClientActive())
        {
            CloseConnection();
            NotifyError(ERROR_LINK_LOST);
        }
        return;
    }
    if (slot > 0 && slot != m_nLocalPlayer)
    {
        ForgetPlayer(slot);
        CollapsePlayerList();
        if (m_pListener)
            m_pListener->OnUserDisconnect(slot);
        return;
    }
    // Reached when the push names slot 0 or this player, meaning that the stay in the lobby is
    // over. A plain departure is not reported from state 15 on, since the race then runs over the
    // relay; a removal is reported in any state.
    CollapsePlayerList();
    if (type == kPushRemoved)
        NotifyError(ERROR_REMOVED);
    else if (m_nState < STATE_JOINING_RELAY)
        NotifyError(ERROR_LEFT);
}

void NetworkManagerOnline::OnGameServer(DataPacket& packet)
{
    unsigned long address = 0;
    int port = 0;
    int value = 0;
    // A push that cannot be parsed changes nothing, and the players stay in the lobby.
    if (!ParseGameServerParams(&packet, address, port, value))
        return;
    m_bLobbyGameStarted = 1;
    if (!InitDedicatedServer(address, value, port))
    {
        CloseConnection();
        NotifyError(ERROR_CONNECTION_FAILED);
        return;
    }
    SendRegistration(RELAY_REGISTER);
    // Ends the host role as well, because IsServer is false from state 15 on: the former host
    // registers with the relay like the others.
    m_nState = STATE_JOINING_RELAY;
    m_relay.timeLeft = kRelayRetryMs;
    m_nAttemptsLeft = kRelayAttempts;
}

bool NetworkManagerOnline::ParseGameServerParams(DataPacket* packet, unsigned long& address, int& port, int& value)
{
    if (!packet)
        return false;
    std::string host;
    if (!ReadText(*packet, host) || host.empty())
        return false;
    // The text must be an Alloc block, because TransToIp may free it and put another in its place.
    // The pointer is passed by reference and tested again afterwards.
    char* text = static_cast<char*>(Alloc(host.size() + 1));
    if (!text)
        return false;
    std::memcpy(text, host.data(), host.size());
    text[host.size()] = '\0';
    TransToIp(text);
    uint32_t ip = 0;
    const bool resolved = text && platform::ParseDottedIpv4(text, &ip);
    Dealloc(text);
    if (!resolved)
    {
        appPrint("Game server address does not resolve");
        return false;
    }
    short skipped = 0;
    short p = 0;
    int v = 0;
    if (!packet->getShort(skipped) || !packet->getShort(p))
        return false;
    // This read is not checked, so the value may be missing. The outputs are written below, once
    // the required fields were read, so a failure leaves the caller's variables as they were.
    packet->getInt(v);
    address = ip;
    // The port comes as a signed short. Port 50000 reads as -15536, and the cast to unsigned short
    // restores 50000.
    port = static_cast<unsigned short>(p);
    value = v;
    return true;
}

void NetworkManagerOnline::TransToIp(char*& text)
{
    if (!text)
        return;
    uint32_t address = 0;
    if (!platform::ParseDottedIpv4(text, &address))
    {
        CAndriodSocket::TransToIp(text);
        return;
    }
    // The address has been parsed by now, so the old block can go. It is replaced by one that has
    // room for any dotted address; if that allocation fails, text is null and the caller has to
    // test for it.
    Dealloc(text);
    text = static_cast<char*>(Alloc(kTransToIpBlockSize));
    if (text)
        platform::FormatDottedIpv4(address, text);
}

// --- the relay ---

int NetworkManagerOnline::CreateSocket(unsigned long address, int port, bool bind)
{
    const int s = m_sockets.Open();
    if (s < 0)
    {
        LogFailedCheck();
        return -1;
    }
    // Without a bind the system chooses the local port at the first send. The relay socket is
    // opened that way.
    if (bind)
    {
        platform::UdpEndpoint local;
        local.address = static_cast<uint32_t>(address);
        local.port = static_cast<uint16_t>(port);
        if (!m_sockets.Bind(s, local))
        {
            LogFailedCheck();
            m_sockets.Close(s);
            return -1;
        }
    }
    return s;
}

bool NetworkManagerOnline::InitDedicatedServer(unsigned long address, int value, int port)
{
    (void)value;
    // Closes the socket of an earlier race first, so it is not leaked. What was received and
    // acknowledged there says nothing about the new relay, so both numbers restart at 0.
    CloseDedicatedServerSocket();
    m_relay.lastReceived = 0;
    m_relay.lastAcknowledged = 0;
    m_relay.socket = CreateSocket(0, 0, false);
    if (m_relay.socket < 0)
        return false;
    m_relay.address.address = static_cast<uint32_t>(address);
    m_relay.address.port = static_cast<uint16_t>(port);
    return true;
}

void NetworkManagerOnline::CloseDedicatedServerSocket()
{
    if (m_relay.socket >= 0)
        m_sockets.Close(m_relay.socket);
    m_relay.socket = -1;
}

int NetworkManagerOnline::SendData(void* data, int length)
{
    if (m_relay.socket < 0 || !data || length < 1)
        return -1;
    const int sent = m_sockets.SendTo(m_relay.socket, data, length, m_relay.address);
    if (sent < 0)
        LogFailedCheck();
    return sent;
}

int NetworkManagerOnline::SendData(void* frame, int length, int slot)
{
    // The relay is the one peer of this transport and counts as slot 0. It passes messages on, so
    // no other slot can be addressed directly.
    if (slot != 0)
        return -1;
    return SendData(frame, length);
}

bool NetworkManagerOnline::SendRegistration(int type)
{
    // One type byte, one slot byte, then the full name field from offset 2; the last byte is
    // forced to zero. The result is true only when the whole datagram was sent.
    unsigned char datagram[kRelayRegisterSize] = {};
    datagram[0] = static_cast<unsigned char>(type);
    datagram[1] = static_cast<unsigned char>(m_nLocalPlayer);
    std::memcpy(datagram + 2, m_szPlayerName, NetPlayerSlot::kNameSize);
    datagram[kRelayRegisterSize - 1] = '\0';
    return SendData(datagram, sizeof(datagram)) == static_cast<int>(sizeof(datagram));
}

void NetworkManagerOnline::UpdateClientConnectingDedicatedServer(int dtMs)
{
    // The first registration was sent by OnGameServer. With 3 attempts, three repeats follow at
    // intervals of kRelayRetryMs, and the connection is given up when the fourth wait ends.
    m_relay.timeLeft -= dtMs;
    if (m_relay.timeLeft < 0)
    {
        if (m_nAttemptsLeft <= 0)
        {
            CloseConnection();
            NotifyError(ERROR_CONNECTION_FAILED);
            return;
        }
        // A repeat that could not be sent costs no attempt. The time left stays below 0, so the
        // next update tries again.
        if (SendRegistration(RELAY_REGISTER_AGAIN))
        {
            m_relay.timeLeft = kRelayRetryMs;
            --m_nAttemptsLeft;
        }
        return;
    }
    for (int i = 0; i < kMaxDatagramsPerUpdate && IsDataAvailable(0); ++i)
    {
        const int length = GetDataToRecvPacket(0);
        // The length is tested before the bytes: a datagram from another sender also lands in
        // m_datagram, but is reported with length 0.
        if (length < 2 || m_datagram[0] != RELAY_ANSWER)
            continue;
        if (m_datagram[1] == RELAY_ACCEPTED)
        {
            m_nState = STATE_ON_RELAY;
            m_nRelayKeepAlive = 0;
            m_relay.timeLeft = m_nClientTimeOut;
            // Marked before the count, so this player is certainly included. With four active
            // slots the race gets 3 opponents.
            m_players[m_nLocalPlayer].active = 1;
            int inUse = 0;
            for (int slot = 0; slot <= kMaxClientSlot; ++slot)
                if (m_players[slot].active)
                    ++inUse;
            if (g_pMainGameClass)
                g_pMainGameClass->m_nOpponents = std::max(0, inUse - 1);
            if (m_pListener)
                m_pListener->OnGameStart();
            // Datagrams still waiting are left in the socket for the connected step, which can
            // process data frames; this loop would drop them.
            return;
        }
        if (m_datagram[1] == RELAY_REFUSED)
        {
            CloseConnection();
            NotifyError(ERROR_HOST_FULL);
            return;
        }
    }
}

bool NetworkManagerOnline::IsDataAvailable(int slot)
{
    if (slot != 0 || m_relay.socket < 0)
        return false;
    const int ready = m_sockets.Poll(m_relay.socket);
    if (ready < 0)
    {
        LogFailedCheck();
        return false;
    }
    return ready > 0;
}

int NetworkManagerOnline::GetDataToRecvPacket(int slot)
{
    if (slot != 0 || m_relay.socket < 0)
        return 0;
    platform::UdpEndpoint from;
    const int length = m_sockets.ReceiveFrom(m_relay.socket, m_datagram, kMaxDatagram, &from);
    if (length < 0)
    {
        LogFailedCheck();
        return 0;
    }
    // The socket is not tied to one peer, so datagrams from anywhere can arrive. One whose address
    // or port is not the relay's counts as nothing received and does not reach m_recvFrame.
    if (from.address != m_relay.address.address || from.port != m_relay.address.port)
        return 0; // not the relay's
    if (length < 1 || length > kMaxDatagram)
        return 0;
    m_recvFrame.Clear();
    m_recvFrame.SetData(m_datagram, length);
    return length;
}

int NetworkManagerOnline::ProcessRecvPacket(int slot)
{
    if (slot != 0)
        return 1;
    const int length = m_recvFrame.GetLength();
    const unsigned char* d = m_recvFrame.GetData();
    if (length < 1)
        return 1;
    switch (d[0])
    {
    case RELAY_KEEP_ALIVE:
        // The type byte and the 32-bit acknowledgement make 5 bytes. A shorter one is ignored and
        // does not extend the time left. Acknowledgement bytes 2C 01 00 00 read as 300.
        if (length < 5)
            return 1;
        m_relay.timeLeft = m_nClientTimeOut;
        m_relay.lastAcknowledged = GetLE32(d + 1);
        return 1;
    case MSG_DATA_FRAME:
        ReadDataFrame(0, m_relay.timeLeft, m_relay.lastReceived, m_relay.lastAcknowledged);
        return 1;
    case MSG_DISCONNECT:
        CloseConnection();
        NotifyError(ERROR_LINK_LOST);
        // The 0 stops the receiving step, whose socket and state are gone after the close.
        return 0;
    default:
        return 1;
    }
}

// This and the three accessors below switch between the relay's record and slot 0, so code that
// uses them works with whichever peer is current.
int NetworkManagerOnline::GetServerLifeTime()
{
    return OnRelay() ? m_relay.timeLeft : m_players[0].timeLeft;
}

void NetworkManagerOnline::SetServerLifeTime(int ms)
{
    if (OnRelay())
        m_relay.timeLeft = ms;
    else
        m_players[0].timeLeft = ms;
}

unsigned int NetworkManagerOnline::GetServerLastPacketRecvNet()
{
    return OnRelay() ? m_relay.lastAcknowledged : m_players[0].lastAcknowledged;
}

unsigned int NetworkManagerOnline::GetServerLastPacketRecv()
{
    return OnRelay() ? m_relay.lastReceived : m_players[0].lastReceived;
}

// --- lobby results and leaving ---

void NetworkManagerOnline::OnMPKickOutPlayerSuccess()
{
    if (m_gameInfo.size() < static_cast<size_t>(NetGameInfo::kSize))
        return;
    NetGameInfo::LowerPlayerCount(m_gameInfo.data(), static_cast<int>(m_gameInfo.size()));
    // SetGameInfo copies into m_gameInfo with memcpy, which does not allow overlapping ranges, so
    // the changed description is passed as a separate copy.
    std::vector<unsigned char> info = m_gameInfo;
    SetGameInfo(info.data(), NetGameInfo::kSize, false);
}

void NetworkManagerOnline::OnMPLeaveSessionSuccess()
{
    // Keeps a late confirmation from lifting a closed, idle connection to the logged-in state.
    if (m_nState <= STATE_LOGGED_IN)
        return;
    NetworkManager::SetIsServer(false);
    m_nState = STATE_LOGGED_IN;
}

void NetworkManagerOnline::OnMPLeaveGameSuccess()
{
    // CloseConnection sends this leave request itself and ends in state 0. The test keeps its
    // confirmation from being reported as a lost link.
    if (m_nState <= STATE_LOGGED_IN)
        return;
    CloseConnection();
    NotifyError(ERROR_LINK_LOST);
}

void NetworkManagerOnline::DisconnectClient(int slot)
{
    if (slot < 1 || slot >= kMaxPlayers)
    {
        LogFailedCheck();
        return;
    }
    // A message 6 that holds a slot and no info. It is sent before the slot is cleared.
    const unsigned char left[] = {MSG_PLAYER_INFO, static_cast<unsigned char>(slot)};
    SendSystemMessage(left, sizeof(left));
    NetPlayerSlot& p = m_players[slot];
    if (p.recvSocket >= 0)
        m_sockets.Close(p.recvSocket);
    // Clear would forget the send socket, so the descriptor is carried over. It stays open in the
    // slot until ResetAllSlots closes it.
    const int sendSocket = p.sendSocket;
    p.Clear();
    p.sendSocket = sendSocket;
    p.marker = 0;
    if (m_nConnectedClients > 0)
        --m_nConnectedClients;
}

int NetworkManagerOnline::KickClient(int slot)
{
    if (!IsServer() || slot < 1 || slot >= kMaxPlayers)
        return 0;
    // The lobby identifies the player by name, so this must come before DisconnectClient, which
    // clears the slot.
    if (m_players[slot].active && LobbyReady())
        m_pLobby->mpSendKickOut(m_players[slot].name);
    DisconnectClient(slot);
    CollapsePlayerList();
    return 1;
}

int NetworkManagerOnline::DisconnectAllClients(bool keepClients)
{
    // The table is not collapsed between the calls. Otherwise players would move to lower slots
    // during the loop and some would be passed over.
    if (!keepClients)
        for (int slot = 1; slot < kMaxPlayers; ++slot)
            if (m_players[slot].active)
                DisconnectClient(slot);
    if (LobbyReady())
        m_pLobby->mpSendLeaveLobby();
    return 1;
}

int NetworkManagerOnline::DisconnectFromServer()
{
    if (IsServer())
        return 0;
    // The farewell has to leave before the relay socket is closed below. It is one datagram
    // without a repeat; if it is lost, the relay is not told by this device.
    if (m_nState == STATE_ON_RELAY)
    {
        const unsigned char bye[] = {MSG_DISCONNECT};
        SendData(const_cast<unsigned char*>(bye), sizeof(bye));
    }
    if (m_pLobby)
    {
        if (m_pLobby->getLobbyState() < OrvaltMPBase::kStateLoggedIn)
        {
            if (m_pLobby->mpIsInRoom())
                m_pLobby->mpSendLeaveLobby();
            else if (m_pLobby->mpIsInGame())
                m_pLobby->mpSendLeaveGame();
        }
        else
        {
            m_pLobby->mpSendLeaveLobby();
        }
    }
    CloseDedicatedServerSocket();
    // Clears the role a former host kept during the race. m_nState is left alone here; the lobby's
    // confirmation brings it to 7 in OnMPLeaveSessionSuccess.
    NetworkManager::SetIsServer(false);
    m_players[0].active = 0;
    return 1;
}

void NetworkManagerOnline::RejoinLobby(bool keep)
{
    (void)keep;
    if (LobbyReady())
    {
        const ServerInfo* server = GetCurrentServerInfo();
        m_pLobby->mpSendRejoinLobby(server ? server->lobbyId : 0);
    }
    // Asks the base, because this class's IsServer is still false in the relay states and would
    // turn a former host into a client.
    if (!NetworkManager::IsServer())
    {
        m_nState = STATE_JOINED;
        return;
    }
    // Restores the hosting state before the status is sent. The others' status goes back to 0, so
    // nobody counts as ready from the previous race.
    m_nState = STATE_HOSTING;
    SetPlayerStatus(0, kStatusReady, true);
    for (int slot = 1; slot < kMaxPlayers; ++slot)
        m_players[slot].status = 0;
}

void NetworkManagerOnline::CopyClientName(int slot, char* out, int length)
{
    (void)slot;
    (void)out;
    (void)length;
}

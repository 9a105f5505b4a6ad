/*
 * Runs a game between devices on one local network over UDP, as host or as client, with m_nState
 * choosing the step that each Update takes. A host starts with StartServer; its updates then
 * broadcast the game description, answer join requests and serve the joined slots. A client goes
 * through StartClient, StartServerSearch, EndServerSearch and ConnectToServer in that order, since
 * each checks the state the one before it leaves. A joined client talks to slot 0, while the host
 * keeps a separate pair of sockets for each client's slot. Discovery, joining and data traffic
 * share the receive buffer m_datagram, so its contents hold only until the next receive.
 */
#include "network/NetworkManagerWLAN.h"

#include "app/AppLog.h"
#include "network/NetGameInfo.h"
#include "network/NetworkListener.h"
#include "platform/UdpSocketLayer.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kAnswerAccepted = 0;
constexpr int kAnswerFull = 2;
constexpr int kAcceptSize = 6; // type, status, 32-bit slot

void Log(const char* text)
{
    appDebugLog(kLogTag, text);
}

// Writes the low byte first whatever the device's own byte order, so that both ends agree: slot 3
// goes out as 03 00 00 00.
void PutLE32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint32_t GetLE32(const unsigned char* p)
{
    // Each byte is widened to unsigned before its shift; a plain byte would become a signed int,
    // and a top byte of 0x80 or more shifted by 24 would not fit in it.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
} // namespace

bool IsNetworkReachable()
{
    return true;
}

NetworkManagerWLAN::NetworkManagerWLAN() : NetworkManagerWLAN(platform::SystemUdpSockets()) {}

NetworkManagerWLAN::NetworkManagerWLAN(platform::UdpSocketLayer& sockets) : m_sockets(sockets)
{
    if (!IsNetworkReachable())
    {
        Log("qqqqq 3");
        m_bServiceAvailable = 0;
    }
    // The device's host name serves as the player name. The last byte is forced to zero because a
    // name that fills the buffer may come back without a terminator.
    m_sockets.GetHostName(m_szPlayerName, sizeof(m_szPlayerName));
    m_szPlayerName[sizeof(m_szPlayerName) - 1] = '\0';
    appPrint("Device Name %s", m_szPlayerName);
}

NetworkManagerWLAN::~NetworkManagerWLAN()
{
    // Inside a destructor this call reaches this class's own version, which uses m_sockets; the
    // socket layer must therefore outlive the manager.
    CloseConnection();
}

// --- sockets ---

int NetworkManagerWLAN::CreateSocket(unsigned long address, int port, bool bind)
{
    const int s = m_sockets.Open();
    if (s < 0)
    {
        Log("qqqqq 18");
        return -1;
    }
    appPrint("Create Socket ----------------- %d", s);
    if (bind)
    {
        platform::UdpEndpoint local;
        local.address = static_cast<uint32_t>(address);
        local.port = static_cast<uint16_t>(port);
        if (!m_sockets.Bind(s, local))
        {
            Log("qqqqq 19");
            // The caller gets just -1 and could not close the descriptor itself, so a failed bind
            // must release it here.
            m_sockets.Close(s);
            return -1;
        }
    }
    return s;
}

// Takes the descriptor by reference and leaves -1 in it, so closing the same field twice does
// nothing the second time. Descriptor 0 counts as valid, hence the test for >= 0.
void NetworkManagerWLAN::CloseSocket(int& socket)
{
    if (socket >= 0)
        m_sockets.Close(socket);
    socket = -1;
}

// The sockets go first because their descriptors are stored in the slot that Clear empties.
void NetworkManagerWLAN::ResetSlot(int slot)
{
    NetPlayerSlot& p = m_players[slot];
    CloseSocket(p.sendSocket);
    CloseSocket(p.recvSocket);
    p.Clear();
}

void NetworkManagerWLAN::ResetAllSlots()
{
    for (int i = 0; i < kMaxPlayers; ++i)
        ResetSlot(i);
}

int NetworkManagerWLAN::SendTo(int socket, const void* data, int length, uint32_t address, int port)
{
    platform::UdpEndpoint to;
    to.address = address;
    to.port = static_cast<uint16_t>(port);
    return m_sockets.SendTo(socket, data, length, to);
}

void NetworkManagerWLAN::CloseConnection()
{
    CloseSocket(m_nDiscoverySocket);
    CloseSocket(m_nJoinSocket);
    // This loop drops sockets and peer addresses but does not clear the slots themselves;
    // StartServer and StartClient call ResetAllSlots for that.
    for (NetPlayerSlot& p : m_players)
    {
        CloseSocket(p.sendSocket);
        CloseSocket(p.recvSocket);
        p.peer = platform::UdpEndpoint();
    }
    NetworkManager::CloseConnection();
}

void NetworkManagerWLAN::Update(int dtMs)
{
    // An idle manager skips the base's update as well as its own.
    if (m_nState == STATE_IDLE)
        return;
    NetworkManager::Update(dtMs);
    if (IsServer())
        UpdateServer(dtMs);
    else
        UpdateClient(dtMs);
}

// --- hosting ---

bool NetworkManagerWLAN::StartServer(bool broadcast, bool joinable)
{
    // Sockets of an earlier session must go first: a join port still held would make the bind in
    // StartServerBroadcast fail.
    CloseConnection();
    m_bIsServer = 1;
    // While the interval is 0, the wait in UpdateServerBroadcast is over at once and the
    // description goes out on each update.
    m_nBroadcastInterval = 0;
    m_bGamePaused = 0;
    m_bTakeMenu = 0;
    m_nConnectedClients = 0;
    ResetAllSlots();
    // The host's own slot gets a sending socket and no receiving one; AnswerFull and
    // HandleRepeatedJoin reply through it. It must be opened after ResetAllSlots, which would
    // close it.
    m_players[0].sendSocket = CreateSocket(0, 0, false);
    if (m_players[0].sendSocket < 0)
    {
        CloseConnection();
        return false;
    }
    m_players[0].active = 1;
    // Copies the whole name field, so m_szPlayerName must be at least as long as a slot's name.
    std::memcpy(m_players[0].name, m_szPlayerName, sizeof(m_players[0].name));
    m_sendQueue.Clear();
    m_systemQueue.Clear();
    m_gameQueue.Clear();
    m_nKeepAliveTimer = 0;
    m_nLocalPlayer = 0;
    m_nSendSequence = 0;
    if (!StartServerBroadcast(broadcast, joinable))
    {
        CloseConnection();
        return false;
    }
    return true;
}

bool NetworkManagerWLAN::StartServerBroadcast(bool broadcast, bool joinable)
{
    (void)broadcast;
    (void)joinable;
    // EndServerBroadcast also sets STATE_JOINED. If one of the steps below then fails, that state
    // stays and clients already in the game are still served; on success it is replaced by
    // STATE_HOSTING.
    if (m_nDiscoverySocket >= 0 || m_nJoinSocket >= 0)
        EndServerBroadcast();
    m_nDiscoverySocket = CreateSocket(0, 0, false);
    if (m_nDiscoverySocket < 0)
        return false;
    // Without the broadcast option the system refuses to send to the broadcast address.
    if (!m_sockets.EnableBroadcast(m_nDiscoverySocket) || !m_sockets.EnableAddressReuse(m_nDiscoverySocket))
    {
        Log("qqqqq 22");
        CloseSocket(m_nDiscoverySocket);
        return false;
    }
    // Joins arrive on a fixed port because a client learns just the host's address from the
    // discovery datagram and takes the port from kJoinPort.
    m_nJoinSocket = CreateSocket(platform::kUdpAnyAddress, kJoinPort, true);
    if (m_nJoinSocket < 0)
    {
        CloseSocket(m_nDiscoverySocket);
        return false;
    }
    m_nBroadcastTimer = 0;
    m_nState = STATE_HOSTING;
    return true;
}

bool NetworkManagerWLAN::EndServerBroadcast()
{
    // Closes the game to newcomers: with both sockets gone and the state at STATE_JOINED,
    // UpdateServer handles no more joins but goes on serving the connected slots.
    CloseSocket(m_nDiscoverySocket);
    CloseSocket(m_nJoinSocket);
    m_nState = STATE_JOINED;
    return true;
}

int NetworkManagerWLAN::UpdateServer(int dtMs)
{
    // Nothing is broadcast and no join is read until SetGameInfo has stored a description.
    if (m_nState == STATE_HOSTING && !m_gameInfo.empty())
    {
        UpdateServerBroadcast(dtMs);
        UpdateServerConnectionRequest(dtMs);
    }
    if (m_nState == STATE_HOSTING || m_nState == STATE_JOINED)
        return UpdateServerConnected(dtMs);
    return 1;
}

void NetworkManagerWLAN::UpdateServerBroadcast(int dtMs)
{
    m_nBroadcastTimer += dtMs;
    if (m_nBroadcastTimer < m_nBroadcastInterval)
        return;
    m_nBroadcastTimer = 0;
    unsigned char datagram[1 + 4 + NetGameInfo::kSize];
    datagram[0] = MSG_DISCOVERY;
    // m_gameInfo already starts with the 4-byte magic, so one copy after the type byte gives the
    // layout type, magic, description. A description longer than NetGameInfo::kSize is cut to fit
    // the datagram.
    const int n = std::min(static_cast<int>(m_gameInfo.size()), static_cast<int>(sizeof(datagram)) - 1);
    std::memcpy(datagram + 1, m_gameInfo.data(), static_cast<size_t>(n));
    if (SendTo(m_nDiscoverySocket, datagram, 1 + n, platform::kUdpBroadcastAddress, kDiscoveryPort) < 0)
        Log("qqqqq 4");
}

void NetworkManagerWLAN::UpdateServerConnectionRequest(int dtMs)
{
    (void)dtMs;
    // What is queued, up to the per-update cap: junk ahead of a join delays it
    // by a frame per cap's worth, not a frame per datagram.
    for (int i = 0; i < kMaxDatagramsPerUpdate && m_nJoinSocket >= 0 && m_nState == STATE_HOSTING; ++i)
    {
        const int ready = m_sockets.Poll(m_nJoinSocket);
        if (ready < 0)
        {
            Log("qqqqq 5");
            return;
        }
        if (ready == 0)
            return;
        platform::UdpEndpoint from;
        const int length = m_sockets.ReceiveFrom(m_nJoinSocket, m_datagram, kMaxDatagram, &from);
        if (length < 0)
        {
            Log("qqqqq 6");
            return;
        }
        if (length > kMaxDatagram)
            continue; // cut: not a datagram of this game
        HandleJoinDatagram(from, length);
    }
}

void NetworkManagerWLAN::HandleJoinDatagram(const platform::UdpEndpoint& from, int length)
{
    // One datagram may carry several requests back to back. Two whole requests and a stray byte
    // give two calls; the stray byte is shorter than a request and ends the loop. The length check
    // also guarantees that the name handed on lies within the received bytes.
    int pos = 0;
    while (pos < length)
    {
        const int type = m_datagram[pos];
        // Join requests are the only messages here; anything else has no
        // known length and ends the datagram.
        if ((type != MSG_JOIN && type != MSG_JOIN_REPEAT) || length - pos < kJoinRequestSize)
            break;
        const unsigned char* name = m_datagram + pos + 1;
        // A join from an address that holds a slot (a repeated or replayed
        // request) is answered with that slot again.
        HandleRepeatedJoin(from, name);
        pos += kJoinRequestSize;
        if (m_nState != STATE_HOSTING)
            break;
    }
}

// Sends a 2-byte refusal to kClientPort instead of the request's source port, because
// ConnectToServer binds its waiting socket there.
void NetworkManagerWLAN::AnswerFull(const platform::UdpEndpoint& from, const char* failureText)
{
    const unsigned char full[] = {MSG_JOIN_ANSWER, kAnswerFull};
    if (SendTo(m_players[0].sendSocket, full, sizeof(full), from.address, kClientPort) < 0)
        Log(failureText);
}

void NetworkManagerWLAN::HandleRepeatedJoin(const platform::UdpEndpoint& from, const unsigned char* name)
{
    // A client is recognised by address alone, so a request from a known address gets its old slot
    // back and neither the count nor the stored name changes. Slot 0 is skipped because it is the
    // host's.
    int slot = -1;
    for (int i = 1; i < kMaxPlayers && slot < 0; ++i)
        if (m_players[i].active && m_players[i].peer.address == from.address)
            slot = i;
    if (slot < 0)
    {
        HandleJoin(from, name);
        return;
    }
    // The test is > here but < in HandleJoin because this client is already counted. With a
    // maximum of 3 and 3 connected, a repeat is still answered with its slot while a new address
    // is turned away.
    if (m_nConnectedClients > m_nMaxClients)
    {
        AnswerFull(from, "qqqqq 7");
        return;
    }
    m_players[slot].timeLeft = m_nClientTimeOut;
    unsigned char accept[kAcceptSize] = {MSG_JOIN_ANSWER, kAnswerAccepted};
    PutLE32(accept + 2, static_cast<uint32_t>(slot));
    if (SendTo(m_players[0].sendSocket, accept, sizeof(accept), from.address, kClientPort) < 0)
        Log("qqqqq 7");
}

void NetworkManagerWLAN::HandleJoin(const platform::UdpEndpoint& from, const unsigned char* name)
{
    int slot = -1;
    if (m_nConnectedClients < m_nMaxClients)
    {
        slot = FindOpenClientIndex(1);
        if (slot > kMaxClientSlot)
            slot = -1; // the race has no car set-up for it
    }
    if (slot < 0)
    {
        AnswerFull(from, "qqqqq 10");
        return;
    }
    NetPlayerSlot& p = m_players[slot];
    // Closes sockets left over in the slot, so that its fixed port can be bound again below.
    ResetSlot(slot);
    p.recvSocket = CreateSocket(platform::kUdpAnyAddress, HostSlotPort(slot), true);
    // The sending socket is tried only when the receiving one was bound, so the single check of
    // sendSocket below covers both failures.
    p.sendSocket = p.recvSocket >= 0 ? CreateSocket(0, 0, false) : -1;
    if (p.sendSocket < 0)
    {
        // Releases the receiving socket too, in case it was the sending one that failed.
        ResetSlot(slot);
        AnswerFull(from, "qqqqq 10");
        return;
    }
    p.peer.address = from.address;
    p.peer.port = static_cast<uint16_t>(kClientPort);
    p.active = 1;
    // Sequence tracking starts from zero for the newcomer, in line with StartClient, which sets
    // the client's m_nSendSequence to 0.
    p.lastReceived = 0;
    p.lastAcknowledged = 0;
    p.timeLeft = m_nClientTimeOut;
    // The name comes from the network and may lack a terminator, so the last byte is forced to
    // zero.
    std::memcpy(p.name, name, sizeof(p.name));
    p.name[sizeof(p.name) - 1] = '\0';
    unsigned char accept[kAcceptSize] = {MSG_JOIN_ANSWER, kAnswerAccepted};
    PutLE32(accept + 2, static_cast<uint32_t>(slot));
    // A failed or lost answer does not undo the join: the slot stays taken, and the client's
    // repeated request is answered from HandleRepeatedJoin.
    if (SendTo(p.sendSocket, accept, sizeof(accept), p.peer.address, kClientPort) < 0)
        Log("qqqqq 9");
    ++m_nConnectedClients;
}

// --- leaving ---

void NetworkManagerWLAN::DisconnectClient(int slot)
{
    // Slot 0 is the host itself and cannot be disconnected this way.
    if (slot < 1 || slot >= kMaxPlayers)
    {
        LogFailedCheck();
        return;
    }
    NetPlayerSlot& p = m_players[slot];
    // An inactive slot was not counted as a client, so it is emptied without any message and
    // without lowering m_nConnectedClients.
    if (!p.active)
    {
        ResetSlot(slot);
        return;
    }
    const unsigned char left[] = {MSG_PLAYER_INFO, static_cast<unsigned char>(slot)};
    SendSystemMessage(left, sizeof(left));
    const unsigned char bye[] = {MSG_DISCONNECT};
    // The goodbye needs the slot's socket and peer address, so it has to go out before ResetSlot.
    if (SendTo(p.sendSocket, bye, sizeof(bye), p.peer.address, kClientPort) < 0)
        Log("qqqqq 20");
    ResetSlot(slot);
    p.marker = 0;
    if (m_nConnectedClients > 0)
        --m_nConnectedClients;
}

int NetworkManagerWLAN::DisconnectAllClients(bool keepClients)
{
    (void)keepClients;
    for (int slot = 1; slot < kMaxPlayers; ++slot)
        if (m_players[slot].active)
            DisconnectClient(slot);
    return 1;
}

int NetworkManagerWLAN::DisconnectFromServer()
{
    // A host leaves its game untouched here and still reports 1.
    if (IsServer())
        return 1;
    // Slot 0 has a sending socket only once UpdateClientConnecting has accepted the host's answer,
    // so in earlier states there is nobody to say goodbye to. The message must precede
    // CloseConnection, which closes that socket.
    if (m_nState == STATE_JOINED)
    {
        const unsigned char bye[] = {MSG_DISCONNECT};
        if (SendData(const_cast<unsigned char*>(bye), sizeof(bye), 0) < 0)
            Log("qqqqq 17");
    }
    CloseConnection();
    m_bIsServer = 0;
    m_nState = STATE_IDLE;
    m_players[0].active = 0;
    return 1;
}

void NetworkManagerWLAN::CopyClientName(int slot, char* out, int length)
{
    if (!out || length < 1)
        return;
    if (!IsValidSlot(slot))
    {
        LogFailedCheck();
        out[0] = '\0';
        return;
    }
    // The terminator takes the last copied byte: with length 8, eight bytes are copied and the
    // eighth becomes zero, which leaves at most 7 characters.
    const int n = std::min(length, NetPlayerSlot::kNameSize);
    std::memcpy(out, m_players[slot].name, static_cast<size_t>(n));
    out[n - 1] = '\0';
}

// --- the game description ---

unsigned char* NetworkManagerWLAN::GetGameInfo()
{
    // Skips the 4-byte magic in front of the description. The result points into m_gameInfo and is
    // null while no description is stored.
    return m_gameInfo.size() > 4 ? m_gameInfo.data() + 4 : nullptr;
}

bool NetworkManagerWLAN::SetGameInfo(unsigned char* info, int length, bool quiet)
{
    (void)quiet;
    if (!info || length < NetGameInfo::kSize)
    {
        LogFailedCheck();
        return false;
    }
    // The first description fixes the stored size. If it had kSize + 8 bytes, a later one of kSize
    // bytes replaces the front and leaves the last 8 as they were; a longer one loses its excess.
    if (m_gameInfo.empty())
    {
        m_gameInfo.assign(static_cast<size_t>(length) + 4, 0);
        PutLE32(m_gameInfo.data(), kDiscoveryMagic);
    }
    const size_t stored = m_gameInfo.size() - 4;
    std::memcpy(m_gameInfo.data() + 4, info, std::min(stored, static_cast<size_t>(length)));
    Packet message(0);
    message.WriteU8(MSG_GAME_INFO);
    // Players receive the full stored size but not the magic, which just marks discovery
    // datagrams.
    message.WriteBuffer(m_gameInfo.data() + 4, static_cast<int>(stored));
    SendPacket(&message);
    return true;
}

// --- searching ---

bool NetworkManagerWLAN::StartClient()
{
    CloseConnection();
    m_bIsServer = 0;
    m_bGamePaused = 0;
    m_bTakeMenu = 0;
    m_sendQueue.Clear();
    m_systemQueue.Clear();
    m_gameQueue.Clear();
    m_nSendSequence = 0;
    // No socket is open yet; this state is what StartServerSearch and ConnectToServer ask for
    // before they open theirs.
    m_nState = STATE_CLIENT_READY;
    m_nKeepAliveTimer = 0;
    ResetAllSlots();
    return true;
}

bool NetworkManagerWLAN::StartServerSearch(char* filter)
{
    (void)filter;
    if (m_nState != STATE_CLIENT_READY || IsServer())
        return false;
    CloseSocket(m_nDiscoverySocket);
    const int s = m_sockets.Open();
    if (s < 0)
    {
        Log("qqqqq 18");
        return false;
    }
    appPrint("Create Socket ----------------- %d", s);
    // Several searching programs of one device may listen at the same time.
    platform::UdpEndpoint local;
    local.port = static_cast<uint16_t>(kDiscoveryPort);
    // Address reuse has to be set before the bind to have an effect on it. The descriptor goes
    // into m_nDiscoverySocket only after both succeed, so a failure leaves that field at -1.
    if (!m_sockets.EnableAddressReuse(s) || !m_sockets.Bind(s, local))
    {
        Log("qqqqq 19");
        m_sockets.Close(s);
        return false;
    }
    m_nDiscoverySocket = s;
    ResetServerList(kServerListSize);
    m_nBroadcastTimer = 0;
    m_nState = STATE_SEARCHING;
    return true;
}

bool NetworkManagerWLAN::EndServerSearch()
{
    if (m_nState != STATE_SEARCHING)
        return false;
    CloseSocket(m_nDiscoverySocket);
    // ConnectToServer refuses to run while searching, so the search must end first. The server
    // list is left alone, and an index picked from it can still be used.
    m_nState = STATE_CLIENT_READY;
    return true;
}

bool NetworkManagerWLAN::AddServerInfoToList(unsigned long address, unsigned char* description, int length)
{
    if (!description || length < 1)
        return false;
    const uint32_t ip = static_cast<uint32_t>(address);
    // The address is the key: another broadcast from a listed host renews its life time and
    // replaces its description instead of adding a second entry.
    for (int i = 0; i < static_cast<int>(m_servers.size()); ++i)
    {
        ServerInfo& s = m_servers[i];
        if (s.active && s.address == ip)
        {
            s.timeLeft = ServerInfo::kLifeTimeMs;
            s.description.assign(description, description + length);
            return true;
        }
    }
    // Takes the first inactive entry, so the indices of the other servers do not move. When every
    // entry is active the new host is left out and the result is false.
    for (ServerInfo& s : m_servers)
    {
        if (s.active)
            continue;
        s = ServerInfo();
        s.active = 1;
        s.timeLeft = ServerInfo::kLifeTimeMs;
        s.address = ip;
        s.description.assign(description, description + length);
        ++m_nServerCount;
        return true;
    }
    return false;
}

void NetworkManagerWLAN::RemoveServerInfoFromList(int index)
{
    RemoveServer(index);
}

void NetworkManagerWLAN::UpdateClientSearchingServer(int dtMs)
{
    bool changed = false;
    m_nBroadcastTimer += dtMs;
    // The listener is told at least once per kListRefreshMs, even when no server came or went.
    if (m_nBroadcastTimer >= kListRefreshMs)
    {
        m_nBroadcastTimer = 0;
        changed = true;
    }
    for (int i = 0; i < static_cast<int>(m_servers.size());)
    {
        ServerInfo& s = m_servers[i];
        if (s.active)
        {
            s.timeLeft -= dtMs;
            // An entry is dropped below zero, not at zero: with 100 ms left and a 100 ms step it
            // stays until the next update.
            if (s.timeLeft < 0)
            {
                RemoveServerInfoFromList(i);
                changed = true;
                // The index is not advanced, so whatever stands at this position after the removal
                // is looked at as well.
                continue;
            }
        }
        ++i;
    }
    const int ready = m_nDiscoverySocket >= 0 ? m_sockets.Poll(m_nDiscoverySocket) : 0;
    if (ready < 0)
        Log("qqqqq 11");
    // Takes at most one datagram per update; others stay queued in the socket for later updates.
    if (ready > 0)
    {
        platform::UdpEndpoint from;
        const int length = m_sockets.ReceiveFrom(m_nDiscoverySocket, m_datagram, kMaxDatagram, &from);
        // The length is tested before the type, the magic and the description, so that these
        // checks read received bytes and not leftovers in the shared buffer.
        if (length < 0)
            Log("qqqqq 12");
        else if (length >= kDiscoverySize && length <= kMaxDatagram && m_datagram[0] == MSG_DISCOVERY &&
                 GetLE32(m_datagram + 1) == kDiscoveryMagic &&
                 NetGameInfo::IsValid(m_datagram + 5, length - 5))
        {
            // The host name comes from the network, so it is terminated before the description
            // enters the list.
            NetGameInfo::TerminateHostName(m_datagram + 5, length - 5);
            if (AddServerInfoToList(from.address, m_datagram + 5, length - 5))
                changed = true;
        }
    }
    if (changed && m_pListener)
        m_pListener->OnServerListChange();
}

// --- joining ---

void NetworkManagerWLAN::SendJoinRequest(int type, const char* failureText)
{
    const ServerInfo* server = GetCurrentServerInfo();
    unsigned char request[kJoinRequestSize];
    request[0] = static_cast<unsigned char>(type);
    std::memcpy(request + 1, m_szPlayerName, NetPlayerSlot::kNameSize);
    request[kJoinRequestSize - 1] = 0;
    // A failed send is just logged: the caller uses up an attempt either way and tries again after
    // the next time-out.
    if (!server || SendTo(m_players[0].recvSocket, request, sizeof(request), server->address, kJoinPort) < 0)
        Log(failureText);
}

bool NetworkManagerWLAN::ConnectToServer(int serverIndex)
{
    if (m_nState != STATE_CLIENT_READY || IsServer() || !GetServerActive(serverIndex))
        return false;
    m_nCurrentServer = serverIndex;
    NetPlayerSlot& host = m_players[0];
    ResetSlot(0);
    // Join requests leave from the client port, so the host's answers come
    // back to the socket that waits for them.
    host.recvSocket = CreateSocket(platform::kUdpAnyAddress, kClientPort, true);
    if (host.recvSocket < 0)
    {
        // Each failure path clears the chosen server and leaves the state at STATE_CLIENT_READY,
        // so the caller can try again or pick another server.
        m_nCurrentServer = -1;
        return false;
    }
    host.active = 1;
    unsigned char request[kJoinRequestSize];
    request[0] = MSG_JOIN;
    std::memcpy(request + 1, m_szPlayerName, NetPlayerSlot::kNameSize);
    request[kJoinRequestSize - 1] = 0;
    if (SendTo(host.recvSocket, request, sizeof(request), m_servers[serverIndex].address, kJoinPort) < 0)
    {
        Log("qqqqq 16");
        ResetSlot(0);
        m_nCurrentServer = -1;
        return false;
    }
    m_nState = STATE_JOINING;
    host.timeLeft = m_nConnectTimeOut;
    m_nAttemptsLeft = m_nConnectAttempts;
    return true;
}

int NetworkManagerWLAN::UpdateClientConnecting(int dtMs)
{
    NetPlayerSlot& host = m_players[0];
    host.timeLeft -= dtMs;
    if (host.timeLeft < 0)
    {
        // The first request came from ConnectToServer, so the attempts count repeats. With 3
        // attempts and a time-out of 1000 ms, repeats go out after about 1, 2 and 3 seconds and
        // the failure is reported after about 4.
        if (m_nAttemptsLeft <= 0)
        {
            CloseConnection();
            // The listener is told after the connection is closed, so it finds no sockets of the
            // failed attempt in use.
            NotifyError(ERROR_CONNECTION_FAILED);
            return 0;
        }
        SendJoinRequest(MSG_JOIN_REPEAT, "qqqqq 13");
        host.timeLeft = m_nConnectTimeOut;
        --m_nAttemptsLeft;
        return 0;
    }
    const int ready = m_sockets.Poll(host.recvSocket);
    if (ready < 0)
    {
        Log("qqqqq 14");
        return 0;
    }
    if (ready == 0)
        return 0;
    platform::UdpEndpoint from;
    const int length = m_sockets.ReceiveFrom(host.recvSocket, m_datagram, kMaxDatagram, &from);
    if (length < 0)
    {
        // A receive error ends the attempt at once, whereas a failed Poll above just waits for the
        // next update.
        CloseConnection();
        NotifyError(ERROR_CONNECTION_FAILED);
        return 0;
    }
    const ServerInfo* server = GetCurrentServerInfo();
    if (!server || from.address != server->address || length > kMaxDatagram || length < 2 ||
        m_datagram[0] != MSG_JOIN_ANSWER)
        return 0; // not the host's answer
    // The refusal is 2 bytes long, so it has to be handled before the check for the 6 bytes of an
    // acceptance.
    if (m_datagram[1] == kAnswerFull)
    {
        CloseConnection();
        NotifyError(ERROR_HOST_FULL);
        return 0;
    }
    if (m_datagram[1] != kAnswerAccepted || length < kAcceptSize)
        return 0;
    const uint32_t slot = GetLE32(m_datagram + 2);
    // The slot comes from the network and indexes m_players below, so it must be in range first.
    // As it is unsigned, a negative number sent by the host shows up as a huge one and fails too.
    if (slot < 1 || slot > static_cast<uint32_t>(kMaxClientSlot))
    {
        // Slot 0 is the host's; no car set-up exists above 11.
        appPrint("Join answer refused: slot %u is not a client slot 1 to %d", slot, kMaxClientSlot);
        LogFailedCheck();
        return 0;
    }
    host.sendSocket = CreateSocket(0, 0, false);
    if (host.sendSocket < 0)
    {
        CloseConnection();
        NotifyError(ERROR_CONNECTION_FAILED);
        return 0;
    }
    m_nState = STATE_JOINED;
    host.timeLeft = m_nClientTimeOut;
    m_nLocalPlayer = static_cast<int>(slot);
    host.peer.address = from.address;
    // Data goes to the port that the host bound for this very slot in HandleJoin, not to the join
    // port.
    host.peer.port = static_cast<uint16_t>(HostSlotPort(m_nLocalPlayer));
    // Slot 0 stands for the host on this side, so the client enters itself under the number it was
    // given.
    m_players[m_nLocalPlayer].active = 1;
    std::memcpy(m_players[m_nLocalPlayer].name, m_szPlayerName, NetPlayerSlot::kNameSize);
    return 1;
}

int NetworkManagerWLAN::UpdateClient(int dtMs)
{
    switch (m_nState)
    {
    case STATE_SEARCHING:
        UpdateClientSearchingServer(dtMs);
        return 1;
    case STATE_JOINING:
        return UpdateClientConnecting(dtMs);
    case STATE_JOINED:
        return UpdateClientConnected(dtMs);
    // Before a search or a join there is no socket to serve, so the update just reports success.
    default:
        return 1;
    }
}

// --- data traffic ---

bool NetworkManagerWLAN::IsDataAvailable(int slot)
{
    // A slot without a receiving socket counts as having no data; on the host that includes its
    // own slot 0.
    if (!IsValidSlot(slot) || m_players[slot].recvSocket < 0)
        return false;
    const int ready = m_sockets.Poll(m_players[slot].recvSocket);
    if (ready < 0)
    {
        Log("qqqqq 21");
        return false;
    }
    return ready > 0;
}

int NetworkManagerWLAN::GetDataToRecvPacket(int slot)
{
    if (!IsValidSlot(slot) || m_players[slot].recvSocket < 0)
        return 0;
    platform::UdpEndpoint from;
    const int length = m_sockets.ReceiveFrom(m_players[slot].recvSocket, m_datagram, kMaxDatagram, &from);
    if (length < 0)
    {
        Log("qqqqq 1");
        return 0;
    }
    if (length == 0 || length > kMaxDatagram)
        return 0; // empty or cut short
    // Only the address is compared: the other side sends from an unbound socket whose port the
    // system picks, so the source port is not known beforehand.
    if (from.address != m_players[slot].peer.address)
        return 0; // not from the slot's peer
    m_recvFrame.SetData(m_datagram, length);
    // The sender is the slot whose socket received the datagram, not a number read from its
    // contents.
    m_recvFrame.SetSender(slot);
    return length;
}

int NetworkManagerWLAN::SendData(void* frame, int length, int slot)
{
    if (!IsValidSlot(slot))
    {
        LogFailedCheck();
        return -1;
    }
    const NetPlayerSlot& p = m_players[slot];
    // A slot without a sending socket gives -1, the same result as a failed send, so callers need
    // one check for both.
    const int sent =
        p.sendSocket >= 0 ? SendTo(p.sendSocket, frame, length, p.peer.address, p.peer.port) : -1;
    if (sent < 0)
        appPrint("qqqqqqqqq Sock ID = %d, len = %d", p.sendSocket, length);
    return sent;
}

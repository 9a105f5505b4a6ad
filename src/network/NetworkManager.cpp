#include "network/NetworkManager.h"

#include "app/AppLog.h"
#include "network/InRaceMenuControl.h"
#include "network/NetGameInfo.h"
#include "network/NetworkListener.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
constexpr int kRequestTimedOut = 41; // code of a timed-out account request
// The largest message one data frame can carry.
constexpr int kMaxMessageLength =
    NetworkManager::kMaxDatagram - NetworkManager::kFrameHeaderSize - NetworkManager::kEntryHeaderSize;

uint32_t ReadLE32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// One line naming a refused system message, its sender and why.
void LogRefused(const char* message, int sender, const char* why)
{
    appPrint("%s from player %d refused: %s", message, sender, why);
}

// Copies a 32-byte name of a message and makes it end at its last byte.
void CopyReceivedName(char (&out)[NetPlayerSlot::kNameSize], const unsigned char* in)
{
    std::memcpy(out, in, NetPlayerSlot::kNameSize);
    out[NetPlayerSlot::kNameSize - 1] = '\0';
}
} // namespace

NetworkManager::NetworkManager() = default;

NetworkManager::~NetworkManager() = default;

// --- base operations of the table ---

int NetworkManager::SendRequestLostPassword(char* user)
{
    (void)user;
    return 0;
}

void NetworkManager::CloseConnection()
{
    m_bIsServer = 0;
    m_nState = STATE_IDLE;
    m_bGamePaused = 0;
    m_bTakeMenu = 0;
    m_sendQueue.Clear();
    m_systemQueue.Clear();
    m_gameQueue.Clear();
}

bool NetworkManager::IsServer()
{
    return m_nState != STATE_NOT_SERVER && m_bIsServer != 0;
}

void NetworkManager::Update(int dtMs)
{
    UpdateOperationTimer(dtMs);
}

int NetworkManager::SendPacket(Packet* packet)
{
    if (!packet || !IsConnectedState(m_nState))
        return 0;
    if (IsServer() && m_nConnectedClients < 1)
        return 0;
    if (packet->GetLength() < 1 || packet->GetLength() > kMaxMessageLength)
    {
        LogFailedCheck(); // it could never travel in a frame and would block the queue
        return 0;
    }
    m_nKeepAliveTimer = 0;
    ++m_nSendSequence;
    packet->SetSequence(m_nSendSequence);
    if (m_sendQueue.PushPacket(packet) != 0)
    {
        CloseConnection();
        NotifyError(ERROR_CONNECTION_FAILED);
        return 0;
    }
    return 1;
}

Packet* NetworkManager::RecvPacket()
{
    if (!IsConnectedState(m_nState))
        return nullptr;
    return m_gameQueue.PopPacket();
}

int NetworkManager::SendLogin(char* user, char* password)
{
    (void)user;
    (void)password;
    return 0;
}

void NetworkManager::CopyUsername(char* out, int length)
{
    (void)out;
    (void)length;
}

bool NetworkManager::IsPlayerActive(int slot)
{
    if (!IsValidSlot(slot))
    {
        LogFailedCheck();
        return false;
    }
    return m_players[slot].active != 0;
}

unsigned char* NetworkManager::GetPlayerInfo(int slot)
{
    if (!IsValidSlot(slot))
    {
        LogFailedCheck();
        return nullptr;
    }
    std::vector<unsigned char>& info = m_players[slot].info;
    return info.empty() ? nullptr : info.data();
}

bool NetworkManager::StorePlayerInfo(int slot, unsigned char* info, int length)
{
    if (!IsConnectedState(m_nState))
        return false;
    if (!IsValidSlot(slot) || !info || length < kUserInfoSize)
    {
        LogFailedCheck();
        return false;
    }
    NetPlayerSlot& p = m_players[slot];
    if (p.info.empty())
        p.info.resize(static_cast<size_t>(length));
    std::memcpy(p.info.data(), info, std::min(p.info.size(), static_cast<size_t>(length)));
    if (IsServer())
        p.timeLeft = m_nClientTimeOut;
    return true;
}

void NetworkManager::SetPlayerInfo(int slot, unsigned char* info, int length)
{
    if (!StorePlayerInfo(slot, info, length))
        return;
    const NetPlayerSlot& p = m_players[slot];
    Packet message(0);
    message.WriteU8(MSG_PLAYER_INFO);
    message.WriteU8(static_cast<unsigned char>(slot));
    message.WriteU8(static_cast<unsigned char>(p.status));
    message.WriteBuffer(p.info.data(), static_cast<int>(p.info.size()));
    SendPacket(&message);
}

int NetworkManager::GetPlayerStatus(int slot)
{
    if (!IsValidSlot(slot))
    {
        LogFailedCheck();
        return 0;
    }
    return m_players[slot].status & 0xFF;
}

void NetworkManager::SetPlayerStatus(int slot, unsigned char status, bool force)
{
    (void)force;
    if (!IsConnectedState(m_nState))
        return;
    if (!IsValidSlot(slot))
    {
        LogFailedCheck();
        return;
    }
    m_players[slot].status = status;
    const unsigned char message[] = {MSG_PLAYER_STATUS, static_cast<unsigned char>(slot), status};
    SendSystemMessage(message, sizeof(message));
}

void NetworkManager::SetGameStart()
{
    if (!IsServer() && m_nState >= STATE_HOSTING)
        return;
    const unsigned char message[] = {MSG_GAME_START};
    SendSystemMessage(message, sizeof(message));
    if (m_pListener)
        m_pListener->OnGameStart();
}

int NetworkManager::SendFendrelRequest(char* text)
{
    (void)text;
    return 0;
}

int NetworkManager::KickClient(int slot)
{
    (void)slot;
    return 0;
}

int NetworkManager::DisconnectAllClients(bool keepClients)
{
    (void)keepClients;
    return 1;
}

unsigned char* NetworkManager::GetGameInfo()
{
    return m_gameInfo.empty() ? nullptr : m_gameInfo.data();
}

const char* NetworkManager::GetCVFriendsName(int index)
{
    (void)index;
    return "";
}

bool NetworkManager::GetServerActive(int index)
{
    return index >= 0 && index < static_cast<int>(m_servers.size()) && m_servers[index].timeLeft > 0;
}

ServerInfo* NetworkManager::GetServerInfo(int index)
{
    if (index < 0 || index >= static_cast<int>(m_servers.size()))
        return nullptr;
    return &m_servers[index];
}

ServerInfo* NetworkManager::GetCurrentServerInfo()
{
    return GetServerInfo(m_nCurrentServer);
}

bool NetworkManager::IsDataAvailable(int slot)
{
    (void)slot;
    return false;
}

int NetworkManager::GetDataToRecvPacket(int slot)
{
    (void)slot;
    return 0;
}

// --- received datagrams ---

int NetworkManager::ProcessRecvPacket(int slot)
{
    if (!IsValidSlot(slot))
    {
        LogFailedCheck();
        return 1;
    }
    const int length = m_recvFrame.GetLength();
    const unsigned char* d = m_recvFrame.GetData();
    if (length < 1)
        return 1;
    if (d[0] == MSG_DISCONNECT)
    {
        if (IsServer())
        {
            HandleClientDisconnect(slot);
        }
        else
        {
            CloseConnection();
            NotifyError(ERROR_LINK_LOST);
        }
        return 0;
    }
    if (d[0] != MSG_DATA_FRAME)
        return 1;
    if (length < kFrameHeaderSize)
        return 1; // cut short: nothing of it is used

    NetPlayerSlot& peer = m_players[slot];
    ReadDataFrame(slot, peer.timeLeft, peer.lastReceived, peer.lastAcknowledged);
    return 1;
}

void NetworkManager::ReadDataFrame(int sender, int& timeLeft, unsigned int& lastReceived,
                                   unsigned int& lastAcknowledged)
{
    const int length = m_recvFrame.GetLength();
    const unsigned char* d = m_recvFrame.GetData();
    if (length < kFrameHeaderSize)
        return;
    timeLeft = m_bGamePaused ? kPauseLifeTimeMs : m_nClientTimeOut;
    lastAcknowledged = ReadLE32(d + 1);
    Packet message(0);
    int pos = kFrameHeaderSize;
    while (pos < length)
    {
        // An entry whose header or bytes do not fit what is left ends the frame.
        if (length - pos < kEntryHeaderSize)
            break;
        const int n = d[pos] | d[pos + 1] << 8;
        const unsigned int sequence = ReadLE32(d + pos + 2);
        pos += kEntryHeaderSize;
        if (n < 1 || n > length - pos)
            break;
        const unsigned int ahead = sequence - lastReceived;
        if (ahead > kSequenceWindow && sequence > lastReceived)
        {
            // Not a number the peer can have reached: taking it would drop
            // every later message as old.
            appPrint("Data frame entry %u from player %d refused: %u ahead of the last received %u", sequence,
                     sender, ahead, lastReceived);
        }
        else if (sequence > lastReceived)
        {
            message.Clear();
            message.SetData(d + pos, n);
            message.SetSender(sender);
            message.SetSequence(sequence);
            PacketQueue& queue = d[pos] <= MSG_PLAYER_ORDER ? m_systemQueue : m_gameQueue;
            // A full queue leaves the message unacknowledged: the peer sends it again.
            if (queue.PushPacket(&message) != 0)
                break;
            lastReceived = sequence;
        }
        pos += n;
    }
}

void NetworkManager::HandleClientDisconnect(int slot)
{
    if (slot < 1 || slot >= kMaxPlayers)
    {
        LogFailedCheck();
        return;
    }
    DisconnectClient(slot);
    if (m_pListener)
        m_pListener->OnUserDisconnect(slot);
    if (m_nState != STATE_HOSTING && IsConnectedState(m_nState) && !AnyClientActive())
    {
        CloseConnection();
        NotifyError(ERROR_LINK_LOST);
    }
}

int NetworkManager::UpdateServer(int dtMs)
{
    (void)dtMs;
    return 1;
}

int NetworkManager::UpdateClient(int dtMs)
{
    (void)dtMs;
    return 1;
}

int NetworkManager::UpdateClientConnecting(int dtMs)
{
    (void)dtMs;
    return 0;
}

// --- the connected steps ---

int NetworkManager::UpdateClientConnected(int dtMs)
{
    const int left = GetServerLifeTime() - dtMs;
    SetServerLifeTime(left);
    if (left < 0)
    {
        CloseConnection();
        NotifyError(ERROR_CONNECTION_FAILED);
        return 0;
    }
    HandleSystemMessages();
    if (!IsConnectedState(m_nState))
        return 0;
    for (int i = 0; i < kMaxDatagramsPerUpdate && IsServerDataAvailable(); ++i)
    {
        if (GetServerDataToRecvPacket() <= 0)
            continue;
        if (ProcessServerRecvPacket() == 0)
            return 0;
    }
    FreeAcknowledged(GetServerLastPacketRecvNet());

    m_nKeepAliveTimer -= dtMs;
    if (m_nKeepAliveTimer >= 1)
        return 1;
    m_nKeepAliveTimer = m_nKeepAliveInterval;
    BuildFrame(GetServerLastPacketRecv(), 0, true);
    SendData(const_cast<unsigned char*>(m_sendFrame.GetData()), m_sendFrame.GetLength(), 0);
    return 1;
}

int NetworkManager::UpdateServerConnected(int dtMs)
{
    HandleSystemMessages();
    if (!IsConnectedState(m_nState))
        return 0;
    if (m_bGamePaused)
    {
        m_nPauseTimer -= dtMs;
        if (m_nPauseTimer < 0 && m_bTakeMenu)
        {
            if (m_pInRaceMenuControl)
                m_pInRaceMenuControl->ServerTakeIGMControl();
            m_bTakeMenu = 0;
        }
    }

    for (int slot = 1; slot < kMaxPlayers; ++slot)
    {
        NetPlayerSlot& client = m_players[slot];
        if (!client.active)
            continue;
        client.timeLeft -= dtMs;
        if (client.timeLeft < 0)
        {
            DisconnectClient(slot);
            if (m_pListener)
                m_pListener->OnUserDisconnect(slot);
            if (m_nState != STATE_HOSTING && IsConnectedState(m_nState) && !AnyClientActive())
            {
                CloseConnection();
                NotifyError(ERROR_LINK_LOST);
                return 0;
            }
            if (!IsConnectedState(m_nState))
                return 0;
            continue;
        }
        for (int i = 0; i < kMaxDatagramsPerUpdate && IsDataAvailable(slot); ++i)
        {
            if (GetDataToRecvPacket(slot) <= 0)
                continue;
            if (ProcessRecvPacket(slot) == 0)
                return 0;
        }
    }

    if (Packet* tail = m_sendQueue.At(m_sendQueue.Count() - 1))
    {
        unsigned int everyone = tail->GetSequence();
        for (int slot = 1; slot < kMaxPlayers; ++slot)
            if (m_players[slot].active)
                everyone = std::min(everyone, m_players[slot].lastAcknowledged);
        FreeAcknowledged(everyone);
    }

    m_nKeepAliveTimer -= dtMs;
    if (m_nKeepAliveTimer >= 1)
        return 1;
    m_nKeepAliveTimer = m_nKeepAliveInterval;
    for (int slot = 1; slot < kMaxPlayers; ++slot)
    {
        const NetPlayerSlot& client = m_players[slot];
        if (!client.active)
            continue;
        BuildFrame(client.lastReceived, client.lastAcknowledged, false);
        SendData(const_cast<unsigned char*>(m_sendFrame.GetData()), m_sendFrame.GetLength(), slot);
    }
    // Unreliable messages travel in this one tick only.
    for (int i = 0; i < m_sendQueue.Count();)
    {
        Packet* p = m_sendQueue.At(i);
        if (p->IsUnreliable())
        {
            m_sendQueue.Remove(p);
            delete p;
        }
        else
        {
            ++i;
        }
    }
    return 1;
}

// --- system messages ---

void NetworkManager::HandlePacket(Packet* packet)
{
    std::unique_ptr<Packet> owned(packet);
    if (!packet || packet->GetLength() < 1)
        return;
    const int length = packet->GetLength();
    const unsigned char* d = packet->GetData();
    const int sender = packet->GetSender();
    // A host takes from its clients only what they may say about themselves.
    const bool fromClient = IsServer() && sender != 0;
    switch (d[0])
    {
    case MSG_GAME_INFO:
        if (fromClient)
            break;
        OnGameInfoMessage(d + 1, length - 1);
        break;
    case MSG_PLAYER_INFO:
        if (length == 2)
            OnPlayerLeftMessage(d[1], sender, fromClient);
        else if (length > 2)
            OnPlayerInfoMessage(*packet, fromClient);
        break;
    case MSG_PLAYER_STATUS:
        if (length < 3 || !IsValidSlot(d[1]) || (fromClient && d[1] != sender))
        {
            LogRefused("Player status", sender,
                       length < 3                ? "cut short"
                       : !IsValidSlot(d[1])      ? "no such slot"
                                                 : "a client's status for another slot");
            LogFailedCheck();
            break;
        }
        m_players[d[1]].status = d[2];
        if (IsServer())
            SendPacket(packet);
        if (m_pListener)
            m_pListener->OnUserStatusSet(d[1]);
        break;
    case MSG_GAME_START:
        if (fromClient)
            break;
        if (m_pListener)
            m_pListener->OnGameStart();
        break;
    case MSG_REMOVE_PLAYER:
        if (fromClient)
            break;
        if (length < 1 + NetPlayerSlot::kNameSize)
        {
            LogFailedCheck();
            break;
        }
        {
            char name[NetPlayerSlot::kNameSize];
            CopyReceivedName(name, d + 1);
            const int slot = GetPlayerIdxByName(name);
            if (slot >= 0 && m_players[slot].active)
                OnPlayerLeftMessage(slot, sender, false);
        }
        break;
    case MSG_PLAYER_ORDER:
        if (fromClient)
            break;
        OnPlayerOrderMessage(d + 1, length - 1);
        break;
    default:
        break;
    }
}

void NetworkManager::OnGameInfoMessage(const unsigned char* info, int length)
{
    if (!NetGameInfo::IsValid(info, length))
        return;
    if (ServerInfo* server = GetCurrentServerInfo())
    {
        std::vector<unsigned char>& stored = server->description;
        std::memcpy(stored.data(), info, std::min(stored.size(), static_cast<size_t>(length)));
        NetGameInfo::TerminateHostName(stored.data(), static_cast<int>(stored.size()));
    }
    if (m_pListener)
        m_pListener->OnGameInfoSet();
}

void NetworkManager::OnPlayerInfoMessage(Packet& packet, bool fromClient)
{
    const unsigned char* d = packet.GetData();
    const int length = packet.GetLength();
    const int slot = d[1];
    const int infoLength = length - 3;
    if (!IsValidSlot(slot) || (fromClient && slot != packet.GetSender()) || infoLength < kUserInfoSize)
    {
        LogRefused("Player info", packet.GetSender(),
                   !IsValidSlot(slot)                             ? "no such slot"
                   : fromClient && slot != packet.GetSender() ? "a client's info for another slot"
                                                              : "shorter than a player's info");
        LogFailedCheck();
        return;
    }
    NetPlayerSlot& p = m_players[slot];
    const bool isNew = p.info.empty();
    if (isNew)
    {
        p.info.resize(static_cast<size_t>(infoLength));
        p.active = 1;
    }
    p.status = d[2];
    std::memcpy(p.info.data(), d + 3, std::min(p.info.size(), static_cast<size_t>(infoLength)));
    p.info[NetPlayerSlot::kNameSize - 1] = 0; // the name inside the info ends at its last byte
    if (!IsServer())
    {
        p.timeLeft = m_nClientTimeOut;
        if (isNew && m_pListener)
            m_pListener->OnUserConnect(slot);
    }
    else if (isNew)
    {
        // Everyone learns everyone: the host sends every known player's info.
        for (int i = 0; i < kMaxPlayers; ++i)
        {
            const NetPlayerSlot& known = m_players[i];
            if (known.timeLeft < 0 || known.info.empty())
                continue;
            Packet message(0);
            message.WriteU8(MSG_PLAYER_INFO);
            message.WriteU8(static_cast<unsigned char>(i));
            message.WriteU8(static_cast<unsigned char>(known.status));
            message.WriteBuffer(known.info.data(), static_cast<int>(known.info.size()));
            SendPacket(&message);
        }
        if (m_pListener)
            m_pListener->OnUserConnect(slot);
    }
    else
    {
        SendPacket(&packet);
    }
    if (m_pListener)
        m_pListener->OnUserInfoSet(slot);
}

void NetworkManager::OnPlayerLeftMessage(int slot, int sender, bool fromClient)
{
    if (!IsValidSlot(slot))
    {
        LogRefused("Player left", sender, "no such slot");
        LogFailedCheck();
        return;
    }
    if (IsServer())
    {
        // Only a client itself may say that it leaves; the host then drops it
        // as for a disconnect, which tells the others.
        if (!fromClient || slot != sender)
        {
            LogRefused("Player left", sender, "only a client itself may say that it leaves");
            LogFailedCheck();
            return;
        }
        HandleClientDisconnect(slot);
        return;
    }
    // Slot 0 holds the link to the host and the own slot this device: neither
    // is removed by a message.
    if (slot == 0 || slot == m_nLocalPlayer)
    {
        LogRefused("Player left", sender, slot == 0 ? "slot 0 is the host" : "the slot is this player's own");
        LogFailedCheck();
        return;
    }
    ForgetPlayer(slot);
    if (m_pListener)
        m_pListener->OnUserDisconnect(slot);
}

void NetworkManager::OnPlayerOrderMessage(const unsigned char* body, int length)
{
    if (length < 1)
    {
        LogRefused("Player order", 0, "empty");
        LogFailedCheck();
        return;
    }
    const int count = body[0];
    if (count > kMaxPlayers || length != 1 + count * NetPlayerSlot::kNameSize)
    {
        LogRefused("Player order", 0, count > kMaxPlayers ? "more than 16 players" : "its length is not its count's");
        LogFailedCheck();
        return;
    }
    // Where each named player is now: every name must be a player of this
    // game, and this device must be among them.
    int from[kMaxPlayers];
    bool localNamed = false;
    for (int i = 0; i < count; ++i)
    {
        char name[NetPlayerSlot::kNameSize];
        CopyReceivedName(name, body + 1 + i * NetPlayerSlot::kNameSize);
        from[i] = -1;
        for (int j = 0; j < kMaxPlayers && from[i] < 0; ++j)
            if (m_players[j].active && std::strncmp(m_players[j].name, name, NetPlayerSlot::kNameSize) == 0)
                from[i] = j;
        if (from[i] < 0)
        {
            appPrint("Player order from player 0 refused: \"%s\" is not a player of this game", name);
            return;
        }
        for (int k = 0; k < i; ++k)
        {
            if (from[k] == from[i])
            {
                appPrint("Player order from player 0 refused: \"%s\" is named twice", name);
                return;
            }
        }
        localNamed = localNamed || from[i] == m_nLocalPlayer;
    }
    if (!localNamed)
    {
        LogRefused("Player order", 0, "this player is not in it");
        return;
    }
    struct PlayerData
    {
        char name[NetPlayerSlot::kNameSize];
        std::vector<unsigned char> info;
        int status;
    };
    PlayerData old[kMaxPlayers];
    for (int i = 0; i < kMaxPlayers; ++i)
    {
        std::memcpy(old[i].name, m_players[i].name, sizeof(old[i].name));
        old[i].info = std::move(m_players[i].info);
        old[i].status = m_players[i].status;
    }
    int local = m_nLocalPlayer;
    for (int i = 0; i < kMaxPlayers; ++i)
    {
        NetPlayerSlot& p = m_players[i];
        std::memset(p.name, 0, sizeof(p.name));
        p.info.clear();
        p.status = 0;
        p.active = 0;
        if (i >= count)
            continue;
        const PlayerData& was = old[from[i]];
        std::memcpy(p.name, was.name, sizeof(p.name));
        p.info = was.info;
        p.status = was.status;
        p.active = 1;
        if (from[i] == m_nLocalPlayer)
            local = i;
    }
    m_nLocalPlayer = local;
    if (!m_pListener)
        return;
    for (int i = 0; i < kMaxPlayers; ++i)
        m_pListener->OnUserInfoSet(i);
    m_pListener->OnGameStart();
}

// --- table helpers ---

void NetworkManager::ResetLifeTime()
{
    if (IsServer())
    {
        for (int i = 1; i < kMaxPlayers; ++i)
            if (m_players[i].active)
                m_players[i].timeLeft = m_nClientTimeOut;
    }
    else
    {
        SetServerLifeTime(m_nClientTimeOut);
    }
}

void NetworkManager::SetPauseLifeTime()
{
    if (IsServer())
    {
        for (int i = 1; i < kMaxPlayers; ++i)
            if (m_players[i].active)
                m_players[i].timeLeft = kPauseLifeTimeMs;
    }
    else
    {
        SetServerLifeTime(kPauseLifeTimeMs);
    }
}

void NetworkManager::CollapsePlayerList()
{
    if (m_nState > STATE_JOINED)
        return;
    auto activeAfter = [this](int i)
    {
        for (int j = i + 1; j < kMaxPlayers; ++j)
            if (m_players[j].active)
                return true;
        return false;
    };
    for (int i = 0; i < kMaxPlayers - 1; ++i)
    {
        while (!m_players[i].active && activeAfter(i))
        {
            for (int j = i; j < kMaxPlayers - 1; ++j)
                m_players[j] = std::move(m_players[j + 1]);
            m_players[kMaxPlayers - 1].Clear();
            if (i < m_nLocalPlayer)
                --m_nLocalPlayer;
        }
    }
}

int NetworkManager::GetPlayerIdxByName(const char* name) const
{
    if (!name)
        return -1;
    for (int i = 0; i < kMaxPlayers; ++i)
        if (std::strncmp(m_players[i].name, name, NetPlayerSlot::kNameSize) == 0)
            return i;
    return -1;
}

int NetworkManager::FindOpenClientIndex(int first) const
{
    if (!IsValidSlot(first))
    {
        LogFailedCheck();
        return -1;
    }
    for (int i = first; i < kMaxPlayers; ++i)
        if (!m_players[i].active)
            return i;
    return -1;
}

// --- internal helpers ---

void NetworkManager::UpdateOperationTimer(int dtMs)
{
    if (m_nOperationTimer <= 0)
        return;
    m_nOperationTimer -= dtMs;
    if (m_nOperationTimer >= 1)
        return;
    m_nOperationTimer = 0;
    if (!m_pListener)
        return;
    switch (m_nState)
    {
    case STATE_LOGGING_IN:
        m_pListener->OnRequestLoginFailed(kRequestTimedOut);
        m_pListener->OnNetworkError(ERROR_LOGIN_TIMEOUT);
        break;
    case STATE_CREATING_LOBBY:
        m_pListener->OnNetworkError(ERROR_LOGIN_TIMEOUT);
        break;
    case STATE_PASSWORD_REQUEST:
        m_pListener->OnRequestPasswordFailed(kRequestTimedOut);
        break;
    case STATE_INVITATION:
        m_pListener->OnRequestFriendsInviteFailed(kRequestTimedOut);
        break;
    case STATE_JOINING:
        m_pListener->OnNetworkError(ERROR_JOIN_TIMEOUT);
        break;
    case 1:
    case 12:
        LogFailedCheck();
        break;
    default:
        if (m_nState > STATE_ON_RELAY)
            LogFailedCheck();
        break;
    }
}

void NetworkManager::NotifyError(int code)
{
    if (m_pListener)
        m_pListener->OnNetworkError(code);
}

void NetworkManager::HandleSystemMessages()
{
    while (IsConnectedState(m_nState))
    {
        Packet* p = m_systemQueue.PopPacket();
        if (!p)
            break;
        HandlePacket(p);
    }
}

void NetworkManager::FreeAcknowledged(unsigned int acknowledged)
{
    while (Packet* head = m_sendQueue.Peek())
    {
        if (head->GetSequence() > acknowledged)
            break;
        delete m_sendQueue.PopPacket();
    }
}

void NetworkManager::BuildFrame(unsigned int acknowledgement, unsigned int above, bool dropUnreliable)
{
    m_sendFrame.Clear();
    m_sendFrame.WriteU8(MSG_DATA_FRAME);
    m_sendFrame.WriteU32(acknowledgement);
    int size = kFrameHeaderSize;
    for (int i = 0; i < m_sendQueue.Count();)
    {
        Packet* p = m_sendQueue.At(i);
        if (p->GetSequence() <= above)
        {
            ++i;
            continue;
        }
        const int n = p->GetLength();
        if (size + kEntryHeaderSize + n > kMaxDatagram)
            break; // the rest waits for the next frame, in order
        m_sendFrame.WriteU16(static_cast<unsigned short>(n));
        m_sendFrame.WriteU32(p->GetSequence());
        m_sendFrame.WriteBuffer(p->GetData(), n);
        size += kEntryHeaderSize + n;
        if (dropUnreliable && p->IsUnreliable())
        {
            m_sendQueue.Remove(p);
            delete p;
        }
        else
        {
            ++i;
        }
    }
}

void NetworkManager::ForgetPlayer(int slot)
{
    NetPlayerSlot& p = m_players[slot];
    p.peer = platform::UdpEndpoint();
    p.ClearPlayer();
}

void NetworkManager::SendSystemMessage(const unsigned char* bytes, int length)
{
    Packet message(0);
    message.WriteBuffer(bytes, length);
    SendPacket(&message);
}

void NetworkManager::ResetServerList(int capacity)
{
    m_servers.assign(static_cast<size_t>(capacity), ServerInfo());
    m_nServerCount = 0;
    m_nCurrentServer = -1;
}

void NetworkManager::RemoveServer(int index)
{
    if (index < 0 || index >= static_cast<int>(m_servers.size()))
    {
        LogFailedCheck();
        return;
    }
    m_servers.erase(m_servers.begin() + index);
    m_servers.emplace_back();
    if (m_nServerCount > 0)
        --m_nServerCount;
    if (m_nCurrentServer == index)
        m_nCurrentServer = -1;
    else if (m_nCurrentServer > index)
        --m_nCurrentServer;
}

bool NetworkManager::AnyClientActive() const
{
    for (int slot = 1; slot < kMaxPlayers; ++slot)
        if (m_players[slot].active)
            return true;
    return false;
}

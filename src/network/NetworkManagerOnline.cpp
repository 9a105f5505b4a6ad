#include "network/NetworkManagerOnline.h"

#include "app/AppLog.h"
#include "network/NetGameInfo.h"

#include <algorithm>
#include <cstring>

NetworkManagerOnline::NetworkManagerOnline() = default;

NetworkManagerOnline::~NetworkManagerOnline()
{
    CloseConnection();
}

void NetworkManagerOnline::Update(int dtMs)
{
    if (m_nState == STATE_IDLE)
        return;
    NetworkManager::Update(dtMs);
    if (IsServer())
        UpdateServer(dtMs);
    else
        UpdateClient(dtMs);
}

bool NetworkManagerOnline::StartServer(bool broadcast, bool joinable)
{
    (void)broadcast;
    (void)joinable;
    return false; // creating a lobby needs a logged-in account and the lobby client
}

void NetworkManagerOnline::DisconnectClient(int slot)
{
    if (slot < 1 || slot >= kMaxPlayers)
    {
        LogFailedCheck();
        return;
    }
    const unsigned char left[] = {MSG_PLAYER_INFO, static_cast<unsigned char>(slot)};
    SendSystemMessage(left, sizeof(left));
    const bool wasActive = m_players[slot].active != 0;
    m_players[slot].Clear();
    m_players[slot].marker = 0;
    if (wasActive && m_nConnectedClients > 0)
        --m_nConnectedClients;
}

void NetworkManagerOnline::CopyClientName(int slot, char* out, int length)
{
    (void)slot;
    (void)out;
    (void)length;
}

bool NetworkManagerOnline::SetGameInfo(unsigned char* info, int length, bool quiet)
{
    if (!info || length < NetGameInfo::kSize)
    {
        LogFailedCheck();
        return false;
    }
    if (m_gameInfo.empty())
        m_gameInfo.assign(static_cast<size_t>(length), 0);
    std::memcpy(m_gameInfo.data(), info, std::min(m_gameInfo.size(), static_cast<size_t>(length)));
    if (!quiet)
    {
        Packet message(0);
        message.WriteU8(MSG_GAME_INFO);
        message.WriteBuffer(m_gameInfo.data(), static_cast<int>(m_gameInfo.size()));
        SendPacket(&message);
    }
    return true;
}

bool NetworkManagerOnline::StartClient()
{
    return false; // needs a logged-in account (state 7 or above)
}

bool NetworkManagerOnline::StartServerSearch(char* filter)
{
    (void)filter;
    return false; // listing lobbies needs a logged-in account and the lobby client
}

bool NetworkManagerOnline::EndServerSearch()
{
    if (m_nState != STATE_SEARCHING)
        return false;
    m_nState = STATE_LOGGED_IN;
    return true;
}

bool NetworkManagerOnline::ConnectToServer(int serverIndex)
{
    (void)serverIndex;
    return false; // joining a lobby needs the lobby client
}

int NetworkManagerOnline::SendData(void* frame, int length, int slot)
{
    (void)frame;
    (void)length;
    (void)slot;
    return -1;
}

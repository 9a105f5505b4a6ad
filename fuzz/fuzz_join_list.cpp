// libFuzzer target of the join screen's rows and the lobby's peer data: the
// input is a found-servers list, each entry a flags byte (bit 0: alive, bit 1:
// ready), a length byte and that many bytes, read into the join rows by
// UpdateEntry. The same entries are the lobby's player table (entry i is
// player slot i, active when alive) and entry 0 the joined server's
// description, read by UpdatePlayerList and UpdateSideInfos. No movie: only
// the reading runs; every filled row must name an alive entry of the list, and
// a race car set-up may be filled only from a whole, terminated player entry.
#include "Menu/multiplayer/JoinMenu.h"
#include "Menu/multiplayer/LobbyMenu.h"
#include "game/Game.h"
#include "network/NetworkManager.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

class ListedServers final : public NetworkManager
{
public:
    void Fill(const uint8_t* data, size_t size)
    {
        ResetServerList(kServerListSize);
        m_nServerCount = 0;
        m_nCurrentServer = 0;
        m_nState = STATE_JOINED;
        size_t at = 0;
        while (at + 2 <= size && m_nServerCount < kServerListSize)
        {
            const bool alive = data[at] & 1;
            const size_t length = data[at + 1];
            at += 2;
            const size_t take = length < size - at ? length : size - at;
            const int slot = m_nServerCount;
            ServerInfo& s = m_servers[static_cast<size_t>(m_nServerCount++)];
            s.description.assign(data + at, data + at + take);
            s.timeLeft = alive ? ServerInfo::kLifeTimeMs : 0;
            m_players[slot].active = alive ? 1 : 0;
            m_players[slot].info = s.description;
            m_players[slot].status = data[at - 2] & 2 ? 3 : 2;
            at += take;
        }
    }
    bool StartServer(bool, bool) override { return false; }
    bool StartServerBroadcast(bool, bool) override { return false; }
    bool EndServerBroadcast() override { return false; }
    void DisconnectClient(int) override {}
    void CopyClientName(int, char* out, int length) override
    {
        if (out && length > 0)
            out[0] = '\0';
    }
    bool SetGameInfo(unsigned char*, int, bool) override { return false; }
    bool StartClient() override { return false; }
    bool StartServerSearch(char*) override { return false; }
    bool EndServerSearch() override { return false; }
    bool ConnectToServer(int) override { return false; }
    int SendData(void*, int, int) override { return 0; }
};

Game& TheGame()
{
    static Game* game = new Game();
    g_pMainGameClass = game;
    return *game;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Game& game = TheGame();
    auto* net = new ListedServers();
    net->Fill(data, size);
    game.m_pNetworkManager = net;
    JoinMenu menu("JoinMenu");
    menu.OnServerListChange();
    for (int row = 0; row < JoinMenu::kRows; ++row)
    {
        const int index = menu.ListIndexOfRow(row);
        if (index >= 0 && (index >= net->GetServerInfoCount() || !net->GetServerActive(index)))
            __builtin_trap(); // a row names an entry it may not join
    }
    for (CarSetup& setup : game.m_carSetups)
        setup.m_bInUse = 0;
    LobbyMenu lobby("LobbyMenu");
    lobby.UpdateSideInfos();
    lobby.UpdatePlayerList();
    for (int slot = 0; slot < kCarSetupSlots; ++slot)
    {
        const std::vector<unsigned char>& info = net->GetPlayerSlot(slot).info;
        const bool whole = info.size() >= 48 && info[31] == 0 && net->IsPlayerActive(slot);
        if (game.m_carSetups[slot].m_bInUse && !whole)
            __builtin_trap(); // a broken player entry reached the race set-up
    }
    game.DeleteNetworkManager();
    return 0;
}

// libFuzzer target of the join screen's rows: the input is a found-servers
// list, each entry a flags byte (bit 0: alive), a length byte and that many
// description bytes, read into the rows by UpdateEntry. No movie: only the
// list reading runs; every filled row must name an alive entry of the list.
#include "Menu/multiplayer/JoinMenu.h"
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
        size_t at = 0;
        while (at + 2 <= size && m_nServerCount < kServerListSize)
        {
            const bool alive = data[at] & 1;
            const size_t length = data[at + 1];
            at += 2;
            const size_t take = length < size - at ? length : size - at;
            ServerInfo& s = m_servers[static_cast<size_t>(m_nServerCount++)];
            s.description.assign(data + at, data + at + take);
            s.timeLeft = alive ? ServerInfo::kLifeTimeMs : 0;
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
    game.DeleteNetworkManager();
    return 0;
}

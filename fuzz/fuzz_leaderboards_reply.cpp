// libFuzzer target of the leaderboards screen's answers. The first byte steers:
// bit 0 the wins table (else the times), bit 1 an around-the-player list,
// bit 2 through the server-function callback (the answer is kept in the
// screen's buffer and shown by the request machine's show step) rather than
// handed straight to the table; the rest is the answer's text. No movie: only
// the reading and the cell texts run. The kept answer must stay within its
// buffer and terminated.
#include "Menu/online/LeaderboardsMenu.h"
#include "game/Game.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
Game& TheGame()
{
    static Game* game = new Game();
    g_pMainGameClass = game;
    std::strncpy(game->m_sVornelLoginName, "Me", sizeof(game->m_sVornelLoginName) - 1);
    return *game;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TheGame();
    if (size == 0)
        return 0;
    const bool wins = data[0] & 1;
    const bool aroundMe = data[0] & 2;
    const bool viaCallback = data[0] & 4;
    std::vector<char> text(data + 1, data + size);
    text.push_back('\0');
    LeaderboardsMenu menu("LeaderboardsMenu");
    if (viaCallback)
    {
        menu.OnFendrelRequestSuccess(aroundMe ? LeaderboardsMenu::kAroundMeFunction
                                              : LeaderboardsMenu::kTopTenFunction,
                                     text.data(), static_cast<int>(size - 1));
        const char* kept = menu.GetReply();
        if (std::memchr(kept, '\0', LeaderboardsMenu::kReplySize) == nullptr)
            __builtin_trap(); // the kept answer lost its terminator
        std::vector<char> copy(kept, kept + std::strlen(kept) + 1);
        if (wins)
            menu.OnServerTopWins(copy.data(), 0, aroundMe);
        else
            menu.OnServerTopTime(copy.data(), 0, aroundMe);
        return 0;
    }
    if (wins)
        menu.OnServerTopWins(text.data(), static_cast<int>(size - 1), aroundMe);
    else
        menu.OnServerTopTime(text.data(), static_cast<int>(size - 1), aroundMe);
    return 0;
}

// The multiplayer and online screens of the demo front end: the game and server types, hosting, joining, the
// lobby, the online login and the leaderboards.
#include "DemoFrontEnd.h"
#include "DemoScreenStyle.h"

namespace tools
{

void AddDemoMultiplayerScreens(ScreenMovie& movie)
{
    // Screens whose own clips are not written yet.
    for (const char* name : {"GameTypeMenu", "ServerTypeMenu", "HostMenu", "JoinMenu", "LobbyMenu",
                             "VornelLoginMenu", "LeaderboardsMenu"})
        DemoPlainScreen(movie, name);
}

} // namespace tools

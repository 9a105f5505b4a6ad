// The main menu, the quit screen, the profile screens and the statistics and
// best-times screens of the demo front end.
#include "DemoFrontEnd.h"
#include "DemoScreenStyle.h"

namespace tools
{

void AddDemoMainScreens(ScreenMovie& movie)
{
    ScreenClip& menu = DemoScreen(movie, "MainMenu");
    DemoCommandButton(menu, "btnCareer", 140, 70, "Career", "PushMenu", "CareerMapMenu");
    DemoCommandButton(menu, "btnQuickRace", 140, 118, "Quick race", "PushMenu", "QR_MainMenu");
    DemoCommandButton(menu, "btnMultiplayer", 140, 166, "Multiplayer", "PushMenu", "GameTypeMenu");
    DemoCommandButton(menu, "btnOptions", 140, 214, "Options", "PushMenu", "AllOptionsMenu");
    DemoCommandButton(menu, "btnExit", 360, 274, "Quit", "PushMenu", "Exit_Menu", 100, 36);
    // Screens whose own clips are not written yet.
    for (const char* name : {"Exit_Menu", "Create_ProfileMenu", "DeleteMenu", "Load_ProfileMenu",
                             "GameStatusMenu", "RacingResultsMenu", "BestTimesMenu"})
        DemoPlainScreen(movie, name);
}

} // namespace tools

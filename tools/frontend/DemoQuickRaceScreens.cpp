// The quick-race screens of the demo front end: the race set-up, the mode, class, time-attack and ghost
// screens, the track, brand and car choices and the driving aids before the start.
#include "DemoFrontEnd.h"
#include "DemoScreenStyle.h"

namespace tools
{

void AddDemoQuickRaceScreens(ScreenMovie& movie)
{
    // Screens whose own clips are not written yet.
    for (const char* name : {"QR_MainMenu", "QR_ModeMenu", "QR_ClassMenu", "TimeAttackMenu", "GhostTypeMenu",
                             "TrackSelectionMenu", "BrandSelectionMenu", "ManyCarSelectionMenu",
                             "CarSelectionMenu", "DriveAidsFinalMenu"})
        DemoPlainScreen(movie, name);
}

} // namespace tools

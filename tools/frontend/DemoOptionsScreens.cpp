// The option screens of the demo front end: the options hub, sounds, controls, driving aids, camera, tilt,
// language, units, visuals, help, credits, information and debug.
#include "DemoFrontEnd.h"
#include "DemoScreenStyle.h"
#include "DriveAidClips.h"

namespace tools
{

void AddDemoDriveAidsScreen(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "DriveAidsMenu");
    AddDriveAidsOptionClips(screen);
    DemoBackButton(screen);
}

void AddDemoOptionsScreens(ScreenMovie& movie)
{
    ScreenClip& hub = DemoScreen(movie, "AllOptionsMenu");
    const struct
    {
        const char* button;
        const char* label;
        const char* screen;
    } pages[] = {
        {"btnSounds", "Sounds", "SoundsMenu"},
        {"btnControls", "Controls", "ControlsMenu"},
        {"btnDriveAids", "Driving aids", "DriveAidsMenu"},
        {"btnCamera", "Camera", "CameraMenu"},
        {"btnLanguage", "Language", "LanguageMenu"},
        {"btnCredits", "Credits", "CreditsMenu"},
        {"btnInfo", "Information", "InfoMenu"},
    };
    int i = 0;
    for (const auto& p : pages)
    {
        DemoCommandButton(hub, p.button, 20 + (i % 2) * 230, 50 + (i / 2) * 52, p.label, "PushMenu",
                          p.screen);
        ++i;
    }
    DemoBackButton(hub);
    AddDemoDriveAidsScreen(movie);
    // Screens whose own clips are not written yet.
    for (const char* name :
         {"SoundsMenu", "ControlsMenu", "CameraMenu", "AccelerometerMenu", "LanguageMenu",
          "SpeedUnitsMenu", "VisualsMenu", "HelpMenu", "CreditsMenu", "InfoMenu", "DebugMenu"})
        DemoPlainScreen(movie, name);
}

} // namespace tools

// The option screens of the demo front end: the options hub, sounds, controls, driving aids, camera, tilt,
// language, units, visuals, help, credits, information and debug.
#include "DemoFrontEnd.h"
#include "DemoScreenStyle.h"
#include "DemoTexts.h"

#include "OptionScreenClips.h"

namespace tools
{

void AddDemoOptionsScreens(ScreenMovie& movie)
{
    // A screen pushed over another comes later, so that it is drawn over it.
    AddOptionsHub(movie,
                  {{"btnSounds", "Sounds", "SoundsMenu"},
                   {"btnControls", "Controls", "ControlsMenu"},
                   {"btnDriveAids", "Driving aids", "DriveAidsMenu"},
                   {"btnCamera", "Camera", "CameraMenu"},
                   {"btnTilt", "Tilt calibration", "AccelerometerMenu"},
                   {"btnLanguage", "Language", "LanguageMenu"},
                   {"btnCredits", "Credits", "CreditsMenu"},
                   {"btnInfo", "Information", "InfoMenu"}},
                  true, true);
    AddSoundsScreen(movie, false);
    AddControlsScreen(movie);
    AddCameraScreen(movie);
    AddAccelerometerScreen(movie);
    // Screens whose own clips are not written yet.
    for (const char* name : {"DriveAidsMenu", "LanguageMenu", "SpeedUnitsMenu", "VisualsMenu", "HelpMenu",
                             "CreditsMenu", "InfoMenu", "DebugMenu"})
        DemoPlainScreen(movie, name);
}

const std::vector<DemoText>& DemoOptionsScreenTexts()
{
    static const std::vector<DemoText> kTexts = {
        {67608, u"Interior"},    {67609, u"Hood"},          {67610, u"Front"},
        {67611, u"Follow near"}, {67612, u"Follow middle"}, {67613, u"Follow far"},
        {68625, u"Throttle"},    {68626, u"Pedals near"},   {68627, u"Pedals far"},
        {68628, u"Slider"},      {68629, u"Tilt"},          {68630, u"Brakes only"},
        {68631, u"Steering"},    {68632, u"Side buttons"},  {68633, u"Steering wheel"},
        {68634, u"Tilt"},        {68636, u"Gears"},         {68637, u"Gear buttons"},
        {68638, u"Tilt"},        {68639, u"Automatic"},
    };
    return kTexts;
}

} // namespace tools

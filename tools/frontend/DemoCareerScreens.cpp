// The career screens of the demo front end: the career map, home, race centre, licence classes and tests, the
// test centre, the events and sub-events and the championship.
#include "DemoFrontEnd.h"
#include "DemoScreenStyle.h"

namespace tools
{

void AddDemoCareerScreens(ScreenMovie& movie)
{
    // Screens whose own clips are not written yet.
    for (const char* name : {"CareerMapMenu", "HomeMenu", "RaceCenterMenu", "LicenseClassMenu", "LicenseMenu",
                             "TestCenterMenu", "EventsMenu", "SubEventsMenu", "ChampionshipMenu"})
        DemoPlainScreen(movie, name);
}

} // namespace tools

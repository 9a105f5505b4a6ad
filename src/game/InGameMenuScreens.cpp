#include "game/InGameMenuScreens.h"

#include "Menu/AbstractMenu.h"
#include "Menu/HelpMenu.h"
#include "Menu/InGame.h"
#include "Menu/InGameEndMenu.h"
#include "Menu/PauseMenu.h"
#include "Menu/ReplayMenu.h"
#include "Menu/SpeedUnitsMenu.h"
#include "Menu/VisualsMenu.h"
#include "Menu/options/DriveAidsMenu.h"

#include <new>

namespace
{
enum class ScreenClass
{
    Abstract,
    InGame,
    EndMenu,
    Pause,
    PauseOpp,
    PauseMulti,
    Replay,
    SpeedUnits,
    Visuals,
    Help,
    DriveAids,
};

struct ScreenEntry
{
    const char* name; // the clip name of the screen in the in-race menus movie
    ScreenClass cls;
};

constexpr ScreenEntry kScreens[InGameMenuScreens::kCount] = {
    {"LowBarMenu", ScreenClass::InGame},         {"EndMenu", ScreenClass::EndMenu},
    {"PauseMenu", ScreenClass::Pause},           {"PauseMenuOpp", ScreenClass::PauseOpp},
    {"PauseMenuMulti", ScreenClass::PauseMulti}, {"AnalyzerMenu", ScreenClass::InGame},
    {"ReplayMenu", ScreenClass::Replay},         {"DriveAidsMenu", ScreenClass::DriveAids},
    {"ControlsMenu", ScreenClass::Abstract},     {"CameraMenu", ScreenClass::Abstract},
    {"SoundsMenu", ScreenClass::Abstract},       {"LanguageMenu", ScreenClass::Abstract},
    {"SpeedUnitsMenu", ScreenClass::SpeedUnits}, {"AccelerometerMenu", ScreenClass::Abstract},
    {"VisualsMenu", ScreenClass::Visuals},       {"HelpMenu", ScreenClass::Help},
    {"InfoMenu", ScreenClass::Abstract},         {"CreditsMenu", ScreenClass::Abstract},
    {"AllOptionsMenu", ScreenClass::Abstract},   {"DebugMenu", ScreenClass::Abstract},
};
} // namespace

const char* InGameMenuScreens::Name(int i)
{
    return i >= 0 && i < kCount ? kScreens[i].name : nullptr;
}

MenuFXState* InGameMenuScreens::Create(int i)
{
    if (i < 0 || i >= kCount)
        return nullptr;
    const ScreenEntry& e = kScreens[i];
    switch (e.cls)
    {
    case ScreenClass::InGame:
        return new (std::nothrow) InGame(e.name);
    case ScreenClass::EndMenu:
        return new (std::nothrow) InGameEndMenu(e.name);
    case ScreenClass::Pause:
        return new (std::nothrow) PauseMenu(e.name);
    case ScreenClass::PauseOpp:
        return new (std::nothrow) PauseMenuOpp(e.name);
    case ScreenClass::PauseMulti:
        return new (std::nothrow) PauseMenuMulti(e.name);
    case ScreenClass::Replay:
        return new (std::nothrow) ReplayMenu(e.name);
    case ScreenClass::SpeedUnits:
        return new (std::nothrow) SpeedUnitsMenu(e.name);
    case ScreenClass::Visuals:
        return new (std::nothrow) VisualsMenu(e.name);
    case ScreenClass::Help:
        return new (std::nothrow) HelpMenu(e.name);
    case ScreenClass::DriveAids:
        return new (std::nothrow) DriveAidsMenu(e.name);
    default:
        return new (std::nothrow) AbstractMenu(e.name);
    }
}

#include "game/InGameMenuScreens.h"

#include "Menu/AbstractMenu.h"
#include "Menu/HelpMenu.h"
#include "Menu/InGame.h"
#include "Menu/InGameEndMenu.h"
#include "Menu/PauseMenu.h"
#include "Menu/ReplayMenu.h"
#include "Menu/SpeedUnitsMenu.h"
#include "Menu/VisualsMenu.h"
#include "Menu/options/AccelerometerMenu.h"
#include "Menu/options/CameraMenu.h"
#include "Menu/options/ControlsMenu.h"
#include "Menu/options/CreditsMenu.h"
#include "Menu/options/DebugMenu.h"
#include "Menu/options/DriveAidsMenu.h"
#include "Menu/options/InfoMenu.h"
#include "Menu/options/LanguageMenu.h"
#include "Menu/options/SoundsMenu.h"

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
    Sounds, // the option screens
    Controls,
    Accelerometer,
    Camera,
    Language,
    Credits,
    Info,
    Debug,
    DriveAids,
};

struct ScreenEntry
{
    const char* name; // the clip name of the screen in the in-race menus movie
    ScreenClass cls;
};

constexpr ScreenEntry kScreens[InGameMenuScreens::kCount] = {
    {"LowBarMenu", ScreenClass::InGame},
    {"EndMenu", ScreenClass::EndMenu},
    {"PauseMenu", ScreenClass::Pause},
    {"PauseMenuOpp", ScreenClass::PauseOpp},
    {"PauseMenuMulti", ScreenClass::PauseMulti},
    {"AnalyzerMenu", ScreenClass::InGame},
    {"ReplayMenu", ScreenClass::Replay},
    {"DriveAidsMenu", ScreenClass::DriveAids},
    {"ControlsMenu", ScreenClass::Controls},
    {"CameraMenu", ScreenClass::Camera},
    {"SoundsMenu", ScreenClass::Sounds},
    {"LanguageMenu", ScreenClass::Language},
    {"SpeedUnitsMenu", ScreenClass::SpeedUnits},
    {"AccelerometerMenu", ScreenClass::Accelerometer},
    {"VisualsMenu", ScreenClass::Visuals},
    {"HelpMenu", ScreenClass::Help},
    {"InfoMenu", ScreenClass::Info},
    {"CreditsMenu", ScreenClass::Credits},
    {"AllOptionsMenu", ScreenClass::Abstract},
    {"DebugMenu", ScreenClass::Debug},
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
    case ScreenClass::Sounds:
        return new (std::nothrow) SoundsMenu(e.name);
    case ScreenClass::Controls:
        return new (std::nothrow) ControlsMenu(e.name);
    case ScreenClass::Accelerometer:
        return new (std::nothrow) AccelerometerMenu(e.name);
    case ScreenClass::Camera:
        return new (std::nothrow) CameraMenu(e.name);
    case ScreenClass::Language:
        return new (std::nothrow) LanguageMenu(e.name);
    case ScreenClass::Credits:
        return new (std::nothrow) CreditsMenu(e.name);
    case ScreenClass::Info:
        return new (std::nothrow) InfoMenu(e.name);
    case ScreenClass::Debug:
        return new (std::nothrow) DebugMenu(e.name);
    case ScreenClass::DriveAids:
        return new (std::nothrow) DriveAidsMenu(e.name);
    default:
        return new (std::nothrow) AbstractMenu(e.name);
    }
}

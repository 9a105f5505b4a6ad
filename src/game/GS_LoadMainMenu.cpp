/*
 * Takes the game into its front end, one numbered step per update, behind a general-tips loading
 * screen. Create decides between a first start, which builds the libraries, managers and starting
 * car, and a return, which saves the profile and reloads menu data. Update paces and runs
 * DoLoading, checks for a recorded failure and raises the step index. Later steps use what earlier
 * ones left in the Game, so their order matters. A static table pairs the clip name of each screen
 * with the kind of class built for it. The splash or the menu state follows the last step.
 */
#include "game/GS_LoadMainMenu.h"

#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/TexturesLibrary.h"
#include "Menu/AbstractMenu.h"
#include "Menu/CarRenderingMenu.h"
#include "Menu/ChampionshipMenu.h"
#include "Menu/GS_MenuFlash.h"
#include "Menu/HelpMenu.h"
#include "Menu/MenuFX.h"
#include "Menu/SpeedUnitsMenu.h"
#include "Menu/ViewCarMenu.h"
#include "Menu/frontend/CarSelectionMenu.h"
#include "Menu/frontend/EventsMenu.h"
#include "Menu/frontend/GhostTypeMenu.h"
#include "Menu/frontend/QR_ClassMenu.h"
#include "Menu/frontend/QR_MainMenu.h"
#include "Menu/frontend/QR_ModeMenu.h"
#include "Menu/frontend/TimeAttackMenu.h"
#include "Menu/frontend/TrackSelectionMenu.h"
#include "Menu/garage/BuyCarMenu.h"
#include "Menu/garage/CarDealerMenu.h"
#include "Menu/garage/GarageMenu.h"
#include "Menu/garage/AftermarketMenu.h"
#include "Menu/garage/AftermarketSubMenu.h"
#include "Menu/garage/PaintShopMenu.h"
#include "Menu/garage/TunningMenu.h"
#include "Menu/garage/GarageCarSelectionMenu.h"
#include "Menu/VisualsMenu.h"
#include "Menu/career/CareerMapMenu.h"
#include "Menu/career/HomeMenu.h"
#include "Menu/career/LicenseClassMenu.h"
#include "Menu/career/LicenseMenu.h"
#include "Menu/career/RaceCenterMenu.h"
#include "Menu/career/SubEventsMenu.h"
#include "Menu/career/TestCenterMenu.h"
#include "Menu/frontend/BestTimesMenu.h"
#include "Menu/frontend/Create_ProfileMenu.h"
#include "Menu/frontend/Delete_Menu.h"
#include "Menu/frontend/Exit_Menu.h"
#include "Menu/frontend/GameStatusMenu.h"
#include "Menu/frontend/Load_ProfileMenu.h"
#include "Menu/frontend/MainMenu.h"
#include "Menu/frontend/RacingResultsMenu.h"
#include "Menu/frontend/BrandSelectionMenu.h"
#include "Menu/frontend/ManyCarSelectionMenu.h"
#include "Menu/frontend/QR_DriveAidsFinalMenu.h"
#include "Menu/options/AccelerometerMenu.h"
#include "Menu/options/AllOptionsMenu.h"
#include "Menu/options/CameraMenu.h"
#include "Menu/options/ControlsMenu.h"
#include "Menu/options/CreditsMenu.h"
#include "Menu/options/DebugMenu.h"
#include "Menu/options/DriveAidsMenu.h"
#include "Menu/options/InfoMenu.h"
#include "Menu/options/LanguageMenu.h"
#include "Menu/options/SoundsMenu.h"
#include "Menu/multiplayer/GameTypeMenu.h"
#include "Menu/multiplayer/HostMenu.h"
#include "Menu/multiplayer/LobbyMenu.h"
#include "Menu/multiplayer/JoinMenu.h"
#include "Menu/multiplayer/ServerTypeMenu.h"
#include "Menu/online/LeaderboardsMenu.h"
#include "Menu/online/VornelLoginMenu.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "app/StoragePaths.h"
#include "career/CarManager.h"
#include "career/EventManager.h"
#include "career/MissionManager.h"
#include "career/ProfileManager.h"
#include "career/TrackManager.h"
#include "game/GS_Splash.h"
#include "game/Game.h"
#include "game/GameClock.h"
#include "game/Memory.h"
#include "game/TrailPools.h"
#include "game/cGS_XPR.h"
#include "network/NetworkManager.h"
#include "scene/Scene.h"
#include "sound/SoundManager.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace
{
constexpr const char* kMainMenuMovie = "Main_Menu_REAL.swf";
// Matches the name of the first kScreens entry; Update copies it into the Game's return menu after
// the promotion screen.
constexpr const char* kFirstScreen = "MainMenu";
// Handed to ProfileManager::Init when step 3 creates that manager.
constexpr int kProfileSlots = 3;
constexpr int kMenuInputBehavior = RenderFX::INPUT_LOCK_WHILE_PRESSED;
constexpr unsigned char kPreloadTextureFlag = 0x10;
constexpr unsigned short kPreloadTextures[] = {20701, 20700};
constexpr int kStartSprites[] = {0, 3, 5}; // title, font, loading animation
constexpr int kMovieCreatedKind = 1;       // printed when the front-end movie loads

const char* const kBanner[] = {
    "------------------------------------------------",
    "             GS_LoadMainMenu::Update",
    "------------------------------------------------",
};
const char* const kPromotionMarkers[] = {
    "################################################",
    "   back from the promotion screen: MainMenu",
    "################################################",
};

// The base each front-end screen is built on until its own class exists: the
// car screens with a zoom are ViewCarMenu screens.
enum class ScreenBase
{
    // Has the value 0, so a zero-filled table entry would also read as Abstract.
    Abstract,
    CarRendering,
    ViewCar,
    Garage, // the dealer, garage, tuning and paint shop screens
    SpeedUnits, // the screens of their own classes without behaviour of their own
    Visuals,
    Help,
    Championship,
    MainMenu, // the main menu and profile screens
    Exit,
    CreateProfile,
    DeleteProfile,
    LoadProfile,
    BestTimes, // the statistics and best-times screens
    RacingResults,
    GameStatus,
    Sounds, // the option screens
    Controls,
    Accelerometer,
    Camera,
    AllOptions,
    Language,
    Credits,
    Info,
    Debug,
    QuickRace, // the quick-race set-up, mode, class, time-attack, ghost and track screens
    CarChoice, // the brand, car and driving-aid screens of a race's set-up
    Multiplayer, // the multiplayer type, server type, host and join screens
    Career,      // the career map, home, race centre, licence, sub-events and test-centre screens
    OnlineLogin, // the online service's login screen
};

// One row of the screen table. The base picks the branch or helper in CreateScreen; where several
// screens share a base, the name picks the class.
struct ScreenEntry
{
    const char* name; // the clip name of the screen in the front-end movie
    ScreenBase base;
};

// The position in this list is the screen index used by ScreenName and CreateScreen and the slot
// in the Game's table. The list must hold kMainMenuScreens entries: a shorter one still compiles,
// but its tail is filled with null names.
constexpr ScreenEntry kScreens[GS_LoadMainMenu::kMainMenuScreens] = {
    {"MainMenu", ScreenBase::MainMenu},
    {"Exit_Menu", ScreenBase::Exit},
    {"Create_ProfileMenu", ScreenBase::CreateProfile},
    {"DeleteMenu", ScreenBase::DeleteProfile},
    {"Load_ProfileMenu", ScreenBase::LoadProfile},
    {"CareerMapMenu", ScreenBase::Career},
    {"QR_ModeMenu", ScreenBase::QuickRace},
    {"QR_MainMenu", ScreenBase::QuickRace},
    {"DriveAidsFinalMenu", ScreenBase::CarChoice},
    {"QR_ClassMenu", ScreenBase::QuickRace},
    {"SoundsMenu", ScreenBase::Sounds},
    {"ControlsMenu", ScreenBase::Controls},
    {"DriveAidsMenu", ScreenBase::CarChoice},
    {"CarSelectionMenu", ScreenBase::ViewCar},
    {"TrackSelectionMenu", ScreenBase::QuickRace},
    {"CameraMenu", ScreenBase::Camera},
    {"LanguageMenu", ScreenBase::Language},
    {"SpeedUnitsMenu", ScreenBase::SpeedUnits},
    {"VisualsMenu", ScreenBase::Visuals},
    {"AccelerometerMenu", ScreenBase::Accelerometer},
    {"HelpMenu", ScreenBase::Help},
    {"CreditsMenu", ScreenBase::Credits},
    {"HomeMenu", ScreenBase::Career},
    {"LicenseMenu", ScreenBase::Career},
    {"LicenseClassMenu", ScreenBase::Career},
    {"BestTimesMenu", ScreenBase::BestTimes},
    {"RacingResultsMenu", ScreenBase::RacingResults},
    {"GameStatusMenu", ScreenBase::GameStatus},
    {"RaceCenterMenu", ScreenBase::Career},
    {"TimeAttackMenu", ScreenBase::QuickRace},
    {"GhostTypeMenu", ScreenBase::QuickRace},
    {"EventsMenu", ScreenBase::CarRendering},
    {"SubEventsMenu", ScreenBase::Career},
    {"ChampionshipMenu", ScreenBase::Championship},
    {"AftermarketMenu", ScreenBase::Garage},
    {"GarageMenu", ScreenBase::Garage},
    {"GarageCarSelectionMenu", ScreenBase::ViewCar},
    {"TunningMenu", ScreenBase::Garage},
    {"BuyCarMenu", ScreenBase::ViewCar},
    {"CarDealerMenu", ScreenBase::Garage},
    {"GameTypeMenu", ScreenBase::Multiplayer},
    {"ServerTypeMenu", ScreenBase::Multiplayer},
    {"HostMenu", ScreenBase::Multiplayer},
    {"LobbyMenu", ScreenBase::Multiplayer},
    {"JoinMenu", ScreenBase::Multiplayer},
    {"DebugMenu", ScreenBase::Debug},
    {"ManyCarSelectionMenu", ScreenBase::CarChoice},
    {"TestCenterMenu", ScreenBase::Career},
    {"PaintShopMenu", ScreenBase::Garage},
    {"BrandSelectionMenu", ScreenBase::CarChoice},
    {"AllOptionsMenu", ScreenBase::AllOptions},
    {"InfoMenu", ScreenBase::Info},
    {"VornelLoginMenu", ScreenBase::OnlineLogin},
    {"LeaderboardsMenu", ScreenBase::Multiplayer},
    {"AftermarketSubMenu", ScreenBase::Garage},
};

// Tells the screens of the QuickRace base apart by clip name. As in the other helpers, the caller
// owns the new screen, and a failed allocation gives null instead of throwing.
MenuFXState* CreateQuickRaceScreen(const char* name)
{
    if (std::strcmp(name, "QR_MainMenu") == 0)
        return new (std::nothrow) QR_MainMenu(name);
    if (std::strcmp(name, "QR_ModeMenu") == 0)
        return new (std::nothrow) QR_ModeMenu(name);
    if (std::strcmp(name, "QR_ClassMenu") == 0)
        return new (std::nothrow) QR_ClassMenu(name);
    if (std::strcmp(name, "TimeAttackMenu") == 0)
        return new (std::nothrow) TimeAttackMenu(name);
    if (std::strcmp(name, "GhostTypeMenu") == 0)
        return new (std::nothrow) GhostTypeMenu(name);
    // Takes every name not tested above, which in the table is just TrackSelectionMenu. A new
    // QuickRace entry needs its own test before this line, or it becomes a track selection screen.
    return new (std::nothrow) TrackSelectionMenu(name);
}

MenuFXState* CreateCarChoiceScreen(const char* name)
{
    if (std::strcmp(name, "BrandSelectionMenu") == 0)
        return new (std::nothrow) BrandSelectionMenu(name);
    if (std::strcmp(name, "ManyCarSelectionMenu") == 0)
        return new (std::nothrow) ManyCarSelectionMenu(name);
    // The class has a QR_ prefix that the clip name lacks; the clip name is what the constructor
    // receives.
    if (std::strcmp(name, "DriveAidsFinalMenu") == 0)
        return new (std::nothrow) QR_DriveAidsFinalMenu(name);
    // Reached by DriveAidsMenu, the last CarChoice name in the table. The test above compares
    // whole names, so DriveAidsFinalMenu is not mixed up with it.
    return new (std::nothrow) DriveAidsMenu(name);
}

// GarageCarSelectionMenu and BuyCarMenu do not come here, since the table gives them the ViewCar
// base and CreateScreen handles them itself.
MenuFXState* CreateGarageScreen(const char* name)
{
    if (std::strcmp(name, "CarDealerMenu") == 0)
        return new (std::nothrow) CarDealerMenu(name);
    if (std::strcmp(name, "GarageMenu") == 0)
        return new (std::nothrow) GarageMenu(name);
    if (std::strcmp(name, "PaintShopMenu") == 0)
        return new (std::nothrow) PaintShopMenu(name);
    if (std::strcmp(name, "AftermarketMenu") == 0)
        return new (std::nothrow) AftermarketMenu(name);
    if (std::strcmp(name, "AftermarketSubMenu") == 0)
        return new (std::nothrow) AftermarketSubMenu(name);
    // TunningMenu is the one Garage entry left when the five names above do not match.
    return new (std::nothrow) TunningMenu(name);
}

MenuFXState* CreateMultiplayerScreen(const char* name)
{
    if (std::strcmp(name, "GameTypeMenu") == 0)
        return new (std::nothrow) GameTypeMenu(name);
    if (std::strcmp(name, "ServerTypeMenu") == 0)
        return new (std::nothrow) ServerTypeMenu(name);
    if (std::strcmp(name, "HostMenu") == 0)
        return new (std::nothrow) HostMenu(name);
    if (std::strcmp(name, "LobbyMenu") == 0)
        return new (std::nothrow) LobbyMenu(name);
    if (std::strcmp(name, "LeaderboardsMenu") == 0)
        return new (std::nothrow) LeaderboardsMenu(name);
    // JoinMenu is the remaining Multiplayer entry; the leaderboards screen shares this base and is
    // matched just above.
    return new (std::nothrow) JoinMenu(name);
}

MenuFXState* CreateCareerScreen(const char* name)
{
    if (std::strcmp(name, "CareerMapMenu") == 0)
        return new (std::nothrow) CareerMapMenu(name);
    if (std::strcmp(name, "HomeMenu") == 0)
        return new (std::nothrow) HomeMenu(name);
    if (std::strcmp(name, "LicenseMenu") == 0)
        return new (std::nothrow) LicenseMenu(name);
    if (std::strcmp(name, "LicenseClassMenu") == 0)
        return new (std::nothrow) LicenseClassMenu(name);
    if (std::strcmp(name, "RaceCenterMenu") == 0)
        return new (std::nothrow) RaceCenterMenu(name);
    if (std::strcmp(name, "SubEventsMenu") == 0)
        return new (std::nothrow) SubEventsMenu(name);
    // TestCenterMenu is the remaining Career entry of the table.
    return new (std::nothrow) TestCenterMenu(name);
}

// One missing manager is enough for Create to choose a first start, in which CreateManager fills
// in the missing ones and keeps those that exist.
bool ManagersExist()
{
    return g_pProfileManager && g_pTrackManager && g_pCarManager && g_pMissionManager && g_pEventManager;
}

// Creates the manager into its global (kept there before its Init runs) unless
// it exists; false when it cannot be allocated or its Init fails.
template <typename Manager, typename InitFn> bool CreateManager(Manager*& global, InitFn init)
{
    // Lets a first start run again with managers in place, for example when the splash is asked
    // for: an existing manager is neither replaced nor initialised a second time.
    if (global)
        return true;
    global = new (std::nothrow) Manager();
    // The null test comes first, so init never gets a null manager. Init reports failure with a
    // negative result; 0 and above count as success.
    return global && init(*global) >= 0;
}
} // namespace

const char* GS_LoadMainMenu::ScreenName(int i)
{
    // Valid indices run from 0 to kMainMenuScreens - 1; a negative index or kMainMenuScreens
    // itself gives null.
    return (i >= 0 && i < kMainMenuScreens) ? kScreens[i].name : nullptr;
}

// Builds the screen for a table index and leaves its ownership to the caller. Index 8, for
// instance, holds DriveAidsFinalMenu with the CarChoice base, so CreateCarChoiceScreen returns a
// QR_DriveAidsFinalMenu. Null means the index is out of range or the allocation failed.
MenuFXState* GS_LoadMainMenu::CreateScreen(int i)
{
    if (i < 0 || i >= kMainMenuScreens)
        return nullptr;
    const ScreenEntry& e = kScreens[i];
    if (e.base == ScreenBase::Abstract)
        return new (std::nothrow) AbstractMenu(e.name);
    if (e.base == ScreenBase::ViewCar)
    {
        if (std::strcmp(e.name, "CarSelectionMenu") == 0)
            return new (std::nothrow) CarSelectionMenu(e.name);
        if (std::strcmp(e.name, "GarageCarSelectionMenu") == 0)
            return new (std::nothrow) GarageCarSelectionMenu(e.name);
        if (std::strcmp(e.name, "BuyCarMenu") == 0)
            return new (std::nothrow) BuyCarMenu(e.name);
        return new (std::nothrow) ViewCarMenu(e.name);
    }
    if (e.base == ScreenBase::SpeedUnits)
        return new (std::nothrow) SpeedUnitsMenu(e.name);
    if (e.base == ScreenBase::Visuals)
        return new (std::nothrow) VisualsMenu(e.name);
    if (e.base == ScreenBase::Help)
        return new (std::nothrow) HelpMenu(e.name);
    if (e.base == ScreenBase::Championship)
        return new (std::nothrow) ChampionshipMenu(e.name);
    if (e.base == ScreenBase::QuickRace)
        return CreateQuickRaceScreen(e.name);
    if (e.base == ScreenBase::CarChoice)
        return CreateCarChoiceScreen(e.name);
    if (e.base == ScreenBase::Multiplayer)
        return CreateMultiplayerScreen(e.name);
    if (e.base == ScreenBase::Garage)
        return CreateGarageScreen(e.name);
    if (e.base == ScreenBase::Career)
        return CreateCareerScreen(e.name);
    if (e.base == ScreenBase::OnlineLogin)
        return new (std::nothrow) VornelLoginMenu(e.name);
    // Serves the bases that stand for exactly one class. The shared bases, and a few single ones,
    // have already returned above, so CarRendering is the one base that has no case here.
    switch (e.base)
    {
    case ScreenBase::MainMenu:
        return new (std::nothrow) MainMenu(e.name);
    case ScreenBase::Exit:
        return new (std::nothrow) Exit_Menu(e.name);
    case ScreenBase::CreateProfile:
        return new (std::nothrow) Create_ProfileMenu(e.name);
    case ScreenBase::DeleteProfile:
        return new (std::nothrow) Delete_Menu(e.name);
    case ScreenBase::LoadProfile:
        return new (std::nothrow) Load_ProfileMenu(e.name);
    case ScreenBase::BestTimes:
        return new (std::nothrow) BestTimesMenu(e.name);
    case ScreenBase::RacingResults:
        return new (std::nothrow) RacingResultsMenu(e.name);
    case ScreenBase::GameStatus:
        return new (std::nothrow) GameStatusMenu(e.name);
    case ScreenBase::Sounds:
        return new (std::nothrow) SoundsMenu(e.name);
    case ScreenBase::Controls:
        return new (std::nothrow) ControlsMenu(e.name);
    case ScreenBase::Accelerometer:
        return new (std::nothrow) AccelerometerMenu(e.name);
    case ScreenBase::Camera:
        return new (std::nothrow) CameraMenu(e.name);
    case ScreenBase::AllOptions:
        return new (std::nothrow) AllOptionsMenu(e.name);
    case ScreenBase::Language:
        return new (std::nothrow) LanguageMenu(e.name);
    case ScreenBase::Credits:
        return new (std::nothrow) CreditsMenu(e.name);
    case ScreenBase::Info:
        return new (std::nothrow) InfoMenu(e.name);
    case ScreenBase::Debug:
        return new (std::nothrow) DebugMenu(e.name);
    // Lets the CarRendering base through to the name test after the switch.
    default:
        break;
    }
    if (std::strcmp(e.name, "EventsMenu") == 0)
        return new (std::nothrow) EventsMenu(e.name);
    return new (std::nothrow) CarRenderingMenu(e.name);
}

// Passes 0 as the base's restart mode, because this loader runs its own steps instead of
// rebuilding a race. The step time stays 0 until Create reads the clock.
GS_LoadMainMenu::GS_LoadMainMenu(unsigned char withSplash) : GS_LoadGame(0), m_bWithSplash(withSplash)
{
    m_nLastStepTime = 0;
}

GS_LoadMainMenu::~GS_LoadMainMenu()
{
    // The qualified name fixes the call to this class's version. The base destructor runs
    // afterwards and frees the loading screen, so the thread is told to cancel before that.
    GS_LoadMainMenu::ForceTerminate();
}

// Has to run before the first Update: it sets the step index, the failure mark and the clock that
// Update relies on.
int GS_LoadMainMenu::Create()
{
    if (m_pGame)
        m_pGame->LoadSettingData(false);
    ShowGeneralTipsScreen();
    // A first start is forced by the splash flag, even when the managers exist, or by any missing
    // manager. With the flag at 0 and all five managers present, the result is 0 and steps 2 to 4
    // do no work.
    m_bFirstStart = (m_bWithSplash || !ManagersExist()) ? 1 : 0;
    // Step 0 is a valid index for a failure, so "no failure" has to be a negative value.
    m_nFailedStep = -1;
    m_loadingThread.SetOwner(this);
    m_nMenuStep = 0;
    // Read after the loading screen is built, so the time spent building it does not count towards
    // the first step's pacing.
    m_nLastStepTime = GetCurrentTimeMiliseconds();
    return 0;
}

void GS_LoadMainMenu::ForceTerminate()
{
    m_loadingThread.TryToCancel();
}

// Records the current step as the failed one and logs the reason. It stops nothing itself: the
// caller must return, and Update tests m_nFailedStep once DoLoading is back.
void GS_LoadMainMenu::Fail(const char* what)
{
    m_nFailedStep = m_nMenuStep;
    appPrint("Main menu loading failed at step %d: %s", m_nMenuStep, what);
}

void GS_LoadMainMenu::Update(int dt)
{
    (void)dt;
    for (const char* line : kBanner)
        appDebugLog(kLogTag, line);
    Game* game = m_pGame;
    if (!game)
        return;
    game->UpdateDetectedOrientation();

    // Holds the step back while fewer than 50 ms have passed. If the previous step was 20 ms ago,
    // this waits out about 30 ms more and returns the whole interval, which then drives the
    // loading animation.
    const int elapsed = PaceStep(kPacingSleepMs);
    // Advanced before the step runs, since a long step blocks this update until it is done.
    m_loadingScreen.Update(elapsed, true);
    const bool cancel = false;
    DoLoading(cancel);
    // The result of DoLoading is not used here; a failure is known by the recorded step index,
    // which is 0 or higher after Fail.
    if (m_nFailedStep >= 0)
    {
        // The menus cannot work without what failed: stop in the error state.
        game->ChangeState(nullptr);
        return;
    }
    // Raised whenever no failure was recorded, also for steps that had nothing to do, so a return
    // to the menu walks through the same indices as a first start.
    ++m_nMenuStep;
    if (m_nMenuStep < kSteps)
        return;
    // Holds back the change of state while the loading thread runs. Later updates then call
    // DoLoading with an index past its last case, which does no loading.
    if (m_loadingThread.IsRunning())
        return;

    // Tested before the splash flag, so coming back from the promotion screen goes straight to the
    // menus even when a splash was requested.
    if (cGS_XPR::from_state_xpr)
    {
        for (const char* line : kPromotionMarkers)
            appDebugLog(kLogTag, line);
        // Cleared at once so that the next pass through this loader is treated as an ordinary one.
        cGS_XPR::from_state_xpr = 0;
        // Replaces the stored return menu, which the menu state below receives; snprintf cuts the
        // name to the buffer and terminates it.
        std::snprintf(game->m_sReturnMenu, sizeof(game->m_sReturnMenu), "%s", kFirstScreen);
    }
    else if (m_bWithSplash)
    {
        game->ChangeState(new (std::nothrow) GS_Splash());
        return;
    }
    game->ChangeState(new (std::nothrow) GS_MenuFlash(game->m_sReturnMenu));
}

// False stands for both a failure and a cancel. Only a failure goes through Fail, and DoLoading
// uses HasFailed to tell the two apart; the manager functions below follow the same rule.
bool GS_LoadMainMenu::InitLibraries(const bool& cancel)
{
    MemSetAllocTag("InitGame");
    // The library object has to exist already, as only its Init is run here; a null pointer counts
    // as a failure.
    if (!g_pObjLib || g_pObjLib->Init() < 0)
    {
        Fail("the object library cannot be initialised");
        return false;
    }
    if (cancel)
        return false;
    for (int pool = 0; pool < kTrailPoolCount; ++pool)
    {
        // Here 0 means failure, unlike the managers' Init, where 0 is a success.
        if (InitTrailPool(pool) == 0)
        {
            Fail(pool == kTyreMarkPool ? "the tyre-mark trail pool cannot be initialised"
                                       : "the racing-line trail pool cannot be initialised");
            return false;
        }
        if (cancel)
            return false;
    }
    return true;
}

bool GS_LoadMainMenu::CreateManagers(const bool& cancel)
{
    // The lambda bridges the differing Init signatures: this one takes the number of profile
    // slots, while the others take no argument.
    if (!CreateManager(g_pProfileManager, [](ProfileManager& m) { return m.Init(kProfileSlots); }))
    {
        Fail("the profile manager cannot be initialised");
        return false;
    }
    if (cancel)
        return false;
    if (!CreateManager(g_pTrackManager, [](TrackManager& m) { return m.Init(); }))
    {
        Fail("the track manager cannot be initialised");
        return false;
    }
    if (cancel)
        return false;
    if (!CreateManager(g_pCarManager, [](CarManager& m) { return m.Init(); }))
    {
        Fail("the car manager cannot be initialised");
        return false;
    }
    // All three managers exist at this point, so false can only mean a cancel.
    return !cancel;
}

bool GS_LoadMainMenu::CreateCareerManagers(const bool& cancel)
{
    if (!CreateManager(g_pMissionManager, [](MissionManager& m) { return m.Init(); }))
    {
        Fail("the mission manager cannot be initialised (\"License.bin\" cannot be read)");
        return false;
    }
    if (cancel)
        return false;
    if (!CreateManager(g_pEventManager, [](EventManager& m) { return m.Init(); }))
    {
        Fail("the event manager cannot be initialised");
        return false;
    }
    return !cancel;
}

// Puts the first unlocked car into the player's set-up and the quick-race set-up. Needs the car
// manager, which step 5 checks before calling.
bool GS_LoadMainMenu::ChooseFirstCar()
{
    Game* game = m_pGame;
    CarManager* cars = g_pCarManager;
    const int car = cars->GetFirstUnlockedCarIndex(-1, false);
    const int cls = cars->GetCarClass(car);
    // The class lookup doubles as the test for a usable car. It comes before any write, so a
    // failure leaves the Game's set-ups as they were.
    if (cls < 0)
    {
        Fail("the car catalogue (\".ba0\" archives) has no car to start with");
        return false;
    }
    CarSetup& player = game->m_carSetups[0];
    player.m_nCarIndex = car;
    player.m_color = cars->GetFirstUnlockedCarColor(car);
    game->m_nRaceClass = cls;
    game->m_nQRClass = cls;
    // Copied after the car and its colour are set, so the quick race starts with the same choice
    // as the player's set-up.
    game->m_qrCarSetup = player;
    for (unsigned short id : kPreloadTextures)
        if (g_pTexLib)
            g_pTexLib->SetTextureFlags(id, kPreloadTextureFlag);
    MemSetAllocTag("LoadMainMenu");
    return true;
}

// Runs the one step named by m_nMenuStep and leaves the counting to Update. The cancel flag is
// read again after each larger call, so a cancel takes effect between calls, and work already done
// stays done. Returns -1 for a recorded failure and 0 otherwise, cancel included.
int GS_LoadMainMenu::DoLoading(const bool& cancel)
{
    Game* game = m_pGame;
    const int step = m_nMenuStep;
    if (!game)
        return 0;

    switch (step)
    {
    case 0:
        if (NetworkManager* net = game->m_pNetworkManager)
            net->RegisterListener(nullptr);
        if (cancel)
            return 0;
        if (SoundManager* sm = SoundManager::getInstance())
            sm->stopAllSounds(false);
        if (cancel)
            return 0;
        game->m_nMusicTrack = -1;
        game->m_bNoTextureMipmaps = 0;
        game->m_bFlushTexturesToVRam = 1; // loaded textures are uploaded by Render
        if (cancel)
            return 0;
        game->FreeFlashMenus(cancel, false);
        if (cancel)
            return 0;
        break;
    case 1:
        // Present when the player comes from a race. A cancel after the muting leaves the scene
        // alive but silent.
        if (Scene* scene = game->m_pScene)
        {
            scene->MuteAllCarSounds();
            if (cancel)
                return 0;
            std::puts("Before exiting game");
            std::puts("exiting game A");
            delete scene;
            // Cleared before cancel is read again, so even a cancelled step leaves no pointer to
            // the deleted scene.
            game->m_pScene = nullptr;
            if (cancel)
                return 0;
        }
        break;
    case 2:
        // On a return the condition is false at once, and the step merely uses up one update. If
        // InitLibraries gives false, HasFailed separates a failure (-1) from a cancel (0).
        if (m_bFirstStart && !InitLibraries(cancel))
            return HasFailed() ? -1 : 0;
        break;
    case 3:
        if (m_bFirstStart && !CreateManagers(cancel))
            return HasFailed() ? -1 : 0;
        break;
    case 4:
        if (m_bFirstStart && !CreateCareerManagers(cancel))
            return HasFailed() ? -1 : 0;
        break;
    case 5:
        // Needed on both paths, because a return skips the steps that create managers and the code
        // below uses both pointers without a further test.
        if (!g_pProfileManager || !g_pCarManager)
        {
            Fail("the game-data managers are missing");
            return -1;
        }
        if (m_bFirstStart)
        {
            // Comes before ChooseFirstCar, so the car, colour and classes set there are the ones
            // that stand after this step.
            g_pProfileManager->LoadOrStartActiveProfile();
            if (cancel)
                return 0;
            if (!ChooseFirstCar())
                return -1;
        }
        else
        {
            g_pProfileManager->SaveActiveProfile();
        }
        if (cancel)
            return 0;
        break;
    case 6:
        // Iterates by reference to clear the Game's own flags. After the loop below, slots 0, 3
        // and 5 are the only ones marked when RefreshSprites is called; 5 is also
        // GS_LoadGame::kLoadingSprite.
        for (uint8_t& wanted : game->m_spriteWanted)
            wanted = 0;
        for (int sprite : kStartSprites)
            game->m_spriteWanted[sprite] = 1;
        game->RefreshSprites();
        if (cancel)
            return 0;
        game->m_bRaceResumeByte = 0;
        game->RefreshSprites();
        if (cancel)
            return 0;
        break;
    case 7:
    {
        // An existing menu object is kept and used for the load below. Steps 8, 10 and 13 test the
        // pointer again, because the allocation can give null.
        if (!game->m_pMainMenuFX)
            game->m_pMainMenuFX = new (std::nothrow) MenuFX();
        if (cancel)
            return 0;
        appPrint("ReYYYYYYYYYYYYYYYYYYYYYYYYYxxxxxxxxxxxx KINDDxxxxxxxxxxxx = %d", kMovieCreatedKind);
        char path[kAppPathSize];
        if (game->m_pMainMenuFX && GetAssetFilePath(path, sizeof(path), kMainMenuMovie))
            game->m_pMainMenuFX->Load(path, nullptr);
        if (cancel)
            return 0;
        break;
    }
    case 8:
        if (MenuFX* menu = game->m_pMainMenuFX)
        {
            menu->Update(0, false);
            if (cancel)
                return 0;
            game->SetMenuViewport(menu, 0, 0, OS_SCREEN_W, OS_SCREEN_H);
            if (cancel)
                return 0;
        }
        // Runs with or without a menu object, after the viewport has been set.
        RenderFX::ForceTexturesToVRAM(true, nullptr);
        if (cancel)
            return 0;
        break;
    case 9:
    {
        // Collected in a zeroed local array first, so the Game sees nothing until the full set is
        // built. The initialised array is also why this case needs its own braces.
        MenuFXState* screens[kMainMenuScreens] = {};
        for (int i = 0; i < kMainMenuScreens; ++i)
            screens[i] = CreateScreen(i);
        if (cancel)
        {
            // Slots whose allocation failed are null, which delete accepts, so no test is needed.
            for (MenuFXState* s : screens)
                delete s;
            return 0;
        }
        MenuFXState** table = new (std::nothrow) MenuFXState*[kMainMenuScreens];
        if (!table)
        {
            for (MenuFXState* s : screens)
                delete s;
            return 0;
        }
        // Copies the pointers, not the screens. From here the Game's table refers to them, which
        // is why the cancel test after the assignments deletes nothing.
        std::memcpy(table, screens, sizeof(screens));
        game->m_nMainMenuScreens = kMainMenuScreens;
        game->m_mainMenuScreens = table;
        if (cancel)
            return 0;
        break;
    }
    case 10:
        // The menu strings are held just around the registration and freed at the end of the step;
        // work here that needs them has to stay between the two calls.
        game->LoadMenuStrings();
        if (cancel)
            return 0;
        if (MenuFX* menu = game->m_pMainMenuFX)
        {
            // Depends on step 7 for the menu object and on step 9 for the table and its count.
            menu->RegisterStates(game->m_mainMenuScreens, game->m_nMainMenuScreens);
            if (cancel)
                return 0;
            menu->SetInputBehavior(kMenuInputBehavior);
        }
        if (cancel)
            return 0;
        game->FreeMenuStrings();
        if (cancel)
            return 0;
        break;
    case 11:
        // A return kept its managers, so their brand logos, track sprites and strings are loaded
        // again here. A first start skips this.
        if (!m_bFirstStart)
        {
            if (g_pCarManager)
                g_pCarManager->ReloadBrandLogosAndStrings();
            if (cancel)
                return 0;
            if (g_pTrackManager)
                g_pTrackManager->ReloadMenuSpritesAndStrings(-1);
            if (cancel)
                return 0;
        }
        // Written on both paths; the settings were read at the start of Create.
        game->SaveSettingData();
        if (cancel)
            return 0;
        break;
    case 12:
        // Both libraries are told that loading is over after the steps that load sprites, the
        // movie and the menu data.
        if (g_pTexLib)
            g_pTexLib->DoneLoading();
        if (cancel)
            return 0;
        if (g_pObjLib)
            g_pObjLib->DoneLoading();
        if (cancel)
            return 0;
        break;
    case 13:
    {
        NetworkManager* net = game->m_pNetworkManager;
        // Applies when the network manager is still in its relay state. The menu gets its server
        // values before the lobby is rejoined.
        if (net && net->m_nState == NetworkManager::STATE_ON_RELAY)
        {
            MenuFX* menu = game->m_pMainMenuFX;
            if (menu)
                menu->SetMember("_root", "UpNp", net->IsMultiplayerAvailable() ? "True" : "False");
            if (cancel)
                return 0;
            if (menu)
                menu->SetMember("_root", "PrevMenuServer", "btnOnline");
            if (cancel)
                return 0;
            // The argument is true when player 0 is not active.
            net->RejoinLobby(!net->IsPlayerActive(0));
            if (cancel)
                return 0;
        }
        MemSetAllocTag("InMainMenu");
        // Tested again because RejoinLobby has run since the first check; the state moves to
        // joined only if it is still the relay state.
        if (net && net->m_nState == NetworkManager::STATE_ON_RELAY)
            net->m_nState = NetworkManager::STATE_JOINED;
        appDebugLog(kLogTag, "Loadiing Finished");
        if (cancel)
            return 0;
        break;
    }
    default:
        break;
    }
    // Reached by steps that ran to their end; a cancelled or failed step has returned before this
    // line.
    appPrint("Redddddddmmmmmmmmmmmmmmmmmmmmm Switch = %d", step);
    return 0;
}

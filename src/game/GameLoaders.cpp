// The Game's ways into the loader states after a race or the promotion module,
// and the loading of the Flash movies of the race and the reward screens.
#include "Menu/MenuFX.h"
#include "Menu/rewards/FirstRewardScreen.h"
#include "Menu/rewards/SecondRewardScreen.h"
#include "Menu/rewards/TrackRewardScreen.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "app/StoragePaths.h"
#include "career/EventManager.h"
#include "career/MissionManager.h"
#include "game/GS_LoadGame.h"
#include "game/GS_LoadMainMenu.h"
#include "game/GS_LoadRewardScreen.h"
#include "game/Game.h"

#include <new>

namespace
{
constexpr const char* kRewardMovie = "RewardsMenu.swf";
// The reward screens, in registration order: the results, the prize car and
// the unlocked tracks.
constexpr const char* kRewardScreens[] = {"FirstEventsScreen", "secondEventsScreen", "ThirdEventsScreen"};
constexpr int kRewardScreenCount = sizeof(kRewardScreens) / sizeof(kRewardScreens[0]);
constexpr int kMenuInputBehavior = RenderFX::INPUT_LOCK_WHILE_PRESSED;

// The default case takes index 2, and the name lookup there still needs i below
// kRewardScreenCount. The result is null when memory runs out.
MenuFXState* MakeRewardScreen(int i)
{
    switch (i)
    {
    case 0:
        return new (std::nothrow) FirstRewardScreen(kRewardScreens[i]);
    case 1:
        return new (std::nothrow) SecondRewardScreen(kRewardScreens[i]);
    default:
        return new (std::nothrow) TrackRewardScreen(kRewardScreens[i]);
    }
}
} // namespace

// Works directly on the caller's movie, table and count through references. It returns -1 on
// cancel and 0 otherwise, including when an allocation fails, so callers that need the screens
// must test the table as well.
int Game::LoadFlashMovie(MenuFX*& movie, MenuFXState**& table, int& count, const FlashMovieSpec& spec,
                         const bool& cancel)
{
    // A movie left from an earlier call is reused, for instance one whose load was cancelled.
    if (!movie)
        movie = new (std::nothrow) MenuFX();
    if (!movie)
        return 0;
    char path[kAppPathSize];
    if (GetAssetFilePath(path, sizeof(path), spec.file))
        movie->Load(path, nullptr);
    movie->Update(spec.advanceMs, false);
    SetMenuViewport(movie, 0, 0, OS_SCREEN_W, OS_SCREEN_H);
    if (spec.hud)
    {
        movie->SetTextBufferingEnabled(true);
        movie->SetRenderCachingEnabled(true);
    }
    RenderFX::ForceTexturesToVRAM(true, nullptr);
    // Cancelling here leaves the movie allocated but table and count unchanged, as no screen has
    // been made yet.
    if (cancel)
        return -1;

    MenuFXState** screens = new (std::nothrow) MenuFXState*[spec.screens];
    if (!screens)
        return 0;
    // An entry can be null, since the screen factories allocate with nothrow.
    for (int i = 0; i < spec.screens; ++i)
        screens[i] = spec.makeScreen(i);
    // Published only once each entry is filled, so the Game's field doesn't point at uninitialised
    // slots.
    table = screens;
    count = spec.screens;

    // The menu strings are held only around the registration of the screens and released right
    // after it.
    LoadMenuStrings();
    movie->RegisterStates(table, count);
    movie->SetInputBehavior(kMenuInputBehavior);
    FreeMenuStrings();
    return 0;
}

int Game::LoadFlashReward(const bool& cancel)
{
    const FlashMovieSpec spec{kRewardMovie, 0, false, kRewardScreenCount, MakeRewardScreen};
    return LoadFlashMovie(m_pRewardFX, m_rewardScreens, m_nRewardScreens, spec, cancel);
}

// The recording is ended before the states are cleared. A restart returns early, so the recorder
// is uninitialised only on the way to the main menu.
void Game::quitToMainMenu(bool restart, bool unused)
{
    (void)unused;
    m_raceRecorder.EndRecordRace(true);
    ClearStateStack();
    if (restart)
    {
        PushState(new (std::nothrow) GS_LoadGame(1));
        return;
    }
    PushState(new (std::nothrow) GS_LoadMainMenu(0));
    m_raceRecorder.Uninit();
}

// Unlike the way to the main menu, this leaves the race recorder initialised.
void Game::quitToRewardScreen()
{
    m_raceRecorder.EndRecordRace(true);
    ClearStateStack();
    PushState(new (std::nothrow) GS_LoadRewardScreen());
}

// An active event decides alone: a nonzero state leads to the rewards, and the licence flag is not
// looked at. Without one, an improved licence does. That flag is cleared in step 5 of LoadGame.
void Game::quitToRewardsOrMainMenu()
{
    bool rewards = false;
    if (g_pEventManager && g_pEventManager->IsEventActive())
    {
        // Read before the reset on the next line, which would otherwise come between the race and
        // this decision.
        rewards = g_pEventManager->GetActiveEventState() != 0;
        g_pEventManager->ResetActiveEventState();
    }
    else
    {
        rewards = g_pMissionManager && g_pMissionManager->m_bLicenseImproved;
    }
    if (rewards)
        quitToRewardScreen();
    else
        quitToMainMenu(false, false);
}

// Pushes on top of whatever the stack holds; it is FreeAppDataForXPR that empties it.
void Game::ReloadAppDataFromXPR()
{
    appDebugLog(" hahahahhahahaa", "949494949494948888888888");
    PushState(new (std::nothrow) GS_LoadMainMenu(0));
}

// The states go first, so none is left on the stack when the menu movies are freed.
void Game::FreeAppDataForXPR()
{
    ClearStateStack();
    FreeFlashMenus(false, false);
}

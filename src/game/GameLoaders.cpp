// The Game's ways into the loader states after a race or the promotion module,
// and the loading of the reward movie for the reward loader.
#include "Menu/AbstractMenu.h"
#include "Menu/MenuFX.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "app/StoragePaths.h"
#include "game/GS_LoadMainMenu.h"
#include "game/GS_LoadRewardScreen.h"
#include "game/Game.h"

#include <new>

namespace
{
constexpr const char* kRewardMovie = "RewardsMenu.swf";
// The reward screens, in registration order: the results, the second page and
// the unlocked tracks.
constexpr const char* kRewardScreens[] = {"FirstEventsScreen", "secondEventsScreen", "ThirdEventsScreen"};
constexpr int kRewardScreenCount = sizeof(kRewardScreens) / sizeof(kRewardScreens[0]);
constexpr int kMenuInputBehavior = RenderFX::INPUT_LOCK_WHILE_PRESSED;
} // namespace

int Game::LoadFlashReward(const bool& cancel)
{
    if (!m_pRewardFX)
        m_pRewardFX = new (std::nothrow) MenuFX();
    MenuFX* movie = m_pRewardFX;
    if (!movie)
        return 0;
    char path[kAppPathSize];
    if (GetAssetFilePath(path, sizeof(path), kRewardMovie))
        movie->Load(path, nullptr);
    movie->Update(0, false);
    SetMenuViewport(movie, 0, 0, OS_SCREEN_W, OS_SCREEN_H);
    RenderFX::ForceTexturesToVRAM(true, nullptr);
    if (cancel)
        return -1;

    // The reward screens are plain menu screens until their own classes exist.
    MenuFXState** table = new (std::nothrow) MenuFXState*[kRewardScreenCount];
    if (!table)
        return 0;
    for (int i = 0; i < kRewardScreenCount; ++i)
        table[i] = new (std::nothrow) AbstractMenu(kRewardScreens[i]);
    m_rewardScreens = table;
    m_nRewardScreens = kRewardScreenCount;

    LoadMenuStrings();
    movie->RegisterStates(m_rewardScreens, m_nRewardScreens);
    movie->SetInputBehavior(kMenuInputBehavior);
    FreeMenuStrings();
    return 0;
}

void Game::quitToRewardScreen()
{
    m_raceRecorder.EndRecordRace(true);
    ClearStateStack();
    PushState(new (std::nothrow) GS_LoadRewardScreen());
}

void Game::ReloadAppDataFromXPR()
{
    appDebugLog(" hahahahhahahaa", "949494949494948888888888");
    PushState(new (std::nothrow) GS_LoadMainMenu(0));
}

void Game::FreeAppDataForXPR()
{
    ClearStateStack();
    FreeFlashMenus(false, false);
}

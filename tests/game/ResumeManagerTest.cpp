// Returns from the background during the start-up screens and the front end,
// the resume manager's loading screen, and the reward loader.
#include "StartupFixture.h"

#include "Menu/GS_MenuFlash.h"
#include "Menu/MenuFX.h"
#include "app/AppShell.h"
#include "career/CarManager.h"
#include "career/EventManager.h"
#include "career/MissionManager.h"
#include "career/ProfileManager.h"
#include "career/TrackManager.h"
#include "game/GS_LoadMainMenu.h"
#include "game/GS_ResumeManager.h"
#include "game/GS_TrailerMovie.h"
#include "game/Game.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using startuptest::StartupFixture;

namespace
{

class ResumeManagerTest : public StartupFixture
{
protected:
    GS_ResumeManager* BackFromTheBackground()
    {
        game->Suspend();
        game->Resume();
        EXPECT_TRUE(CurrentIs(STATE_KIND_RESUME));
        return static_cast<GS_ResumeManager*>(Current());
    }
    // The resume manager's six frames.
    void RunResumeManager()
    {
        for (int i = 0; i < GS_ResumeManager::kSteps; ++i)
        {
            ASSERT_TRUE(CurrentIs(STATE_KIND_RESUME)) << i;
            Frame();
        }
        ASSERT_FALSE(CurrentIs(STATE_KIND_RESUME));
    }
};

TEST_F(ResumeManagerTest, DuringTheIntroTheScreenIsBlackAndTheIntroGoesOn)
{
    WriteAssets();
    StartApp();
    Frame();
    Frame();
    GS_ResumeManager* rm = BackFromTheBackground();
    EXPECT_EQ(rm->m_nInterruptedKind, STATE_KIND_INTRO);
    EXPECT_TRUE(rm->IsBlackScreen());
    Frame();
    EXPECT_EQ(egl->PixelRGBA(400, 240), 0x000000FFu);
    for (int i = 1; i < GS_ResumeManager::kSteps; ++i)
        Frame();
    ASSERT_TRUE(CurrentIs(STATE_KIND_INTRO));
    EXPECT_EQ(static_cast<GS_TrailerMovie*>(Current())->UpdateCount(), 2);
    EXPECT_EQ(game->StateCount(), 1);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_TRUE(CurrentIs(STATE_KIND_INTRO)); // the sixth intro update is next
    Frame();
    EXPECT_FALSE(CurrentIs(STATE_KIND_INTRO));
}

TEST_F(ResumeManagerTest, DuringTheLegalNoticeTheFrontEndIsBuiltWithTheManagersItNeeds)
{
    WriteAssets();
    StartApp();
    for (int i = 0; i < 8; ++i)
        Frame();
    ASSERT_FALSE(CurrentIs(STATE_KIND_INTRO));
    ASSERT_EQ(g_pProfileManager, nullptr);
    GS_ResumeManager* rm = BackFromTheBackground();
    EXPECT_EQ(rm->m_nInterruptedKind, STATE_KIND_MENU);
    EXPECT_TRUE(rm->IsBlackScreen()); // the notice has not been shown to its end
    RunResumeManager();

    ASSERT_TRUE(CurrentIs(STATE_KIND_LOADER));
    EXPECT_EQ(game->StateCount(), 1);
    EXPECT_TRUE(static_cast<GS_LoadMainMenu*>(Current())->IsFirstStart());
    EXPECT_LT(FramesUntilKind(STATE_KIND_MENU, 20), 20);
    EXPECT_NE(dynamic_cast<GS_MenuFlash*>(Current()), nullptr);
    EXPECT_EQ(ScreenName(), "MainMenu");
    EXPECT_NE(g_pProfileManager, nullptr);
    EXPECT_NE(g_pTrackManager, nullptr);
    EXPECT_NE(g_pCarManager, nullptr);
    EXPECT_NE(g_pMissionManager, nullptr);
    EXPECT_NE(g_pEventManager, nullptr);
    EXPECT_EQ(game->m_carSetups[0].m_nCarIndex, 0);
}

TEST_F(ResumeManagerTest, DuringTheFrontEndTheMenusAreRebuiltAndTheMusicRestarts)
{
    WriteAssets();
    StartWithoutStates();
    LoadToFrontEnd();
    CarManager* cars = g_pCarManager;
    GS_ResumeManager* rm = BackFromTheBackground();
    EXPECT_EQ(rm->m_nInterruptedKind, STATE_KIND_MENU);
    ASSERT_FALSE(rm->IsBlackScreen());
    EXPECT_NE(rm->ScreenContext(), nullptr);
    EXPECT_NE(std::string(rm->LoadingScreen().GetPath()).find("LoadingMenu.swf"), std::string::npos);
    RunResumeManager();

    EXPECT_EQ(g_ResumePlayBack, 1);
    ASSERT_TRUE(CurrentIs(STATE_KIND_LOADER));
    EXPECT_EQ(game->StateCount(), 1);
    EXPECT_FALSE(static_cast<GS_LoadMainMenu*>(Current())->IsFirstStart());
    EXPECT_LT(FramesUntilKind(STATE_KIND_MENU, 20), 20);
    EXPECT_NE(dynamic_cast<GS_MenuFlash*>(Current()), nullptr);
    EXPECT_EQ(ScreenName(), "MainMenu");
    EXPECT_EQ(g_pCarManager, cars);
}

TEST_F(ResumeManagerTest, ForceTerminateFreesTheLoadingScreenOnce)
{
    WriteAssets();
    StartWithoutStates();
    GS_ResumeManager* rm = BackFromTheBackground();
    ASSERT_FALSE(rm->IsBlackScreen());
    ASSERT_NE(rm->ScreenContext(), nullptr);
    rm->ForceTerminate();
    EXPECT_EQ(rm->ScreenContext(), nullptr);
    EXPECT_EQ(rm->LoadingScreen().GetRoot(), nullptr);
    rm->ForceTerminate();
    EXPECT_EQ(rm->ScreenContext(), nullptr);
    game->PopState(); // the destructor finds nothing left to free
    EXPECT_EQ(game->StateCount(), 0);
}

TEST_F(ResumeManagerTest, TheRewardLoaderFreesTheRaceAndOpensTheRewardScreensOnItsFifthUpdate)
{
    WriteAssets();
    StartWithoutStates();
    LoadToFrontEnd();
    ASSERT_EQ(g_pProfileManager->CreateNewProfile("Driver", 0), 1);
    const std::string profileFile = folders->SavePath("Profile.0.tqs");
    ASSERT_EQ(std::remove(profileFile.c_str()), 0);
    game->m_pScene = new Scene();
    // A passed licence test has its reward screens (with nothing to reward
    // they are left at once).
    g_pMissionManager->m_bMissionPassed = 1;
    game->quitToRewardScreen();
    ASSERT_TRUE(CurrentIs(STATE_KIND_LOADER));
    EXPECT_TRUE(testsupport::TempFolders::Exists(profileFile)); // step 0 ran inside Create
    for (int i = 0; i < 4; ++i)
    {
        Frame();
        ASSERT_TRUE(CurrentIs(STATE_KIND_LOADER)) << i;
    }
    EXPECT_EQ(game->m_pScene, nullptr);
    EXPECT_EQ(game->m_pMainMenuFX, nullptr);
    ASSERT_NE(game->m_pRewardFX, nullptr);
    EXPECT_NE(std::string(game->m_pRewardFX->GetPath()).find("RewardsMenu.swf"), std::string::npos);
    ASSERT_EQ(game->m_nRewardScreens, 3);
    EXPECT_STREQ(game->m_rewardScreens[0]->GetName(), "FirstEventsScreen");
    EXPECT_EQ(game->m_pRewardFX->GetStateCount(), 3);
    Frame();
    EXPECT_TRUE(CurrentIs(STATE_KIND_REWARD));
    EXPECT_EQ(ScreenName(), "FirstEventsScreen");
}

} // namespace

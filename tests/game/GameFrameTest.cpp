#include "Lib3D/Lib3D.h"
#include "Lib3D/Texture.h"
#include "app/AppShell.h"
#include "career/ProfileManager.h"
#include "game/GS_ResumeManager.h"
#include "game/Game.h"
#include "support/GameFixture.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <string>

using testsupport::GameFixture;
using testsupport::RecordingState;
using ::testing::ElementsAre;

namespace
{

class GameFrameTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        StartGame();
    }

    std::vector<std::string> Only(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& line : journal)
            if (line.find(prefix) != std::string::npos)
                out.push_back(line);
        return out;
    }
};

TEST_F(GameFrameTest, DelayedActionsRunNewestFirstAndStopWhenTheStateChanges)
{
    RecordingState* a = NewState("A");
    game->PushState(a);
    a->onAction = [&](int type, int) {
        if (type == 2)
            game->PushState(NewState("B"));
    };
    game->PushDelayedAction(1, 10);
    game->PushDelayedAction(2, 20);
    game->PushDelayedAction(3, 30);
    game->TimerCallback();
    EXPECT_THAT(Only("DoAction"), ElementsAre("A: DoAction 3 30", "A: DoAction 2 20"));
    EXPECT_EQ(game->m_nDelayedActions, 0); // the older pair was dropped
}

TEST_F(GameFrameTest, ActionsWaitWhileTheStateRefusesThem)
{
    RecordingState* loader = NewState("L");
    loader->acceptActions = false;
    game->PushState(NewState("R"));
    game->PushState(loader);
    game->PushDelayedAction(0, 0);
    game->PushDelayedAction(4, 0);
    game->TimerCallback();
    EXPECT_TRUE(Only("DoAction").empty());
    game->PopState();
    game->TimerCallback();
    EXPECT_THAT(Only("DoAction"), ElementsAre("R: DoAction 4 0", "R: DoAction 0 0"));
}

TEST_F(GameFrameTest, AnActionQueuedDuringDeliveryRunsOnceInTheNextFrame)
{
    RecordingState* a = NewState("A");
    game->PushState(a);
    a->onAction = [&](int type, int) {
        if (type == 1)
            game->PushDelayedAction(7, 0);
    };
    game->PushDelayedAction(1, 0);
    game->TimerCallback();
    EXPECT_THAT(Only("DoAction"), ElementsAre("A: DoAction 1 0"));
    game->TimerCallback();
    game->TimerCallback();
    EXPECT_THAT(Only("DoAction"), ElementsAre("A: DoAction 1 0", "A: DoAction 7 0"));
}

TEST_F(GameFrameTest, AFullQueueDropsTheNewPairWithALogLine)
{
    for (int i = 0; i < kMaxDelayedActions; ++i)
        game->PushDelayedAction(i, 0);
    game->PushDelayedAction(99, 0);
    EXPECT_EQ(game->m_nDelayedActions, kMaxDelayedActions);
    EXPECT_EQ(game->m_delayedActions[kMaxDelayedActions - 1].type, kMaxDelayedActions - 1);
    EXPECT_TRUE(log->Contains("CORVANE", "Delayed action dropped"));
}

TEST_F(GameFrameTest, UpdateRendersOnlyWhenTheStateStayed)
{
    RecordingState* a = NewState("A");
    game->PushState(a);
    game->TimerCallback();
    EXPECT_THAT(journal, ElementsAre("A: Create", "A: Update 16", "A: Render"));
    journal.clear();
    a->onUpdate = [&] { game->ChangeState(NewState("B")); };
    game->TimerCallback();
    EXPECT_TRUE(Only("Render").empty());
}

TEST_F(GameFrameTest, TheBoundTextureBytesCountOneFrameAtATime)
{
    ASSERT_NE(g_pLib3D, nullptr);
    Texture tex; // no GL name: binds as 0, counts its bytes
    tex.m_nByteSize = 16;
    RecordingState* a = NewState("A");
    a->onUpdate = [&]
    {
        g_pLib3D->m_bTexBindCache = 0;
        g_pLib3D->EnableTexMap(0, &tex, 0);
        g_pLib3D->EnableTexMap(0, &tex, 0);
    };
    game->PushState(a);
    Game::s_texture_size = int64_t{INT32_MAX} * 4; // left over from an earlier run of frames
    for (int frame = 0; frame < 3; ++frame)
    {
        game->TimerCallback();
        EXPECT_EQ(Game::s_texture_size, 32) << frame;
    }
    a->onUpdate = nullptr;
    game->TimerCallback();
    EXPECT_EQ(Game::s_texture_size, 0);
    g_pLib3D->EnableTexMap(0, nullptr, 0); // the core keeps no pointer to the local texture
}

struct FrameTimeCase
{
    uint32_t frameMs; // clock advance during the frame
    int dt;
    int fps;
};

TEST_F(GameFrameTest, FrameTimeIsClampedToOneThroughOneThousand)
{
    game->PushState(NewState("A"));
    game->m_nPrevFrameTime = static_cast<int>(clock->Now());
    const FrameTimeCase cases[] = {{0, 1, 1000}, {16, 16, 62}, {33, 33, 30}, {5000, 1000, 1}};
    for (const FrameTimeCase& c : cases)
    {
        clock->Advance(c.frameMs);
        game->TimerCallback();
        EXPECT_EQ(game->m_nFrameTime, c.dt) << c.frameMs;
        EXPECT_EQ(game->m_nFPS, c.fps) << c.frameMs;
    }
    // The dt an update sees is the previous frame's.
    clock->Advance(20);
    journal.clear();
    game->TimerCallback();
    EXPECT_THAT(Only("Update"), ElementsAre("A: Update 1000"));
}

struct ResumeKindCase
{
    int kindOfTop;
    const char* screen;
    int recorded;
};

TEST_F(GameFrameTest, ResumeRecordsTheInterruptedKind)
{
    const ResumeKindCase cases[] = {
        {STATE_KIND_RACE, "HUD", STATE_KIND_RACE},
        {STATE_KIND_LOADER, "", STATE_KIND_LOADER},
        {STATE_KIND_INTRO, "", STATE_KIND_INTRO},
        {STATE_KIND_MENU, "MainMenu", STATE_KIND_MENU},
        {0, "XPR_SEC", STATE_KIND_PROMOTION},
        {0, "Whatever", STATE_KIND_MENU},
    };
    for (const ResumeKindCase& c : cases)
    {
        game->ClearStateStack();
        game->FlushRemovedStates();
        game->PushState(NewState("S", c.kindOfTop));
        MySetCurrentState(c.screen);
        game->Suspend();
        game->Resume();
        ASSERT_TRUE(game->CurrentState()->isKindOf(STATE_KIND_RESUME)) << c.kindOfTop;
        EXPECT_EQ(static_cast<GS_ResumeManager*>(game->CurrentState())->m_nInterruptedKind, c.recorded)
            << c.kindOfTop << " " << c.screen;
        EXPECT_EQ(game->m_bSuspended, 0);
    }
}

TEST_F(GameFrameTest, ARaceGetsItsPauseAfterTheResumeManagerLeaves)
{
    RecordingState* race = NewState("Race", STATE_KIND_RACE);
    game->PushState(race);
    game->Suspend();
    game->Resume();
    EXPECT_EQ(game->m_bPauseRequested, 1);
    for (int i = 0; i < GS_ResumeManager::kSteps; ++i)
    {
        EXPECT_TRUE(game->CurrentState()->isKindOf(STATE_KIND_RESUME)) << i;
        game->TimerCallback();
    }
    EXPECT_EQ(game->CurrentState(), race);
    game->TimerCallback();
    EXPECT_THAT(Only("DoAction"), ElementsAre("Race: DoAction 0 0"));
}

TEST_F(GameFrameTest, AResumeDuringAResumeReplacesTheResumeManager)
{
    game->PushState(NewState("Race", STATE_KIND_RACE));
    game->Suspend();
    game->Resume();
    game->Suspend();
    game->Resume();
    EXPECT_EQ(game->StateCount(), 2);
    EXPECT_EQ(static_cast<GS_ResumeManager*>(game->CurrentState())->m_nInterruptedKind, STATE_KIND_RACE);
}

TEST_F(GameFrameTest, TheBackgroundRequestOnTheMainMenuEndsTheFrame)
{
    game->PushState(NewState("Menu", STATE_KIND_MENU));
    MySetCurrentState("MainMenu");
    IsRequestToSendAppBackground = 1;
    journal.clear();
    game->TimerCallback();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(IsRequestToSendAppBackground, 0);
    EXPECT_EQ(host->Count("MySendAppToBackground"), 1);

    // Elsewhere the request is dropped and the frame goes on.
    MySetCurrentState("HUD");
    IsRequestToSendAppBackground = 1;
    game->TimerCallback();
    EXPECT_EQ(host->Count("MySendAppToBackground"), 1);
    EXPECT_FALSE(Only("Update").empty());
}

TEST_F(GameFrameTest, TheFirstFrameAfterAResumeAddsNoBackgroundTime)
{
    g_pProfileManager = new ProfileManager(); // freed with the Game
    g_pProfileManager->Init(3);
    ASSERT_EQ(g_pProfileManager->CreateNewProfile("P", 0), 1);
    ASSERT_TRUE(g_pProfileManager->IsProfileActive());
    const int played = g_pProfileManager->GetTimePlayed();

    game->PushState(NewState("A"));
    game->m_nPrevFrameTime = static_cast<int>(clock->Now());
    game->Suspend();
    clock->Advance(60000);
    game->Resume();
    clock->Advance(10);
    game->TimerCallback();
    EXPECT_EQ(game->m_nFrameTime, 10);
    EXPECT_EQ(g_pProfileManager->GetTimePlayed(), played + 10); // not the minute in the background
}

TEST_F(GameFrameTest, PlayTimeIsCountedEveryFrameButNotSavedEveryFrame)
{
    g_pProfileManager = new ProfileManager(); // freed with the Game
    g_pProfileManager->Init(3);
    ASSERT_EQ(g_pProfileManager->CreateNewProfile("P", 0), 1);
    game->PushState(NewState("A"));
    game->m_nPrevFrameTime = static_cast<int>(clock->Now());
    const int played = g_pProfileManager->GetTimePlayed();
    // Every save writes the profile file and "data.sav" anew: with both gone,
    // any write during the frames would bring them back.
    const std::string profile = folders->SavePath("Profile.0.tqs");
    const std::string data = folders->SavePath("data.sav");
    ASSERT_EQ(std::remove(profile.c_str()), 0);
    ASSERT_EQ(std::remove(data.c_str()), 0);
    for (int frame = 0; frame < 30; ++frame)
    {
        clock->Advance(16);
        game->TimerCallback();
    }
    EXPECT_EQ(g_pProfileManager->GetTimePlayed(), played + 30 * 16);
    EXPECT_FALSE(testsupport::TempFolders::Exists(profile)); // no profile write in 30 frames
    EXPECT_FALSE(testsupport::TempFolders::Exists(data));
    // The next real save keeps the time.
    ASSERT_EQ(g_pProfileManager->SaveActiveProfile(), 1);
    g_pProfileManager->SetActiveProfileIndex(0);
    ASSERT_EQ(g_pProfileManager->LoadActiveProfile(), 1);
    EXPECT_EQ(g_pProfileManager->GetTimePlayed(), played + 30 * 16);
}

} // namespace

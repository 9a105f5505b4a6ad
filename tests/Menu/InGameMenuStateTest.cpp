// The in-race menu state over the in-race menus movie and a hand-placed race:
// how it opens (finish bar, sound page), the multiplayer quit button, and its
// delayed actions on a real state stack with a recording network manager.
#include "InRaceMenusFixture.h"

#include "Menu/AbstractMenu.h"
#include "Menu/GS_InGameMenuFlash.h"
#include "car/RoadStruct.h"
#include "career/ProfileData.h"
#include "career/RaceRecorder.h"
#include "scene/RecordingNetwork.h"
#include "support/RecordingState.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace
{

using ::testing::ElementsAre;
using Bytes = std::vector<uint8_t>;

class InGameMenuStateTest : public menutest::InRaceMenusTest
{
protected:
    void SetUp() override
    {
        InRaceMenusTest::SetUp();
        if (HasFatalFailure())
            return;
        CreateProfile(CarSetup());
    }

    // The race below the menu, then the menu on top of it.
    GS_InGameMenuFlash* OpenMenu(bool keepRunning, bool musicPage = false)
    {
        if (game->StateCount() == 0)
            game->PushState(new testsupport::RecordingState("race", &journal, STATE_KIND_RACE));
        auto* menu = new GS_InGameMenuFlash(keepRunning, musicPage);
        game->PushState(menu);
        return menu;
    }
    scenetest::RecordingNetwork* Network(int localPlayer, bool server)
    {
        auto* net = new scenetest::RecordingNetwork(0x3, localPlayer, server); // the Game deletes it
        game->m_pNetworkManager = net;
        return net;
    }
    std::string Member(const char* name)
    {
        gameswf::as_value v;
        return movie->GetRoot()->get_variable(name, &v) ? v.to_string().c_str() : "(none)";
    }
    int Distance() { return profiles->GetProfileData()->m_stats.m_stats[GS_DISTANCE]; }

    std::vector<std::string> journal;
};

TEST_F(InGameMenuStateTest, OpeningBringsTheMovieBackToTheFinishBar)
{
    NewRace(2);
    movie->PushMenu("LowBarMenu");
    movie->PushMenu("PauseMenu");
    movie->PushMenu("AllOptionsMenu");
    GS_InGameMenuFlash* menu = OpenMenu(false);
    EXPECT_TRUE(GS_InGameMenuFlash::g_bInMenu);
    EXPECT_EQ(movie->GetStackSize(), 1);
    EXPECT_STREQ(movie->GetCurrentState()->GetName(), "LowBarMenu");
    EXPECT_EQ(Member("fromPlayer"), "False");
    EXPECT_EQ(game->m_pScene->m_pCamera->m_nLookBackRequest, GS_InGameMenuFlash::kCameraLookBackCancel);
    (void)menu;
    game->ClearStateStack();
    EXPECT_FALSE(GS_InGameMenuFlash::g_bInMenu);
}

// A movie without the finish bar keeps its last screen: one switch is tried,
// not repeated for ever.
TEST_F(InGameMenuStateTest, OpeningAMovieWithoutTheFinishBarStopsAfterOneSwitch)
{
    MenuFX other;
    other.Load(folders->AssetPath("HudMenus.swf").c_str(), nullptr);
    other.Update(0, false);
    AbstractMenu pause("PauseMenu");
    AbstractMenu options("AllOptionsMenu");
    MenuFXState* screens[] = {&pause, &options};
    other.RegisterStates(screens, 2);
    other.PushMenu("PauseMenu");
    other.PushMenu("AllOptionsMenu");
    MenuFX* saved = game->m_pInGameMenuFX;
    game->m_pInGameMenuFX = &other;
    OpenMenu(false);
    EXPECT_EQ(other.GetStackSize(), 1);
    EXPECT_EQ(other.GetCurrentState(), static_cast<MenuFXState*>(&pause));
    game->ClearStateStack();
    game->m_pInGameMenuFX = saved;
}

TEST_F(InGameMenuStateTest, SoundPageOfANetworkRaceTellsTheOtherPlayers)
{
    Scene* scene = NewRace(2);
    scenetest::RecordingNetwork* net = Network(1, false);
    OpenMenu(false, true);
    EXPECT_THAT(net->Sent(GS_InGameMenuFlash::kMsgPaused), ElementsAre(Bytes{21, 1}));
    EXPECT_EQ(scene->m_nPausingPlayer, 1);
    EXPECT_EQ(net->m_bGamePaused, 1);
    EXPECT_EQ(game->m_bSoundScreen, 1);
    EXPECT_STREQ(movie->GetCurrentState()->GetName(), "SoundsMenu");
    EXPECT_EQ(Member("fromPlayer"), "True");
    EXPECT_EQ(Member("inMultiplayer"), "True");
    game->ClearStateStack();
}

TEST_F(InGameMenuStateTest, MultiplayerQuitShowsFiveSecondsAfterTheLastCarFinished)
{
    Scene* scene = NewRace(2);
    Network(0, true);
    GS_InGameMenuFlash* menu = OpenMenu(true);
    menu->Update(4000);
    EXPECT_FALSE(menu->IsQuitShown());
    EXPECT_FALSE(Visible("EndMenu.btnQuit"));
    Finish(0, 60000);
    Finish(1, 61000);
    menu->Update(4000); // capped at 5 s, 4 s of it gone
    EXPECT_FALSE(menu->IsQuitShown());
    menu->Update(1001);
    EXPECT_TRUE(menu->IsQuitShown());
    EXPECT_TRUE(Visible("EndMenu.btnQuit"));
    EXPECT_EQ(Frame("EndMenu.btnQuit"), LabelFrame("EndMenu.btnQuit", "Show"));
    (void)scene;
    game->ClearStateStack();
}

// The distance of the player's car goes into the statistics once per race:
// every action that leaves the race or replays it counts it, only the first
// one adds it; a race started again counts again.
TEST_F(InGameMenuStateTest, DrivenDistanceCountsOncePerRace)
{
    RoadStruct road;
    road.m_sections.resize(4);
    for (RoadSection& s : road.m_sections)
        s.m_length = 10000.f; // cm
    road.m_nSections = road.m_nMainSections = 4;
    CCar* car = NewRace(2)->m_cars[0];
    car->m_pRoad = &road;
    car->m_nLap = 3; // two laps done, the third at section 2
    car->m_nSection = 2;
    const int before = Distance();

    OpenMenu(true)->DoAction(GS_InGameMenuFlash::kActionReplay, 0);
    EXPECT_EQ(Distance(), before + 2 * 400 + 200);
    GS_InGameMenuFlash::EndRaceRecording(*game); // the end menu's leave after the replay
    EXPECT_EQ(Distance(), before + 1000);

    car = NewRace(2)->m_cars[0]; // the next race counts again
    car->m_pRoad = &road;
    car->m_nLap = 3;
    car->m_nSection = 2;
    game->m_nGameMode = 5; // a licence test counts the lap under way whole
    GS_InGameMenuFlash::EndRaceRecording(*game);
    EXPECT_EQ(Distance(), before + 1000 + 3 * 400 + 200);
    car->m_pRoad = nullptr;
    game->ClearStateStack();
}

struct ActionCase
{
    const char* name;
    int action;
    int network; // 0 none, 1 client (local player 2), 2 host (local player 0)
    bool replayPaused;
    std::vector<Bytes> sent;
    std::vector<std::string> calls;
    int statesLeft; // states on the stack after the action
};

TEST_F(InGameMenuStateTest, DelayedActions)
{
    const ActionCase cases[] = {
        {"resume", GS_InGameMenuFlash::kActionResume, 0, false, {}, {}, 1},
        {"network resume", GS_InGameMenuFlash::kActionResumeMultiplayer, 1, false, {{22, 2}}, {}, 1},
        {"replay", GS_InGameMenuFlash::kActionReplay, 0, false, {}, {}, 1},
        {"replay while paused", GS_InGameMenuFlash::kActionReplay, 0, true, {}, {}, 1},
        {"unknown", 7, 1, false, {}, {}, 2},
    };
    for (const ActionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene* scene = NewRace(2);
        scenetest::RecordingNetwork* net =
            c.network ? Network(c.network == 2 ? 0 : 2, c.network == 2) : nullptr;
        if (net)
        {
            net->m_bGamePaused = 1;
            net->m_bTakeMenu = 1;
        }
        RaceRecorder& recorder = game->m_raceRecorder;
        recorder.EndReplay();
        recorder.m_bPaused = c.replayPaused ? 1 : 0;
        OpenMenu(false)->DoAction(c.action, 0);
        EXPECT_EQ(game->StateCount(), c.statesLeft);
        if (net)
        {
            std::vector<Bytes> sent;
            for (const Bytes& m : net->sent)
                if (m[0] != GS_InGameMenuFlash::kMsgPaused)
                    sent.push_back(m);
            EXPECT_EQ(sent, c.sent);
            EXPECT_EQ(net->calls, c.calls);
            if (c.action == GS_InGameMenuFlash::kActionResumeMultiplayer)
            {
                EXPECT_EQ(net->m_bGamePaused, 0);
                EXPECT_EQ(net->m_bTakeMenu, 0);
            }
        }
        if (c.action == GS_InGameMenuFlash::kActionReplay)
            EXPECT_EQ(recorder.IsReplayPlaying(), !c.replayPaused);
        game->ClearStateStack();
        game->DeleteNetworkManager();
        (void)scene;
    }
}

} // namespace

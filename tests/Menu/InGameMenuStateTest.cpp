// The in-race menu state over the in-race menus movie and a hand-placed race:
// how it opens (finish bar, sound page), the multiplayer quit button, and its
// delayed actions on a real state stack with a recording network manager.
#include "InRaceMenusFixture.h"

#include "Menu/AbstractMenu.h"
#include "Menu/GS_InGameMenuFlash.h"
#include "car/RoadStruct.h"
#include "career/ProfileData.h"
#include "career/CGameSettings.h"
#include "career/RaceRecorder.h"
#include "game/GS_LoadGame.h"
#include "game/GS_LoadMainMenu.h"
#include "game/CSingleton.h"
#include "game/GS_LoadRewardScreen.h"
#include "network/NetCarControl.h"
#include "network/Packet.h"
#include "scene/RecordingNetwork.h"
#include "support/RecordingState.h"

#include <gmock/gmock.h>

#include <cstdio>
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
    EXPECT_EQ(menu->m_bKeepRunning, 0);
    EXPECT_EQ(game->m_bSoundScreen, 0);
    EXPECT_EQ(movie->GetStackSize(), 1);
    EXPECT_STREQ(movie->GetCurrentState()->GetName(), "LowBarMenu");
    EXPECT_EQ(Member("fromPlayer"), "False");
    EXPECT_EQ(game->m_pScene->m_pCamera->m_nLookBackRequest, GS_InGameMenuFlash::kCameraLookBackCancel);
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
    EXPECT_EQ(menu->m_bKeepRunning, 1);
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

// Where an action leaves the stack.
enum class Left
{
    Menu,        // the menu stays (a delayed action was queued)
    Race,        // the menu popped, the race below it on top
    Restart,     // only the race loader, rebuilding the race
    RaceLoader,  // only the race loader, for the next race
    MainMenu,    // only the main-menu loader
    Rewards,     // only the reward loader
};

// What the career holds when the action runs.
enum class Career
{
    None,
    EventNext,     // a career event at race 1 of 3
    EventLast,     // at its last race
    EventRewarded, // at race 1 of 3, its state just rose to a prize
    EventImproved, // at its last race, its state just rose
    LicenceNext,   // a licence test, test 1 of 3
    LicenceLast,   // the last test
    LicencePassed, // the licence was just won
};

struct ActionCase
{
    const char* name;
    int action;
    int network; // 0 none, 1 client (local player 2), 2 host (local player 0)
    Career career;
    int mpType;
    bool replayPaused;
    std::vector<Bytes> sent; // messages other than the opening's pause (15: type and index only)
    std::vector<std::string> calls;
    Left left;
    int queued;             // the delayed action queued, -1 none
    const char* returnMenu; // the menu the main-menu loader opens
};

class InGameMenuActionsTest : public InGameMenuStateTest
{
protected:
    void SetUpCareer(Career career)
    {
        events.m_events.clear();
        events.m_nActiveEvent = -1;
        events.m_bActiveEventImproved = 0;
        missions.m_bMissionLoaded = 0;
        missions.m_bLicenseImproved = 0;
        game->m_nLicenseMenuIndex = -1;
        game->m_nGameMode = 0;
        game->m_bMissionRace = 0;
        switch (career)
        {
        case Career::EventNext:
            ActiveEvent(3, 1, false, false);
            break;
        case Career::EventLast:
            ActiveEvent(3, 2, false, false);
            break;
        case Career::EventRewarded:
            ActiveEvent(3, 1, false, true);
            break;
        case Career::EventImproved:
            ActiveEvent(3, 2, false, true);
            break;
        case Career::LicenceNext:
        case Career::LicenceLast:
        case Career::LicencePassed:
            Licence(career == Career::LicenceNext ? 1 : 2);
            missions.m_bLicenseImproved = career == Career::LicencePassed;
            break;
        case Career::None:
            break;
        }
    }
    // Licence 1 of three tests (ids 701..703) active at `test`.
    void Licence(int test)
    {
        missions.m_missions.clear();
        for (int id : {701, 702, 703})
        {
            MissionDesc m;
            m.m_nId = id;
            missions.m_missions.push_back(std::move(m));
        }
        LicenseDesc& licence = missions.m_licenses[1];
        licence.m_nTestCount = 3;
        licence.m_testIds[0] = 701;
        licence.m_testIds[1] = 702;
        licence.m_testIds[2] = 703;
        missions.SetActiveLicense(1, test);
        missions.m_bMissionLoaded = 1;
        game->m_nLicenseMenuIndex = test;
        game->m_nGameMode = 5;
    }
    Left WhereLeft() const
    {
        gxGameState* top = game->CurrentState();
        if (game->StateCount() == 2 && dynamic_cast<GS_InGameMenuFlash*>(top))
            return Left::Menu;
        if (game->StateCount() != 1)
            return Left::Menu;
        if (dynamic_cast<GS_LoadMainMenu*>(top))
            return Left::MainMenu;
        if (dynamic_cast<GS_LoadRewardScreen*>(top))
            return Left::Rewards;
        if (auto* loader = dynamic_cast<GS_LoadGame*>(top))
            return loader->IsRestart() ? Left::Restart : Left::RaceLoader;
        return Left::Race;
    }
    int Queued() const { return game->m_nDelayedActions > 0 ? game->m_delayedActions[0].type : -1; }
};

// Every action on a real stack: what it sends, how it leaves the network
// game, and where it leaves the game.
TEST_F(InGameMenuActionsTest, DelayedActions)
{
    using M = GS_InGameMenuFlash;
    const Bytes quit = {M::kMsgQuit};
    const Bytes left = {NetworkManager::MSG_PLAYER_STATUS, 2, 2}; // player 2 left
    const char* main = "MainMenu";
    const ActionCase cases[] = {
        {"restart", M::kActionRestart, 0, Career::None, 0, false, {}, {}, Left::Restart, -1, main},
        {"resume", M::kActionResume, 0, Career::None, 0, false, {}, {}, Left::Race, -1, main},
        {"network resume", M::kActionResumeMultiplayer, 1, Career::None, 1, false,
         {{M::kMsgControls, 2}, {M::kMsgResumed, 2}}, {}, Left::Race, -1, main},
        {"resume of a single race", M::kActionResumeMultiplayer, 0, Career::None, 0, false, {}, {}, Left::Race,
         -1, main},
        {"leave a quick race", M::kActionLeave, 0, Career::None, 0, false, {}, {}, Left::MainMenu, -1, main},
        {"leave as a client", M::kActionLeave, 1, Career::None, 1, false, {quit, left}, {"SetPlayerStatus(2, 2)"},
         Left::MainMenu, -1, main},
        {"leave as the host", M::kActionLeave, 2, Career::None, 1, false, {quit}, {}, Left::MainMenu, -1, main},
        {"leave an event that rose", M::kActionLeave, 0, Career::EventImproved, 0, false, {}, {}, Left::Rewards,
         -1, main},
        {"leave an event that did not", M::kActionLeave, 0, Career::EventLast, 0, false, {}, {}, Left::MainMenu,
         -1, main},
        {"leave a won licence", M::kActionLeave, 0, Career::LicencePassed, 0, false, {}, {}, Left::Rewards, -1,
         main},
        {"leave from pause, local host", M::kActionLeavePause, 2, Career::None, Game::MP_LOCAL, false, {},
         {"DisconnectAllClients(true)", "CloseConnection"}, Left::MainMenu, -1, "ServerTypeMenu"},
        {"leave from pause, online client", M::kActionLeavePause, 1, Career::None, Game::MP_ONLINE, false, {},
         {"DisconnectFromServer", "CloseConnection"}, Left::MainMenu, -1, "GameTypeMenu"},
        {"replay", M::kActionReplay, 0, Career::None, 0, false, {}, {}, Left::Race, -1, main},
        {"replay while paused", M::kActionReplay, 0, Career::None, 0, true, {}, {}, Left::Race, -1, main},
        {"next race of an event", M::kActionNextRace, 0, Career::EventNext, 0, false, {}, {}, Left::RaceLoader,
         -1, main},
        {"next race after the last", M::kActionNextRace, 0, Career::EventLast, 0, false, {}, {}, Left::Menu,
         M::kActionLeave, main},
        {"next race of a rewarded event", M::kActionNextRace, 0, Career::EventRewarded, 0, false, {}, {},
         Left::Menu, M::kActionLeave, main},
        {"next licence test", M::kActionNextRace, 0, Career::LicenceNext, 0, false, {}, {}, Left::RaceLoader, -1,
         main},
        {"next test after the last", M::kActionNextRace, 0, Career::LicenceLast, 0, false, {}, {}, Left::Menu,
         M::kActionLeave, main},
        {"next test of a won licence", M::kActionNextRace, 0, Career::LicencePassed, 0, false, {}, {}, Left::Menu,
         M::kActionLeave, main},
        {"next race of a quick race", M::kActionNextRace, 0, Career::None, 0, false, {}, {}, Left::Menu,
         M::kActionLeave, main},
        {"unknown", 7, 1, Career::None, 1, false, {}, {}, Left::Menu, -1, main},
    };
    CGameSettings& settings = *CSingleton<CGameSettings>::GetInstance();
    const CGameSettings savedSettings = settings;
    for (const ActionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewRace(3);
        // The player changed the controls in the pause menu.
        settings.m_nThrottleMode = 3;
        settings.m_nSteeringMode = 0;
        SetUpCareer(c.career);
        const int subEvent = events.m_nActiveSubEvent;
        std::snprintf(game->m_sReturnMenu, sizeof game->m_sReturnMenu, "%s", "MainMenu");
        game->m_nMPType = c.mpType;
        game->m_nDelayedActions = 0;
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
        game->m_bMissionRace = 1;

        OpenMenu(false)->DoAction(c.action, 0);

        EXPECT_EQ(WhereLeft(), c.left);
        EXPECT_EQ(Queued(), c.queued);
        EXPECT_STREQ(game->m_sReturnMenu, c.returnMenu);
        if (net)
        {
            std::vector<Bytes> sent;
            for (const Bytes& m : net->sent)
            {
                if (m[0] == M::kMsgControls)
                {
                    // The record carries the controls as they are now.
                    ASSERT_EQ(m.size(), 2u + NetCarControl::kBytes);
                    Packet packet(0);
                    ASSERT_TRUE(packet.SetData(m.data() + 2, NetCarControl::kBytes));
                    NetCarControl record;
                    ASSERT_TRUE(record.Read(packet));
                    EXPECT_EQ(record.m_nThrottleMode, 3);
                    EXPECT_EQ(record.m_nSteeringMode, 0);
                    sent.push_back(Bytes(m.begin(), m.begin() + 2));
                }
                else if (m[0] != M::kMsgPaused)
                {
                    sent.push_back(m);
                }
            }
            EXPECT_EQ(sent, c.sent);
            EXPECT_EQ(net->calls, c.calls);
            // (Leaving from the pause closes the connection, which resets them.)
            if (c.action != M::kActionLeavePause)
            {
                const bool clears = c.action == M::kActionResumeMultiplayer || c.action == M::kActionLeave;
                EXPECT_EQ(net->m_bGamePaused, clears ? 0 : 1);
                EXPECT_EQ(net->m_bTakeMenu, clears ? 0 : 1);
            }
        }
        if (c.action == M::kActionReplay)
        {
            EXPECT_EQ(recorder.IsReplayPlaying(), !c.replayPaused);
        }
        if (c.action == M::kActionLeave)
        {
            EXPECT_EQ(game->m_bMissionRace, 0);
            EXPECT_EQ(missions.m_bMissionLoaded, 0);
            EXPECT_EQ(events.m_bActiveEventImproved, 0);
        }
        if (c.left == Left::RaceLoader && c.career == Career::EventNext)
        {
            EXPECT_EQ(events.m_nActiveSubEvent, subEvent + 1);
        }
        if (c.left == Left::RaceLoader && c.career == Career::LicenceNext)
        {
            EXPECT_EQ(game->m_nLicenseMenuIndex, 2);
            EXPECT_EQ(missions.m_nActiveSlot, 2);
            EXPECT_EQ(missions.m_nActiveLicense, 1);
        }
        game->ClearStateStack();
        game->DeleteNetworkManager();
        game->m_nDelayedActions = 0;
    }
    game->m_nMPType = Game::MP_NONE;
    settings = savedSettings;
}

} // namespace

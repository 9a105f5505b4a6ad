// The race state: a demo race loaded by the race loader and played through
// the frame loop by the AI in every car to its end menu; the result value;
// the race end of a replay; what the pause and end menus are told; the
// multiplayer pause check; a championship race's ranks and prize; the ways
// out of a race; the finish key; a drawn frame of the race and the speed
// effect after an orientation change.
#include "RaceFixture.h"
#include "RecordingNetwork.h"

#include "DemoCar.h"
#include "DemoRace.h"
#include "Lib3D/CCamera.h"
#include "Lib3D/Lib3D.h"
#include "Menu/GS_InGameMenuFlash.h"
#include "Menu/MenuFX.h"
#include "Touchscreen/GamePad.h"
#include "Touchscreen/GamePadManager.h"
#include "app/AppShell.h"
#include "car/CCar.h"
#include "career/EventManager.h"
#include "career/GameStats.h"
#include "career/MissionManager.h"
#include "career/ProfileData.h"
#include "career/ProfileManager.h"
#include "game/GS_LoadGame.h"
#include "game/GS_LoadMainMenu.h"
#include "game/GS_Run.h"
#include "game/Game.h"
#include "gameswf/root.h"
#include "scene/Scene.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace
{

using racetest::RaceFixture;

constexpr uint32_t kLoaderFrame = 50; // ms; the loader's steps are 50 ms apart
constexpr uint32_t kRaceFrame = 33;
constexpr int kMaxRaceFrames = 12000;
// The in-race menus movie's frame, and the middle of the buttons the tests
// touch in it (pixels).
constexpr int kMenusWidth = 480;
constexpr int kMenusHeight = 320;
struct Point
{
    int x, y;
};
constexpr Point kEndQuit = {420, 282};
constexpr Point kPauseResume = {240, 112};
constexpr Point kPauseRestart = {240, 152};
constexpr Point kPauseLeave = {240, 192};

int Stat(eGameStatsElems e)
{
    return g_pProfileManager->GetProfileData()->m_stats.m_stats[e];
}

class RaceStateTest : public RaceFixture
{
protected:
    // The race loader's steps, frame by frame, until the race state is current
    // (at most 30 frames); the scene's cars are then all driven by the AI.
    void LoadRace()
    {
        game->PushState(new GS_LoadGame(0));
        for (int f = 0; f < 30 && !CurrentIs(STATE_KIND_RACE); ++f)
        {
            Frame(kLoaderFrame);
            auto* loader = dynamic_cast<GS_LoadGame*>(Current());
            // Once the level is loaded: the player's car to its AI driver too.
            if (loader && loader->m_nStep == Game::kLoadGameSteps - 1 && game->m_pScene)
            {
                CCar* player = game->m_pScene->GetPlayerCar();
                ASSERT_NE(player, nullptr);
                player->m_pActiveControl = player->m_pAIControl;
            }
        }
        ASSERT_TRUE(CurrentIs(STATE_KIND_RACE));
    }

    // LoadRace, the intro skipped, then frames until the race is on (at most
    // kMaxRaceFrames).
    void LoadRaceUntilRacing()
    {
        LoadRace();
        if (HasFatalFailure())
            return;
        Scene* scene = game->m_pScene;
        scene->m_bIntroContinue = 1;
        for (int f = 0; f < kMaxRaceFrames && scene->m_nRaceState < Scene::kStateRacing; ++f)
            Frame(kRaceFrame);
        ASSERT_EQ(scene->m_nRaceState, Scene::kStateRacing);
    }

    // A race state over the loaded race movies (and no scene unless one was
    // loaded), as the loader leaves it.
    GS_Run* RunOnMovies()
    {
        game->FreeFlashMenus(false, false); // as the loader's step 2 does
        const bool cancel = false;
        game->LoadFlashHUD(cancel);
        game->LoadFlashIGM(cancel);
        auto* run = new GS_Run(true);
        game->PushState(run);
        return run;
    }

    std::string Root(const char* member) { return Member(game->m_pInGameMenuFX, "_root", member); }

    // A touch at (x, y) of the in-race menus movie's 480 x 320 frame, mapped
    // to the screen through the movie's viewport: pressed for one frame, then
    // released; the frames run until a state of `kind` is on top (at most 30).
    void TapMenus(int x, int y, int kind)
    {
        gameswf::root* root = game->m_pInGameMenuFX->GetRoot();
        const int sx = x * root->get_viewport_width() / kMenusWidth;
        const int sy = y * root->get_viewport_height() / kMenusHeight;
        appOnTouch(1, sx, sy, 0);
        Frame(kRaceFrame);
        appOnTouch(0, sx, sy, 0);
        for (int f = 0; f < 30 && !CurrentIs(kind); ++f)
            Frame(kRaceFrame);
    }
    // Frames until the in-race menus movie shows `screen` (at most 10).
    void WaitForScreen(const char* screen)
    {
        MenuFX* menus = game->m_pInGameMenuFX;
        for (int f = 0; f < 10 && std::string(menus->GetCurrentState()->GetName()) != screen; ++f)
            Frame(kRaceFrame);
        ASSERT_STREQ(menus->GetCurrentState()->GetName(), screen);
    }
};

TEST_F(RaceStateTest, ADemoRaceIsLoadedAndPlayedByTheAIToItsEndMenu)
{
    const int races = Stat(GS_QUICK_ENTERED);
    const int achievementRaces = game->GetAchievementCrtStatus(1);
    LoadRace();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(game->m_bRaceLoaded, 1);
    EXPECT_EQ(game->m_bRaceRunning, 1);
    ASSERT_NE(game->m_pScene, nullptr);
    ASSERT_NE(game->m_pHudFX, nullptr);
    EXPECT_STREQ(game->m_pHudFX->GetCurrentState()->GetName(), "HUD");
    EXPECT_NE(game->m_pFPSText.get_ptr(), nullptr);
    EXPECT_NE(game->m_pVertsText.get_ptr(), nullptr);
    ASSERT_NE(game->m_pInGameMenuFX, nullptr);
    EXPECT_EQ(game->m_nInGameMenuScreens, 20);

    Scene* scene = game->m_pScene;
    // A tap (press 1, release 0) on the HUD's intro panel starts the race.
    Frame(kRaceFrame);
    EXPECT_EQ(scene->m_bIntroContinue, 0);
    appOnTouch(1, OS_SCREEN_W / 2, OS_SCREEN_H / 2, 0);
    Frame(kRaceFrame);
    appOnTouch(0, OS_SCREEN_W / 2, OS_SCREEN_H / 2, 0);
    Frame(kRaceFrame);
    EXPECT_EQ(scene->m_bIntroContinue, 1);
    const std::string profile = folders->SavePath("Profile.0.tqs");
    std::remove(profile.c_str());
    int frames = 0;
    while (CurrentIs(STATE_KIND_RACE) && frames < kMaxRaceFrames)
    {
        Frame(kRaceFrame);
        ++frames;
    }
    ASSERT_TRUE(CurrentIs(STATE_KIND_INGAME_MENU)) << "after " << frames << " frames";
    auto* menu = static_cast<GS_InGameMenuFlash*>(Current());
    EXPECT_EQ(menu->m_bKeepRunning, 1); // the end menu: the race drives on under it
    EXPECT_EQ(scene->m_nRaceState, Scene::kStateEndMenu);
    EXPECT_TRUE(scene->GetPlayerCar()->m_bFinished);

    // The race end: the recording runs out, the results are kept, the race is
    // counted once, the in-race menus learn the outcome, the profile is saved.
    EXPECT_EQ(game->m_raceRecorder.m_bResultsSaved, 1);
    EXPECT_EQ(Stat(GS_QUICK_ENTERED), races + 1);
    EXPECT_EQ(game->GetAchievementCrtStatus(1), achievementRaces + 1);
    EXPECT_EQ(Root("RaceFinished"), "True");
    EXPECT_EQ(Root("RaceMode"), "QuickRace");
    EXPECT_EQ(Root("Status"), game->IsRaceSuccess() ? "Success" : "Fail");
    EXPECT_TRUE(Visible(game->m_pInGameMenuFX, "EndMenu.btnRestart"));
    EXPECT_TRUE(testsupport::TempFolders::Exists(profile));

    // The race state resets the texture statistic right before the scene.
    gxGameState* run = game->ParentState();
    ASSERT_NE(run, nullptr);
    Game::s_texture_size = int64_t(1) << 40;
    run->Render();
    EXPECT_LT(Game::s_texture_size, int64_t(1) << 40);

    // The finish bar's script opens the end menu; its quit button, touched,
    // sends "LeaveRace" and the menu state leaves for the front end.
    WaitForScreen("EndMenu");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(Visible(game->m_pInGameMenuFX, "EndMenu.btnQuit"));
    const int distance = Stat(GS_DISTANCE);
    TapMenus(kEndQuit.x, kEndQuit.y, STATE_KIND_LOADER);
    ASSERT_TRUE(CurrentIs(STATE_KIND_LOADER));
    EXPECT_NE(dynamic_cast<GS_LoadMainMenu*>(Current()), nullptr);
    EXPECT_EQ(game->StateCount(), 1);
    EXPECT_GT(Stat(GS_DISTANCE), distance); // the race's distance, counted on leaving
}

// The pause menu of a demo race, through its buttons: resume goes back to
// the race, restart rebuilds it, leave goes to the front end.
TEST_F(RaceStateTest, ThePauseMenuOfADemoRaceResumesRestartsAndLeaves)
{
    LoadRaceUntilRacing();
    if (HasFatalFailure())
        return;
    Scene* scene = game->m_pScene;

    game->PushDelayedAction(GS_Run::kActionPauseMenu, 0);
    Frame(kRaceFrame);
    ASSERT_TRUE(CurrentIs(STATE_KIND_INGAME_MENU));
    EXPECT_TRUE(GS_InGameMenuFlash::g_bInMenu);
    WaitForScreen("PauseMenu");
    if (HasFatalFailure())
        return;
    TapMenus(kPauseResume.x, kPauseResume.y, STATE_KIND_RACE);
    ASSERT_TRUE(CurrentIs(STATE_KIND_RACE));
    EXPECT_FALSE(GS_InGameMenuFlash::g_bInMenu);
    EXPECT_EQ(game->StateCount(), 1);

    game->PushDelayedAction(GS_Run::kActionPauseMenu, 0);
    Frame(kRaceFrame);
    WaitForScreen("PauseMenu");
    if (HasFatalFailure())
        return;
    // The restarting loader rebuilds the race in its first step and, the
    // screen having been touched, hands over to a new race state at once.
    TapMenus(kPauseRestart.x, kPauseRestart.y, STATE_KIND_RACE);
    ASSERT_TRUE(CurrentIs(STATE_KIND_RACE));
    EXPECT_EQ(game->StateCount(), 1);
    ASSERT_EQ(game->m_pScene, scene); // rebuilt in place
    EXPECT_LT(scene->m_nRaceState, Scene::kStateRacing); // from its start again
    scene->m_bIntroContinue = 1;

    game->PushDelayedAction(GS_Run::kActionPauseMenu, 0);
    Frame(kRaceFrame);
    WaitForScreen("PauseMenu");
    if (HasFatalFailure())
        return;
    TapMenus(kPauseLeave.x, kPauseLeave.y, STATE_KIND_LOADER);
    EXPECT_NE(dynamic_cast<GS_LoadMainMenu*>(Current()), nullptr);
    EXPECT_EQ(game->StateCount(), 1);
}

// What a frame of the demo race shows: a pixel belongs to the nearest of
// these colours (the road and the ground also under the sky's reflection).
enum class Seen
{
    Clear,
    Sky,
    Road,
    Ground,
    Car,
    Other,
};

int Distance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift : {0, 8, 16})
        d = std::max(d,
                     std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return d;
}

// 0xRRGGBB of a 0..1 mix.
uint32_t Mix(uint32_t a, uint32_t b, float t)
{
    uint32_t c = 0;
    for (int shift : {0, 8, 16})
    {
        const float x = static_cast<float>((a >> shift) & 0xFF), y = static_cast<float>((b >> shift) & 0xFF);
        c |= static_cast<uint32_t>(x + (y - x) * t + 0.5f) << shift;
    }
    return c;
}

uint32_t Times(uint32_t a, uint32_t b)
{
    uint32_t c = 0;
    for (int shift : {0, 8, 16})
        c |= (((a >> shift) & 0xFF) * ((b >> shift) & 0xFF) / 255) << shift;
    return c;
}

Seen Classify(uint32_t rgb, uint32_t paint)
{
    constexpr float kReflection = 0.3f; // the sky's reflection over the road and the ground
    const struct
    {
        uint32_t colour;
        Seen seen;
    } palette[] = {
        {0xFFFFFF, Seen::Clear},
        {tools::kDemoSkyColour, Seen::Sky},
        {tools::kDemoRoadColour, Seen::Road},
        {Mix(tools::kDemoRoadColour, tools::kDemoSkyColour, kReflection), Seen::Road},
        {tools::kDemoGroundColour, Seen::Ground},
        {Mix(tools::kDemoGroundColour, tools::kDemoSkyColour, kReflection), Seen::Ground},
        {paint, Seen::Car},
        {Times(paint, 0xB0C8E0), Seen::Car}, // the roof under the reflection map
        {tools::kDemoBarrierColour, Seen::Other},
        {0xC8C8C8, Seen::Other}, // the demo cubes
        {0x202020, Seen::Other}, // wheels, shadows
    };
    Seen best = Seen::Other;
    int bestDistance = 256;
    for (const auto& p : palette)
    {
        const int d = Distance(rgb, p.colour);
        if (d < bestDistance)
        {
            best = p.seen;
            bestDistance = d;
        }
    }
    return bestDistance <= 12 ? best : Seen::Other;
}

TEST_F(RaceStateTest, TheRaceStateDrawsTheLoadedRaceWithItsCarsOnTheTrack)
{
    LoadRaceUntilRacing();
    if (HasFatalFailure())
        return;
    Scene* scene = game->m_pScene;
    for (int f = 0; f < 30; ++f) // the cars move off the grid
        Frame(kRaceFrame);
    // The last frame without the HUD's panels over the scene.
    ASSERT_NE(game->m_pHudFX, nullptr);
    game->m_pHudFX->SetVisible("HUD", false);
    Frame(kRaceFrame);
    ASSERT_TRUE(CurrentIs(STATE_KIND_RACE));
    const CCar* player = scene->GetPlayerCar();
    ASSERT_NE(player, nullptr);
    const uint32_t paint = static_cast<uint32_t>(tools::DemoCarSpec().descriptor[23]);
    const int w = egl->Width(), h = egl->Height();
    const std::vector<uint8_t> rgba = egl->ReadRGBA();
    auto at = [&](int x, int y) // from the top-left corner
    {
        const uint8_t* p = &rgba[4 * (static_cast<size_t>(h - 1 - y) * w + x)];
        return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
    };
    auto seen = [&](int x, int y) { return Classify(at(x, y), paint); };

    // The player's car, painted, where the race camera shows it.
    float cx = 0.f, cy = 0.f;
    const Vector3d body(-player->m_pos.x, player->m_pos.z, player->m_pos.y + 75.f); // track frame
    ASSERT_TRUE(scene->ProjectToScreen(body, cx, cy));
    ASSERT_TRUE(cx >= 0.f && cx < w && cy >= 0.f && cy < h) << cx << " " << cy;
    EXPECT_EQ(seen(static_cast<int>(cx), static_cast<int>(cy)), Seen::Car) << std::hex << at(static_cast<int>(cx), static_cast<int>(cy));

    // The road circle and the ground inside and outside it where they are in
    // view within 80 m: each point shows its own surface unless a car or a
    // trackside object stands in front of it.
    const Vector3d eye = g_pLib3D->m_pCamera->GetPos();
    struct Ring
    {
        float radius;
        Seen surface;
        int shown = 0;
        int wrong = 0;
    };
    Ring rings[] = {{0.5f * (tools::kDemoRoadInner + tools::kDemoRoadOuter), Seen::Road},
                    {tools::kDemoRoadInner - 500.f, Seen::Ground},
                    {tools::kDemoRoadOuter + 500.f, Seen::Ground}};
    constexpr int kRingPoints = 720;
    for (Ring& ring : rings)
    {
        for (int k = 0; k < kRingPoints; ++k)
        {
            const float a = 6.2831853f * static_cast<float>(k) / kRingPoints;
            const Vector3d p(ring.radius * std::cos(a), ring.radius * std::sin(a), 0.f);
            const float dx = p.x - eye.x, dy = p.y - eye.y;
            float x = 0.f, y = 0.f;
            if (dx * dx + dy * dy > 8000.f * 8000.f || !scene->ProjectToScreen(p, x, y) || x < 0.f ||
                x >= w || y < 0.f || y >= h)
                continue;
            const Seen s = seen(static_cast<int>(x), static_cast<int>(y));
            if (s == ring.surface)
                ++ring.shown;
            else if (s != Seen::Car && s != Seen::Other)
                ++ring.wrong;
        }
        EXPECT_GT(ring.shown, 20) << ring.radius;
        EXPECT_EQ(ring.wrong, 0) << ring.radius;
    }

    // The sky above the horizon, and the whole screen drawn over: the clear
    // colour shows nowhere but at most at a few pixels where the ground ends.
    int clear = 0, sky = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const Seen s = seen(x, y);
            clear += s == Seen::Clear;
            sky += s == Seen::Sky;
        }
    EXPECT_LT(clear, w * h / 200);
    EXPECT_GT(sky, w * h / 5);
    for (int x = 0; x < w; x += 40)
        EXPECT_EQ(seen(x, h / 4), Seen::Sky) << x;
}

// The player's car sounds through the host while the demo race runs: its
// engine samples start, and their pitch follows the engine.
TEST_F(RaceStateTest, TheDemoRaceSoundsThePlayersEngineThroughTheHost)
{
    LoadRaceUntilRacing();
    if (HasFatalFailure())
        return;
    host->Clear();
    for (int f = 0; f < 120; ++f)
        Frame(kRaceFrame);
    int played = 0;
    std::vector<float> pitches;
    for (const std::string& call : host->Calls())
    {
        int id = -1;
        float value = 0.f;
        if (std::sscanf(call.c_str(), "PlaySound(%d,", &id) == 1)
            ++played;
        else if (std::sscanf(call.c_str(), "SetPitch(%d,0,%f)", &id, &value) == 2)
            pitches.push_back(value);
    }
    EXPECT_GT(played, 0);
    ASSERT_FALSE(pitches.empty());
    EXPECT_NE(*std::min_element(pitches.begin(), pitches.end()), *std::max_element(pitches.begin(), pitches.end()));
}

// The pause menu is drawn over the race, which goes on showing under it.
TEST_F(RaceStateTest, ThePauseMenuShowsTheRaceUnderIt)
{
    LoadRaceUntilRacing();
    if (HasFatalFailure())
        return;
    game->PushDelayedAction(GS_Run::kActionPauseMenu, 0);
    Frame(kRaceFrame);
    WaitForScreen("PauseMenu");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(CurrentIs(STATE_KIND_INGAME_MENU));
    const uint32_t paint = static_cast<uint32_t>(tools::DemoCarSpec().descriptor[23]);
    const int w = egl->Width(), h = egl->Height();
    const std::vector<uint8_t> rgba = egl->ReadRGBA();
    int clear = 0, sky = 0, ground = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint8_t* p = &rgba[4 * (static_cast<size_t>(y) * w + x)];
            const Seen s = Classify(static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2], paint);
            clear += s == Seen::Clear;
            sky += s == Seen::Sky;
            ground += s == Seen::Ground || s == Seen::Road;
        }
    EXPECT_LT(clear, w * h / 4);
    EXPECT_GT(sky, w * h / 20);
    EXPECT_GT(ground, w * h / 20);
}

TEST_F(RaceStateTest, AnOrientationChangeSizesTheSpeedEffectForTheScreen)
{
    LoadRace();
    if (HasFatalFailure())
        return;
    Scene* scene = game->m_pScene;
    const int width = OS_SCREEN_W, height = OS_SCREEN_H;
    OS_SCREEN_W = 320; // the surface turned to portrait
    OS_SCREEN_H = 480;
    Current()->SwitchOrientation();
    // The outermost strip reaches the screen's half sizes, the innermost 40 % of them.
    EXPECT_EQ(scene->m_speedRadiiH[Scene::kSpeedStrips - 1], 160);
    EXPECT_EQ(scene->m_speedRadiiV[Scene::kSpeedStrips - 1], 240);
    EXPECT_EQ(scene->m_speedRadiiH[0], 64);
    EXPECT_EQ(scene->m_speedRadiiV[0], 96);
    OS_SCREEN_W = width;
    OS_SCREEN_H = height;
}

TEST_F(RaceStateTest, TheResultValueComesFromTheModeRankAndMedal)
{
    struct Case
    {
        int mode;
        int rank;
        bool success;
        int medal;
        int result;
    };
    const Case cases[] = {
        {1, 4, false, 0, 9},                                           // knockout, 4th
        {0, 1, true, 0, 12}, {2, 12, false, 0, 1}, {0, 0, true, 0, 0}, // no place
        {0, -2, true, 0, 0}, {0, 13, false, 0, 0}, {7, 2, true, 0, 11},
        {3, 1, true, 0, 12}, {3, 1, false, 0, 0},  {3, 2, true, 0, 0}, // drag: first and a success
        {4, 1, true, 0, 0},                                            // time attack
        {5, 0, true, 3, 12}, {5, 0, true, 1, 10},  {5, 1, true, 0, 0},
        {5, 1, true, 7, 12}, {5, 1, true, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GS_Run::RaceResultValue(c.mode, c.rank, c.success, c.medal), c.result)
            << c.mode << " " << c.rank << " " << c.success << " " << c.medal;
}

TEST_F(RaceStateTest, TheEndOfAReplayCountsNothing)
{
    RunOnMovies();
    const int races = Stat(GS_QUICK_ENTERED);
    const int achievementRaces = game->GetAchievementCrtStatus(1);
    game->m_raceRecorder.m_bReplaying = 1;
    Current()->DoAction(GS_Run::kActionRaceEnd, 0);
    EXPECT_FALSE(game->m_raceRecorder.IsReplayPlaying());
    EXPECT_TRUE(CurrentIs(STATE_KIND_INGAME_MENU));
    EXPECT_EQ(Root("RaceFinished"), "True");
    EXPECT_EQ(Root("Status"), "(none)");
    EXPECT_EQ(Stat(GS_QUICK_ENTERED), races);
    EXPECT_EQ(game->GetAchievementCrtStatus(1), achievementRaces);
}

TEST_F(RaceStateTest, ThePauseAndEndMenusAreToldTheRace)
{
    g_pEventManager = new EventManager(); // the Game frees it
    g_pEventManager->m_events.resize(1);
    g_pEventManager->m_subEventResults.resize(1);
    struct Case
    {
        int action;
        int mode;
        bool event;
        bool multiplayer;
        const char* raceMode;
        const char* finished;
        const char* inMultiplayer;
        const char* inMultiplayerOther;
    };
    const Case cases[] = {
        {0, 0, false, false, "QuickRace", "False", "False", "False"},
        {0, 0, true, false, "Events", "False", "False", "False"},
        {0, 1, false, false, "KnockoutRace", "False", "False", "False"},
        {0, 2, true, false, "RoadRageRace", "False", "False", "False"},
        {0, 3, false, false, "QuickRace", "False", "False", "False"},
        {0, 4, false, false, "TimeAttack", "False", "False", "False"},
        {0, 5, false, false, "Licences", "False", "False", "False"},
        {1, 5, false, true, "QuickRace", "False", "True", "False"},
        {2, 0, true, true, "QuickRace", "False", "False", "True"},
        {3, 3, false, false, "DragRace", "True", "(none)", "(none)"},
        {3, 4, false, false, "TimeAttack", "True", "(none)", "(none)"},
        {3, 0, true, false, "Events", "True", "(none)", "(none)"},
        {3, 0, false, true, "QuickRace", "True", "(none)", "(none)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.action) + " " + c.raceMode);
        game->m_nGameMode = c.mode;
        g_pEventManager->m_nActiveEvent = c.event ? 0 : -1;
        scenetest::RecordingNetwork net(1u, 0, true);
        game->m_pNetworkManager = c.multiplayer ? &net : nullptr;
        RunOnMovies(); // fresh movies: nothing is left of the case before
        Current()->DoAction(c.action, 0);
        EXPECT_TRUE(CurrentIs(STATE_KIND_INGAME_MENU));
        EXPECT_EQ(Root("RaceMode"), c.raceMode);
        EXPECT_EQ(Root("RaceFinished"), c.finished);
        EXPECT_EQ(Root("inMultiplayer"), c.inMultiplayer);
        EXPECT_EQ(Root("inMultiplayerOther"), c.inMultiplayerOther);
        if (c.action == GS_Run::kActionRaceEnd)
        {
            // No scene, so no place: a failure except for time attack.
            EXPECT_EQ(Root("Status"), c.mode == 4 ? "Success" : "Fail");
            EXPECT_EQ(Visible(game->m_pInGameMenuFX, "EndMenu.btnQuit"), !c.multiplayer);
            EXPECT_EQ(Visible(game->m_pInGameMenuFX, "EndMenu.btnReplay"), !c.multiplayer);
        }
        if (c.action == GS_Run::kActionOwnNetworkPause || c.action == GS_Run::kActionOtherNetworkPause)
        {
            EXPECT_EQ(Text(game->m_pInGameMenuFX, "PauseMenuOpp.MultiOption_Opp.all.texts.txtMessage"),
                      racetest::TextOf(67816));
        }
        game->ClearStateStack();
        game->m_pNetworkManager = nullptr;
    }
}

TEST_F(RaceStateTest, AMultiplayerPauseOpensTheMenuOfWhoPaused)
{
    struct Case
    {
        int pausing;
        int queued; // the delayed action, -1 none
    };
    // Player 0 is this phone; slots 0..2 take part.
    const Case cases[] = {{0, GS_Run::kActionOwnNetworkPause},
                          {2, GS_Run::kActionOtherNetworkPause},
                          {5, -1},
                          {-1, -1},
                          {12, -1},
                          {4000, -1}};
    scenetest::RecordingNetwork net(0x7u, 0, true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pausing);
        game->m_pNetworkManager = &net; // not owned by the Game: taken back below
        game->m_pScene = new Scene();
        RunOnMovies();
        for (int s = 0; s < kCarSetupSlots; ++s)
            game->m_carSetups[s].m_bInUse = s <= 2 ? 1 : 0;
        game->m_nDelayedActions = 0;
        net.m_bGamePaused = 0;
        game->m_pScene->m_bPausePending = 1;
        game->m_pScene->m_nPausingPlayer = c.pausing;
        Current()->Update(kRaceFrame);
        if (c.queued < 0)
        {
            EXPECT_EQ(game->m_nDelayedActions, 0);
            EXPECT_EQ(game->m_pScene->m_bPausePending, 0);
            EXPECT_EQ(net.m_bGamePaused, 0);
        }
        else
        {
            ASSERT_EQ(game->m_nDelayedActions, 1);
            EXPECT_EQ(game->m_delayedActions[0].type, c.queued);
            EXPECT_EQ(game->m_pScene->m_bPausePending, 1);
            EXPECT_EQ(net.m_bGamePaused, 1);
            // The next frame opens the pause menu; the race is no longer updated.
            Frame(kRaceFrame);
            EXPECT_TRUE(CurrentIs(STATE_KIND_INGAME_MENU));
            EXPECT_EQ(game->m_nDelayedActions, 0);
        }
        game->ClearStateStack();
        delete game->m_pScene;
        game->m_pScene = nullptr;
        game->m_pNetworkManager = nullptr;
    }
}

TEST_F(RaceStateTest, AChampionshipRaceKeepsEveryCarsPlaceAndPaysItsPrize)
{
    race->m_drivers = scenetest::DemoRace::Drivers::GameAI;
    ASSERT_EQ(race->Load(), 0);
    Scene* scene = game->m_pScene;
    g_pEventManager = new EventManager();
    EventDesc event;
    event.m_desc[EventDesc::kKind] = EventManager::kChampionship;
    event.m_desc[EventDesc::kSubEventPrizeBase - 11] = 750; // second place pays 750
    event.m_subEvents.resize(2);
    g_pEventManager->m_events.push_back(std::move(event));
    g_pEventManager->m_subEventResults.assign(1, std::vector<SubEventResult>(2));
    g_pEventManager->m_subEventResults[0][1].m_nResult = 12; // first place in the last run
    g_pEventManager->m_nActiveEvent = 0;
    g_pEventManager->m_nActiveSubEvent = 1;
    const int money = g_pProfileManager->GetMoney();

    RunOnMovies();
    // The places at the finish (the HUD showed the grid's when it took the focus).
    const int ranks[] = {2, 3, 1}; // the player second
    for (int k = 0; k < 3; ++k)
        scene->m_cars[k]->m_nRank = ranks[k];
    Current()->DoAction(GS_Run::kActionRaceEnd, 0);
    EXPECT_EQ(Root("RaceMode"), "Championship");
    const SubEventResult& result = g_pEventManager->m_subEventResults[0][1];
    EXPECT_EQ(result.m_places[0], 2);
    EXPECT_EQ(result.m_places[1], 3);
    EXPECT_EQ(result.m_places[2], 1);
    EXPECT_EQ(result.m_places[3], 0);
    EXPECT_EQ(result.m_nResult, 11); // the last place counts, also a worse one
    EXPECT_EQ(g_pEventManager->m_nSubEventCashPrize, 750);
    EXPECT_EQ(g_pProfileManager->GetMoney(), money + 750);
    EXPECT_EQ(Stat(GS_CAREER_ENTERED), 1);
}

TEST_F(RaceStateTest, QuitGoesToTheRewardsOnlyWithSomethingToReward)
{
    g_pEventManager = new EventManager();
    g_pEventManager->m_events.resize(1);
    g_pEventManager->m_subEventResults.resize(1);
    g_pMissionManager = new MissionManager();
    struct Case
    {
        bool event;
        bool improved;
        bool licence;
        bool rewards;
    };
    const Case cases[] = {{true, true, false, true},
                          {true, false, true, false},
                          {false, false, true, true},
                          {false, true, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.event) + std::to_string(c.improved) + std::to_string(c.licence));
        g_pEventManager->m_nActiveEvent = c.event ? 0 : -1;
        g_pEventManager->m_bActiveEventImproved = c.improved ? 1 : 0;
        g_pMissionManager->m_bLicenseImproved = c.licence ? 1 : 0;
        RunOnMovies();
        game->m_raceRecorder.m_bReplaying = 1;
        game->PushDelayedAction(GS_Run::kActionQuit, 0);
        Frame(kRaceFrame);
        ASSERT_TRUE(CurrentIs(STATE_KIND_LOADER));
        EXPECT_EQ(game->StateCount(), 1);
        EXPECT_EQ(dynamic_cast<GS_LoadMainMenu*>(Current()) == nullptr, c.rewards);
        EXPECT_FALSE(game->m_raceRecorder.IsReplayPlaying());
        EXPECT_EQ(g_pEventManager->m_bActiveEventImproved, c.event ? 0 : (c.improved ? 1 : 0));
        game->ClearStateStack();
    }
}

TEST_F(RaceStateTest, TheFinishKeyEndsARaceOnlyInADebugBuild)
{
#ifdef NDEBUG
    const bool debugBuild = false;
#else
    const bool debugBuild = true;
#endif
    ASSERT_EQ(race->Load(), 0);
    RunOnMovies();
    game->m_raceRecorder.StartRecordRace(game->m_pScene);
    ASSERT_TRUE(game->m_raceRecorder.IsRecording());
    game->m_pGamePadManager->GetGamePad(0)->KeyboardKeyPressed(GS_Run::kFinishKey);
    Current()->Update(kRaceFrame);
    EXPECT_EQ(CurrentIs(STATE_KIND_INGAME_MENU), debugBuild);
    EXPECT_EQ(game->m_raceRecorder.m_bResultsSaved, debugBuild ? 1 : 0);
}

} // namespace

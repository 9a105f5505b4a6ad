// The race HUD over the HUD movie made by our writer, on a started game with a
// scene of hand-made cars: the control layouts, pointer sequences through the
// movie to the control block and the game pad's keys, the slider and wheel
// values, camera swipes, pause and continue with their messages, and the race
// information (speed, gear, revs, lights, splits, the personal best, the
// opponent comparisons, notices, writes only on change).
#include "Menu/HUD.h"

#include "HudMovieWriter.h"
#include "Lib3D/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "Menu/MenuFX.h"
#include "Menu/PreloadGlyph.h"
#include "Touchscreen/CTouchScreen.h"
#include "Touchscreen/GamePadManager.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "car/CCar.h"
#include "career/CGameSettings.h"
#include "career/EventManager.h"
#include "career/MissionManager.h"
#include "career/ProfileManager.h"
#include "game/CSingleton.h"
#include "game/Game.h"
#include "gameswf/FontTestSupport.h"
#include "gameswf/character.h"
#include "gameswf/edit_text_character.h"
#include "gameswf/glyph_texture_cache.h"
#include "gameswf/player_context.h"
#include "gameswf/sprite_instance.h"
#include "scene/RecordingNetwork.h"
#include "scene/Scene.h"
#include "support/GameFixture.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

using gameswf::character;
using tools::HudLayout;
using Bytes = std::vector<uint8_t>;

class HudTest : public testsupport::GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        StartGame();
        if (HasFatalFailure())
            return;
        CTouchScreen::Reset();
        m_saved[0] = OS_SCREEN_W;
        m_saved[1] = OS_SCREEN_H;
        OS_SCREEN_W = 480;
        OS_SCREEN_H = 320;
        CGameSettings& s = Settings();
        m_savedSettings[0] = s.m_nSteeringMode;
        m_savedSettings[1] = s.m_nThrottleMode;
        m_savedSettings[2] = s.m_nGearMode;
        m_savedSettings[3] = s.m_nCameraView;
        SetLayout(0, 0, 0);
        g_pProfileManager = new ProfileManager();
        g_pMissionManager = new MissionManager();
        g_pEventManager = new EventManager();
        game->PushState(NewState("race", STATE_KIND_RACE));
        game->m_nOpponents = 2;
        game->m_nLaps = 3;
        MakeScene(3);

        folders->WriteAsset("Hud_In_Game.swf", tools::WriteHudInGameMovie());
        movie = std::make_unique<MenuFX>();
        movie->Load(folders->AssetPath("Hud_In_Game.swf").c_str(), nullptr);
        ASSERT_NE(movie->GetRoot(), nullptr);
        movie->SetViewport(0, 0, 480, 320);
        movie->SetInputBehavior(RenderFX::INPUT_LOCK_WHILE_PRESSED);
        movie->Update(0, false);
        hud = std::make_unique<HUD>("HUD");
        MenuFXState* list[] = {hud.get()};
        movie->RegisterStates(list, 1);
        game->m_pHudFX = movie.get();
        movie->PushMenu("HUD");
        // The race is on: the intro panel is gone (the scene hides it).
        movie->SetVisible("HUD.btnTouchContinue", false);
        Pad().ResetKeyPad();
    }
    void TearDown() override
    {
        if (game)
            game->m_pHudFX = nullptr;
        movie.reset();
        hud.reset();
        CTouchScreen::Reset();
        GamePadManager::GetInstance()->ResetKeys();
        OS_SCREEN_W = m_saved[0];
        OS_SCREEN_H = m_saved[1];
        CGameSettings& s = Settings();
        s.m_nSteeringMode = m_savedSettings[0];
        s.m_nThrottleMode = m_savedSettings[1];
        s.m_nGearMode = m_savedSettings[2];
        s.m_nCameraView = m_savedSettings[3];
        GameFixture::TearDown();
    }

    static CGameSettings& Settings() { return *CSingleton<CGameSettings>::GetInstance(); }
    static GamePad& Pad() { return *GamePadManager::GetInstance()->GetGamePad(0); }

    void SetLayout(int steering, int throttle, int gears)
    {
        CGameSettings& s = Settings();
        s.m_nSteeringMode = steering;
        s.m_nThrottleMode = throttle;
        s.m_nGearMode = gears;
    }

    // A scene in the Game with `cars` cars; car 0 is the player's.
    Scene& MakeScene(int cars)
    {
        delete game->m_pScene;
        game->m_nOpponents = cars - 1;
        game->m_pScene = new Scene();
        Scene& scene = *game->m_pScene;
        scene.m_nCarCount = cars;
        scene.m_nPlayerCar = 0;
        for (int k = 0; k < cars; ++k)
        {
            scene.m_cars[k] = new CCar(&scene);
            scene.m_cars[k]->m_nRank = k + 1;
            scene.m_rankToCar[k] = k;
            game->m_carSetups[k].m_bInUse = 1;
        }
        for (int k = cars; k < kCarSetupSlots; ++k)
            game->m_carSetups[k].m_bInUse = 0;
        scene.m_nRaceState = Scene::kStateRacing;
        scene.m_nCheckPoints = 3;
        return scene;
    }
    Scene& TheScene() { return *game->m_pScene; }
    CCar& Player() { return *game->m_pScene->m_cars[0]; }

    // Re-applies the layout as a resume does.
    void Refresh()
    {
        game->m_bRefreshHudControls = 1;
        hud->Update(16);
    }

    // One pointer sample of controller 0 through the movie, with the touch
    // table holding the pointer while it is down and during its release.
    void Sample(int x, int y, bool down)
    {
        CTouchScreen::ClearEvents();
        CTouchScreen::AddTouch(x, y, 7);
        RenderFX::Cursor c;
        c.x = static_cast<float>(x);
        c.y = static_cast<float>(y);
        c.pressed = down ? 1 : 0;
        movie->UpdateCursor(c, 0);
        if (!down)
            CTouchScreen::ClearEvents();
    }
    // Held keys after one pad update.
    uint32_t HeldKeys()
    {
        Pad().KeyboardUpdateKeys();
        return Pad().GetKeys();
    }
    // An event of controller 0 on a clip, with the pointer at (x, y).
    void Send(character* clip, int type, int x = 10, int y = 10)
    {
        ASSERT_NE(clip, nullptr);
        CTouchScreen::ClearEvents();
        CTouchScreen::AddTouch(x, y, 7);
        RenderFX::Event e;
        e.character = clip;
        e.name = clip->get_name().c_str();
        e.type = type;
        hud->OnEvent(e);
    }
    character* Find(const char* path) { return movie->Find(path); }
    int Frame(const char* path)
    {
        character* c = Find(path);
        return c && c->to_sprite() ? c->to_sprite()->get_current_frame() : -1;
    }
    int LabelFrame(const char* path, const char* label)
    {
        character* c = Find(path);
        int frame = -1;
        if (c && c->to_sprite())
            c->to_sprite()->get_labeled_frame(label, &frame);
        return frame;
    }
    bool Visible(const char* path)
    {
        character* c = Find(path);
        return c && c->get_visible();
    }
    std::string Text(int field)
    {
        const char* t = movie->GetText(hud->GetTextField(field));
        return t ? t : "<none>";
    }
    // A text as a field of the movie holds it once written (HTML).
    std::string AsShown(const std::string& text)
    {
        character* scratch = Find("HUD.txtCurrent");
        movie->SetText(scratch, text.c_str(), true);
        const char* t = movie->GetText(scratch);
        return t ? t : "<none>";
    }
    std::string Time(unsigned ms)
    {
        char out[64] = {};
        game->FormatPrecisionTime(ms, out, 64, true);
        return AsShown(out);
    }
    std::string Gap(long ms)
    {
        char out[64] = {};
        game->FormatTimeDiff(ms, out, 64, true);
        return AsShown(out);
    }
    std::vector<int> DelayedActions() const
    {
        std::vector<int> out;
        for (int i = 0; i < game->m_nDelayedActions; ++i)
            out.push_back(game->m_delayedActions[i].type);
        return out;
    }

    std::unique_ptr<MenuFX> movie;
    std::unique_ptr<HUD> hud;
    int m_saved[2] = {};
    int m_savedSettings[4] = {};
};

// --- control layouts ---

TEST_F(HudTest, LayoutSettingsPickTheGroupFramesAndTheirClips)
{
    struct Case
    {
        int steering, throttle, gears;
        const char* direction;
        const char* accelBrake;
        const char* gearsLabel;
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
    };
    const Case cases[] = {
        {0, 0, 0, "SideButtons", "PedalsNear", "LeftGears",
         {"HUD.Direction.btnLeft", "HUD.AccelBrake.btnAccel", "HUD.Gears.btnArrowUp"},
         {"HUD.Direction.btnWheel", "HUD.AccelBrake.btnSpeedSlider"}},
        {1, 1, 2, "Wheel", "PedalsFar", "None", {"HUD.Direction.btnWheel", "HUD.AccelBrake.btnBrake"},
         {"HUD.Direction.btnLeft", "HUD.Gears.btnArrowUp"}},
        {2, 2, 1, "Accelerometer", "Slider", "None", {"HUD.AccelBrake.btnSpeedSlider"},
         {"HUD.Direction.btnWheel", "HUD.AccelBrake.btnAccel"}},
        {0, 3, 2, "SideButtons", "Accelerometer", "None", {"HUD.Direction.btnRight"}, {"HUD.AccelBrake.btnBrake"}},
        {1, 4, 2, "Wheel", "OneBrake", "None", {"HUD.AccelBrake.btnBrake"}, {"HUD.AccelBrake.btnBrakeLeft"}},
        {0, 4, 0, "SideButtons", "OneBrake", "LeftGears", {"HUD.AccelBrake.btnBrake"}, {}},
        {2, 4, 2, "Accelerometer", "BrakesOnly", "None",
         {"HUD.AccelBrake.btnBrakeLeft", "HUD.AccelBrake.btnBrakeRight"}, {"HUD.AccelBrake.btnBrake"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.direction) + " " + c.accelBrake + " " + c.gearsLabel);
        SetLayout(c.steering, c.throttle, c.gears);
        Refresh();
        EXPECT_EQ(Frame("HUD.Direction"), LabelFrame("HUD.Direction", c.direction));
        EXPECT_EQ(Frame("HUD.AccelBrake"), LabelFrame("HUD.AccelBrake", c.accelBrake));
        EXPECT_EQ(Frame("HUD.Gears"), LabelFrame("HUD.Gears", c.gearsLabel));
        for (const char* path : c.shown)
            EXPECT_TRUE(Visible(path)) << path;
        for (const char* path : c.hidden)
            EXPECT_FALSE(Visible(path)) << path;
    }
    // The wheel and the slider start centred.
    SetLayout(1, 2, 2);
    hud->HUD_SetControls();
    EXPECT_EQ(Frame("HUD.Direction.btnWheel.Value"), HUD::kSliderCentreFrame);
    EXPECT_EQ(Frame("HUD.AccelBrake.btnSpeedSlider.Value"), HUD::kSliderCentreFrame);
    EXPECT_FALSE(Visible("HUD.replaySeek"));
    EXPECT_TRUE(Visible("HUD.Gears"));

    // A replay hides the controls and shows its seek bar.
    game->m_raceRecorder.m_bReplaying = 1;
    Refresh();
    EXPECT_TRUE(Visible("HUD.replaySeek"));
    for (const char* path : {"HUD.Gears", "HUD.Direction", "HUD.AccelBrake"})
        EXPECT_FALSE(Visible(path)) << path;
    game->m_raceRecorder.m_bReplaying = 0;
}

// --- touches ---

TEST_F(HudTest, SlidingFromTheAcceleratorOntoTheBrakeSwapsTheKeys)
{
    const HudControls& c = game->m_hudControls;
    const int ax = HudLayout::kAccelX + 30, ay = HudLayout::kAccelY + 40;
    const int bx = HudLayout::kBrakeX + 30, by = HudLayout::kBrakeY + 30;
    Sample(ax, ay, true);
    EXPECT_EQ(c.throttleHeld, 1);
    EXPECT_FLOAT_EQ(c.throttle, 1.f);
    EXPECT_EQ(hud->GetTouch(0).x, ax);
    EXPECT_EQ(hud->GetTouch(0).pointerId, 7);
    EXPECT_EQ(HeldKeys(), PAD_KEY_ACCELERATE);
    EXPECT_EQ(game->m_bAccelReleasedOnce, 0);

    Sample(bx, by, true); // the finger slides without lifting
    EXPECT_EQ(c.throttleHeld, 0);
    EXPECT_EQ(c.brakeHeld, 1);
    EXPECT_FLOAT_EQ(c.brake, 1.f);
    EXPECT_EQ(game->m_bAccelReleasedOnce, 1);
    EXPECT_EQ(HeldKeys(), PAD_KEY_BRAKE);

    Sample(bx, by, false);
    EXPECT_EQ(c.brakeHeld, 0);
    EXPECT_EQ(HeldKeys(), 0u);
}

TEST_F(HudTest, ButtonsPressAndReleaseTheirKeysAndFlags)
{
    struct Case
    {
        int x, y;
        uint32_t key;
    };
    const Case cases[] = {
        {HudLayout::kLeftX + 20, HudLayout::kLeftY + 20, PAD_KEY_STEER_POSITIVE},
        {HudLayout::kRightX + 20, HudLayout::kRightY + 20, PAD_KEY_STEER_NEGATIVE},
        {HudLayout::kGearX + 10, HudLayout::kGearUpY + 10, PAD_KEY_GEAR_UP},
        {HudLayout::kGearX + 10, HudLayout::kGearDownY + 10, PAD_KEY_GEAR_DOWN},
        {HudLayout::kBrakeX + 10, HudLayout::kBrakeY + 10, PAD_KEY_BRAKE},
    };
    const HudControls& c = game->m_hudControls;
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.key);
        Sample(k.x, k.y, true);
        EXPECT_EQ(HeldKeys(), k.key);
        Sample(k.x, k.y, false);
        EXPECT_EQ(HeldKeys(), 0u);
    }
    Sample(HudLayout::kLeftX + 20, HudLayout::kLeftY + 20, true);
    EXPECT_EQ(c.wheelTouched, 1);
    Sample(HudLayout::kLeftX + 20, HudLayout::kLeftY + 20, false);
    EXPECT_EQ(c.wheelTouched, 0);
    Sample(HudLayout::kRightX + 20, HudLayout::kRightY + 20, true);
    EXPECT_EQ(c.rightHeld, 1);
    Sample(HudLayout::kRightX + 20, HudLayout::kRightY + 20, false);
    EXPECT_EQ(c.rightHeld, 0);
    Sample(HudLayout::kGearX + 10, HudLayout::kGearUpY + 10, true);
    EXPECT_EQ(c.gearUp, 1); // the controller clears it when it shifts
    Sample(HudLayout::kGearX + 10, HudLayout::kGearUpY + 10, false);

    // Controllers 2 and 3 drive nothing.
    HeldKeys(); // the presses and releases of one frame end
    character* accel = Find("HUD.AccelBrake.btnAccel");
    CTouchScreen::ClearEvents();
    for (int i = 0; i < 3; ++i)
        CTouchScreen::AddTouch(10, 10, 20 + i);
    RenderFX::Event e;
    e.character = accel;
    e.name = "btnAccel";
    e.type = RenderFX::PRESS;
    e.controller = 2;
    hud->OnEvent(e);
    EXPECT_EQ(c.throttleHeld, 0);
    EXPECT_EQ(HeldKeys(), 0u);
}

TEST_F(HudTest, AnAcceleratorPressAfterAReleaseKeepsTheKeyHeld)
{
    character* accel = Find("HUD.AccelBrake.btnAccel");
    Send(accel, RenderFX::PRESS);
    EXPECT_EQ(HeldKeys(), PAD_KEY_ACCELERATE);
    // Released and pressed again between two pad updates: the press drops
    // the pending release, so the key stays down.
    Send(accel, RenderFX::RELEASE);
    Send(accel, RenderFX::PRESS);
    EXPECT_EQ(HeldKeys(), PAD_KEY_ACCELERATE);
    EXPECT_EQ(HeldKeys(), PAD_KEY_ACCELERATE);

    // Without the rule (never released before) a release then press would
    // end the key a frame later; the flag set by the release is what counts.
    game->m_bAccelReleasedOnce = 0;
    Send(accel, RenderFX::RELEASE);
    game->m_bAccelReleasedOnce = 0;
    Send(accel, RenderFX::PRESS);
    HeldKeys();
    EXPECT_EQ(HeldKeys(), 0u);
}

TEST_F(HudTest, SliderEdgesGiveFullThrottleAndFullBrakeAndTheWheelIsClamped)
{
    SetLayout(1, 2, 2);
    Refresh();
    const HudControls& c = game->m_hudControls;
    const int sx = HudLayout::kSliderX + 30;
    Sample(sx, HudLayout::kSliderY, true);
    EXPECT_EQ(c.throttleHeld, 1);
    EXPECT_NEAR(c.throttle, 100.f, 1e-3f);
    Sample(sx, HudLayout::kSliderY + HudLayout::kSliderH / 2, true);
    EXPECT_NEAR(c.throttle, 0.f, 1e-3f);
    Sample(sx, HudLayout::kSliderY + HudLayout::kSliderH, true);
    EXPECT_NEAR(c.throttle, -100.f, 1e-3f);
    Sample(sx, HudLayout::kSliderY + HudLayout::kSliderH, false);
    EXPECT_EQ(c.throttleHeld, 0);
    EXPECT_FLOAT_EQ(c.throttle, 0.f);
    EXPECT_EQ(HeldKeys(), 0u); // the slider sets no key

    const int centre = HudLayout::kWheelX + HudLayout::kWheel / 2;
    const int wy = HudLayout::kWheelY + 60;
    Sample(centre - 40, wy, true);
    EXPECT_EQ(c.wheelTouched, 1);
    EXPECT_EQ(c.wheelValue, -40);
    // Drag samples of the wheel far from its centre are clamped.
    character* wheel = Find("HUD.Direction.btnWheel");
    Send(wheel, RenderFX::DRAG, centre + 300, wy);
    EXPECT_EQ(c.wheelValue, HudControls::kWheelLimit);
    Send(wheel, RenderFX::DRAG, centre - 300, wy);
    EXPECT_EQ(c.wheelValue, -HudControls::kWheelLimit);
    Send(wheel, RenderFX::DRAG, centre + 25, wy);
    EXPECT_EQ(c.wheelValue, 25);
    Sample(centre + 25, wy, false);
    EXPECT_EQ(c.wheelTouched, 0);
    EXPECT_EQ(c.wheelValue, 0);
    EXPECT_EQ(HeldKeys(), 0u);
}

TEST_F(HudTest, SwipesOverFiftyPixelsStepTheCameraOncePerPress)
{
    Settings().m_nCameraView = 6;
    const int x = HudLayout::kPinchX + 100, y = HudLayout::kPinchY + 10;
    Sample(x, y, true);
    EXPECT_TRUE(hud->IsSwipeArmed());
    Sample(x, y + 50, true);
    EXPECT_EQ(Settings().m_nCameraView, 6);
    Sample(x, y + 51, true);
    EXPECT_EQ(Settings().m_nCameraView, 1);
    EXPECT_EQ(TheScene().m_pCamera->m_nBaseView, 1);
    EXPECT_FALSE(hud->IsSwipeArmed());
    Sample(x, y + 120, true); // a second step needs a new press
    EXPECT_EQ(Settings().m_nCameraView, 1);
    Sample(x, y + 120, false);

    Sample(x, y + 100, true);
    Sample(x, y + 30, true); // 70 pixels upwards
    EXPECT_EQ(Settings().m_nCameraView, 6);
    Sample(x, y + 30, false);

    // During a replay the replay camera steps, and a paused replay ignores it.
    game->m_raceRecorder.m_bReplaying = 1;
    game->m_nReplayCamera = 7;
    Sample(x, y, true);
    Sample(x, y + 60, true);
    EXPECT_EQ(game->m_nReplayCamera, 1);
    Sample(x, y + 60, false);
    game->m_bReplayPaused = 1;
    Sample(x, y, true);
    Sample(x, y + 60, true);
    EXPECT_EQ(game->m_nReplayCamera, 1);
    Sample(x, y + 60, false);
    game->m_raceRecorder.m_bReplaying = 0;
    game->m_bReplayPaused = 0;

    // Outside racing the swipe does nothing.
    Settings().m_nCameraView = 6;
    TheScene().m_nRaceState = Scene::kStateIntro;
    Sample(x, y, true);
    Sample(x, y + 60, true);
    EXPECT_EQ(Settings().m_nCameraView, 6);
}

TEST_F(HudTest, TheRearViewButtonHoldsAndCancelsTheLookBack)
{
    character* rear = Find("HUD.btnRearView");
    Send(rear, RenderFX::PRESS);
    EXPECT_EQ(TheScene().m_pCamera->m_nLookBackRequest, CGameCamera::kLookBackHold);
    Send(rear, RenderFX::FOCUS_OUT);
    EXPECT_EQ(TheScene().m_pCamera->m_nLookBackRequest, CGameCamera::kLookBackCancel);
}

// --- pause and continue ---

TEST_F(HudTest, PauseQueuesThePauseMenuOrSendsTheNetworkPause)
{
    character* home = Find("HUD.Home.btnHome");
    // The click of a finger already lifted counts.
    CTouchScreen::ClearEvents();
    RenderFX::Event click;
    click.character = home;
    click.name = "btnHome";
    click.type = RenderFX::CLICKED;
    hud->OnEvent(click);
    EXPECT_THAT(DelayedActions(), ::testing::ElementsAre(0));
    game->m_nDelayedActions = 0;

    struct Case
    {
        bool server;
        int local;
        std::vector<int> actions;
    };
    for (const Case& c : {Case{true, 0, {1}}, Case{false, 2, {}}})
    {
        SCOPED_TRACE(c.server ? "host" : "client");
        scenetest::RecordingNetwork net(0x7, c.local, c.server);
        game->m_pNetworkManager = &net;
        TheScene().m_nPausingPlayer = -1;
        Send(home, RenderFX::CLICKED);
        EXPECT_THAT(net.Sent(21), ::testing::ElementsAre(Bytes{21, static_cast<uint8_t>(c.local)}));
        EXPECT_EQ(DelayedActions(), c.actions);
        EXPECT_EQ(net.m_bGamePaused, c.server ? 1 : 0);
        EXPECT_EQ(TheScene().m_nPausingPlayer, c.server ? 0 : -1);
        // While a network pause is on, the button sends nothing.
        net.m_bGamePaused = 1;
        net.sent.clear();
        Send(home, RenderFX::CLICKED);
        EXPECT_TRUE(net.sent.empty());
        game->m_pNetworkManager = nullptr;
        game->m_nDelayedActions = 0;
    }
}

TEST_F(HudTest, ContinueWaitsForEveryPlayersControls)
{
    character* touch = Find("HUD.btnTouchContinue");
    Send(touch, RenderFX::CLICKED);
    EXPECT_EQ(TheScene().m_bIntroContinue, 1); // single player
    TheScene().m_bIntroContinue = 0;

    scenetest::RecordingNetwork net(0x7, 0, true);
    game->m_pNetworkManager = &net;
    Send(touch, RenderFX::CLICKED);
    EXPECT_EQ(TheScene().m_bIntroContinue, 0); // the controls are not shared yet
    TheScene().m_bAllControls = 1;
    TheScene().m_latency[0].m_bControlReceived = 1;
    TheScene().m_latency[2].m_bControlReceived = 1;
    Send(Find("HUD.btnLicenseContinue"), RenderFX::CLICKED);
    EXPECT_EQ(TheScene().m_bIntroContinue, 0); // player 1 has not sent its controls
    EXPECT_TRUE(net.Sent(16).empty());
    TheScene().m_latency[1].m_bControlReceived = 1;
    Send(touch, RenderFX::CLICKED);
    EXPECT_EQ(TheScene().m_bIntroContinue, 1);
    EXPECT_THAT(net.Sent(16), ::testing::ElementsAre(Bytes{16}));
    game->m_pNetworkManager = nullptr;
}

TEST_F(HudTest, LosingTheFocusSavesTheProfileAndLogsAFailure)
{
    ASSERT_EQ(g_pProfileManager->CreateNewProfile("Player", 0), 1);
    const std::string profile = folders->SavePath("Profile.0.tqs");
    ASSERT_EQ(std::remove(profile.c_str()), 0);
    hud->LostFocus();
    EXPECT_TRUE(testsupport::TempFolders::Exists(profile)); // written again
    EXPECT_FALSE(log->Contains(kLogTag, "the profile could not be saved"));

    g_pProfileManager->m_bProfileLoaded = 0; // no profile: the save fails
    hud->LostFocus();
    EXPECT_TRUE(log->Contains(kLogTag, "the profile could not be saved"));
}

// --- race information ---

TEST_F(HudTest, SpeedGearAndPedalTables)
{
    struct Speed
    {
        float kmh;
        bool kmhUnits;
        int shown;
    };
    for (const Speed& s : {Speed{7.9f, true, 7}, Speed{-100.f, true, 100}, Speed{100.f, false, 62},
                           Speed{250.f, false, 155}, Speed{0.f, false, 0}})
        EXPECT_EQ(HUD::ShownSpeed(s.kmh, s.kmhUnits), s.shown) << s.kmh;
    EXPECT_EQ(HUD::GearText(-1), "N");
    EXPECT_EQ(HUD::GearText(0), "R");
    EXPECT_EQ(HUD::GearText(4), "4");
    EXPECT_EQ(HUD::PedalMeterFrame(100.f, 0.f, false), 13);
    EXPECT_EQ(HUD::PedalMeterFrame(50.f, 0.f, false), 10);
    EXPECT_EQ(HUD::PedalMeterFrame(0.f, 100.f, true), 6);
    EXPECT_EQ(HUD::PedalMeterFrame(0.f, 100.f, false), 0);

    // On the movie: the digits by speed, the tens and hundreds only when needed.
    struct Digits
    {
        float kmh;
        int units, tens, hundreds; // -1 hidden
    };
    for (const Digits& d : {Digits{7.f, 7, -1, -1}, Digits{100.f, 0, 0, 1}, Digits{-38.f, 8, 3, -1}})
    {
        Player().m_speed = d.kmh;
        hud->Update(16);
        EXPECT_EQ(Frame("HUD.txtSpeed._1"), d.units) << d.kmh;
        EXPECT_EQ(Visible("HUD.txtSpeed._2"), d.tens >= 0) << d.kmh;
        EXPECT_EQ(Visible("HUD.txtSpeed._3"), d.hundreds >= 0) << d.kmh;
        if (d.tens >= 0)
        {
            EXPECT_EQ(Frame("HUD.txtSpeed._2"), d.tens);
        }
        if (d.hundreds >= 0)
        {
            EXPECT_EQ(Frame("HUD.txtSpeed._3"), d.hundreds);
        }
    }
    for (int gear : {-1, 0, 3})
    {
        Player().m_nGear = gear;
        hud->Update(16);
        EXPECT_EQ(Text(HUD::TXT_GEAR), HUD::GearText(gear));
    }
}

TEST_F(HudTest, TheRevScaleByMaximumRevs)
{
    struct Case
    {
        float redline, maxRpm;
        int numbers, frames, redZone;
    };
    const Case cases[] = {
        {6200.f, 7000.f, 1, 175, 4},       // 100 - 77.5 gives 22
        {5500.f, 6000.f, 0, 200, 1},       // e = 8
        {9000.f, 10000.f, 2, 200, 1},      // e = 10
        {12000.f, 12000.f, 2, 200, 6},     // above every interval: the last, clamped
        {20000.f, 20000.f, 2, 200, 6},     // no car
        {0.f, 0.f, 0, 0, 6},               // no revs at all
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.maxRpm);
        hud->setRPMDisplay(c.redline, c.maxRpm);
        EXPECT_EQ(Frame("HUD.SpeedOMeter.numbers"), c.numbers);
        EXPECT_EQ(hud->GetRpmFrames(), c.frames);
        EXPECT_EQ(Frame("HUD.SpeedOMeter.redZone"), c.redZone);
    }
    // The display's set-up takes the player car's redline and maximum revs;
    // the needle follows the revs up to the maximum, also without revs data.
    Player().m_attribInt[CCarBase::kAttrRedline] = 6200;
    Player().m_nMaxRPM = 7000;
    hud->GotFocus();
    EXPECT_EQ(Frame("HUD.SpeedOMeter.numbers"), 1);
    EXPECT_EQ(hud->GetRpmFrames(), 175);
    EXPECT_EQ(Frame("HUD.SpeedOMeter.redZone"), 4);
    Player().m_nRPM = 3500;
    hud->Update(16);
    EXPECT_EQ(Frame("HUD.SpeedOMeter.Gauge"), 87);
    Player().m_nRPM = 9000;
    hud->Update(16);
    EXPECT_EQ(Frame("HUD.SpeedOMeter.Gauge"), 175);
    Player().m_nMaxRPM = 0;
    Player().m_nRPM = 3500;
    hud->Update(16);
    EXPECT_EQ(Frame("HUD.SpeedOMeter.Gauge"), 175);

    // Without a player car nothing of the car is read.
    TheScene().m_nPlayerCar = -1;
    hud->GotFocus();
    hud->Update(16);
    EXPECT_EQ(hud->GetRpmFrames(), 200);
}

TEST_F(HudTest, StartLightsPlayOncePerStateAtTimerThousand)
{
    Scene& scene = TheScene();
    struct Step
    {
        int state, timer;
        const char* label; // the label the lights stand on afterwards
    };
    const Step steps[] = {
        {4, 1000, "Red"}, {4, 984, "Red"}, {5, 1000, "Yellow"}, {6, 1000, "Green"}, {8, 1000, "Green"},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(std::to_string(s.state) + " " + std::to_string(s.timer));
        scene.m_nRaceState = s.state;
        scene.m_nStateTimer = s.timer;
        hud->Update(16);
        const int at = Frame("HUD.Lights");
        EXPECT_GE(at, LabelFrame("HUD.Lights", s.label));
        EXPECT_LT(at, LabelFrame("HUD.Lights", s.label) + 3);
    }
    // After a pause the lights come back to where they were.
    movie->GotoFrame("HUD.Lights", LabelFrame("HUD.Lights", "Yellow"), false);
    scene.m_nRaceState = 5;
    hud->GotFocus();
    EXPECT_EQ(Frame("HUD.Lights"), LabelFrame("HUD.Lights", "Hided"));
    scene.m_nStateTimer = 500;
    hud->Update(16);
    EXPECT_GE(Frame("HUD.Lights"), LabelFrame("HUD.Lights", "Yellow"));
    EXPECT_LT(Frame("HUD.Lights"), LabelFrame("HUD.Lights", "Green"));
}

TEST_F(HudTest, CachedGlyphsCoverTheSpeedDigitsThatFramesShowOneAtATime)
{
    gameswf::player_context* context = RenderFX::GetDefaultContext();
    ASSERT_NE(context, nullptr);
    gameswf::glyph_texture_cache* atlas = context->get_glyph_texture_cache();
    ASSERT_NE(atlas, nullptr);
    // The movie's face from a system font; the context forgets it (and the
    // regions made with it) when the test ends.
    gameswf_test::FontFiles files;
    files.Map("Sans", gameswf_test::kDejaVuSans);
    RenderFX::ClearFonts(context);
    struct Forget
    {
        gameswf::player_context* context;
        ~Forget()
        {
            RenderFX::ClearGlyphTextureCaches(context);
            RenderFX::ClearFonts(context);
        }
    } forget{context};
    // The writer's digit clips show one text field per frame.
    gameswf::sprite_instance* units = hud->GetTextField(HUD::TXT_SPEED_UNITS)->to_sprite();
    ASSERT_NE(units, nullptr);
    character* field = nullptr;
    for (int i = 0; i < units->get_child_count() && !field; ++i)
        if (units->get_child(i)->to_edit_text())
            field = units->get_child(i);
    ASSERT_NE(field, nullptr);

    hud->HUD_CacheGlyphs();
    const size_t cached = atlas->get_used_count();
    // Every digit and sign at the digit clips' size is there already.
    EXPECT_GT(PreloadGlyph(HUD::CACHE_CHARS_NUMBERS, field, movie.get(), 1.f), 10);
    EXPECT_EQ(atlas->get_used_count(), cached);
}

TEST_F(HudTest, FieldsAreWrittenOnlyWhenTheirValueChanges)
{
    Player().m_nRank = 2;
    Player().m_nGear = 3;
    hud->Update(16);
    EXPECT_EQ(Text(HUD::TXT_RANK), "2");
    EXPECT_EQ(Text(HUD::TXT_CAR_COUNT), "3");
    // Something else writes the fields; the HUD leaves them while nothing changes.
    movie->SetText(hud->GetTextField(HUD::TXT_RANK), "x", false);
    movie->SetText(hud->GetTextField(HUD::TXT_GEAR), "y", false);
    hud->Update(16);
    EXPECT_EQ(Text(HUD::TXT_RANK), "x");
    EXPECT_EQ(Text(HUD::TXT_GEAR), "y");
    Player().m_nRank = 1;
    Player().m_nGear = 4;
    hud->Update(16);
    EXPECT_EQ(Text(HUD::TXT_RANK), "1");
    EXPECT_EQ(Text(HUD::TXT_GEAR), "4");
}

// A lap table: lap 1 starts at 1000 with checkpoints at +10000 and +20000,
// lap 2 at 31000 (lap 1 took 30000), checkpoint 1 of lap 2 at 40000.
class HudLapTest : public HudTest
{
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        if (HasFatalFailure())
            return;
        CCar& car = Player();
        Record(car, 1, {1000, 11000, 21000});
        Record(car, 2, {31000, 40000, 0});
        car.m_nLap = 2;
        car.m_nRaceTime = 40000;
    }
    static void Record(CCar& car, int lap, std::vector<int> times)
    {
        for (size_t j = 0; j < times.size(); ++j)
            car.m_lapRecords[lap][1 + j] = times[j];
    }
};

TEST_F(HudLapTest, SplitsAgainstTheBestAndTheLastLap)
{
    Scene& scene = TheScene();
    // A checkpoint comes near: the times panel opens with lap 2's running time.
    scene.m_nNextCheckPoint = 1;
    scene.m_nCheckPointState = HUD::SPLIT_LAP;
    Player().m_nRaceTime = 35000;
    EXPECT_FALSE(hud->SideTimeUpdateDisplay());
    EXPECT_EQ(scene.m_nCheckPointState, HUD::SPLIT_RUNNING);
    EXPECT_EQ(Text(HUD::TXT_CURRENT), Time(4000)); // the running time of lap 2
    EXPECT_EQ(Text(HUD::TXT_BEST), Time(10000));
    EXPECT_EQ(Text(HUD::TXT_LAST), Time(10000));

    // Checkpoint 1 of lap 2 passed at 40000: 9 s into the lap, a new best split.
    Player().m_nRaceTime = 40000;
    scene.m_nCheckPointState = HUD::SPLIT_CHECKPOINT;
    EXPECT_TRUE(hud->SideTimeUpdateDisplay());
    EXPECT_EQ(scene.m_nCheckPointState, HUD::SPLIT_IDLE);
    EXPECT_EQ(Text(HUD::TXT_CURRENT), Time(9000));
    EXPECT_EQ(Text(HUD::TXT_BEST), Time(9000));
    EXPECT_EQ(Text(HUD::TXT_LAST), Time(10000));
    EXPECT_EQ(Text(HUD::TXT_LAP), "2");

    // The start line of lap 2 closed lap 1: the first lap has no last time.
    scene.m_nNextCheckPoint = 0;
    scene.m_nCheckPointState = HUD::SPLIT_CHECKPOINT;
    EXPECT_TRUE(hud->SideTimeUpdateDisplay());
    EXPECT_EQ(Text(HUD::TXT_CURRENT), Time(30000));
    EXPECT_EQ(Text(HUD::TXT_LAST), Time(0));

    // Out-of-table indexes show no time and never read past the table.
    scene.m_nNextCheckPoint = 9;
    scene.m_nCheckPointState = HUD::SPLIT_LAP;
    Player().m_nLap = 40;
    hud->SideTimeUpdateDisplay();
    EXPECT_EQ(Text(HUD::TXT_BEST), Time(0));
    EXPECT_EQ(Text(HUD::TXT_LAST), Time(0));
}

TEST_F(HudLapTest, ANewPersonalBestIsSavedOnlyWithValidSplits)
{
    ASSERT_EQ(g_pProfileManager->CreateNewProfile("p", 0), 1);
    Scene& scene = TheScene();
    scene.m_nNextCheckPoint = 0;
    game->m_nRaceClass = 1;
    game->m_nTrackIndex = 0;
    hud->GotFocus();
    ASSERT_EQ(hud->GetBestLap().m_nTime, kNoTime);

    // Lap 1 with a checkpoint out of order is no record.
    Record(Player(), 1, {1000, 22000, 21000});
    hud->TopTimeInit();
    EXPECT_EQ(g_pProfileManager->GetPersonalBestTimeValue(0, 0, 1), 0);
    EXPECT_EQ(log->Count(kLogTag, kFailedCheckText), 1);
    EXPECT_EQ(game->m_bNewRecordNotice, 0);

    Record(Player(), 1, {1000, 11000, 21000});
    hud->TopTimeInit();
    EXPECT_EQ(g_pProfileManager->GetPersonalBestTimeValue(0, 0, 1), 30000);
    const LapTime& best = hud->GetBestLap();
    EXPECT_EQ(best.m_nTime, 30000);
    EXPECT_EQ(best.m_splits[0], 10000);
    EXPECT_EQ(best.m_splits[1], 10000);
    EXPECT_EQ(best.m_splits[2], 10000); // the lap's end closes the last sector
    EXPECT_EQ(best.m_splits[3], kNoTime);
    EXPECT_EQ(game->m_bNewRecordNotice, 1);
    EXPECT_EQ(game->m_bAnyElimination, 1);

    // A slower lap later is no record; neither is a checkpoint not recorded.
    Record(Player(), 3, {70000});
    Player().m_nLap = 3;
    Record(Player(), 2, {31000, 0, 50000});
    hud->TopTimeInit();
    EXPECT_EQ(g_pProfileManager->GetPersonalBestTimeValue(0, 0, 1), 30000);

    // The notice zone announces the record before an elimination.
    game->m_eliminatedCars[1] = 1;
    game->m_bNewRecordNotice = 1;
    game->m_bAnyElimination = 1;
    hud->UpdateEliminatedCarDisplay();
    EXPECT_EQ(game->m_bNewRecordNotice, 0);
    EXPECT_EQ(game->m_eliminatedCars[1], 1);
    EXPECT_TRUE(Visible("HUD.Eliminatedzone"));
}

TEST_F(HudLapTest, OpponentComparisonsLastTheirUpdates)
{
    Scene& scene = TheScene();
    // The player runs second of three; rank 1 passed checkpoint 1 of lap 2
    // 1.5 s earlier, rank 3 passed only lap 2's start line, 2 s later.
    Player().m_nRank = 2;
    scene.m_rankToCar[0] = 1;
    scene.m_rankToCar[1] = 0;
    scene.m_rankToCar[2] = 2;
    Record(*scene.m_cars[1], 1, {1000, 11000, 21000});
    Record(*scene.m_cars[1], 2, {30000, 38500, 0});
    Record(*scene.m_cars[2], 2, {33000, 0, 0});
    scene.m_nNextCheckPoint = 1;
    int ahead = 0, behind = 0;
    bool flash = true;
    hud->GetOpponentShowPos(2, ahead, behind, flash);
    EXPECT_EQ(ahead, -1);
    EXPECT_EQ(behind, 1);
    EXPECT_FALSE(flash);

    hud->TopTimeInit();
    EXPECT_EQ(hud->GetTopTimesLeft(), HUD::kTopTimesUpdates);
    hud->Update(16);
    EXPECT_EQ(Text(HUD::TXT_OPP1_TIME), Gap(-1500));
    EXPECT_EQ(Text(HUD::TXT_OPP2_TIME), Gap(2000));
    const int shown = Frame("HUD.TopTimes");
    EXPECT_GE(shown, LabelFrame("HUD.TopTimes", "Show"));
    EXPECT_LT(shown, LabelFrame("HUD.TopTimes", "Flash"));
    for (int i = 1; i < HUD::kTopTimesUpdates - 1; ++i)
        hud->Update(16);
    EXPECT_EQ(hud->GetTopTimesLeft(), 1);
    EXPECT_LT(Frame("HUD.TopTimes"), LabelFrame("HUD.TopTimes", "Hide"));
    hud->Update(16);
    EXPECT_EQ(hud->GetTopTimesLeft(), 0);
    EXPECT_GE(Frame("HUD.TopTimes"), LabelFrame("HUD.TopTimes", "Hide"));

    // Where to look by rank, and ranks past the cars find nobody.
    struct Pos
    {
        int cars, rank, ahead, behind;
        bool flash;
    };
    for (const Pos& p : {Pos{2, 1, 1, 0, true}, Pos{2, 2, -1, 0, true}, Pos{3, 1, 1, 2, false},
                         Pos{3, 3, -2, -1, false}, Pos{1, 1, 0, 0, false}, Pos{3, 7, 0, 0, false}})
    {
        game->m_nOpponents = p.cars - 1;
        hud->GetOpponentShowPos(p.rank, ahead, behind, flash);
        EXPECT_EQ(ahead, p.ahead) << p.cars << " " << p.rank;
        EXPECT_EQ(behind, p.behind) << p.cars << " " << p.rank;
        EXPECT_EQ(flash, p.flash) << p.cars << " " << p.rank;
    }
    HUD::sHUD_OppShownTime rec;
    rec.lap = 2;
    rec.checkpoint = 1;
    EXPECT_FALSE(hud->ShowOpponentTime(rec, 10, HUD::OPP_TIME_FIRST));
}

} // namespace

// The HUD over a race of the demo track: the player's car, on the game's
// human driver, is started through the intro panel and driven through the
// HUD's touch controls (accelerator, steering, brake) while the HUD shows
// its speed and gear; then one frame of the HUD is drawn over the race into
// the pbuffer and read back.
#include "Menu/HUD.h"

#include "HudMovieWriter.h"
#include "Lib3D/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/TexturesLibrary.h"
#include "Menu/MenuFX.h"
#include "Touchscreen/CTouchScreen.h"
#include "Touchscreen/GamePadManager.h"
#include "app/AppShell.h"
#include "car/CCar.h"
#include "career/CGameSettings.h"
#include "game/CSingleton.h"
#include "game/Game.h"
#include "gameswf/character.h"
#include "gameswf/sprite_instance.h"
#include "scene/CMiniMap.h"
#include "scene/DemoRaceFixture.h"
#include "scene/Scene.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{

using tools::HudLayout;

constexpr int kFrameMs = 16;

class HudRaceTest : public scenetest::DemoRaceFixture
{
protected:
    void SetUp() override
    {
        DemoRaceFixture::SetUp();
        if (HasFatalFailure())
            return;
        CTouchScreen::Reset();
        CGameSettings& s = *CSingleton<CGameSettings>::GetInstance();
        m_saved[0] = s.m_nSteeringMode;
        m_saved[1] = s.m_nThrottleMode;
        m_saved[2] = s.m_nGearMode;
        m_saved[3] = s.m_nCameraView;
        s.m_nSteeringMode = 0;
        s.m_nThrottleMode = 0;
        s.m_nGearMode = 2;
        m_screen[0] = OS_SCREEN_W;
        m_screen[1] = OS_SCREEN_H;
        OS_SCREEN_W = egl->Width();
        OS_SCREEN_H = egl->Height();
        ASSERT_EQ(g_pLib3D->Init3D(), 0);

        Scene& scene = Load(3, 2, {}, 0, 0, scenetest::DemoRace::Drivers::GameAI);
        player = scene.GetPlayerCar();
        ASSERT_NE(player, nullptr);
        player->m_pActiveControl = player->m_pUserControl; // the touch controls drive it
        ASSERT_NE(player->m_pActiveControl, nullptr);

        folders->WriteAsset("Hud_In_Game.swf", tools::WriteHudInGameMovie());
        movie = std::make_unique<MenuFX>();
        movie->Load(folders->AssetPath("Hud_In_Game.swf").c_str(), nullptr);
        ASSERT_NE(movie->GetRoot(), nullptr);
        movie->SetViewport(0, 0, OS_SCREEN_W, OS_SCREEN_H);
        movie->SetInputBehavior(RenderFX::INPUT_LOCK_WHILE_PRESSED);
        movie->Update(0, false);
        hud = std::make_unique<HUD>("HUD");
        MenuFXState* list[] = {hud.get()};
        movie->RegisterStates(list, 1);
        game->m_pHudFX = movie.get();
        game->PushState(NewState("race", STATE_KIND_RACE));
        movie->PushMenu("HUD");
        GamePadManager::GetInstance()->ResetKeys();
    }
    void TearDown() override
    {
        if (game)
            game->m_pHudFX = nullptr;
        movie.reset();
        hud.reset();
        CTouchScreen::Reset();
        GamePadManager::GetInstance()->ResetKeys();
        CGameSettings& s = *CSingleton<CGameSettings>::GetInstance();
        s.m_nSteeringMode = m_saved[0];
        s.m_nThrottleMode = m_saved[1];
        s.m_nGearMode = m_saved[2];
        s.m_nCameraView = m_saved[3];
        OS_SCREEN_W = m_screen[0];
        OS_SCREEN_H = m_screen[1];
        DemoRaceFixture::TearDown();
    }

    // Screen pixels of a point of the 480 x 320 movie.
    int ScreenX(int x) const { return x * OS_SCREEN_W / 480; }
    int ScreenY(int y) const { return y * OS_SCREEN_H / 320; }

    // The pointers down now (movie pixels), one per controller, through the
    // touch table and the movie; a pointer given as (-1, -1) is up.
    void Touch(int x0, int y0, int x1 = -1, int y1 = -1)
    {
        const int xs[2] = {x0, x1};
        const int ys[2] = {y0, y1};
        CTouchScreen::ClearEvents();
        for (int c = 0; c < 2; ++c)
            CTouchScreen::AddTouch(ScreenX(xs[c] < 0 ? m_last[c][0] : xs[c]),
                                   ScreenY(ys[c] < 0 ? m_last[c][1] : ys[c]), 10 + c);
        for (int c = 0; c < 2; ++c)
        {
            const bool down = xs[c] >= 0;
            if (!down && !m_down[c])
                continue;
            if (down)
            {
                m_last[c][0] = xs[c];
                m_last[c][1] = ys[c];
            }
            RenderFX::Cursor cursor;
            cursor.x = static_cast<float>(ScreenX(m_last[c][0]));
            cursor.y = static_cast<float>(ScreenY(m_last[c][1]));
            cursor.pressed = down ? 1 : 0;
            movie->UpdateCursor(cursor, c);
            m_down[c] = down;
        }
    }
    // One frame as the race state runs it: pad, scene, movie with the HUD.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            game->m_nFrameTime = kFrameMs;
            GamePadManager::GetInstance()->Update();
            game->m_pScene->Update(kFrameMs, true);
            movie->Update(kFrameMs, true);
        }
    }
    int Frame(const char* path)
    {
        gameswf::character* c = movie->Find(path);
        return c && c->to_sprite() ? c->to_sprite()->get_current_frame() : -1;
    }

    CCar* player = nullptr;
    std::unique_ptr<MenuFX> movie;
    std::unique_ptr<HUD> hud;
    int m_saved[4] = {};
    int m_screen[2] = {};
    int m_last[2][2] = {};
    bool m_down[2] = {};
};

TEST_F(HudRaceTest, ThePlayersCarIsDrivenThroughTheTouchControls)
{
    Scene& scene = *game->m_pScene;
    // The intro panel waits for a touch.
    Frames(5);
    ASSERT_EQ(scene.m_nRaceState, Scene::kStateIntro);
    Touch(240, 160);
    Touch(-1, -1);
    Frames(2);
    EXPECT_EQ(scene.m_bIntroContinue, 1);
    for (int i = 0; i < 2000 && scene.m_nRaceState != Scene::kStateRacing; ++i)
        Frames(1);
    ASSERT_EQ(scene.m_nRaceState, Scene::kStateRacing);
    const float idle = player->m_speed;

    // Accelerator down for two seconds.
    Touch(HudLayout::kAccelX + 35, HudLayout::kAccelY + 45);
    Frames(120);
    EXPECT_GT(player->m_speed, idle + 10.f);
    EXPECT_GE(player->m_nGear, 1);
    const int shown = HUD::ShownSpeed(player->m_speed, hud->IsKmh());
    EXPECT_EQ(Frame("HUD.txtSpeed._1"), shown % 10);
    EXPECT_EQ(Frame("HUD.txtSpeed._2"), shown / 10 % 10);
    EXPECT_EQ(movie->GetText(hud->GetTextField(HUD::TXT_GEAR)), std::to_string(player->m_nGear));

    // A second finger on the right button steers while the first stays down.
    const float heading = player->m_angles.y;
    Touch(HudLayout::kAccelX + 35, HudLayout::kAccelY + 45, HudLayout::kRightX + 35, HudLayout::kRightY + 35);
    Frames(30);
    EXPECT_NE(player->m_steer, 0.f);
    EXPECT_GT(std::fabs(player->m_angles.y - heading), 0.01f);
    Touch(HudLayout::kAccelX + 35, HudLayout::kAccelY + 45, -1, -1);
    Frames(10);
    EXPECT_EQ(GamePadManager::GetInstance()->GetKeys(), static_cast<uint32_t>(PAD_KEY_ACCELERATE));

    // Sliding onto the brake slows the car down.
    const float fast = player->m_speed;
    Touch(HudLayout::kBrakeX + 35, HudLayout::kBrakeY + 35);
    Frames(60);
    EXPECT_LT(player->m_speed, fast - 10.f);
    Touch(-1, -1);
    Frames(2);
    EXPECT_EQ(GamePadManager::GetInstance()->GetKeys(), 0u);
}

TEST_F(HudRaceTest, AFrameOfTheHudOverTheRaceIsDrawn)
{
    Scene& scene = *game->m_pScene;
    scene.m_bIntroContinue = 1;
    for (int i = 0; i < 2000 && scene.m_nRaceState != Scene::kStateRacing; ++i)
        Frames(1);
    movie->SetVisible("HUD.btnTouchContinue", false);
    Frames(2);

    Lib3D* lib = g_pLib3D;
    ASSERT_NE(lib, nullptr);
    // The minimap's picture is in the demo's texture 900.
    ASSERT_GE(g_pTexLib->GetTexIdx(900), 0);
    ASSERT_EQ(g_pTexLib->LoadTextureIdx(g_pTexLib->GetTexIdx(900), true, 0), 0);
    glViewport(0, 0, OS_SCREEN_W, OS_SCREEN_H);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.f, 0.f, 1.f, 1.f); // the race below the HUD
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    lib->Begin2DRendering();
    lib->m_bLock2D = 1;
    movie->Render();
    lib->m_bLock2D = 0;
    lib->End2DRendering();
    glFinish();

    auto pixel = [&](int mx, int my) { return egl->PixelRGBA(ScreenX(mx), OS_SCREEN_H - 1 - ScreenY(my)); };
    auto red = [](uint32_t p) { return static_cast<int>(p >> 24); };
    auto green = [](uint32_t p) { return static_cast<int>(p >> 16 & 0xFF); };
    auto blue = [](uint32_t p) { return static_cast<int>(p >> 8 & 0xFF); };

    // The accelerator (green) and the brake (red) over the race's blue.
    const uint32_t accel = pixel(HudLayout::kAccelX + 35, HudLayout::kAccelY + 45);
    EXPECT_GT(green(accel), 120);
    EXPECT_LT(blue(accel), 100);
    const uint32_t brake = pixel(HudLayout::kBrakeX + 35, HudLayout::kBrakeY + 35);
    EXPECT_GT(red(brake), 120);
    EXPECT_LT(green(brake), 100);
    // Where the HUD has nothing the race shows through.
    const uint32_t open = pixel(240, 200);
    EXPECT_GT(blue(open), 200);
    EXPECT_LT(red(open), 40);

    ASSERT_NE(scene.m_pMiniMap, nullptr);
    EXPECT_TRUE(scene.m_pMiniMap->IsUsable());
    // The minimap callback drew the track into its clip: more than the
    // panel's one colour is there.
    const uint32_t panel = pixel(HudLayout::kTrackX + 2, HudLayout::kTrackY + 2);
    int other = 0;
    for (int y = HudLayout::kTrackY + 4; y < HudLayout::kTrackY + HudLayout::kTrackH - 4; y += 2)
        for (int x = HudLayout::kTrackX + 4; x < HudLayout::kTrackX + HudLayout::kTrackW - 4; x += 2)
            other += pixel(x, y) != panel ? 1 : 0;
    EXPECT_GT(other, 10);
}

TEST_F(HudRaceTest, TheWheelClipShowsThePlayersCarInTheHoodViewOnly)
{
    Scene& scene = *game->m_pScene;
    ASSERT_NE(scene.m_pCamera, nullptr);
    gameswf::render_state state;
    // Pixels of the demo car (its paint and its dark underside and wheels) and
    // of the white the car view clears to.
    auto draw = [&](int view, int& painted, int& white)
    {
        scene.m_pCamera->m_nView = view;
        Lib3D& core = *g_pLib3D;
        core.SetViewport(0, 0, OS_SCREEN_W, OS_SCREEN_H);
        core.SetScissorTest(false);
        GXColor blue = {0, 0, 255, 255}; // the race below the clip
        core.SetClearColor(blue);
        core.ClearBuffers(true, true);
        HUD::RenderWheel(state, nullptr);
        glFinish();
        painted = white = 0;
        for (int y = 0; y < OS_SCREEN_H; y += 4)
            for (int x = 0; x < OS_SCREEN_W; x += 4)
            {
                const uint32_t p = egl->PixelRGBA(x, y) >> 8;
                const int r = static_cast<int>(p >> 16), g = static_cast<int>(p >> 8 & 0xFF),
                          b = static_cast<int>(p & 0xFF);
                painted += (std::abs(r - 0xC0) <= 8 && g <= 0x28 && b <= 0x28) ||
                           (r == 0x20 && g == 0x20 && b == 0x20);
                white += r == 255 && g == 255 && b == 255;
            }
    };
    int painted = 0, white = 0;
    draw(CGameCamera::kViewHood, painted, white);
    EXPECT_GT(painted, 500); // the car
    EXPECT_GT(white, 500);
    draw(CGameCamera::kViewFollowNear, painted, white);
    EXPECT_EQ(painted, 0); // other views draw nothing into the clip
    EXPECT_EQ(white, 0);
}

} // namespace

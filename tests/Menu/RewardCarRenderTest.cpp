// The reward movie's prize car on Mesa's OpenGL ES 1.1 pbuffer: the demo car
// drawn by the car screen's own callback inside its clip on the reward
// movie's backdrop (coarse), and a held preview lock drawing the backdrop and
// the spinner at once instead of waiting.
#include "Menu/CarRenderingMenu.h"
#include "Menu/MenuFX.h"
#include "Menu/rewards/FirstRewardScreen.h"
#include "Menu/rewards/SecondRewardScreen.h"
#include "Menu/rewards/TrackRewardScreen.h"
#include "frontend/DemoRewardScreens.h"
#include "scene/SceneRaceRig.h"

#include "Lib3D/Lib3D.h"
#include "app/AppShell.h"
#include "game/Game.h"
#include "game/ReadWriteLock.h"
#include "gameswf/character.h"
#include "scene/CarSceneObject.h"
#include "support/GameFixture.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{

constexpr int kW = 800, kH = 480;
// "secondEventsScreen.screen_award.RenderCar": 40..440 x 72..232 of the
// 480 x 320 stage, on the 800 x 480 screen.
constexpr int kCarLeft = 40 * kW / 480, kCarRight = 440 * kW / 480;
constexpr int kCarTop = 72 * kH / 320, kCarBottom = 232 * kH / 320;

class RewardCarRenderTest : public testsupport::GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        StartGame();
        if (HasFatalFailure())
            return;
        race = std::make_unique<scenetest::DemoRace>(*game, *folders, 1, 1);
        folders->WriteAsset("RewardsMenu.swf", tools::WriteScreenMovie(tools::DemoRewardScreensMovie()));
        movie.Load(folders->AssetPath("RewardsMenu.swf").c_str(), nullptr);
        ASSERT_NE(movie.GetRoot(), nullptr);
        movie.Update(0, false);
        game->m_pRewardFX = &movie;
        MenuFXState* list[] = {&first, &screen, &tracks};
        movie.RegisterStates(list, 3);
        movie.PushMenu("secondEventsScreen");
        movie.Update(200, true);
    }
    void TearDown() override
    {
        if (game)
            game->m_pRewardFX = nullptr;
        movie.Unload();
        CarRenderingMenu::DeleteAllCars();
        CarRenderingMenu::DeleteGarageObject();
        CarRenderingMenu::s_gs_car_rotation_start = false;
        CarRenderingMenu::s_gs_car_camera_fov_factor = 0.975f;
        race.reset();
        GameFixture::TearDown();
    }
    // The movie drawn as the reward state draws it, on black.
    void Frame()
    {
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        game->SetMenuViewport(&movie, 0, 0, OS_SCREEN_W, OS_SCREEN_H);
        g_pLib3D->Begin2DRendering();
        g_pLib3D->m_bLock2D = 1;
        movie.Render();
        g_pLib3D->m_bLock2D = 0;
        g_pLib3D->End2DRendering();
        g_pLib3D->Flush2D(-1);
        glFinish();
    }
    uint32_t Pixel(int x, int y) const { return egl->PixelRGBA(x, kH - 1 - y); }
    static bool Red(uint32_t p) { return (p >> 24) > 120 && (p >> 24) > 2 * (p >> 16 & 0xFF); }
    // Pixels of the car clip (every 4th each way): red ones, and ones that
    // differ from the panel colour under them.
    void Count(int* red, int* drawn, uint32_t panel) const
    {
        *red = *drawn = 0;
        for (int y = kCarTop + 2; y < kCarBottom - 2; y += 4)
            for (int x = kCarLeft + 2; x < kCarRight - 2; x += 4)
            {
                const uint32_t p = Pixel(x, y);
                *red += Red(p) ? 1 : 0;
                *drawn += p != panel ? 1 : 0;
            }
    }

    std::unique_ptr<scenetest::DemoRace> race;
    MenuFX movie;
    FirstRewardScreen first{"FirstEventsScreen"};
    SecondRewardScreen screen{"secondEventsScreen"};
    TrackRewardScreen tracks{"ThirdEventsScreen"};
};

TEST_F(RewardCarRenderTest, PrizeCarStandsOnTheRewardBackdropAndAHeldLockNeverWaits)
{
    ASSERT_EQ(OS_SCREEN_W, kW);
    ASSERT_NE(CarRenderingMenu::s_pGarageObject, nullptr);
    Frame();
    const uint32_t panel = Pixel(5, kH - 5); // the screen's panel, below the clip
    int red = 0, drawn = 0;
    Count(&red, &drawn, panel);
    EXPECT_GT(drawn, 1000) << "the backdrop before the car";
    EXPECT_EQ(red, 0);

    CarSetup car = CarRenderingMenu::EmptySetup();
    car.m_nCarIndex = 0;
    car.m_color.rgb[0][0] = 230; // red paint
    ASSERT_EQ(screen.SetCustomCar(0, &car, "", "", 0, true), 1);
    ASSERT_NE(CarRenderingMenu::s_pRenderCars, nullptr);
    CarRenderingMenu::s_RenderCarsAlpha = 1.f;
    CarRenderingMenu::s_pRenderCars->SetCarAlphaLevel(1.f);
    CarRenderingMenu::s_gs_car_rotation_start = false; // a still turntable

    // The clip faded by the movie still shows the car.
    gameswf::render_state faded;
    faded.m_character = movie.Find("secondEventsScreen.screen_award.RenderCar");
    ASSERT_NE(faded.m_character, nullptr);
    faded.m_cxform.m_[3][0] = 0.4f;
    const int draws = g_pLib3D->m_nDrawCalls;
    g_pLib3D->m_bLock2D = 1;
    SecondRewardScreen::RenderCarReward(faded, &screen);
    g_pLib3D->m_bLock2D = 0;
    EXPECT_GT(g_pLib3D->m_nDrawCalls, draws);

    Frame();
    Count(&red, &drawn, panel);
    EXPECT_GT(red, 200) << "the prize car in its red paint";
    EXPECT_GT(drawn, 1000);
    EXPECT_EQ(Pixel(783, 225), panel) << "nothing beside the clip";

    // The preview held by a load: the backdrop and the spinner at once, no car.
    {
        std::unique_ptr<WriteLocker> loading(CarRenderingMenu::s_RenderCarsLocks.TryGetWriteLocker());
        ASSERT_NE(loading, nullptr);
        Frame();
    }
    Count(&red, &drawn, panel);
    EXPECT_EQ(red, 0) << "no car while the preview is held";
    EXPECT_GT(drawn, 1000) << "the backdrop fills the clip";
}

} // namespace

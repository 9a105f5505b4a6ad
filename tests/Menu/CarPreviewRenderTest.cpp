// The car screens' drawing on Mesa's OpenGL ES 1.1 pbuffer: the primary
// colour swatch and the clipping pair to the pixel, a fading preview clip
// drawing nothing, and the demo car on its garage backdrop (coarse), with a
// held preview lock showing the backdrop at once instead of waiting; the
// reward movie's prize car the same way, drawn by the car screen's callback.
#include "Menu/CarRenderingMenu.h"
#include "Menu/MenuFX.h"
#include "Menu/rewards/FirstRewardScreen.h"
#include "Menu/rewards/SecondRewardScreen.h"
#include "Menu/rewards/TrackRewardScreen.h"
#include "CarScreenClips.h"
#include "frontend/DemoRewardScreens.h"
#include "scene/SceneRaceRig.h"

#include "Lib3D/Lib3D.h"
#include "app/AppShell.h"
#include "game/Game.h"
#include "game/ReadWriteLock.h"
#include "gameswf/character.h"
#include "gameswf/gameswf.h"
#include "scene/CarSceneObject.h"
#include "support/GameFixture.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{

constexpr int kW = 800, kH = 480;
constexpr int kPreviewX = 200, kPreviewY = 100, kPreviewW = 400, kPreviewH = 240;

class PreviewRenderTest : public testsupport::GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        StartGame();
        if (HasFatalFailure())
            return;
        race = std::make_unique<scenetest::DemoRace>(*game, *folders, 1, 1);
        tools::ScreenMovie m;
        m.width = kW;
        m.height = kH;
        tools::ScreenClip& home = m.Screen("HomeMenu");
        tools::SingleCarClips single;
        single.x = kPreviewX;
        single.y = kPreviewY;
        single.width = kPreviewW;
        single.height = kPreviewH;
        tools::AddSingleCarClips(home, single);
        for (const char* name : {"Swatch", "StartClipping", "StopClipping"})
        {
            tools::ScreenClip& c = home.Clip(name, 100, 100);
            c.plate = true;
            c.width = 40;
            c.height = 20;
            c.color = {0, 0, 0, 0};
        }
        home.children[home.children.size() - 2].x = 300; // "StartClipping": 300..340 x 100..120
        folders->WriteAsset("Cars.swf", tools::WriteScreenMovie(m));
        movie.Load(folders->AssetPath("Cars.swf").c_str(), nullptr);
        ASSERT_NE(movie.GetRoot(), nullptr);
        movie.Update(0, false);
        game->m_pMainMenuFX = &movie;
        MenuFXState* list[] = {&screen};
        movie.RegisterStates(list, 1);
        movie.PushMenu("HomeMenu");
        movie.Update(200, true);
    }
    void TearDown() override
    {
        if (game)
        {
            game->m_pMainMenuFX = nullptr;
            game->m_pRewardFX = nullptr;
        }
        movie.Unload();
        CarRenderingMenu::DeleteAllCars();
        CarRenderingMenu::DeleteGarageObject();
        CarRenderingMenu::s_gs_car_rotation_start = false;
        CarRenderingMenu::s_gs_car_camera_fov_factor = 0.975f;
        race.reset();
        GameFixture::TearDown();
    }
    gameswf::render_state State(const char* path, float alpha = 1.f)
    {
        gameswf::render_state s;
        s.m_character = movie.Find(path);
        s.m_cxform.m_[3][0] = alpha;
        return s;
    }
    // The movie (null: the front end's) drawn as its state draws it, on black.
    void Frame(MenuFX* shown = nullptr)
    {
        MenuFX& m = shown ? *shown : movie;
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        game->SetMenuViewport(&m, 0, 0, OS_SCREEN_W, OS_SCREEN_H);
        g_pLib3D->Begin2DRendering();
        g_pLib3D->m_bLock2D = 1;
        m.Render();
        g_pLib3D->m_bLock2D = 0;
        g_pLib3D->End2DRendering();
        g_pLib3D->Flush2D(-1);
        glFinish();
    }
    // RGBA of the pixel at x, y from the top-left corner.
    uint32_t Pixel(int x, int y) const { return egl->PixelRGBA(x, kH - 1 - y); }
    static bool Near(uint32_t a, uint32_t b, int d)
    {
        for (int shift = 8; shift < 32; shift += 8)
            if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > d)
                return false;
        return true;
    }

    static bool Red(uint32_t p) { return (p >> 24) > 120 && (p >> 24) > 2 * (p >> 16 & 0xFF); }
    // Pixels of the preview (every 4th in each direction) that are not black.
    int CountLit() const
    {
        int lit = 0;
        for (int y = kPreviewY; y < kPreviewY + kPreviewH; y += 4)
            for (int x = kPreviewX; x < kPreviewX + kPreviewW; x += 4)
                if (!Near(Pixel(x, y), 0x000000FFu, 8))
                    ++lit;
        return lit;
    }

    std::unique_ptr<scenetest::DemoRace> race;
    MenuFX movie;
    CarRenderingMenu screen{"HomeMenu"};
};

TEST_F(PreviewRenderTest, PrimaryColourAndClippingAreExactToThePixel)
{
    ASSERT_EQ(OS_SCREEN_W, kW);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    CarRenderingMenu::m_MenuCarColor.rgb[0][0] = 10;
    CarRenderingMenu::m_MenuCarColor.rgb[0][1] = 200;
    CarRenderingMenu::m_MenuCarColor.rgb[0][2] = 30;
    gameswf::render_state swatch = State("HomeMenu.Swatch");
    ASSERT_NE(swatch.m_character, nullptr);
    g_pLib3D->m_bLock2D = 1;
    CarRenderingMenu::RenderPrimaryColor(swatch, &screen);
    glFinish();
    const uint32_t green = 0x0AC81EFFu;
    EXPECT_EQ(Pixel(100, 100), green);
    EXPECT_EQ(Pixel(139, 119), green);
    for (auto [x, y] : {std::pair{99, 100}, {140, 110}, {120, 99}, {120, 120}})
        EXPECT_EQ(Pixel(x, y), 0x000000FFu) << x << " " << y;
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[2], kW); // the full-screen scissor again
    EXPECT_EQ(box[3], kH);

    // Between the two clipping clips only their rectangle is drawn.
    gameswf::render_state start = State("HomeMenu.StartClipping");
    CarRenderingMenu::Clipping(start, &screen);
    EXPECT_TRUE(screen.IsClipping());
    GXColor white = {255, 255, 255, 255};
    g_pLib3D->SetClearColor(white);
    g_pLib3D->ClearBuffers(true, false);
    // A second "StartClipping" (its "StopClipping" not drawn) keeps it on;
    // only "StopClipping" ends it.
    CarRenderingMenu::Clipping(start, &screen);
    EXPECT_TRUE(screen.IsClipping());
    gameswf::render_state stop = State("HomeMenu.StopClipping");
    ASSERT_NE(stop.m_character, nullptr);
    CarRenderingMenu::Clipping(stop, &screen);
    EXPECT_FALSE(screen.IsClipping());
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    glFinish();
    EXPECT_EQ(Pixel(300, 100), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(339, 119), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(299, 110), 0x000000FFu);
    EXPECT_EQ(Pixel(340, 110), 0x000000FFu);
    EXPECT_EQ(Pixel(139, 119), green);
    g_pLib3D->m_bLock2D = 0;
}

TEST_F(PreviewRenderTest, DemoCarOnItsBackdropAndAHeldLockShowsTheBackdropAtOnce)
{
    ASSERT_NE(CarRenderingMenu::s_pGarageObject, nullptr);
    // Before the car is loaded the movie shows the backdrop and the spinner.
    Frame();
    EXPECT_GT(CountLit(), 1000) << "the backdrop before the car";
    CarSetup car = CarRenderingMenu::EmptySetup();
    car.m_nCarIndex = 0;
    car.m_color.rgb[0][0] = 230; // red paint
    screen.SetUserCar(0, &car, "", "");
    ASSERT_NE(CarRenderingMenu::s_pRenderCars, nullptr);
    EXPECT_FALSE(CarRenderingMenu::DoesCarRequireLoading(0));
    EXPECT_LE(CarRenderingMenu::s_RenderCarsScale, 1.f);
    CarRenderingMenu::s_RenderCarsAlpha = 1.f;
    CarRenderingMenu::s_pRenderCars->SetCarAlphaLevel(1.f);
    CarRenderingMenu::s_gs_car_rotation_start = false; // a still camera
    CarRenderingMenu::SetStaticCamValues();

    // A fading preview clip draws nothing at all.
    const int draws = g_pLib3D->m_nDrawCalls;
    gameswf::render_state fading = State("HomeMenu.CarRail", 0.5f);
    ASSERT_NE(fading.m_character, nullptr);
    CarRenderingMenu::RenderCarRotate(fading, &screen);
    EXPECT_EQ(g_pLib3D->m_nDrawCalls, draws);

    // The car stands in front of the backdrop, drawn by the movie's frame.
    Frame();
    int changed = 0, red = 0;
    for (int y = kPreviewY; y < kPreviewY + kPreviewH; y += 4)
        for (int x = kPreviewX; x < kPreviewX + kPreviewW; x += 4)
        {
            const uint32_t p = Pixel(x, y);
            if (!Near(p, 0xC8C8C8C8u, 12) && !Near(p, 0xD3D3D3FFu, 12) && !Near(p, 0x000000FFu, 8))
                ++changed;
            if (Red(p))
                ++red;
        }
    EXPECT_GT(changed, 200) << "the car covers part of the preview";
    EXPECT_GT(red, 200) << "in its red paint";
    EXPECT_GT(CountLit(), 1000) << "on the backdrop";

    // The preview lock held (a load in progress): the backdrop, no car.
    {
        std::unique_ptr<WriteLocker> loading(CarRenderingMenu::s_RenderCarsLocks.TryGetWriteLocker());
        ASSERT_NE(loading, nullptr);
        Frame();
    }
    red = 0;
    for (int y = kPreviewY; y < kPreviewY + kPreviewH; y += 4)
        for (int x = kPreviewX; x < kPreviewX + kPreviewW; x += 4)
            if (Red(Pixel(x, y)))
                ++red;
    EXPECT_EQ(red, 0) << "no car";
    EXPECT_GT(CountLit(), 1000) << "the garage backdrop fills the preview";
    EXPECT_TRUE(Near(Pixel(20, 20), 0x000000FFu, 0)) << "nothing outside the preview";
}

TEST_F(PreviewRenderTest, PrizeCarStandsOnTheRewardBackdropAndAHeldLockNeverWaits)
{
    // The reward movie with its three screens, on the car screen.
    folders->WriteAsset("RewardsMenu.swf", tools::WriteScreenMovie(tools::DemoRewardScreensMovie()));
    MenuFX rewards;
    rewards.Load(folders->AssetPath("RewardsMenu.swf").c_str(), nullptr);
    ASSERT_NE(rewards.GetRoot(), nullptr);
    rewards.Update(0, false);
    game->m_pRewardFX = &rewards;
    FirstRewardScreen first("FirstEventsScreen");
    SecondRewardScreen prize("secondEventsScreen");
    TrackRewardScreen tracks("ThirdEventsScreen");
    MenuFXState* list[] = {&first, &prize, &tracks};
    rewards.RegisterStates(list, 3);
    rewards.PushMenu("secondEventsScreen");
    rewards.Update(200, true);
    ASSERT_NE(CarRenderingMenu::s_pGarageObject, nullptr);

    // "screen_award.RenderCar": 100..380 x 90..240 of the 480 x 320 stage.
    const int left = 100 * kW / 480, right = 380 * kW / 480, top = 90 * kH / 320, bottom = 240 * kH / 320;
    int red = 0, drawn = 0;
    auto count = [&](uint32_t panel) {
        red = drawn = 0;
        for (int y = top + 2; y < bottom - 2; y += 4)
            for (int x = left + 2; x < right - 2; x += 4)
            {
                red += Red(Pixel(x, y)) ? 1 : 0;
                drawn += Pixel(x, y) != panel ? 1 : 0;
            }
    };
    Frame(&rewards);
    const uint32_t panel = Pixel(5, kH - 5); // the screen's panel, below the clip
    count(panel);
    EXPECT_GT(drawn, 1000) << "the reward movie's backdrop before the car";
    EXPECT_EQ(red, 0);

    CarSetup car = CarRenderingMenu::EmptySetup();
    car.m_nCarIndex = 0;
    car.m_color.rgb[0][0] = 230; // red paint
    ASSERT_EQ(prize.SetCustomCar(0, &car, "", "", 0, true), 1);
    ASSERT_NE(CarRenderingMenu::s_pRenderCars, nullptr);
    CarRenderingMenu::s_RenderCarsAlpha = 1.f;
    CarRenderingMenu::s_pRenderCars->SetCarAlphaLevel(1.f);
    CarRenderingMenu::s_gs_car_rotation_start = false; // a still turntable

    // A clip the movie fades still shows the car.
    gameswf::render_state faded;
    faded.m_character = rewards.Find("secondEventsScreen.screen_award.RenderCar");
    ASSERT_NE(faded.m_character, nullptr);
    faded.m_cxform.m_[3][0] = 0.4f;
    const int draws = g_pLib3D->m_nDrawCalls;
    g_pLib3D->m_bLock2D = 1;
    SecondRewardScreen::RenderCarReward(faded, &prize);
    g_pLib3D->m_bLock2D = 0;
    EXPECT_GT(g_pLib3D->m_nDrawCalls, draws);

    Frame(&rewards);
    count(panel);
    EXPECT_GT(red, 200) << "the prize car in its red paint";
    EXPECT_GT(drawn, 1000);
    EXPECT_EQ(Pixel(783, 225), panel) << "nothing beside the clip";

    // The preview held by a load: the backdrop and the spinner, no car.
    {
        std::unique_ptr<WriteLocker> loading(CarRenderingMenu::s_RenderCarsLocks.TryGetWriteLocker());
        ASSERT_NE(loading, nullptr);
        Frame(&rewards);
    }
    count(panel);
    EXPECT_EQ(red, 0) << "no car while the preview is held";
    EXPECT_GT(drawn, 1000) << "the backdrop fills the clip";
}

} // namespace

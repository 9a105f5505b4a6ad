// The two-finger zoom of the car screens and the glyph preloading of a field.
#include "Menu/ViewCarMenu.h"
#include "Menu/MenuFX.h"
#include "Menu/PreloadGlyph.h"
#include "ScreenMovieFixture.h"

#include "Touchscreen/CTouchScreen.h"
#include "gameswf/FontTestSupport.h"
#include "gameswf/character.h"
#include "gameswf/glyph_texture_cache.h"
#include "gameswf/player_context.h"
#include "support/EglContext.h"
#include "support/RecordingHostBridge.h"

#include <gtest/gtest.h>

namespace
{

class ViewCarMenuTest : public menutest::ScreenMovieTest
{
protected:
    void SetUp() override
    {
        ScreenMovieTest::SetUp();
        CTouchScreen::Reset();
        tools::ScreenMovie m;
        m.Screen("CarSelectionMenu").Button("btnDragCar", 0, 40, 480, 240);
        m.root.FindChild("CarSelectionMenu")->Button("btnBack", 0, 0);
        movie.Load(WriteMovie(m).c_str(), nullptr);
        movie.Update(0, false);
        MenuFXState* screens[] = {&screen};
        movie.RegisterStates(screens, 1);
        movie.PushMenu("CarSelectionMenu");
        CarRenderingMenu::s_gs_car_camera_fov_factor = 0.975f;
    }
    void TearDown() override
    {
        CarRenderingMenu::s_gs_car_camera_fov_factor = 0.975f;
        CTouchScreen::Reset();
        ScreenMovieTest::TearDown();
    }
    // An event of a controller on a clip, with its touch in the table.
    void Send(int type, int controller, int x, int y, const char* clip = "btnDragCar")
    {
        if (MouseItem* t = CTouchScreen::GetActiveTouch(controller))
        {
            t->x = x;
            t->y = y;
        }
        else
            CTouchScreen::AddTouch(x, y, 100 + controller);
        RenderFX::Event e;
        e.character = movie.Find(clip);
        e.name = clip;
        e.type = type;
        e.controller = controller;
        screen.OnEvent(e);
    }
    float Fov() const { return CarRenderingMenu::s_gs_car_camera_fov_factor; }

    testsupport::RecordingHostBridge host;
    MenuFX movie;
    ViewCarMenu screen{"CarSelectionMenu"};
};

TEST_F(ViewCarMenuTest, FingersApartNarrowTheViewAndAPinchWidensIt)
{
    host.SetAnswer("NoOfTouch", 1);
    Send(RenderFX::PRESS, 0, 100, 100);
    host.SetAnswer("NoOfTouch", 2);
    Send(RenderFX::PRESS, 1, 200, 100);
    ASSERT_TRUE(screen.IsPinching());
    EXPECT_EQ(screen.GetDistance(), 100);

    Send(RenderFX::DRAG, 1, 300, 100); // 100 px apart more: -0.15
    EXPECT_NEAR(Fov(), 0.825f, 1e-5f);
    Send(RenderFX::DRAG, 0, 0, 100);
    EXPECT_FLOAT_EQ(Fov(), ViewCarMenu::kMinFovFactor);
    Send(RenderFX::DRAG, 1, 10, 100); // a pinch of 290 px: +0.435
    EXPECT_NEAR(Fov(), 1.185f, 1e-5f);
    Send(RenderFX::DRAG, 1, 610, 100); // 600 px apart at once: down to the least factor
    EXPECT_FLOAT_EQ(Fov(), ViewCarMenu::kMinFovFactor);
    Send(RenderFX::DRAG, 1, 0, 100); // a pinch of 610 px: up to the largest
    EXPECT_FLOAT_EQ(Fov(), ViewCarMenu::kMaxFovFactor);

    // Releasing either finger ends the zoom; drags then change nothing.
    Send(RenderFX::RELEASE, 1, 10, 100);
    EXPECT_FALSE(screen.IsPinching());
    Send(RenderFX::DRAG, 0, 300, 100);
    EXPECT_FLOAT_EQ(Fov(), ViewCarMenu::kMaxFovFactor);
}

TEST_F(ViewCarMenuTest, OnlyTwoFingersOnTheDragAreaZoom)
{
    host.SetAnswer("NoOfTouch", 2);
    Send(RenderFX::PRESS, 0, 100, 100); // two pointers down, no first touch: nothing
    Send(RenderFX::PRESS, 1, 200, 100);
    EXPECT_FALSE(screen.IsPinching());

    CTouchScreen::Reset();
    host.SetAnswer("NoOfTouch", 1);
    Send(RenderFX::PRESS, 0, 100, 100);
    host.SetAnswer("NoOfTouch", 2);
    Send(RenderFX::PRESS, 1, 200, 100, "btnBack"); // another clip
    EXPECT_FALSE(screen.IsPinching());
    Send(RenderFX::PRESS, 2, 200, 100); // controllers 0 and 1 only
    EXPECT_FALSE(screen.IsPinching());
    Send(RenderFX::FOCUS_OUT, 0, 100, 100);
    Send(RenderFX::PRESS, 1, 200, 100); // the first touch was forgotten
    EXPECT_FALSE(screen.IsPinching());
    EXPECT_FLOAT_EQ(Fov(), 0.975f);
}

TEST_F(ViewCarMenuTest, FieldGlyphsArePreloadedOncePerFilterAndPlain)
{
    testsupport::EglContext egl(64, 64);
    ASSERT_TRUE(egl.Ok());
    gameswf_test::FontFiles files;
    files.Map("Sans", gameswf_test::kDejaVuSans);
    tools::ScreenMovie m;
    tools::SwfFilterListWriter glow;
    glow.Glow({255, 255, 255, 255}, 2.f, 2.f, 1.f, 1);
    m.Screen("HUD").Text("txtLap", 0, 0, "12").filters = glow.Take();
    MenuFX hud;
    hud.Load(WriteMovie(m, "Hud.swf").c_str(), nullptr);
    hud.Update(0, false);
    gameswf::glyph_texture_cache* atlas = RenderFX::GetDefaultContext()->get_glyph_texture_cache();
    const size_t before = atlas->get_used_count();

    EXPECT_EQ(PreloadGlyph("345", hud.Find("txtLap"), &hud, 1.f), 6); // glowing run and plain run
    EXPECT_EQ(atlas->get_used_count(), before + 6);
    EXPECT_EQ(CacheCurrentChText("txtLap", &hud), 4);                 // its own "12"
    EXPECT_EQ(PreloadGlyph("345", hud.Find("txtLap"), &hud, 2.f), 6); // twice the size: new regions
    EXPECT_EQ(atlas->get_used_count(), before + 6 + 4 + 6);
    EXPECT_EQ(PreloadGlyph("345", hud.Find("HUD"), &hud, 1.f), 0); // not a text field
    EXPECT_EQ(CacheCurrentChText("missing", &hud), 0);
}

} // namespace

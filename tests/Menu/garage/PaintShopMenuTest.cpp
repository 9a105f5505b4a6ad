// The paint shop: colours into their zone, the hue field and saturation
// slider under the pointer, the sliding box, and what leaving writes.
#include "GarageFixture.h"

#include "Touchscreen/CTouchScreen.h"
#include "career/CarManager.h"
#include "game/Game.h"
#include "gameswf/character.h"
#include "gameswf/geometry.h"

#include <cstring>

namespace garagetest
{
namespace
{

// One owned car that allows custom paint, with a known primary colour. Tests open the screen
// through the garage, place a touch, send button events to the screen and compare the menu's
// colour or the profile's with the original.
class PaintShopTest : public GarageTest
{
protected:
    void SetUp() override
    {
        GarageTest::SetUp();
        // Class 0 and sort key 1; price, shares and parts keep the defaults of TestCar.
        car = AddTestCar(300, {0, 1});
        cars.m_cars[static_cast<size_t>(car)].m_desc[CarDesc::kPaintFlag] = 1;
        OwnCars({car}, 0);
        CarSetup& owned = profiles->GetAllCarSetup()[0];
        // Three different channels, so a swapped or rescaled one shows. The largest, 200, gives
        // the HSV value 200/255.
        owned.m_color.rgb[0][0] = 200;
        owned.m_color.rgb[0][1] = 100;
        owned.m_color.rgb[0][2] = 50;
        original = owned.m_color;
    }
    // The garage's car into the paint shop, as the garage's button does.
    void Open()
    {
        Push("GarageMenu");
        Push("PaintShopMenu");
    }
    static void Touch(int x, int y)
    {
        // Old touches are cleared first, which leaves this one as the only pointer the screen can
        // read.
        CTouchScreen::ClearEvents();
        CTouchScreen::AddTouch(x, y, 1);
    }
    // The pointer at fractions fx, fy of the clip's screen bounds; false without the clip.
    bool TouchIn(const char* path, float fx, float fy)
    {
        gameswf::character* clip = Clip(*paint, path);
        if (!clip)
            return false;
        gameswf::rect b;
        AbstractMenu::GetBounds(clip, &b);
        // Bounds are in twips, 20 to a pixel, while touches are in pixels. A clip from 2000 to
        // 6000 touched at fx 0.5 gives 4000 twips, so pixel 200. Fractions above 1 or below 0 land
        // outside the clip.
        Touch(static_cast<int>((b.m_x_min + fx * (b.m_x_max - b.m_x_min)) / 20.f),
              static_cast<int>((b.m_y_min + fy * (b.m_y_max - b.m_y_min)) / 20.f));
        return true;
    }
    void Steps(int n)
    {
        // The frame time is exactly one box step, so n updates are n steps of the slide.
        game->m_nFrameTime = PaintShopMenu::kBoxStepMs;
        for (int i = 0; i < n; ++i)
            paint->Update();
    }
    static bool Same(const OVERLAY_COLOR& a, const OVERLAY_COLOR& b)
    {
        // Compares the whole structure byte by byte, so a change in another zone counts as well.
        return std::memcmp(&a, &b, sizeof a) == 0;
    }

    int car = -1;
    OVERLAY_COLOR original{};
};

TEST_F(PaintShopTest, AColourGoesIntoItsZoneOnly)
{
    // Zones 0 to 2 exist. For zone 3 no z matches, so the inner loop expects the colour to stay
    // black, and the check at the end expects the refusal to be reported.
    for (int zone = 0; zone < 4; ++zone)
    {
        OVERLAY_COLOR colour{};
        paint->ChangeColor(zone, 0.f, 1.f, 1.f, &colour); // pure red
        for (int z = 0; z < 3; ++z)
        {
            const unsigned char* rgb = colour.rgb[z];
            const bool written = z == zone;
            EXPECT_EQ(rgb[0], written ? 255 : 0) << zone << " " << z;
            EXPECT_EQ(rgb[1] + rgb[2], 0) << zone << " " << z;
        }
    }
    EXPECT_TRUE(FailedCheck()); // zone 3
}

TEST_F(PaintShopTest, ThePointerGivesHueValueAndSaturation)
{
    Open();
    // A row holds the touch as fractions of the clip and the expected results; -1 means the row
    // does not check that one. Hue grows to the right (0.5 gives 180), value falls downwards, and
    // saturation runs backwards, 1 at the left end and 0 at the right.
    const struct
    {
        const char* clip;
        float fx, fy;
        float hue, value, saturation;
    } cases[] = {
        {"btnColorHS", 0.999f, 0.001f, 360.f, 1.f, -1.f}, // right edge, top edge
        {"btnColorHS", 0.001f, 0.999f, 0.f, 0.f, -1.f},
        {"btnColorHS", 0.5f, 0.5f, 180.f, 0.5f, -1.f},
        {"btnBrightnessSlider", 0.001f, 0.5f, -1.f, -1.f, 1.f},
        {"btnBrightnessSlider", 0.999f, 0.5f, -1.f, -1.f, 0.f},
    };
    for (const auto& k : cases)
    {
        // The touch has to be in place before the event is sent, because the press carries no
        // position of its own.
        ASSERT_TRUE(TouchIn(k.clip, k.fx, k.fy));
        Send(*paint, k.clip, RenderFX::PRESS);
        // The tolerances leave room for the touch being cut to whole pixels: 3 degrees of 360 for
        // the hue, 0.02 of 1 for the others.
        if (k.hue >= 0.f)
            EXPECT_NEAR(paint->GetHue(), k.hue, 3.f) << k.clip << " " << k.fx;
        if (k.value >= 0.f)
            EXPECT_NEAR(paint->GetValue(), k.value, 0.02f) << k.clip << " " << k.fy;
        if (k.saturation >= 0.f)
            EXPECT_NEAR(paint->GetSaturation(), k.saturation, 0.02f) << k.clip << " " << k.fx;
        EXPECT_EQ(AbstractMenu::m_nCrtColorSelection, CarRenderingMenu::kCustomColor);
    }
    // Taken after the last row, so the press outside the field has a known hue to leave alone; 1.5
    // is half a width past the right edge.
    const float hue = paint->GetHue();
    ASSERT_TRUE(TouchIn("btnColorHS", 1.5f, 0.5f)); // outside the field: nothing
    Send(*paint, "btnColorHS", RenderFX::PRESS);
    EXPECT_EQ(paint->GetHue(), hue);
}

TEST_F(PaintShopTest, RepeatedClicksKeepTheColour)
{
    Open();
    Touch(10, 10);
    // 200/255 is about 0.784.
    EXPECT_NEAR(paint->GetValue(), 200.f / 255.f, 0.01f); // the primary colour, rescaled once
    const float saturation = paint->GetSaturation();
    // Selecting the zone that is already selected reads its colour back. If that scaled the value
    // again, five clicks would darken it visibly.
    for (int i = 0; i < 5; ++i)
        Click(*paint, "btnPrimaryColor");
    EXPECT_EQ(paint->GetSaturation(), saturation);
    EXPECT_NEAR(paint->GetValue(), 200.f / 255.f, 0.01f);
    ASSERT_TRUE(TouchIn("btnColorHS", 0.3f, 0.3f));
    Click(*paint, "btnColorHS");
    // The colour after a single pick, kept as a copy because the clicks below go on writing to the
    // static.
    const OVERLAY_COLOR once = CarRenderingMenu::m_MenuCarColor;
    for (int i = 0; i < 5; ++i)
    {
        // Picks at the same touch, reselects the zone and confirms, five times over, so a loss in
        // any of the three steps would add up.
        Click(*paint, "btnColorHS");
        Click(*paint, "btnPrimaryColor");
        Send(*paint, "btnUse", RenderFX::RELEASE);
    }
    // The round trip through RGB bytes may move a byte by one; a colour that fades moves far.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(CarRenderingMenu::m_MenuCarColor.rgb[0][c], once.rgb[0][c], 2) << c;
    Click(*paint, "btnSecondaryColor");
    EXPECT_EQ(paint->GetZone(), PaintShopMenu::ZONE_SECONDARY);
}

TEST_F(PaintShopTest, TheBoxSlidesOnATapAndFinishesADrag)
{
    Open();
    EXPECT_TRUE(Visible(*paint, "CustomColorBox"));
    Touch(100, 100);
    Send(*paint, "btnDragPaintshop", RenderFX::PRESS);
    // Press and release with no drag between them count as a tap, which sends the box to its other
    // end.
    Send(*paint, "btnDragPaintshop", RenderFX::RELEASE); // a tap
    Steps(1);
    // The slide is gradual: one step after the tap the box is at 96, and 23 more bring position,
    // target and clip frame to 0.
    EXPECT_EQ(paint->GetBoxPosition(), 96);
    Steps(23);
    EXPECT_EQ(paint->GetBoxPosition(), 0);
    EXPECT_EQ(paint->GetBoxTarget(), 0);
    EXPECT_EQ(Frame(*paint, "CustomColorBox"), 0);
    Steps(5); // at rest: nothing moves
    EXPECT_EQ(paint->GetBoxPosition(), 0);

    // A drag of half the box's width, let go outside: the slide ends at the other end.
    gameswf::character* box = Clip(*paint, "CustomColorBox");
    ASSERT_NE(box, nullptr);
    // Position is a percentage of the box's width, so half that width in pixels is a move of 50.
    // The division and the cast may cost a pixel, hence the tolerance of 1 below.
    const int half = static_cast<int>(AbstractMenu::ClipWidthPixels(box) / 2);
    Send(*paint, "btnDragPaintshop", RenderFX::PRESS);
    Touch(100 + half, 100);
    Send(*paint, "btnDragPaintshop", RenderFX::DRAG);
    EXPECT_NEAR(paint->GetBoxPosition(), 50, 1);
    // Losing the pointer ends the drag just as a release would; without this the box would stay
    // stuck at 50.
    Send(*paint, "btnDragPaintshop", RenderFX::FOCUS_OUT);
    Steps(20);
    EXPECT_EQ(paint->GetBoxPosition(), 100);
    EXPECT_EQ(paint->GetBoxTarget(), 100);
}

TEST_F(PaintShopTest, WithoutCustomPaintTheBoxIsHidden)
{
    // The flag is cleared before the screen opens, since the check is on what opening shows.
    cars.m_cars[static_cast<size_t>(car)].m_desc[CarDesc::kPaintFlag] = 0;
    Open();
    EXPECT_FALSE(Visible(*paint, "CustomColorBox"));
}

TEST_F(PaintShopTest, OnlyUseWritesTheColourAndItSurvivesARestart)
{
    Open();
    Touch(10, 10);
    ASSERT_TRUE(TouchIn("btnColorHS", 0.6f, 0.2f));
    Send(*paint, "btnColorHS", RenderFX::PRESS);
    // If the pick had not changed the colour, the comparisons after Pop would pass without proving
    // anything.
    ASSERT_FALSE(Same(CarRenderingMenu::m_MenuCarColor, original));
    Pop(); // without "btnUse": the old colour returns
    EXPECT_TRUE(Same(CarRenderingMenu::m_MenuCarColor, original));
    EXPECT_TRUE(Same(profiles->GetAllCarSetup()[0].m_color, original));

    Push("PaintShopMenu");
    ASSERT_TRUE(TouchIn("btnColorHS", 0.6f, 0.2f));
    Send(*paint, "btnColorHS", RenderFX::PRESS);
    // Copied before leaving, so the profile and the reloaded save are compared with what was on
    // screen when "btnUse" was released.
    const OVERLAY_COLOR painted = CarRenderingMenu::m_MenuCarColor;
    Send(*paint, "btnUse", RenderFX::RELEASE);
    Pop();
    EXPECT_TRUE(Same(profiles->GetAllCarSetup()[0].m_color, painted));
    // A second manager reads the files, so this proves the colour reached the disk and not just
    // the profile in memory.
    std::unique_ptr<ProfileManager> restarted = Restarted();
    ASSERT_EQ(restarted->GetNumberOfCars(), 1);
    EXPECT_TRUE(Same(restarted->GetAllCarSetup()[0].m_color, painted));
    EXPECT_EQ(restarted->GetAllCarSetup()[0].m_nColorIndex, CarRenderingMenu::kCustomColor);

    // A car that is no longer the profile's: nothing is written.
    Push("PaintShopMenu");
    // The set-up being painted gets an id that the profile's car does not have, so the write on
    // leaving finds no owner and logs that instead.
    CarRenderingMenu::s_car_setup[PaintShopMenu::kInspectSlot].GetSetup()->m_nUniqueId = 7;
    Send(*paint, "btnUse", RenderFX::RELEASE);
    Pop();
    EXPECT_TRUE(log->Contains(nullptr, "nothing is written"));
    EXPECT_TRUE(Same(profiles->GetAllCarSetup()[0].m_color, painted));
}

} // namespace
} // namespace garagetest

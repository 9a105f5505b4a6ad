// The brand pages: page counts, the drag across pages, the hold after the
// strip stops, the logo buttons' brand positions and names.
#include "CarChoiceFixture.h"

#include "game/Game.h"
#include "gameswf/character.h"
#include "gameswf/gameswf.h"

namespace quickracetest
{
namespace
{

// Buttons 1 to 6 show the page before, 7 to 12 the current page and 13 to 18 the page after, so
// button n stands for brand position page * 6 + n - 7, counted from 0. The strip rests at position
// 99, and one width of the drag background is worth 100 positions.
class BrandPagesTest : public CarChoiceTest
{
protected:
    // Brands 10, 11, ... with one car each.
    void AddBrands(int n)
    {
        // brandCount runs on between calls, so a second call adds new ids and brands instead of
        // repeating the first ones.
        for (int b = 0; b < n; ++b, ++brandCount)
            AddBrandCar(200 + brandCount, 0, 10 + brandCount);
    }
    int brandCount = 0;
    void Open(int page)
    {
        Push("BrandSelectionMenu");
        // -1 goes one page forward, as a drag to the left does.
        for (int p = 0; p < page; ++p)
            brands->UpdatePage(-1);
        ASSERT_EQ(brands->GetPage(), page);
    }
    float DragWidth() { return AbstractMenu::ClipWidthPixels(Clip(*brands, "AllBrands.btnDragBg")); }
    void DragTo(int x)
    {
        Pointer(x);
        Send(*brands, "AllBrands.btnDragBg", RenderFX::DRAG);
        brands->Update();
    }
    // Whether RenderBrand leaves button n shown.
    bool LogoShown(int n)
    {
        const std::string path = "AllBrands.btnBrand" + std::to_string(n);
        // The callback is run by hand with the BrandRender clip as the character being drawn; its
        // verdict is read from the visibility of the button around that clip.
        gameswf::render_state state;
        state.m_character = Clip(*brands, (path + ".BrandRender").c_str());
        BrandSelectionMenu::RenderBrand(state, brands.get());
        return Visible(*brands, path.c_str());
    }
};

TEST_F(BrandPagesTest, PageCountsAndTheLastPageOfThirteenBrands)
{
    const struct
    {
        int brands;
        int pages;
    } cases[] = {{0, 1}, {6, 1}, {7, 2}, {13, 3}};
    int added = 0;
    for (const auto& c : cases)
    {
        // The brands pile up over the cases: 6, then 1 more, then 6 more.
        AddBrands(c.brands - added);
        added = c.brands;
        brands->GotFocus();
        EXPECT_EQ(brands->GetMaxPages(), c.pages) << c.brands;
        // Three steps are more than even three pages need, so the page has to stop at the last one
        // and, on the way back, at 0.
        brands->UpdatePage(-1);
        brands->UpdatePage(-1);
        brands->UpdatePage(-1);
        EXPECT_EQ(brands->GetPage(), c.pages - 1) << c.brands;
        brands->UpdatePage(+1);
        brands->UpdatePage(+1);
        brands->UpdatePage(+1);
        EXPECT_EQ(brands->GetPage(), 0) << c.brands;
    }
    Open(2);
    EXPECT_TRUE(LogoShown(7)); // brand position 12, the thirteenth
    for (int n = 8; n <= 12; ++n)
        EXPECT_FALSE(LogoShown(n)) << n;
    EXPECT_TRUE(LogoShown(1)); // the previous page's first logo
}

TEST_F(BrandPagesTest, NoBrandsGiveOneEmptyPageWithoutArrows)
{
    Open(0);
    brands->UpdatePage(-1);
    brands->Update();
    EXPECT_EQ(brands->GetPage(), 0);
    EXPECT_FALSE(Visible(*brands, "BrandArrows.btnLeftArrow"));
    EXPECT_FALSE(Visible(*brands, "BrandArrows.btnRightArrow"));
    // Button 7 on page 0 is position 0, which is already past the end of an empty list.
    EXPECT_FALSE(LogoShown(7));
    EXPECT_EQ(AbstractMenu::m_nCrtBrandID, -1);
}

TEST_F(BrandPagesTest, ADragLongerThanAPageGoesOnFromThePreviousPage)
{
    AddBrands(13);
    Open(2);
    const float width = DragWidth();
    ASSERT_GT(width, 0.f);
    Send(*brands, "AllBrands.btnDragBg", RenderFX::PRESS);
    DragTo(100);
    EXPECT_EQ(brands->GetDragState(), BrandSelectionMenu::DRAG_MOVING);
    DragTo(100 + static_cast<int>(width * 0.5f)); // half a page: 99 + 50
    EXPECT_NEAR(brands->GetPosition(), 149, 1);
    const int far = 100 + static_cast<int>(width * 1.2f);
    // 99 + 120 would be 219. The surplus is dropped and the pointer's place becomes the new
    // starting point, so 0.2 of a width more gives 101 + 20 = 121.
    DragTo(far); // past 200: the previous page, the drag goes on from 101
    EXPECT_EQ(brands->GetPage(), 1);
    EXPECT_EQ(brands->GetPosition(), 101);
    DragTo(far + static_cast<int>(width * 0.2f));
    EXPECT_NEAR(brands->GetPosition(), 121, 1);
    EXPECT_EQ(brands->GetPage(), 1);
    EXPECT_EQ(Frame(*brands, "AllBrands"), brands->GetPosition());
}

TEST_F(BrandPagesTest, ADragToTheLeftRunsOnToTheNextPageAndHoldsSixteenFrames)
{
    AddBrands(13);
    Open(0);
    game->m_nFrameTime = 34; // one 2-frame step a frame
    Send(*brands, "AllBrands.btnDragBg", RenderFX::PRESS);
    DragTo(300);
    // 0.3 of a width to the left is 99 - 30 = 69, which leaves about 34 frames of 2 positions
    // before the next page is reached.
    DragTo(300 - static_cast<int>(DragWidth() * 0.3f));
    const int dragged = brands->GetPosition();
    EXPECT_LT(dragged, 99);
    Lift();
    Send(*brands, "AllBrands.btnDragBg", RenderFX::RELEASE);
    brands->Update();
    EXPECT_EQ(brands->GetDirection(), -1);
    int frames = 0;
    // The limit of 100 ends the loop when the strip does not stop, so the checks below fail
    // instead of the test hanging.
    while (brands->GetDirection() != 0 && frames < 100)
    {
        brands->Update();
        ++frames;
    }
    EXPECT_EQ(brands->GetPage(), 1);
    EXPECT_EQ(brands->GetPosition(), 99);
    EXPECT_NEAR(frames, dragged / 2, 2);
    // Held: the strip stopped on the last frame; 15 more frames stay locked.
    int locked = 1;
    while (brands->IsLocked() && locked < 100)
    {
        EXPECT_FALSE(Visible(*brands, "BrandArrows.btnLeftArrow"));
        brands->Update();
        ++locked;
    }
    EXPECT_EQ(locked, BrandSelectionMenu::kHoldFrames);
    // Page 1 of three has a neighbour on both sides, so both arrows return once the hold is over.
    EXPECT_TRUE(Visible(*brands, "BrandArrows.btnLeftArrow"));
    EXPECT_TRUE(Visible(*brands, "BrandArrows.btnRightArrow"));
}

// Without a width there is no scale from pixels to strip positions, so a drag of 300 pixels must
// leave both the rest position and the page as they are.
TEST_F(BrandPagesTest, AWidthlessDragBackgroundMovesNothing)
{
    AddBrands(13);
    Open(1);
    gameswf::character* drag = Clip(*brands, "AllBrands.btnDragBg");
    ASSERT_NE(drag, nullptr);
    gameswf::matrix flat = drag->get_matrix();
    flat.m_[0][0] = 0.f; // no width in its parent
    drag->set_matrix(flat);
    Send(*brands, "AllBrands.btnDragBg", RenderFX::PRESS);
    DragTo(100);
    DragTo(400);
    EXPECT_EQ(brands->GetPosition(), 99);
    EXPECT_EQ(brands->GetPage(), 1);
}

TEST_F(BrandPagesTest, ALogoChoosesItsBrandAndOnePastTheListIsRefused)
{
    AddBrands(13);
    Open(1);
    // On page 1 button 9 is position 6 + 9 - 7 = 8; brand ids start at 10, which makes it 18.
    Send(*brands, "AllBrands.btnBrand9", RenderFX::RELEASE);
    EXPECT_EQ(brands->BrandPosition(9), 8);
    EXPECT_EQ(AbstractMenu::m_nCrtBrandID, 18);
    EXPECT_FALSE(FailedCheck());

    brands->GotFocus(); // the choice is cleared on every visit
    EXPECT_EQ(AbstractMenu::m_nCrtBrandID, -1);
    // GotFocus cleared the brand but kept page 1, so one step leads to the last page.
    brands->UpdatePage(-1);
    Send(*brands, "AllBrands.btnBrand9", RenderFX::RELEASE); // position 14 of 13
    EXPECT_EQ(AbstractMenu::m_nCrtBrandID, -1);
    EXPECT_TRUE(FailedCheck());
    // Position 12 + 7 - 7 = 12 is the last of the thirteen, brand 22. A refused logo does not
    // block the next choice.
    Send(*brands, "AllBrands.btnBrand7", RenderFX::RELEASE);
    EXPECT_EQ(AbstractMenu::m_nCrtBrandID, 22);
}

// 0 means the name is no logo button. A number out of range, a leading zero, a trailing letter and
// a null name all end there.
TEST(BrandButtonNames, OnlyTheDigitsOneToEighteenAfterThePrefixNameALogo)
{
    const struct
    {
        const char* name;
        int button;
    } cases[] = {
        {"btnBrand1", 1},     {"btnBrand9", 9},     {"btnBrand18", 18},   {"btnBrand19", 0},
        {"btnBrand0", 0},     {"btnBrand", 0},      {"btnBrandMain", 0},  {"btnBrandMain2", 0},
        {"btnBrand1x", 0},    {"btnBrand007", 0},   {"BrandRender", 0},   {nullptr, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BrandSelectionMenu::ButtonFromName(c.name), c.button) << (c.name ? c.name : "null");
}

} // namespace
} // namespace quickracetest

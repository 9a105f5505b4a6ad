/*
 * Makes an interface sprite whose frames can be told apart by colour alone, and a fixture that
 * loads it with four fonts. HudSprite and HudAtlas lay out the same grid of eight columns, so a
 * change to one must be made in the other. SetUp writes the files first, because the controller
 * then loads them.
 */
#include "PromotionWidgets.h"

#include "promotion/src/widgets/UIButton.h"

#include <algorithm>

namespace promotiontest
{
namespace
{
constexpr int kHudColumns = 8;
} // namespace

Rgba HudFrameColor(int frame)
{
    // Green rises and blue falls by 4 a frame, so the 46 colours all differ: frame 0 gives 60 and
    // 240, frame 45 gives 240 and 60.
    return {200, static_cast<uint8_t>(60 + 4 * frame), static_cast<uint8_t>(240 - 4 * frame), 255};
}

tools::PromotionSprite HudSprite()
{
    std::vector<tools::PromotionSpriteModule> modules;
    for (int f = 0; f < kHudFrames; ++f)
        modules.push_back({0, static_cast<int16_t>(f % kHudColumns * kHudCell),
                           static_cast<int16_t>(f / kHudColumns * kHudCell), kHudCell, kHudCell});
    tools::PromotionSprite sprite = tools::FramePerModuleSprite(modules);
    sprite.animFrames = {{0, 1, 0, 0, 0}};
    sprite.animations = {{1, 0}};
    return sprite;
}

tools::PngImage HudAtlas()
{
    tools::PngImage png;
    png.colorType = 6;
    png.width = kHudColumns * kHudCell;
    // Rounds up to whole rows: (46 + 7) / 8 is 6, so 72 pixels. The last two cells stay zero,
    // hence transparent.
    png.height = (kHudFrames + kHudColumns - 1) / kHudColumns * kHudCell;
    png.samples.assign(static_cast<size_t>(png.width) * static_cast<size_t>(png.height) * 4, 0);
    for (int f = 0; f < kHudFrames; ++f)
    {
        const Rgba c = HudFrameColor(f);
        for (int y = 0; y < kHudCell; ++y)
            for (int x = 0; x < kHudCell; ++x)
            {
                // Frame 9 sits in row 1, column 1, so its first pixel is at (12 * 96 + 12) * 4 =
                // 4656.
                const size_t at = (static_cast<size_t>(f / kHudColumns * kHudCell + y) * png.width +
                                   f % kHudColumns * kHudCell + x) *
                                  4;
                std::copy(c.begin(), c.end(), png.samples.begin() + static_cast<std::ptrdiff_t>(at));
            }
    }
    return png;
}

void WidgetFixture::SetUp()
{
    SpriteFixture::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, so it has to be checked for
    // here.
    if (HasFatalFailure())
        return;
    const tools::PngImage atlas = HudAtlas();
    Write("xpr_hud", HudSprite(), &atlas);
    ASSERT_TRUE(tools::WritePromotionFonts(DataDir(), tools::FontScript::Latin, tools::kLatinFontGlyphs));
    ASSERT_TRUE(m_xpr->LoadHudSprite());
    for (int font :
         {xpr::cXPR::kFontHud, xpr::cXPR::kFontTitle, xpr::cXPR::kFontInfo, xpr::cXPR::kFontSubTitle})
        ASSERT_TRUE(m_xpr->LoadFont(font));
}

void WidgetFixture::TearDown()
{
    // These flags are globals that outlive the fixture, so they are cleared for the next test.
    xpr::openBuyLink = false;
    xpr::openVideoLink = false;
    SpriteFixture::TearDown();
}

Rgba WidgetFixture::GlyphColor(tools::FontFace face, int glyph)
{
    const std::array<uint8_t, 3> c = tools::FontGlyphColor(face, tools::FontScript::Latin, glyph);
    return {c[0], c[1], c[2], 255};
}

} // namespace promotiontest

// Helpers of the promotion font and widget tests: the fixture fonts of the
// font writer and an interface sprite "xpr_hud" of 46 one-module frames of
// 12 x 12 units, each in its own colour, loaded into the controller on the
// headless context.
#pragma once

#include "PromotionSprites.h"

#include "promotion/src/fonts/ASpriteFont.h"

#include "PromotionFontWriter.h"

#include <array>
#include <memory>
#include <string>

namespace promotiontest
{

constexpr int kHudFrames = 46;
constexpr int kHudCell = 12;

// The colour of frame f of the fixture "xpr_hud".
Rgba HudFrameColor(int frame);
// The fixture "xpr_hud": frame f is module f (12 x 12, its colour), animation 0 of frame 0.
tools::PromotionSprite HudSprite();
tools::PngImage HudAtlas();

// Drawing tests with the controller's interface sprite and its four Latin
// fonts (the language is left unset: the Latin table).
class WidgetFixture : public SpriteFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    xpr::ASpriteFont& Hud() const { return *m_xpr->m_fontHud; }
    // The glyph colour (lower half) of glyph g of a Latin font.
    static Rgba GlyphColor(tools::FontFace face, int glyph);
};

} // namespace promotiontest

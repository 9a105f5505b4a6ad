// Drawing texts with a sprite font on the headless context: the anchors, a
// colour for every glyph and white afterwards, the clipping band, Japanese
// drawn higher, and the '?' glyph read back for a character without one.
#include "PromotionWidgets.h"

#include "promotion/src/fonts/XPRGlyphTables.h"

#include <gtest/gtest.h>

using promotiontest::NewText;
using promotiontest::Rgba;
using promotiontest::SameRgb;
using promotiontest::WidgetFixture;
using xpr::ASpriteFont;
using xpr::fixed;

namespace
{

class FontDraw : public WidgetFixture
{
protected:
    // The range is counted in characters and ends before "last". The default of 1000 is past the
    // end of every text used here, so the whole text is drawn.
    void Draw(const std::u16string& text, int x, int y, int anchor, int first = 0, int last = 1000)
    {
        // The text from NewText is a temporary that lives until the call ends, which is long
        // enough for the pointer.
        Hud().DrawStringSub(NewText(text).get(), x, y, 0, anchor, first, last, fixed(1), fixed(1));
    }
};

TEST_F(FontDraw, AnchorsPlaceEveryLine)
{
    struct Case
    {
        int anchor;
        int x0, y0; // the first glyph of "abcd" (32 x 10) for (100, 200)
        int x1;     // the first glyph of "ab" on the next line
    };
    for (const Case c :
         {Case{0, 100, 200, 100}, Case{ASpriteFont::kAnchorHCenter, 84, 200, 92},
          Case{ASpriteFont::kAnchorRight, 68, 200, 84}, Case{ASpriteFont::kAnchorVCenter, 100, 195, 100},
          Case{ASpriteFont::kAnchorBottom, 100, 190, 100},
          Case{ASpriteFont::kAnchorRight | ASpriteFont::kAnchorBottom, 68, 190, 84}})
    {
        SCOPED_TRACE(::testing::Message() << "anchor " << c.anchor);
        Draw(u"abcd\nab", 100, 200, c.anchor);
        const std::vector<promotiontest::HeldQuad> quads = Held();
        // Four glyphs and two; the line break gives no quad.
        ASSERT_EQ(quads.size(), 6u);
        EXPECT_EQ(quads[0].x0, c.x0);
        EXPECT_EQ(quads[0].y0, c.y0);
        EXPECT_EQ(quads[3].x0, c.x0 + 24);
        EXPECT_EQ(quads[4].x0, c.x1);
        EXPECT_EQ(quads[4].y0, c.y0 + 10) << "a line lower";
        // Empties the batch, otherwise the next case would find these six quads in front of its
        // own.
        Drop();
    }
    // A range: characters 1 and 2 only.
    Draw(u"abcd", 100, 200, 0, 1, 3);
    ASSERT_EQ(Held().size(), 2u);
    // The skipped first character leaves no gap: the range starts at the given x.
    EXPECT_EQ(Held()[0].x0, 100);
}

TEST_F(FontDraw, EveryGlyphTakesTheColourWhichIsWhiteAfterwards)
{
    // Half of 255 is 127.5, which is cut down to 0x7F in the quads.
    Hud().setColor(1.f, 0.5f, 0.f);
    Draw(u"a b", 10, 10, 0);
    const std::vector<promotiontest::HeldQuad> quads = Held();
    ASSERT_EQ(quads.size(), 2u) << "the space draws nothing";
    EXPECT_EQ(quads[0].color, 0xFF7F00u);
    EXPECT_EQ(quads[1].color, 0xFF7F00u);
    EXPECT_EQ(quads[1].x0, 26) << "the space advances";
    // Drawing resets the colour, so it holds for one text only and must be set again before the
    // next.
    EXPECT_EQ(Hud().m_red, 1.f);
    EXPECT_EQ(Hud().m_green, 1.f);
    EXPECT_EQ(Hud().m_blue, 1.f);
    Drop();
    Draw(u"a", 10, 10, 0);
    EXPECT_EQ(Held()[0].color, 0xFFFFFFu);
}

// The band runs from y 200 to 220. The line at 200 lies on its edge and is dropped, like the one
// at 220. The line at 210 stays although it reaches down to 220, so the top of a line decides.
TEST_F(FontDraw, ClippingKeepsTheLinesStrictlyInsideTheBand)
{
    const xpr::CGRect band{0.f, 200.f, 320.f, 20.f};
    Hud().setClipRect(&band);
    Draw(u"a\nb\nc\nd", 10, 190, 0); // lines at y 190, 200, 210, 220
    Hud().setClipRect(nullptr);
    const std::vector<promotiontest::HeldQuad> quads = Held();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].y0, 210);
}

TEST_F(FontDraw, JapaneseIsDrawnFiveUnitsHigher)
{
    Hud().DrawString(NewText(u"ab").get(), 50, 100, 0, 0);
    ASSERT_EQ(Held().size(), 2u);
    EXPECT_EQ(Held()[0].y0, 100);
    Drop();
    SetIdentity("JP");
    // The same letters as before, so the shift from 100 to 95 comes from the language and not from
    // the characters.
    Hud().DrawString(NewText(u"ab").get(), 50, 100, 0, 0);
    ASSERT_EQ(Held().size(), 2u);
    EXPECT_EQ(Held()[0].y0, 95);
    ClearIdentity();
}

TEST_F(FontDraw, GlyphsReadBackAsTheirOwnAndUnknownOnesAsTheQuestionMark)
{
    // 'A' (glyph 33), a snowman (no glyph: '?', 31) and é (128), 8 units apart.
    Hud().DrawString(NewText(u"A\u2603\u00e9").get(), 100, 200, 0, 0);
    Graphics().Flush();
    for (int i = 0; i < 3; ++i)
    {
        // For 'A' and '?' the glyph is the character code less 32: 65 - 32 = 33 and 63 - 32 = 31.
        const int glyph = i == 0 ? 33 : i == 1 ? 31 : 128;
        SCOPED_TRACE(glyph);
        // The middle of a pixel column near the centre of each 8-unit cell.
        const float x = 100.f + 8.f * i + 3.5f;
        // The upper sample is white in all three glyphs and only shows that something was drawn.
        // The lower one has a colour that depends on the glyph, and so tells which one it is.
        EXPECT_TRUE(SameRgb(PixelAtLogical(x, 202.5f), {255, 255, 255}));
        EXPECT_TRUE(SameRgb(PixelAtLogical(x, 207.5f), GlyphColor(tools::FontFace::Hud, glyph)));
    }
    EXPECT_TRUE(SameRgb(PixelAtLogical(107.5f, 207.5f), {0, 0, 0})) << "the transparent last column";
}

TEST_F(FontDraw, ARefusedFontDrawsNothing)
{
    tools::PromotionSprite sprite = tools::PromotionFontSprite(tools::FontFace::Hud, 20);
    const tools::PngImage atlas =
        tools::PromotionFontAtlas(tools::FontFace::Hud, tools::FontScript::Latin, 20);
    Write("short", sprite, &atlas);
    ASpriteFont font;
    // The font is given a working target, so the empty batch at the end comes from the refusal and
    // not from having nowhere to draw.
    font.setGraphics(&Graphics());
    EXPECT_EQ(font.loadFont("short", DataDir().c_str()), ASpriteFont::kNotAFont);
    font.DrawString(NewText(u"ABC").get(), 10, 10, 0, 0);
    EXPECT_EQ(Graphics().QuadCount(), 0);
}

} // namespace

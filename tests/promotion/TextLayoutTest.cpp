// Measuring, cutting and wrapping texts with a sprite font: the HUD fixture
// font, whose glyphs and space are 8 x 10 units.
#include "PromotionFixture.h"

#include "PromotionFontWriter.h"
#include "promotion/src/fonts/ASpriteFont.h"
#include "promotion/src/fonts/XPRGlyphTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using promotiontest::NewText;
using promotiontest::PromotionFixture;
using promotiontest::Text;
using xpr::ASpriteFont;
using xpr::CGRect;
using xpr::fixed;

namespace
{

// The height stays at 20 because the cases in this file vary only the width.
CGRect Width(float width)
{
    return CGRect{0.f, 0.f, width, 20.f};
}

// Each test gets its own font object. SetUp loads the Latin HUD font, and a test that needs
// Japanese line breaking swaps it by calling Japanese() first.
class TextLayout : public PromotionFixture
{
protected:
    void SetUp() override
    {
        PromotionFixture::SetUp();
        Load(tools::FontScript::Latin, tools::kLatinFontGlyphs);
    }
    // The font is first written into the test's data folder and then read back by name from there,
    // so the loader works on a real file.
    void Load(tools::FontScript script, int glyphs)
    {
        ASSERT_TRUE(tools::WritePromotionFont(DataDir(), tools::FontFace::Hud, script, glyphs, false));
        m_font = std::make_unique<ASpriteFont>();
        ASSERT_EQ(m_font->loadFont(tools::PromotionFontName(tools::FontFace::Hud, script).c_str(),
                                   DataDir().c_str()),
                  ASpriteFont::kLoaded);
    }
    // Switches both the language identity and the font. The identity matters by itself too:
    // SizesAndHeights gets another line height from it with the Latin font still loaded.
    void Japanese()
    {
        SetIdentity("JP");
        Load(tools::FontScript::Japanese, xpr::kJapaneseGlyphCount);
    }
    // The text after AlignText for the width (the text AlignText hands back).
    std::u16string Aligned(const std::u16string& text, float width) const
    {
        // The buffer is released before the call because AlignText may hand back the very same
        // pointer, and two owners would then free it twice.
        std::unique_ptr<uint16_t[]> owned = NewText(text);
        std::unique_ptr<uint16_t[]> result(m_font->AlignText(owned.release(), Width(width)));
        return Text(result.get());
    }
    std::unique_ptr<ASpriteFont> m_font;
};

struct Wrap
{
    const char* what;
    std::u16string text;
    float width;
    std::u16string wrapped;
};

TEST_F(TextLayout, WordsWrapAtSpacesInPlace)
{
    // Traced for "aa bb cc dd" in 48 units: "aa bb" is 5 x 8 = 40 wide and "aa bb cc" is 64, so
    // the second space becomes the line feed. Replacing a space by a line feed keeps the length,
    // which is why wrapping can work inside the given buffer.
    for (const Wrap& c : {
             Wrap{"a word wider than the line ends it at its space", u"abcdefghij klm", 40,
                  u"abcdefghij\nklm"},
             Wrap{"the last space that fits breaks", u"aa bb cc dd", 48, u"aa bb\ncc dd"},
             Wrap{"before a line feed of the text", u"aaaa bbbb\ncc", 64, u"aaaa\nbbbb\ncc"},
             Wrap{"a long last word keeps the line feed alone", u"aa bbbbbbbbbb\ncc", 64,
                  u"aa bbbbbbbbbb\ncc"},
             Wrap{"the last line", u"aaaa bbbb", 64, u"aaaa\nbbbb"},
             Wrap{"a text that fits", u"aa bb", 100, u"aa bb"},
             Wrap{"one word", u"abcdefghijkl", 40, u"abcdefghijkl"},
             Wrap{"empty", u"", 40, u""},
         })
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<uint16_t[]> text = NewText(c.text);
        uint16_t* same = text.get();
        EXPECT_EQ(m_font->AlignText(same, Width(c.width)), same) << "in place";
        EXPECT_EQ(Text(same), c.wrapped);
    }
}

TEST_F(TextLayout, JapaneseWrapsBetweenCharactersIntoANewText)
{
    Japanese();
    // Lines up to 42 - 10 units: four glyphs of 8.
    for (const Wrap& c : {
             // The full stop case: four glyphs fit, the fifth character may not start a line, so
             // the break moves back one and え goes down with it. With two trade marks it moves
             // back two. Line feeds are inserted here, not swapped for spaces, so the text grows.
             // At width 12 only 2 units remain, yet each line still takes one glyph.
             Wrap{"between ideographs", u"あいうえおかきくけこ", 42, u"あいうえ\nおかきく\nけこ"},
             Wrap{"never before an ideographic full stop", u"あいうえ。か", 42, u"あいう\nえ。か"},
             Wrap{"never before an ideographic comma", u"あいうえ、か", 42, u"あいう\nえ、か"},
             Wrap{"after a space", u"ab cdefgh", 42, u"ab \ncdef\ngh"},
             Wrap{"a Latin run has no break point and is cut", u"abcdefghijkl", 42, u"abcd\nefgh\nijkl"},
             Wrap{"a trade mark does not start a line", u"あいう\u2122\u2122", 42, u"あい\nう\u2122\u2122"},
             Wrap{"the text's own line feeds", u"あい\nうえおかき", 42, u"あい\nうえおか\nき"},
             Wrap{"a rectangle narrower than a glyph", u"あいう", 12, u"あ\nい\nう"},
         })
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Aligned(c.text, c.width), c.wrapped);
    }

    // Three glyphs take 24 of the 32 units. The pointer comes back unchanged, so fits is still the
    // owner.
    std::unique_ptr<uint16_t[]> fits = NewText(u"あいう");
    uint16_t* same = fits.get();
    EXPECT_EQ(m_font->AlignText(same, Width(42)), same) << "no line feed needed: the same text";
    EXPECT_EQ(Text(same), u"あいう");
}

TEST_F(TextLayout, TruncationEndsInThreeFullStops)
{
    struct Case
    {
        const char* what;
        std::u16string text;
        float width;
        std::u16string cut;
    };
    // In 84 units ten glyphs (80) fit, and the last three of them give way to the full stops:
    // seven letters and "...". At width 30 the fourth glyph already reaches 32, too early for a
    // cut, and the text stays whole.
    for (const Case& c : {
             Case{"cut at 10 of 20", u"abcdefghijklmnopqrst", 84, u"abcdefg..."},
             Case{"the width reached before the fifth character", u"abcdefghijklmnopqrst", 30,
                  u"abcdefghijklmnopqrst"},
             Case{"a text that fits", u"abcdefghij", 200, u"abcdefghij"},
             Case{"shorter than five characters", u"abc", 8, u"abc"},
             Case{"empty", u"", 8, u""},
             Case{"the widest of its lines", u"abc\nabcdefghijkl", 60, u"abc\nabcd..."},
         })
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<uint16_t[]> text = NewText(c.text);
        m_font->TrunkText(text.get(), Width(c.width));
        EXPECT_EQ(Text(text.get()), c.cut);
    }
    m_font->TrunkText(nullptr, Width(8)); // none: nothing to cut
}

TEST_F(TextLayout, SizesAndHeights)
{
    // Starting from -1 shows that the zeros below are really written, also for a null text.
    int width = -1;
    int height = -1;
    m_font->GetStringSize(NewText(u"").get(), width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    m_font->GetStringSize(nullptr, width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);

    const std::unique_ptr<uint16_t[]> text = NewText(u"ab\r\ncde f");
    m_font->GetStringSize(text.get(), width, height);
    EXPECT_EQ(width, 40) << "the widest line; the carriage return takes no room";
    EXPECT_EQ(height, 20) << "the tallest glyph and one line";
    // The end 99 lies past the nine characters and is accepted. The first line "ab" gives 2 x 8 x
    // 2 = 32, and the height is 10 x 3.
    m_font->GetStringSize(text.get(), width, height, 0, 99, fixed(2), fixed(3), true);
    EXPECT_EQ(width, 32) << "the first line only, scaled";
    EXPECT_EQ(height, 30);
    m_font->GetStringSize(text.get(), width, height, 4, 7, fixed(1), fixed(1), false);
    EXPECT_EQ(width, 24) << "characters 4 to 6";
    EXPECT_EQ(height, 10);
    m_font->GetStringSize(text.get(), width, height, 7, 2, fixed(1), fixed(1), false);
    EXPECT_EQ(width, 0) << "an empty range";

    // Each of the five glyphs of "cde f" now advances 7, giving 35, and the spacing of 3 is added
    // to the height of 20.
    m_font->m_charSpacing = -1;
    m_font->m_lineSpacing = fixed(3);
    m_font->GetStringSize(text.get(), width, height);
    EXPECT_EQ(width, 35);
    EXPECT_EQ(height, 23);

    // The height grows by 14 with each line feed, a trailing one included, and is 0 without one.
    EXPECT_EQ(m_font->getHeight(NewText(u"ab").get()), 0);
    EXPECT_EQ(m_font->getHeight(NewText(u"a\nb").get()), 14);
    EXPECT_EQ(m_font->getHeight(NewText(u"a\nb\n").get()), 28);
    SetIdentity("JP");
    EXPECT_EQ(m_font->getHeight(NewText(u"a\nb").get()), 17);
}

} // namespace

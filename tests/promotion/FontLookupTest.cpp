// Which glyph of a sprite font draws a character in each language, the shape
// of the built-in Japanese list, and the fonts that loading refuses.
#include "PromotionFixture.h"

#include "PromotionFilesWriter.h"
#include "PromotionFontWriter.h"
#include "promotion/src/drawing/Graphics2D.h"
#include "promotion/src/fonts/ASpriteFont.h"
#include "promotion/src/fonts/XPRGlyphTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using promotiontest::NewText;
using promotiontest::PromotionFixture;
using xpr::ASpriteFont;
using xpr::kJapaneseGlyphCount;
using xpr::kJapaneseGlyphs;

namespace
{

// Each test writes a sprite font into the data folder, loads it from there and asks which frame
// module stands for a character. m_result holds the code of the latest load only, so it has to be
// checked before another Font or LoadAs call replaces it.
class FontLookup : public PromotionFixture
{
protected:
    // The HUD face of the script with that many glyphs, loaded from the data
    // folder (no atlas: these tests measure and look up only).
    std::unique_ptr<ASpriteFont> Font(tools::FontScript script, int glyphs)
    {
        // An ASSERT macro cannot stand here, because it returns without a value and this method
        // returns a pointer. A failed write is recorded and the load still runs, so the caller
        // sees it in m_result too.
        EXPECT_TRUE(tools::WritePromotionFont(DataDir(), tools::FontFace::Hud, script, glyphs, false));
        return LoadAs(tools::PromotionFontName(tools::FontFace::Hud, script));
    }
    std::unique_ptr<ASpriteFont> LoadAs(const std::string& name)
    {
        // The font object is handed back whatever the load returned, because the refusal test
        // inspects what a refused font still holds.
        auto font = std::make_unique<ASpriteFont>();
        m_result = font->loadFont(name.c_str(), DataDir().c_str());
        return font;
    }
    int m_result = 0;
};

TEST_F(FontLookup, LatinTableAndItsSpecials)
{
    const std::unique_ptr<ASpriteFont> font = Font(tools::FontScript::Latin, tools::kLatinFontGlyphs);
    ASSERT_EQ(m_result, ASpriteFont::kLoaded);
    struct Case
    {
        uint16_t character;
        int glyph;
    };
    // Plain ASCII goes to its code less 32: 'A' is 65 and gives 33, 'z' is 122 and gives 90.
    // Typographic signs borrow ASCII glyphs: 8217 gives 7, the place of the apostrophe (39 - 32),
    // and both 8211 and 61607 give 13, the hyphen. Characters without a glyph end in two ways:
    // 9731 gives 31, which is the question mark (63 - 32), while '|' and 197 give 0, the same
    // number as the space.
    for (const Case c :
         {Case{'A', 33},  Case{'!', 1},    Case{'z', 90},  Case{233, 128},  Case{192, 91},   Case{196, 95},
          Case{252, 144}, Case{254, 124},  Case{169, 147}, Case{8217, 7},   Case{8216, 148}, Case{8230, 14},
          Case{8211, 13}, Case{61607, 13}, Case{8220, 2},  Case{8482, 146}, Case{9731, 31},  Case{'|', 0},
          Case{197, 0},   Case{' ', 0},    Case{25, 7}})
    {
        SCOPED_TRACE(c.character);
        EXPECT_EQ(font->GetCharacterFModule(c.character), c.glyph);
    }
}

TEST_F(FontLookup, GlyphsOutsideTheFontBecomeTheQuestionMark)
{
    // 100 glyphs: é (128) and the trade mark (146) are past the frame modules.
    std::unique_ptr<ASpriteFont> font = Font(tools::FontScript::Latin, 100);
    ASSERT_EQ(m_result, ASpriteFont::kLoaded);
    EXPECT_EQ(font->GetCharacterFModule(233), 31);
    EXPECT_EQ(font->GetCharacterFModule(8482), 31);
    // 'B' is 66, so its glyph is 34. That is below 100, and the substitution leaves it alone.
    EXPECT_EQ(font->GetCharacterFModule('B'), 34);

    // Glyph 40 ('H') names a frame instead of a module.
    tools::PromotionSprite sprite = tools::PromotionFontSprite(tools::FontFace::Hud, 60);
    // 'H' is 72, so its glyph is 72 - 32 = 40. With 60 entries that place exists, so the lookup
    // has to turn it down for what the entry names and not for its position.
    sprite.frameModules[40] = {2, 0, 0, 0x10};
    ASSERT_TRUE(tools::WritePromotionSpriteFiles(DataDir(), "nested", sprite, nullptr));
    font = LoadAs("nested");
    ASSERT_EQ(m_result, ASpriteFont::kLoaded);
    EXPECT_EQ(font->GetCharacterFModule('H'), 31);
    // The neighbour, 73 - 32 = 41, still names a module and keeps its own glyph.
    EXPECT_EQ(font->GetCharacterFModule('I'), 41);
}

TEST_F(FontLookup, JapaneseListHasTheShapeOfTheFontSprites)
{
    const uint16_t* begin = kJapaneseGlyphs;
    const uint16_t* end = kJapaneseGlyphs + kJapaneseGlyphCount;
    // The predicate is true for a falling pair and for an equal one, so reaching the end proves
    // both order and uniqueness. The binary searches further down depend on that order.
    EXPECT_TRUE(std::adjacent_find(begin, end, [](uint16_t a, uint16_t b) { return a >= b; }) == end)
        << "increasing, each code point once";
    // 35 and 37 are missing here, so positions stop matching code - 32 after the first three
    // entries: 36 sits at 3, not 4.
    EXPECT_EQ(std::vector<uint16_t>(begin, begin + 7), (std::vector<uint16_t>{32, 33, 34, 36, 38, 39, 40}));
    EXPECT_EQ(std::vector<uint16_t>(end - 5, end),
              (std::vector<uint16_t>{65310, 65311, 65316, 65374, 65381}));
    auto count = [&](int low, int high)
    { return std::count_if(begin, end, [&](int c) { return c >= low && c <= high; }); };
    EXPECT_EQ(count(32, 126), 80);
    EXPECT_EQ(count(0x3000, 0x303F), 8);
    EXPECT_EQ(count(0x3040, 0x309F), 67);
    EXPECT_EQ(count(0x30A0, 0x30FF), 80);
    EXPECT_EQ(count(0x4E00, 0x9FFF), 888);
    EXPECT_EQ(count(0xFF00, 0xFFEF), 14);
    // The six ranges add up to 1137 entries, so the list holds 1181, and 44 of them lie outside
    // those ranges. 8482 is one of the 44.
    EXPECT_EQ(kJapaneseGlyphCount - 80 - 8 - 67 - 80 - 888 - 14, 44);
    for (int c : {48, 57, 65, 90, 97, 122, 63, 12289, 12290, 8482})
        EXPECT_TRUE(std::binary_search(begin, end, static_cast<uint16_t>(c))) << c;
}

TEST_F(FontLookup, JapaneseGlyphsArePositionsInTheList)
{
    SetIdentity("JP");
    const std::unique_ptr<ASpriteFont> font = Font(tools::FontScript::Japanese, kJapaneseGlyphCount);
    ASSERT_EQ(m_result, ASpriteFont::kLoaded);
    // The space really has glyph 0, which is also the answer for an absent character, so a 0 alone
    // does not tell the two apart.
    EXPECT_EQ(font->GetCharacterFModule(32), 0);
    EXPECT_EQ(font->GetCharacterFModule(33), 1);
    EXPECT_EQ(font->GetCharacterFModule(65381), kJapaneseGlyphCount - 1);
    for (uint16_t c : {uint16_t{12290}, uint16_t{12289}, uint16_t{0x3042}, uint16_t{0x30FC}, uint16_t{'?'},
                       kJapaneseGlyphs[500]})
    {
        const int glyph = font->GetCharacterFModule(c);
        // Both bounds are asserted before the glyph is used as an index, since a wrong value would
        // read outside kJapaneseGlyphs.
        ASSERT_GE(glyph, 0);
        ASSERT_LT(glyph, kJapaneseGlyphCount);
        EXPECT_EQ(kJapaneseGlyphs[glyph], c) << "the glyph of " << c << " draws it";
    }
    // '#' is 35, which falls in the gap between the entries 34 and 36.
    EXPECT_EQ(font->GetCharacterFModule('#'), 0) << "absent";
    EXPECT_EQ(font->GetCharacterFModule(200), 0) << "È is not in the Japanese list";
}

TEST_F(FontLookup, KoreanGlyphsFollowTheFontMap)
{
    SetIdentity("KR");
    // A glyph is the position in this string: the space is 0, '?' is 2, 'A' is 3, '가' is 6, '나' is
    // 7 and '마' is 10.
    const std::u16string map = u" !?ABC가나다라마";
    WriteData("FontMapping_KR.map", tools::WriteUtf16File(map));
    m_xpr->LoadFontMaps();
    ASSERT_EQ(xpr::cXPR::_map_size_KR, static_cast<int>(map.size()));
    // 40 glyphs are more than the 11 characters of the map, so no expected glyph lies past the end
    // of the font.
    const std::unique_ptr<ASpriteFont> font = Font(tools::FontScript::Korean, 40);
    ASSERT_EQ(m_result, ASpriteFont::kLoaded);
    EXPECT_EQ(font->GetCharacterFModule(u'나'), 7);
    EXPECT_EQ(font->GetCharacterFModule(u'마'), 10);
    EXPECT_EQ(font->GetCharacterFModule('?'), 2);
    EXPECT_EQ(font->GetCharacterFModule(u'바'), 0) << "absent";
    EXPECT_EQ(font->GetCharacterFModule('A'), 3) << "not the Latin table";

    // The font stays loaded and only the controller's static map goes. The answer for the same
    // character drops from 7 to 0, so the lookup consults the map on each call and the map has to
    // live as long as Korean text is measured or drawn.
    xpr::cXPR::FreeFontMaps();
    EXPECT_EQ(font->GetCharacterFModule(u'나'), 0) << "no map";
}

TEST_F(FontLookup, TheControllersFontsTakeTheLanguagesFormsAndSpacing)
{
    struct Case
    {
        const char* language;
        tools::FontScript script;
        int glyphs;
        int spacing; // of every font but the title font
        int titleSpacing;
    };
    for (const Case c : {Case{"EN", tools::FontScript::Latin, tools::kLatinFontGlyphs, 0, -1},
                         Case{"JP", tools::FontScript::Japanese, kJapaneseGlyphCount, 0, 0},
                         Case{"KR", tools::FontScript::Korean, 50, 1, 1}})
    {
        SCOPED_TRACE(c.language);
        // Without this, font files of the previous language could be picked up in this round.
        ClearDataFolder();
        SetIdentity(c.language);
        ASSERT_TRUE(tools::WritePromotionFonts(DataDir(), c.script, c.glyphs, false));
        // The slots are emptied so that the fonts checked below come from this round's files and
        // not from the round before.
        m_xpr->m_fontHud.reset();
        m_xpr->m_fontTitle.reset();
        m_xpr->m_fontInfo.reset();
        m_xpr->m_fontSubTitle.reset();
        for (int font :
             {xpr::cXPR::kFontHud, xpr::cXPR::kFontTitle, xpr::cXPR::kFontInfo, xpr::cXPR::kFontSubTitle})
        {
            ASSERT_TRUE(m_xpr->LoadFont(font)) << font;
            const ASpriteFont* loaded = m_xpr->Font(font);
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(loaded->m_frameModuleCount, c.glyphs);
            EXPECT_EQ(loaded->m_charSpacing, font == xpr::cXPR::kFontTitle ? c.titleSpacing : c.spacing);
            EXPECT_EQ(loaded->m_graphics, static_cast<xpr::GraphicsXD*>(m_xpr->m_graphics.get()));
        }
        // The widths 6 and 9 tell the info face from the subtitle face, so two fonts loaded into
        // each other's slots would show here.
        EXPECT_EQ(m_xpr->m_fontInfo->m_modules[0].width, 6) << "the info face in its slot";
        EXPECT_EQ(m_xpr->m_fontSubTitle->m_modules[0].width, 9);
    }
    EXPECT_EQ(m_xpr->Font(4), nullptr);
    EXPECT_FALSE(m_xpr->LoadFont(-1));
}

TEST_F(FontLookup, SpritesThatAreNoFontAreRefused)
{
    struct Case
    {
        const char* what;
        int glyphs;
        int nestedGlyph; // -1 none
    };
    // 32 entries run from 0 to 31 and so still include the question mark, yet such a sprite is
    // refused: having glyph 31 is not enough. The last row has plenty of entries but spoils glyph
    // 31 itself, the one that the lookup falls back on.
    for (const Case c : {Case{"32 frame modules", 32, -1}, Case{"no frame modules", 0, -1},
                         Case{"'?' names a frame", 60, 31}})
    {
        SCOPED_TRACE(c.what);
        // For the row with no frame modules a sprite of one glyph is built first and emptied
        // afterwards.
        tools::PromotionSprite sprite =
            tools::PromotionFontSprite(tools::FontFace::Hud, std::max(c.glyphs, 1));
        if (c.glyphs == 0)
            sprite.frameModules.clear(), sprite.frames.clear();
        if (c.nestedGlyph >= 0)
            sprite.frameModules[c.nestedGlyph] = {1, 0, 0, 0x10};
        ASSERT_TRUE(tools::WritePromotionSpriteFiles(DataDir(), "bad", sprite, nullptr));
        // The log is cleared in each round, otherwise the message of an earlier refusal would
        // satisfy the check below.
        m_log.Clear();
        const std::unique_ptr<ASpriteFont> font = LoadAs("bad");
        EXPECT_EQ(m_result, ASpriteFont::kNotAFont);
        EXPECT_TRUE(m_log.Contains("XPR", "font bad:"));
        EXPECT_EQ(font->m_frameModuleCount, 0) << "left empty";
        EXPECT_EQ(font->m_moduleCount, 0);
        // Starting from -1 shows that GetStringSize writes both results even for an empty font,
        // and does not just leave them as they were.
        int width = -1;
        int height = -1;
        font->GetStringSize(NewText(u"AB").get(), width, height);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
    }
}

} // namespace

// The module's texts in eight languages, the block library under them, the
// UTF-16 text files and the font maps.
#include "PromotionFixture.h"

#include "PromotionFilesWriter.h"
#include "PromotionTextsWriter.h"
#include "promotion/src/files/XPRLZMAFile.h"
#include "promotion/src/texts/XPRResLib.h"
#include "promotion/src/texts/XPRTextFiles.h"
#include "promotion/src/texts/XPRcStr.h"
#include "promotion/src/util/XPRLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace xpr;
using promotiontest::PromotionFixture;
using promotiontest::Text;

namespace
{

// Widens char by char, which is right for plain ASCII such as "EN 0" but not for UTF-8 sequences.
std::u16string Utf16(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

// LoadTexts fills static buffers of XPRcStr, so they are allocated before a test loads anything,
// and each load replaces the strings of the load before.
class Texts : public PromotionFixture
{
protected:
    void SetUp() override
    {
        PromotionFixture::SetUp();
        ASSERT_TRUE(XPRcStr::AllocStringBuffers());
    }
    // The outer index is the language number that LoadTexts takes (1 is FR), the inner one the
    // string number.
    void WriteTexts(const std::vector<std::vector<std::u16string>>& languages)
    {
        WriteData(XPRcStr::kTextFile, tools::WritePromotionTexts(languages));
    }
};

TEST_F(Texts, EveryLanguageHasItsFirstAndLastString)
{
    WriteTexts(tools::SamplePromotionTexts());
    for (int i = 0; i < kLanguageCount; ++i)
    {
        const std::string code = LANG_ORDER[i];
        SCOPED_TRACE(code);
        XPRcStr::LoadTexts(i);
        EXPECT_EQ(Text(XPRcStr::GetNSStringT(0)), Utf16(code + " 0"));
        EXPECT_EQ(Text(XPRcStr::GetNSStringT(27)), Utf16(code + " 27"));
        EXPECT_EQ(Text(XPRcStr::GetNSStringT(50)), Utf16(code + " 50"));
        // GetNSString hands over a new narrow array that the caller must free, unlike
        // GetNSStringT, whose results are not freed here.
        std::unique_ptr<char[]> narrow(XPRcStr::GetNSString(50));
        EXPECT_EQ(std::string(narrow.get()), code + " 50");
        EXPECT_STREQ(XPRcStr::currentLanguageAsString(i), code.c_str());
    }
    // Index 8 is one past the eight languages. String numbers below zero or beyond the 1075
    // offsets give an empty text and not null.
    EXPECT_STREQ(XPRcStr::currentLanguageAsString(8), "");
    EXPECT_EQ(Text(XPRcStr::GetNSStringT(-1)), u"");
    EXPECT_EQ(Text(XPRcStr::GetNSStringT(2000)), u"");
}

TEST_F(Texts, BlocksAreReadInAnyOrder)
{
    XPRLZMAFile* file = nullptr;
    const std::vector<uint8_t> bytes = tools::WritePromotionTexts(tools::SamplePromotionTexts());
    file = XPRLZMAFile::OpenBuffer(bytes.data(), static_cast<int>(bytes.size()));
    XPRResLib* library = XPRResLib::Open(file, "texts");
    ASSERT_NE(library, nullptr);
    // Block i runs from offset i to offset i + 1, so 17 offsets bound 16 blocks, two for each of
    // the eight languages.
    EXPECT_EQ(library->BlockCount(), 16); // 17 offsets
    XPRcStr::LoadTexts(*library, 7);
    EXPECT_EQ(Text(XPRcStr::GetNSStringT(3)), u"BR 3");
    XPRcStr::LoadTexts(*library, 0); // a lower block after a higher one
    EXPECT_EQ(Text(XPRcStr::GetNSStringT(3)), u"EN 3");
    uint8_t* block = nullptr;
    // Asking for block 16 would need an offset 17. The call returns 0 and leaves the pointer null.
    EXPECT_EQ(library->ReadFile(&block, 16, 0, nullptr), 0); // block n - 1 has no end
    EXPECT_EQ(block, nullptr);
    // Close takes the pointer by reference and sets it to null.
    XPRResLib::Close(library);
    EXPECT_EQ(library, nullptr);
}

TEST_F(Texts, BlocksOver64And128KilobytesWrapTheirOffsets)
{
    // Strings of 30,000 units (60,002 bytes with the zero): the 16-bit offsets
    // of strings 2 and 3 have wrapped once and twice.
    std::vector<std::vector<std::u16string>> languages = tools::SamplePromotionTexts();
    // String 1 starts at byte 60,002, string 2 at 120,004 and string 3 at 180,006. In 16 bits the
    // last two are stored as 54,468 and 48,934, each lower than the offset before it.
    languages[1][0] = std::u16string(30000, u'a');
    languages[1][1] = std::u16string(30000, u'b');
    languages[1][2] = std::u16string(30000, u'c');
    WriteTexts(languages);
    XPRcStr::LoadTexts(1);
    const std::u16string one = Text(XPRcStr::GetNSStringT(1));
    const std::u16string two = Text(XPRcStr::GetNSStringT(2));
    // Compared inside EXPECT_TRUE so that a failure prints the length and not 30,000 characters.
    EXPECT_TRUE(one == std::u16string(30000, u'b')) << "string 1: " << one.size() << " units";
    EXPECT_TRUE(two == std::u16string(30000, u'c')) << "string 2: " << two.size() << " units";
    EXPECT_EQ(Text(XPRcStr::GetNSStringT(3)), u"FR 3");
    EXPECT_EQ(Text(XPRcStr::GetNSStringT(50)), u"FR 50");
}

TEST_F(Texts, RefusedLibrariesLeaveEveryStringEmpty)
{
    const auto texts = tools::SamplePromotionTexts();
    std::vector<std::vector<uint8_t>> blocks;
    // Blocks alternate: the texts of a language, then its offsets. Language 0 has blocks 0 and 1,
    // language 7 has blocks 14 and 15.
    for (const auto& strings : texts)
    {
        blocks.push_back(tools::PromotionTextBlock(strings));
        blocks.push_back(tools::PromotionOffsetsBlock(strings));
    }
    // A running total with one entry more than there are blocks: it starts at 0 and ends at the
    // size of all blocks together.
    std::vector<int32_t> offsets = {0};
    for (const auto& b : blocks)
        offsets.push_back(offsets.back() + static_cast<int32_t>(b.size()));
    std::vector<int32_t> decreasing = offsets;
    // Swapping offsets 1 and 2 makes block 1 end before it starts.
    std::swap(decreasing[1], decreasing[2]);
    std::vector<int32_t> outside = offsets;
    // The last block now ends one byte past the data.
    outside.back() += 1;
    const std::vector<std::vector<uint8_t>> files = {
        tools::WriteResLibrary(blocks, decreasing),
        tools::WriteResLibrary(blocks, outside),
        tools::WriteResLibrary(blocks, {-1, 0}),
        {0x00, 0x00},             // no offsets
        {0x11, 0x00, 1, 0, 0, 0}, // 17 offsets announced, one there
    };
    for (size_t f = 0; f < files.size(); ++f)
    {
        SCOPED_TRACE(f);
        // A good library is loaded first in each round, so the empty strings afterwards prove that
        // a refused file also clears what was there, and does not leave the former language
        // showing.
        WriteTexts(texts);
        XPRcStr::LoadTexts(0);
        ASSERT_EQ(Text(XPRcStr::GetNSStringT(0)), u"EN 0");
        WriteData(XPRcStr::kTextFile, files[f]);
        XPRcStr::LoadTexts(0);
        EXPECT_EQ(Text(XPRcStr::GetNSStringT(0)), u"");
        EXPECT_EQ(Text(XPRcStr::GetNSStringT(50)), u"");
    }
    // A file that is absent has the same effect as a refused one.
    std::remove(DataPath(XPRcStr::kTextFile).c_str());
    XPRcStr::LoadTexts(0);
    EXPECT_EQ(Text(XPRcStr::GetNSStringT(0)), u"");
    EXPECT_TRUE(m_log.Contains(kXprLogTag, "an offset goes back"));
}

TEST_F(Texts, OffsetCountsAreClampedToTheBlock)
{
    std::vector<std::vector<std::u16string>> languages = tools::SamplePromotionTexts();
    std::vector<std::vector<uint8_t>> blocks;
    for (size_t i = 0; i < languages.size(); ++i)
    {
        blocks.push_back(tools::PromotionTextBlock(languages[i]));
        // Only the offsets block of language 0 announces 65,535 entries, far more than it holds.
        // Its real entries must still be read correctly.
        blocks.push_back(tools::PromotionOffsetsBlock(languages[i], i == 0 ? 0xFFFF : -1));
    }
    WriteData(XPRcStr::kTextFile, tools::WriteResLibrary(blocks));
    XPRcStr::LoadTexts(0);
    EXPECT_EQ(Text(XPRcStr::GetNSStringT(1)), u"EN 1");
    EXPECT_EQ(Text(XPRcStr::GetNSStringT(50)), u"EN 50");
    // Within the table but past the language's strings the result is string 0, while a number
    // outside the table, such as 2000, gives an empty text.
    EXPECT_EQ(Text(XPRcStr::GetNSStringT(52)), u"EN 0"); // past the language's strings: offset 0
}

TEST_F(Texts, KoreanKeepsTheFirst518Units)
{
    SetIdentity("KR");
    std::vector<std::vector<std::u16string>> languages = tools::SamplePromotionTexts();
    // With its zero the first string takes 601 units, so the cut at 518 falls inside it and string
    // 1 lies wholly behind the cut. The shortened string still ends properly, although its own
    // zero was cut off.
    languages[6][0] = std::u16string(600, u'k');
    WriteTexts(languages);
    XPRcStr::LoadTexts(6);
    EXPECT_TRUE(Text(XPRcStr::GetNSStringT(0)) == std::u16string(518, u'k'));
    EXPECT_EQ(Text(XPRcStr::GetNSStringT(1)), u""); // beyond the cut
}

// --- UTF-16 text files ---

TEST_F(PromotionFixture, UnicodeFilesNeedTheirByteOrderMark)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char16_t* text; // null: none
        const char* logged;
    };
    // The accepted mark is FF FE, little-endian. The mark alone gives an empty text, which is
    // different from none. A lone byte after the last whole unit is dropped: 61 00 62 reads as
    // "a".
    const Case cases[] = {
        {"text", tools::WriteUtf16File(u"Caf\u00e9"), u"Caf\u00e9", nullptr},
        {"the mark alone", {0xFF, 0xFE}, u"", nullptr},
        {"big-endian mark", {0xFE, 0xFF, 0, 'a'}, nullptr, "non unicode  description file"},
        {"no mark", tools::WriteUtf16File(u"ab", false), nullptr, "non unicode  description file"},
        {"one byte", {0xFF}, nullptr, "empty  description file"},
        {"empty", {}, nullptr, "empty  description file"},
        {"odd byte at the end", {0xFF, 0xFE, 'a', 0, 'b'}, u"a", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared for each case so that a message found below belongs to this file and not to an
        // earlier one.
        m_log.Clear();
        WriteData("file.txt", c.bytes);
        std::unique_ptr<ACHAR[]> text(loadUnicodeFile(DataPath("file.txt").c_str()));
        // Text() gives "(none)" for a null pointer, which keeps a failed load apart from an empty
        // text.
        EXPECT_EQ(Text(text.get()), c.text ? std::u16string(c.text) : u"(none)");
        if (c.logged)
        {
            EXPECT_TRUE(m_log.Contains(kXprLogTag, c.logged));
        }
    }
    EXPECT_EQ(loadUnicodeFile(DataPath("absent.txt").c_str()), nullptr);
}

TEST_F(PromotionFixture, DemoTitlesAndDescriptionsComeFromTheDataFolder)
{
    WriteData("AB1D_gametitle_EN.txt", tools::WriteUtf16File(u"Title"));
    WriteData("AB1D_gamedescription_EN.txt", tools::WriteUtf16File(u"About"));
    std::unique_ptr<ACHAR[]> title(loadDemoTitle("AB1D", "EN"));
    std::unique_ptr<ACHAR[]> about(loadDemoDescription("AB1D", "EN"));
    EXPECT_EQ(Text(title.get()), u"Title");
    EXPECT_EQ(Text(about.get()), u"About");
    // There is no FR file, and codes with dots and slashes give none, whichever of the two
    // arguments holds them.
    EXPECT_EQ(loadDemoTitle("AB1D", "FR"), nullptr);
    EXPECT_EQ(loadDemoTitle("../A", "EN"), nullptr);
    EXPECT_EQ(loadDemoTitle("AB1D", "/../"), nullptr);
}

TEST_F(PromotionFixture, FontMapsAreLoadedOnceAndMeasuredToTheirFirstZero)
{
    // The length 5 is given because the literal contains a zero and would otherwise end after
    // three characters. The map's size counts up to that zero: 3, not 5.
    WriteData("FontMapping_JP.map", tools::WriteUtf16File(std::u16string(u"\u3042\u3044\u3046\0\u3048", 5)));
    WriteData("FontMapping_KR.map", tools::WriteUtf16File(u"\uAC00\uAC01"));
    SetIdentity("JP");
    m_xpr->LoadFontMaps();
    ASSERT_NE(cXPR::_map_JP, nullptr);
    EXPECT_EQ(cXPR::_map_size_JP, 3);
    EXPECT_EQ(cXPR::_map_KR, nullptr);
    // The same pointer after a second call shows that a loaded map is kept, so pointers to it stay
    // valid until FreeFontMaps.
    const ACHAR* first = cXPR::_map_JP;
    m_xpr->LoadFontMaps();
    EXPECT_EQ(cXPR::_map_JP, first); // not read again

    SetIdentity("KR");
    m_xpr->LoadFontMaps();
    EXPECT_EQ(cXPR::_map_size_KR, 2);
    SetIdentity("EN");
    // The maps are static and outlive a change of identity, so they are freed first. With EN
    // neither map is then loaded.
    cXPR::FreeFontMaps();
    m_xpr->LoadFontMaps();
    EXPECT_EQ(cXPR::_map_JP, nullptr);
    EXPECT_EQ(cXPR::_map_KR, nullptr);
    EXPECT_EQ(cXPR::_map_size_JP, 0);
}

TEST(StringTable, BuffersAndTheirSizes)
{
    ASSERT_TRUE(XPRcStr::AllocStringBuffers());
    EXPECT_EQ(XPRcStr::s_packUnits, 2174 + 1048576);
    EXPECT_EQ(XPRcStr::s_offsetCount, 1075);
    EXPECT_EQ(Text(XPRcStr::GetNSStringT(0)), u""); // zero until loaded
    const ACHAR text[] = {'a', 'b', 'c', 0};
    // Three characters get 5 bytes, index 4 being the last. A null text gives an empty string that
    // is still owned by the caller.
    std::unique_ptr<char[]> room(XPRcStr::GetNSStringFromACHAR(text));
    EXPECT_EQ(room[4], 0); // 5 zeroed bytes
    std::unique_ptr<char[]> none(XPRcStr::GetNSStringFromACHAR(nullptr));
    EXPECT_EQ(none[0], 0);
    char path[16];
    EXPECT_FALSE(XPRcStr::GetFileName(XPRcStr::kTextFile, path, sizeof(path))); // no controller
    // After Free the getter must not touch the released buffer: it gives an empty text again.
    XPRcStr::Free();
    EXPECT_EQ(XPRcStr::_StrMgr_Packs, nullptr);
    EXPECT_EQ(Text(XPRcStr::GetNSStringT(0)), u"");
}

} // namespace

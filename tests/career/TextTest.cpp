#include "app/AppLog.h"
#include "career/CGameSettings.h"
#include "career/StringManager.h"
#include "career/StringPack.h"
#include "career/str_utils.h"
#include "game/CSingleton.h"
#include "game/MemoryFile.h"
#include "support/LogCapture.h"
#include "support/TempFolders.h"

#include "PackedRecordWriter.h"
#include "TextPackWriter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace
{

std::u16string Text(const unsigned short* s)
{
    std::u16string out;
    for (; s && *s; ++s)
        out.push_back(static_cast<char16_t>(*s));
    return out;
}

std::u16string Widen(const char* s)
{
    std::u16string out;
    for (; *s; ++s)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*s)));
    return out;
}

bool FailedCheck(const testsupport::LogCapture& log)
{
    return log.Contains(kLogTag, kFailedCheckText);
}

// The stored bytes of a table of strings, and its text length.
struct StoredTable
{
    std::vector<uint8_t> bytes;
    int textLength;
};

StoredTable Store(const tools::TextTable& table)
{
    return {tools::WriteTextTable(table), static_cast<int>(tools::TextTableText(table).size())};
}

TEST(StringPack, StringsComeFromTheirEndOffsets)
{
    tools::TextTable table;
    table.strings = {u"Hello", u"", u"a|b#c", u"\u017C\u0123"};
    const StoredTable stored = Store(table);
    MemoryFile file(stored.bytes);
    StringPack pack;
    ASSERT_EQ(pack.Load(&file, stored.textLength, StringPack::kModeRead), StringPack::kLoadOk);
    EXPECT_EQ(file.ftell(), stored.bytes.size());
    ASSERT_TRUE(pack.IsLoaded());
    EXPECT_EQ(pack.GetCount(), 4);
    EXPECT_EQ(Text(pack.GetString(0)), u"Hello");
    EXPECT_EQ(Text(pack.GetString(1)), u"");
    // '|' and '#' become 0x11 and a line break; with a high byte they stay.
    EXPECT_EQ(Text(pack.GetString(2)), u"a\u0011b\nc");
    EXPECT_EQ(Text(pack.GetString(3)), u"\u017C\u0123");
    EXPECT_EQ(Text(pack.GetString(4)), Text(kTextIndexOverLimit));
    EXPECT_EQ(Text(pack.GetString(-1)), Text(kTextIndexOverLimit));
    EXPECT_EQ(Text(kTextIndexOverLimit), u"ERR: INDEX OVER LIMIT!!!");

    // A second read of a loaded pack skips the table and keeps the text.
    MemoryFile again(stored.bytes);
    EXPECT_EQ(pack.Load(&again, stored.textLength, StringPack::kModeRead), StringPack::kLoadOk);
    EXPECT_EQ(again.ftell(), stored.bytes.size());
    EXPECT_EQ(Text(pack.GetString(0)), u"Hello");

    pack.Unload();
    EXPECT_FALSE(pack.IsLoaded());
    EXPECT_EQ(pack.GetCount(), 0);
    EXPECT_EQ(Text(pack.GetString(0)), u"!!NOT LOADED!!");
}

TEST(StringPack, MalformedTablesAreRefused)
{
    struct Case
    {
        const char* name;
        tools::TextTable table;
        int cut;    // bytes removed from the end of the stored table
        int result; // of Load
        bool loaded;
        bool failedCheck;
    };
    auto strings = [](std::vector<uint16_t> ends = {}, int count = -1)
    {
        tools::TextTable t;
        t.strings = {u"ab", u"cde"}; // end offsets 6 and 14
        t.endOffsets = std::move(ends);
        if (count != -1)
        {
            t.countOverride = true;
            t.count = static_cast<int16_t>(count);
        }
        return t;
    };
    tools::TextTable oddText;
    oddText.countOverride = true;
    oddText.count = 1;
    oddText.endOffsets = {4};
    oddText.rawText = {'a', 0, 0, 0, 'x'}; // 5 bytes: the last one is no whole character
    tools::TextTable unterminated;
    unterminated.countOverride = true;
    unterminated.count = 1;
    unterminated.endOffsets = {4};
    unterminated.rawText = {'a', 0, 'b', 0};

    const Case cases[] = {
        {"well formed", strings(), 0, StringPack::kLoadOk, true, false},
        {"negative count", strings({6, 14, 0}, -3), 0, StringPack::kLoadRefused, false, true},
        {"odd end offset", strings({5, 14}), 0, StringPack::kLoadRefused, false, true},
        {"offsets not rising", strings({14, 6}), 0, StringPack::kLoadRefused, false, true},
        {"repeated offset", strings({6, 6}), 0, StringPack::kLoadRefused, false, true},
        {"offset past the text", strings({6, 16}), 0, StringPack::kLoadRefused, false, true},
        {"text cut short", strings(), 3, StringPack::kLoadRefused, false, true},
        {"offsets cut short", strings(), 16, StringPack::kLoadRefused, false, true},
        {"odd text length", oddText, 0, StringPack::kLoadOk, true, true},
        {"last string without zero", unterminated, 0, StringPack::kLoadOk, true, false},
    };
    for (const Case& c : cases)
    {
        testsupport::LogCapture log;
        StoredTable stored = Store(c.table);
        stored.bytes.resize(stored.bytes.size() - c.cut);
        MemoryFile file(stored.bytes);
        StringPack pack;
        EXPECT_EQ(pack.Load(&file, stored.textLength, StringPack::kModeRead), c.result) << c.name;
        EXPECT_EQ(pack.IsLoaded(), c.loaded) << c.name;
        EXPECT_EQ(FailedCheck(log), c.failedCheck) << c.name;
        if (!c.loaded)
        {
            EXPECT_EQ(pack.GetCount(), 0) << c.name;
        }
    }

    // Every table ends with a zero, even when its last string has none.
    StoredTable stored = Store(unterminated);
    MemoryFile file(stored.bytes);
    StringPack pack;
    ASSERT_EQ(pack.Load(&file, stored.textLength, StringPack::kModeRead), StringPack::kLoadOk);
    EXPECT_EQ(Text(pack.GetString(0)), u"ab");
}

TEST(StringPack, EmptyAndSkippedTablesLeaveThePositionAfterThem)
{
    tools::TextTable empty;
    empty.countOverride = true;
    empty.count = 0;
    empty.rawText = {'z', 0};
    tools::TextTable two;
    two.strings = {u"x", u"yz"};

    for (const tools::TextTable* table : {&empty, &two})
    {
        const StoredTable stored = Store(*table);
        for (int mode : {StringPack::kModeRead, StringPack::kModeSkip})
        {
            MemoryFile file(stored.bytes);
            StringPack pack;
            EXPECT_EQ(pack.Load(&file, stored.textLength, mode), StringPack::kLoadOk);
            EXPECT_EQ(file.ftell(), stored.bytes.size());
            EXPECT_EQ(pack.IsLoaded(), table == &two && mode == StringPack::kModeRead);
            if (!pack.IsLoaded())
            {
                EXPECT_EQ(pack.GetCount(), 0); // a skipped table answers no count
            }
        }
    }
    // Text length 0: nothing is read.
    MemoryFile file(Store(two).bytes);
    StringPack pack;
    EXPECT_EQ(pack.Load(&file, 0, StringPack::kModeRead), StringPack::kLoadNothing);
    EXPECT_EQ(file.ftell(), 0u);
}

// A language pack whose tables carry `tag` in their texts.
std::vector<tools::TextTable> Tables(const std::u16string& tag)
{
    std::vector<tools::TextTable> tables(tools::kTextPackTables);
    tables[0].strings = {tag + u"-acc0", tag + u"-acc1", u"#|"};
    // table 1 has no text: it takes no bytes and the next table follows
    tables[2].strings = {tag + u"-sub0"};
    tables[30].strings = {tag + u"-hud0", tag + u"-hud1"};
    tables[66].strings.resize(200);
    tables[66].strings[175] = tag + u"-general175";
    tables[67].strings = {tag + u"-menu0"};
    return tables;
}

class StringTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CSingleton<CGameSettings>::Destroy();
        settings = CSingleton<CGameSettings>::GetInstance();
        folders.WriteAsset("UK.bar", tools::WriteTextPack(Tables(u"en")));
        folders.WriteAsset("FR.bar", tools::WriteTextPack(Tables(u"fr")));
        folders.WriteAsset("ID.bar", tools::WriteTextPack(Tables(u"id")));
    }
    void TearDown() override { CSingleton<CGameSettings>::Destroy(); }

    void Need(StringManager& sm, std::initializer_list<int> tables)
    {
        for (int t : tables)
            sm.SetPackNeeded(t, true);
    }

    testsupport::TempFolders folders;
    testsupport::LogCapture log;
    CGameSettings* settings = nullptr;
};

TEST_F(StringTables, FlaggedTablesAnswerByIdAndByTable)
{
    StringManager sm;
    Need(sm, {0, 1, 30, 66, 67});
    ASSERT_EQ(sm.RefreshPacks(1), StringManager::kRefreshOk);

    EXPECT_EQ(Text(sm.GetStringShort(0)), u"en-acc0");
    EXPECT_EQ(Text(sm.GetStringShort(1)), u"en-acc1");
    EXPECT_EQ(Text(sm.GetStringShort(2)), u"\n\u0011");
    EXPECT_EQ(Text(sm.GetStringShort(30 << 10 | 1)), u"en-hud1");
    EXPECT_EQ(Text(sm.GetStringShort(67759)), u"en-general175");
    EXPECT_EQ(Text(sm.GetStringID(67759)), u"id-general175");
    EXPECT_EQ(Text(sm.GetStringShort(67 << 10)), u"en-menu0");
    EXPECT_EQ(sm.GetStringShort(-1), nullptr);
    EXPECT_EQ(Text(sm.GetStringShort(0x11000)), u"ERR!!");
    EXPECT_EQ(Text(sm.GetStringShort(-2)), u"ERR!!");
    EXPECT_EQ(Text(sm.GetStringShort(3)), u"ERR: INDEX OVER LIMIT!!!");
    // Table 2 has text but is not flagged; table 1 is flagged but has none.
    EXPECT_EQ(Text(sm.GetStringShort(2 << 10)), u"!!NOT LOADED!!");
    EXPECT_EQ(Text(sm.GetStringShort(1 << 10)), u"!!NOT LOADED!!");
    EXPECT_TRUE(sm.IsTableLoaded(0));
    EXPECT_FALSE(sm.IsTableLoaded(2));

    struct Case
    {
        int id;
        bool ok;
    };
    const Case tests[] = {
        {0, true},
        {2, true},
        {3, false},
        {2 << 10, false},
        {1 << 10, false},
        {67759, true},
        {66 << 10 | 200, false},
        {0xFFFF, false},
        {-1, false},
        {0x11000, false},
    };
    for (const Case& c : tests)
        EXPECT_EQ(sm.TestString(c.id), c.ok) << c.id;

    EXPECT_EQ(Text(sm.GetStringInTable(30, 1)), u"en-hud1");
    EXPECT_EQ(Text(sm.GetStringIDInTable("HUD", 0)), u"id-hud0");
    EXPECT_EQ(Text(sm.GetStringInTable("AccelerometerMenu", 1)), u"en-acc1");
    // Below the listed count (19) but above the loaded one (3).
    EXPECT_EQ(Text(sm.GetStringInTable(0, 5)), u"ERR: INDEX OVER LIMIT!!!");
    EXPECT_EQ(Text(sm.GetStringInTable(30, 15)), u"ERR: INDEX OVER LIMIT!!!");
    EXPECT_EQ(Text(sm.GetStringInTable(68, 0)), u"ERR!!");
    EXPECT_EQ(Text(sm.GetStringInTable("NoSuchMenu", 0)), u"ERR!!");
    EXPECT_EQ(Text(StringManager::GetDebugString(4)), u"!!ERR!!");
    EXPECT_EQ(GetStringNumInTable("HUD"), 15);
    EXPECT_EQ(GetStringNumInTable(66), 0);
    EXPECT_EQ(GetStringNumInTable(68), 0);

    sm.FreeAllPack();
    ASSERT_EQ(sm.RefreshPacks(0), StringManager::kRefreshOk);
    EXPECT_FALSE(sm.IsTableLoaded(0));
    EXPECT_EQ(Text(sm.GetStringShort(67759)), u"!!NOT LOADED!!");
}

TEST_F(StringTables, RefreshReadsAgainOnlyWhenAsked)
{
    StringManager sm;
    Need(sm, {30});
    ASSERT_EQ(sm.RefreshPacks(1), 0);
    folders.WriteAsset("UK.bar", tools::WriteTextPack(Tables(u"new")));
    ASSERT_EQ(sm.RefreshPacks(0), 0);
    EXPECT_EQ(Text(sm.GetStringShort(30 << 10)), u"en-hud0");
    ASSERT_EQ(sm.RefreshPacks(1), 0);
    EXPECT_EQ(Text(sm.GetStringShort(30 << 10)), u"new-hud0");
}

TEST_F(StringTables, LanguageSwitchReadsTheOtherPack)
{
    StringManager sm;
    Need(sm, {30, 66});
    ASSERT_EQ(sm.RefreshPacks(1), 0);
    EXPECT_EQ(Text(sm.GetStringShort(30 << 10)), u"en-hud0");

    settings->m_nLanguage = 2;
    sm.SetLanguage(2);
    ASSERT_EQ(sm.RefreshPacks(1), 0);
    EXPECT_EQ(sm.GetLanguage(), 2);
    EXPECT_EQ(Text(sm.GetStringShort(30 << 10)), u"fr-hud0");
    EXPECT_EQ(Text(sm.GetStringID(30 << 10)), u"id-hud0");

    // A language without a pack file fails and keeps the loaded text.
    settings->m_nLanguage = 3;
    EXPECT_EQ(sm.RefreshPacks(1), StringManager::kRefreshNoFile);
    EXPECT_EQ(Text(sm.GetStringShort(30 << 10)), u"fr-hud0");

    // A language outside 1..7 is refused with a failed check: English is read.
    auto failedChecks = [this] { return log.Count(kLogTag, kFailedCheckText); };
    settings->m_nLanguage = 1;
    log.Clear();
    ASSERT_EQ(sm.RefreshPacks(1), 0);
    const int usual = failedChecks();
    settings->m_nLanguage = 8;
    log.Clear();
    EXPECT_EQ(sm.RefreshPacks(1), 0);
    EXPECT_EQ(failedChecks(), usual + 1);
    EXPECT_EQ(sm.GetLanguage(), 1);
    EXPECT_EQ(Text(sm.GetStringShort(30 << 10)), u"en-hud0");
}

TEST_F(StringTables, BrokenPacksReturnTheirCodes)
{
    std::vector<tools::TextTable> badTable = Tables(u"en");
    badTable[30].endOffsets = {9, 20};
    tools::TextPackOptions badSlots;
    badSlots.slotCount = 136;
    tools::TextPackOptions bare;
    bare.packed = false;
    std::vector<uint8_t> cut = tools::WriteTextPack(Tables(u"en"), bare);
    cut.resize(100); // inside the offsets
    struct Case
    {
        const char* name;
        std::vector<uint8_t> pack;
        int result;
        const char* cause; // of the pack's log line
    };
    const Case cases[] = {
        {"slot count 136", tools::WriteTextPack(Tables(u"en"), badSlots), StringManager::kRefreshBadSlots,
         "its slot count is not 137 or its offsets are cut short"},
        {"offsets cut short", tools::WritePackedRecord(cut), StringManager::kRefreshBadSlots,
         "its slot count is not 137 or its offsets are cut short"},
        {"malformed table", tools::WriteTextPack(badTable), StringManager::kRefreshBadTable,
         "a string table is malformed"},
        {"not a packed record", {1, 2, 3}, StringManager::kRefreshNoFile, "missing or not a packed record"},
    };
    for (const Case& c : cases)
    {
        folders.WriteAsset("UK.bar", c.pack);
        StringManager sm;
        Need(sm, {0, 30, 66});
        log.Clear();
        EXPECT_EQ(sm.RefreshPacks(1), c.result) << c.name;
        EXPECT_EQ(log.Count(kLogTag, "text pack " + folders.AssetPath("UK.bar") + " cannot be read (" +
                                         c.cause + "): its texts are not loaded"),
                  1)
            << c.name;
        EXPECT_FALSE(sm.IsTableLoaded(30)) << c.name;
        EXPECT_EQ(Text(sm.GetStringShort(30 << 10)), u"!!NOT LOADED!!") << c.name;
        EXPECT_FALSE(sm.TestString(30 << 10)) << c.name;
    }
}

TEST(Utf16Text, SprintfCases)
{
    CSingleton<CGameSettings>::Destroy();
    struct Case
    {
        const char* format;
        int value;
        const char* expected;
    };
    const Case cases[] = {
        {"%d", 0, "0"},
        {"%d", 42, "42"},
        {"%3d", 7, "007"},
        {"%3d", -5, "00-5"},
        {"%5d", 123, "00123"},
        {"%2d", 123, "123"},
        {"%d", INT_MIN, "-2147483648"},
        {"%d", INT_MAX, "2147483647"},
        {"a%%b%d", 1, "a%b1"},
        {"%x%d", 4, "4"}, // an unknown conversion writes nothing and takes no argument
        {"lap %d:", 3, "lap 3:"},
        {"%d%", 9, "9"},
    };
    for (const Case& c : cases)
    {
        unsigned short out[64];
        sprintf(out, c.format, c.value);
        EXPECT_EQ(Text(out), Widen(c.expected)) << c.format;
        const std::u16string wide = Widen(c.format);
        std::vector<unsigned short> format(wide.begin(), wide.end());
        format.push_back(0);
        sprintf(out, format.data(), c.value);
        EXPECT_EQ(Text(out), Widen(c.expected)) << c.format;
    }

    const unsigned short name[] = {'A', 'n', 'n', 0};
    unsigned short out[64];
    sprintf(out, "%s: %2d", name, 5);
    EXPECT_EQ(Text(out), u"Ann: 05");

    // In French the 8-bit form writes a format colon as " :"; the UTF-16 form
    // and the colons of arguments stay as they are.
    CSingleton<CGameSettings>::GetInstance()->m_nLanguage = 2;
    const unsigned short colon[] = {'x', ':', 0};
    sprintf(out, "%s:%d", colon, 1);
    EXPECT_EQ(Text(out), u"x: :1");
    const unsigned short format[] = {'%', 'd', ':', 0};
    sprintf(out, format, 1);
    EXPECT_EQ(Text(out), u"1:");
    CSingleton<CGameSettings>::Destroy();

    // The bounded form cuts and terminates.
    unsigned short small[4] = {0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA};
    EXPECT_EQ(snprintf(small, Capacity(small), "%5d", 123), 3);
    EXPECT_EQ(Text(small), u"001");
    EXPECT_EQ(snprintf(small, 1, "%s", name), 0);
    EXPECT_EQ(small[0], 0);
}

TEST(Utf16Text, FormatArgumentsFollowTheFormatter)
{
    struct Case
    {
        const char* format;
        const char* kinds;
    };
    const Case cases[] = {
        {"", ""},       {"plain", ""}, {"%d", "d"}, {"%600d", "d"},      {"%s: %2d", "sd"},
        {"%%d %x", ""}, {"%d%", "d"},  {"%12", ""}, {"%d %d %d", "ddd"},
    };
    for (const Case& c : cases)
    {
        const std::u16string wide = Widen(c.format);
        std::vector<unsigned short> format(wide.begin(), wide.end());
        format.push_back(0);
        char kinds[2] = {};
        const int n = FormatArguments(format.data(), kinds, 2);
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.kinds))) << c.format;
        EXPECT_EQ(std::string(kinds, n < 2 ? n : 2), std::string(c.kinds).substr(0, 2)) << c.format;
    }
    EXPECT_EQ(FormatArguments(nullptr, nullptr, 0), 0);
}

TEST(Utf16Text, Utf8Cases)
{
    struct Case
    {
        const char* utf8;
        std::u16string text;
    };
    const Case cases[] = {
        {"abc", u"abc"},
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xE2\x82", u"\uFFFD"}, // cut short by the terminator
        {"\xC3", u"\uFFFD"},
        {"\x80x", u"\uFFFDx"},             // a lone continuation byte
        {"\xC3x", u"\uFFFDx"},             // a lead without its continuation
        {"\xC0\xAF", u"\uFFFD"},           // overlong
        {"\xF0\x9F\x98\x80!", u"\uFFFD!"}, // beyond 16 bits
        {"\xFF", u"\uFFFD"},
        {"", u""},
    };
    for (const Case& c : cases)
    {
        unsigned short out[32];
        str_utils::ConvertUTF8ToUnicode(out, c.utf8);
        EXPECT_EQ(Text(out), c.text) << c.utf8;
    }

    const unsigned short text[] = {'A', 0x00E9, 0x20AC, 0x07FF, 0};
    char utf8[16];
    str_utils::ConvertUnicodeToUTF8(utf8, text);
    EXPECT_STREQ(utf8, "A\xC3\xA9\xE2\x82\xAC\xDF\xBF");
    unsigned short back[16];
    str_utils::ConvertUTF8ToUnicode(back, utf8);
    EXPECT_EQ(Text(back), Text(text));

    // Bounded: a character is never cut in the middle.
    char small[5];
    str_utils::ConvertUnicodeToUTF8(small, text, sizeof(small));
    EXPECT_STREQ(small, "A\xC3\xA9");
    unsigned short narrow[3];
    str_utils::ConvertUTF8ToUnicode(narrow, "abcdef", 3);
    EXPECT_EQ(Text(narrow), u"ab");
}

TEST(Utf16Text, CopyConcatenateCompareAndDigits)
{
    unsigned short a[16];
    EXPECT_EQ(strcpy(a, "Lap"), 3);
    strcat(a, " ");
    const unsigned short one[] = {'1', 0};
    strcat(a, one);
    EXPECT_EQ(Text(a), u"Lap 1");
    EXPECT_EQ(strlen(a), 5);

    char narrow[16];
    EXPECT_EQ(strcpy(narrow, a), 5);
    EXPECT_STREQ(narrow, "Lap 1");
    unsigned short high[4];
    CharToUnicode(high, "\xE9");
    EXPECT_EQ(high[0], 0xFFE9); // widened as a signed byte

    unsigned short small[4];
    EXPECT_EQ(strlcpy(small, "abcdef", Capacity(small)), 3);
    EXPECT_EQ(Text(small), u"abc");
    strlcpy(small, "a", Capacity(small));
    strlcat(small, "bcdef", Capacity(small));
    EXPECT_EQ(Text(small), u"abc");

    const unsigned short b[] = {'a', 'b', 0};
    const unsigned short c[] = {'a', 0xFFFF, 0};
    EXPECT_EQ(strcmp(b, b), 0);
    EXPECT_EQ(strcmp(b, c), 'b' - 0xFFFF);
    EXPECT_GT(strcmp(c, b), 0);

    unsigned short digits[12];
    EXPECT_EQ(itoa(INT_MIN, digits), 11);
    EXPECT_EQ(Text(digits), u"-2147483648");
    EXPECT_EQ(itoa(0, digits), 1);
    EXPECT_EQ(Text(digits), u"0");

    alignas(2) char inPlace[2 * 4 + 2] = "Go!";
    toUnicode(inPlace);
    unsigned short widened[4];
    for (int i = 0; i < 4; ++i)
        widened[i] = static_cast<unsigned short>(static_cast<unsigned char>(inPlace[2 * i]) |
                                                 static_cast<unsigned char>(inPlace[2 * i + 1]) << 8);
    EXPECT_EQ(Text(widened), u"Go!");
}

} // namespace

#include "app/AppLog.h"
#include "lib/Orvalt/src/Online/Common/QV_API.h"
#include "support/LogCapture.h"
#include "support/TempFolders.h"
#include "support/TestClock.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{

class QvFileTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (int h = 1; h <= QV_API_MAX_FILES; ++h)
            QV_API_FILE_CLOSE(h);
    }
    testsupport::TempFolders folders;
};

TEST_F(QvFileTest, TableHoldsEightFilesAndRefusesTheNinth)
{
    folders.WriteAsset("a.bin", {1, 2, 3});
    const std::string path = folders.AssetPath("a.bin");
    std::set<int> handles;
    for (int i = 0; i < QV_API_MAX_FILES; ++i)
    {
        const int h = QV_API_FILE_OPEN(path.c_str(), "rb");
        ASSERT_GE(h, 1);
        ASSERT_LE(h, QV_API_MAX_FILES);
        handles.insert(h);
    }
    EXPECT_EQ(handles.size(), 8u);
    EXPECT_EQ(QV_API_FILE_OPEN(path.c_str(), "rb"), 0);

    EXPECT_EQ(QV_API_FILE_CLOSE(5), 0);
    EXPECT_EQ(QV_API_FILE_OPEN(path.c_str(), "rb"), 5); // the lowest free slot
    EXPECT_EQ(QV_API_FILE_OPEN(folders.AssetPath("missing.bin").c_str(), "rb"), 0);
}

TEST_F(QvFileTest, HandlesOutsideTheTableOrClosedAreRefused)
{
    folders.WriteAsset("b.bin", {4, 5});
    const int open = QV_API_FILE_OPEN(folders.AssetPath("b.bin").c_str(), "rb");
    ASSERT_EQ(open, 1);
    const int closed = 2; // in range, never opened
    unsigned char buffer[4] = {};
    for (int h : {0, 9, -1, INT_MAX, INT_MIN, closed})
    {
        SCOPED_TRACE(h);
        EXPECT_EQ(QV_API_FILE_READ(buffer, 1, 2, h), 0);
        EXPECT_EQ(QV_API_FILE_WRITE(buffer, 1, 2, h), 0);
        EXPECT_EQ(QV_API_FILE_GET_LENGTH(h), -1);
        EXPECT_EQ(QV_API_FILE_CLOSE(h), -1);
    }
    EXPECT_EQ(QV_API_FILE_READ(buffer, 1, 2, open), 2);
    EXPECT_EQ(QV_API_FILE_CLOSE(open), 0);
    EXPECT_EQ(QV_API_FILE_CLOSE(open), -1); // already closed
}

TEST_F(QvFileTest, WriteReadAndLengthLeavesThePositionAtTheStart)
{
    const std::string path = folders.SavePath("c.bin");
    const int w = QV_API_FILE_OPEN(path.c_str(), "wb");
    ASSERT_NE(w, 0);
    const unsigned char data[] = {10, 20, 30, 40, 50, 60};
    EXPECT_EQ(QV_API_FILE_WRITE(data, 2, 3, w), 3);
    EXPECT_EQ(QV_API_FILE_CLOSE(w), 0);

    const int r = QV_API_FILE_OPEN(path.c_str(), "rb");
    ASSERT_NE(r, 0);
    unsigned char got[6] = {};
    EXPECT_EQ(QV_API_FILE_READ(got, 1, 4, r), 4);
    EXPECT_EQ(QV_API_FILE_GET_LENGTH(r), 6);
    EXPECT_EQ(QV_API_FILE_READ(got, 1, 6, r), 6); // from the start again
    EXPECT_THAT(got, ::testing::ElementsAre(10, 20, 30, 40, 50, 60));
    EXPECT_EQ(QV_API_FILE_READ(got, 1, 1, r), 0);
    EXPECT_EQ(QV_API_FILE_READ(nullptr, 1, 1, r), 0);
}

TEST(QvStringTest, ToLowerTurnsOnlyAsciiCapitals)
{
    const char* cases[][2] = {
        {"HeLLo World", "hello world"},
        {"ABCXYZ@[`{", "abcxyz@[`{"},
        {"", ""},
        {"already lower 123", "already lower 123"},
        {"\xC3\x89T\xC3\x89", "\xC3\x89t\xC3\x89"},
    };
    for (const auto& c : cases)
    {
        char out[64];
        std::memset(out, 'x', sizeof(out));
        EXPECT_EQ(QV_API_TOLOWER(c[0], out), c[0]);
        EXPECT_STREQ(out, c[1]);
    }
    char untouched[4] = "abc";
    EXPECT_EQ(QV_API_TOLOWER(nullptr, untouched), nullptr);
    EXPECT_STREQ(untouched, "abc");
    const char* source = "ABC";
    EXPECT_EQ(QV_API_TOLOWER(source, nullptr), source);
}

TEST(QvStringTest, FieldSplitters)
{
    struct Case
    {
        const char* text;
        int n;
        const char* field;
        int offset;
    };
    const Case cases[] = {
        {"a|b|c", 0, "a", 0}, {"a|b|c", 1, "b", 2}, {"a|b|c", 2, "c", 4},     {"a|b|c", 5, "", -1},
        {"a||c", 1, "", -1},  {"a||c", 2, "c", 3},  {"f|15|r|s|", 3, "s", 7}, {"f|61|r|s|3|x", 1, "61", 2},
        {"", 0, "", -1},      {"abc", -1, "", -1},  {"|lead", 1, "lead", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " #" + std::to_string(c.n));
        char field[32];
        std::memset(field, 'x', sizeof(field));
        EXPECT_EQ(QV_API_PARSE_DATA(c.text, field, c.n, '|'), c.offset);
        EXPECT_STREQ(field, c.field);
        std::memset(field, 'x', sizeof(field));
        EXPECT_EQ(getValue(c.text, field, c.n, '|'), 0);
        EXPECT_STREQ(field, c.field);
    }
    char field[4] = "zz";
    EXPECT_EQ(getValue(nullptr, field, 0, '|'), 0);
    EXPECT_STREQ(field, "");
}

TEST(QvStringTest, NumberTextAndThinWrappers)
{
    struct Case
    {
        int value;
        int base;
        const char* text;
    };
    const Case cases[] = {
        {0, 10, "0"},  {-255, 16, "-FF"},         {123456, 10, "123456"},       {5, 2, "101"},
        {35, 36, "Z"}, {INT_MAX, 16, "7FFFFFFF"}, {INT_MIN, 10, "-2147483648"}, {7, 1, ""},
        {7, 37, ""}};
    for (const Case& c : cases)
    {
        char buffer[40];
        EXPECT_STREQ(QV_API_ITOA(c.value, buffer, c.base), c.text) << c.value << " base " << c.base;
    }

    char text[16] = "ab";
    EXPECT_EQ(QV_API_STRCAT(text, "cd"), text);
    EXPECT_STREQ(text, "abcd");
    EXPECT_EQ(QV_API_STRLEN(text), 4);
    EXPECT_EQ(QV_API_STRLEN(nullptr), 0);
    EXPECT_EQ(QV_API_STRCMP("abc", "abc"), 0);
    EXPECT_LT(QV_API_STRCMP("abc", "abd"), 0);
    EXPECT_EQ(QV_API_MEMSET(text, 'z', 3), text);
    EXPECT_STREQ(text, "zzzd");
    QV_API_MEMSET(text, 0, -4); // nothing
    EXPECT_STREQ(text, "zzzd");
}

TEST(QvStringTest, LibraryWrappersAndTheirNullTexts)
{
    char text[16];
    EXPECT_STREQ(QV_API_STRCPY(text, "abc"), "abc");
    EXPECT_STREQ(QV_API_STRCPY(text, nullptr), "");
    char padded[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    QV_API_STRNCPY(padded, "ab", 5);
    EXPECT_THAT(padded, ::testing::ElementsAre('a', 'b', 0, 0, 0, 'x'));
    EXPECT_EQ(QV_API_STRCASECMP("HeLLo", "hello"), 0);
    EXPECT_LT(QV_API_STRNCMP("abcx", "abdx", 3), 0);
    EXPECT_EQ(QV_API_STRNCMP("abcx", "abcy", 3), 0);

    const char* path = "a/b/c";
    EXPECT_EQ(QV_API_STRSTR(path, "b/"), path + 2);
    EXPECT_EQ(QV_API_STRSTR(path, "z"), nullptr);
    EXPECT_EQ(QV_API_STRSTR(nullptr, "a"), nullptr);
    EXPECT_EQ(QV_API_STRCHR(path, '/', 1), path + 1);
    EXPECT_EQ(QV_API_STRCHR(path, '/', 0), path + 3);
    EXPECT_EQ(QV_API_STRCHR(path, '/', 2), path + 3);
    EXPECT_EQ(QV_API_STRCHR(path, 'z', 1), nullptr);

    char copy[4] = {};
    EXPECT_EQ(QV_API_MEMCPY(copy, "xyz", 3), copy);
    EXPECT_STREQ(copy, "xyz");
    EXPECT_EQ(QV_API_ATOI("-42x"), -42);
    EXPECT_EQ(QV_API_ATOI(nullptr), 0);
    EXPECT_DOUBLE_EQ(QV_API_ATOF("2.5e1"), 25.0);
    char number[QV_API_FTOA_SIZE];
    EXPECT_STREQ(QV_API_FTOA(1.5f, number), "1.500000");
    EXPECT_EQ(std::strlen(QV_API_FTOA(-3.4e38f, number)), 47u);

    char* owned = QV_API_STRNEW("copy");
    EXPECT_STREQ(owned, "copy");
    delete[] owned;
    EXPECT_EQ(QV_API_STRNEW(nullptr), nullptr);
    void* block = QV_API_MALLOC(16);
    EXPECT_NE(block, nullptr);
    std::free(block);
    EXPECT_EQ(QV_API_MALLOC(0), nullptr);
    QV_API_FREE(new int(5));
    QV_API_FREE(nullptr);

    char nation[3] = "zz";
    QV_API_GetNationality(nation);
    EXPECT_STREQ(nation, "CN");
}

TEST(QvStringTest, TrimAndTheCountedCharacterSearch)
{
    const char* trims[][2] = {{"  a b  ", "a b  "}, {"a  ", "a  "}, {"   ", ""}, {"", ""}, {"\t a", "\t a"}};
    for (const auto& t : trims)
    {
        char text[16];
        std::strcpy(text, t[0]);
        EXPECT_EQ(QV_API_STRTRIM(text), text);
        EXPECT_STREQ(text, t[1]);
    }
    EXPECT_EQ(QV_API_STRTRIM(nullptr), nullptr);

    const char* text = "a|bb|c|";
    struct Case
    {
        char c;
        int count;
        const char* found;
    };
    const Case cases[] = {{'|', 0, text},     {'|', 1, text + 2}, {'|', 3, text + 7}, {'|', 4, nullptr},
                          {'|', -1, nullptr}, {'b', 2, text + 4}, {'z', 1, nullptr},  {'\0', 1, nullptr}};
    for (const Case& c : cases)
        EXPECT_EQ(QV_API_STRCHRFIND(text, c.c, c.count), c.found) << c.c << " #" << c.count;
    EXPECT_EQ(QV_API_STRCHRFIND(nullptr, '|', 0), nullptr);
}

TEST(QvStringTest, Ipv4TextsBothWays)
{
    struct Case
    {
        const char* text;
        unsigned int address; // the bytes as they arrive: the lowest is the first number
        const char* back;
    };
    const Case cases[] = {
        {"192.168.0.1", 0x0100A8C0u, "192.168.0.1"},
        {"255.255.255.255", 0xFFFFFFFFu, "255.255.255.255"},
        {"10.0", 0x0000000Au, "10.0.0.0"},                        // missing parts are 0
        {"1.2.3.4.5.6", 0x04030201u, "1.2.3.4"},                  // after a fourth '.' nothing counts
        {"256.1.1.1", 0x01010100u, "0.1.1.1"},                    // only the low 8 bits of a part
        {"0000000000000001.2.3.4", 0x04030200u, "0.2.3.4"},       // a part is read from 15 characters
        {"99999999999999999999.1.1.1", 0x010101FFu, "255.1.1.1"}, // 999999999999999 & 0xFF
        {"", 0u, "0.0.0.0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QV_API_IP_STR2INT(c.text), c.address);
        char buffer[QV_API_IP_TEXT_SIZE];
        EXPECT_STREQ(QV_API_IP_INT2STR(c.address, buffer), c.back);
    }
    EXPECT_EQ(QV_API_IP_STR2INT(nullptr), 0u);
}

TEST(QvStringTest, BoundedSplittersCutLongFields)
{
    struct Case
    {
        const char* text;
        int n;
        int capacity;
        const char* field;
        int offset;
    };
    const Case cases[] = {
        {"f|1234567|x", 1, 4, "123", 2}, {"f|1234567|x", 1, 8, "1234567", 2},
        {"f|12|x", 1, 1, "", 2},         {"f|12|x", 5, 8, "", -1},
        {"abc", 0, 4, "abc", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " #" + std::to_string(c.n) + " in " + std::to_string(c.capacity));
        std::vector<char> field(static_cast<size_t>(c.capacity), 'x'); // exact size: ASan sees any overrun
        EXPECT_EQ(QV_API_PARSE_DATA_N(c.text, field.data(), c.capacity, c.n, '|'), c.offset);
        EXPECT_STREQ(field.data(), c.field);
        std::fill(field.begin(), field.end(), 'x');
        EXPECT_EQ(getValueN(c.text, field.data(), c.capacity, c.n, '|'), 0);
        EXPECT_STREQ(field.data(), c.field);
    }
    char none[1] = {'x'};
    EXPECT_EQ(QV_API_PARSE_DATA_N("a|b", none, 0, 0, '|'), -1);
    EXPECT_EQ(none[0], 'x'); // no room: nothing written
}

TEST(QvStringTest, NewFieldCopiesWhatIsThere)
{
    struct Case
    {
        const char* text;
        int n;
        const char* field; // null: none handed out
        int offset;
    };
    const Case cases[] = {
        {"k1^u1|k2^u2|", 1, "k2^u2", 6}, {"a|b||c|", 1, "b", 2},   {"a|b||c|", 4, nullptr, -1},
        {"a|b|last", 2, "last", 4},      {"a||c", 1, nullptr, -1}, {"", 0, nullptr, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " #" + std::to_string(c.n));
        char* field = reinterpret_cast<char*>(1);
        EXPECT_EQ(QV_API_PARSE_DATA_NEW(c.text, &field, c.n, '|'), c.offset);
        if (c.field)
        {
            ASSERT_NE(field, nullptr);
            EXPECT_STREQ(field, c.field);
        }
        else
        {
            EXPECT_EQ(field, nullptr);
        }
        delete[] field;
    }
    char* cut = nullptr;
    EXPECT_EQ(QV_API_PARSE_DATA_NEW_N("a|abcdef|", &cut, 3, 1, '|'), 2);
    EXPECT_STREQ(cut, "abc");
    delete[] cut;
    EXPECT_EQ(QV_API_PARSE_DATA_NEW("a|b", nullptr, 1, '|'), -1);
}

TEST(QvClockTest, TimeFollowsTheGameClockAndRandomNumbersLeaveLrand48Alone)
{
    testsupport::TestClock clock(7000);
    EXPECT_EQ(QV_API_GET_TIME(), 7000u);
    clock.Advance(0xFFFFFFFFu); // wraps to 6999
    EXPECT_EQ(QV_API_GET_TIME() - 7000u, 0xFFFFFFFFu);

    clock.Set(123456000);
    srand48(99);
    const long streamNext = lrand48();
    srand48(99);
    const long first = QV_API_GET_RANDOM("ab");
    clock.Advance(999); // the same second
    EXPECT_EQ(QV_API_GET_RANDOM("ab"), first);
    EXPECT_EQ(lrand48(), streamNext); // the process's stream did not move

    // The value srand48 and lrand48 would give for the second, plus the text.
    srand48(123456);
    const long expected = lrand48() + 'a' + 'b';
    EXPECT_EQ(first, expected);
    EXPECT_EQ(QV_API_GET_RANDOM("\xFF"), expected - 'a' - 'b' - 1); // signed bytes
    EXPECT_EQ(QV_API_GET_RANDOM(nullptr), expected - 'a' - 'b');
    clock.Advance(1);
    EXPECT_NE(QV_API_GET_RANDOM("ab"), first); // the next second
}

TEST(QvDebugOutTest, TrafficCaptureWritesNoFileInThisBuild)
{
    testsupport::TempFolders folders;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folders.Saves());
    QV_DEBUG_INIT();
    EXPECT_EQ(QV_DEBUG_OPEN_SENDDATA_LOG(), 0);
    EXPECT_EQ(QV_DEBUG_OPEN_RECVDATA_LOG(), 0);
    EXPECT_EQ(QV_DEBUG_SAVE_SENDDATA_LOG("u|secret|", 9), 0);
    EXPECT_EQ(QV_DEBUG_SAVE_RECVDATA_LOG("s|session|", 10), 0);
    EXPECT_EQ(QV_DEBUG_CLOSE_SENDDATA_LOG(), -1);
    EXPECT_EQ(QV_DEBUG_CLOSE_RECVDATA_LOG(), -1);
    QV_DEBUG_FINALIZE();
    const bool empty = std::filesystem::is_empty(folders.Saves());
    std::filesystem::current_path(previous);
    EXPECT_TRUE(empty);
    EXPECT_FALSE(std::filesystem::exists(folders.SavePath("log_send.txt")));
}

TEST(QvDebugOutTest, KeepsErrno)
{
    errno = ENOENT;
    QV_DEBUG_OUT("a trace %d", 1);
    EXPECT_EQ(errno, ENOENT);
}

TEST(QvDebugOutTest, FormatsOnlyDecimalAndTextDirectives)
{
    testsupport::LogCapture log;
    EXPECT_EQ(QV_DEBUG_OUT("%d%%s|%q", 7, "x"), 4);
    EXPECT_EQ(QV_DEBUG_OUT("id %d: %s%s end%", -12, static_cast<const char*>(nullptr), "ok"), 14);
    EXPECT_EQ(QV_DEBUG_OUT("%x%5d", 3), 3); // no width: "%5" is dropped to "5"
    std::vector<std::string> texts;
    for (const auto& line : log.Lines())
        if (line.tag == kLogTag)
            texts.push_back(line.text);
    EXPECT_THAT(texts, ::testing::ElementsAre("7x|q", "id -12: ok end", "x5d"));

    std::string huge(90000, 'a');
    log.Clear();
    EXPECT_EQ(QV_DEBUG_OUT("%s", huge.c_str()), 81919);
}

} // namespace

// The promotion utilities: scanner, strings, addresses, easing, triangles,
// MD5 and the clocks.
#include "promotion/src/files/XPRLZMAFile.h"
#include "promotion/src/util/MD5.h"
#include "promotion/src/util/NSScanner.h"
#include "promotion/src/util/XPRClock.h"
#include "promotion/src/util/XPREasing.h"
#include "promotion/src/util/XPRGeometry.h"
#include "promotion/src/util/XPRStrings.h"

#include "support/TestClock.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace xpr;

namespace
{

// --- scanner ---

struct ScanCase
{
    const char* text;
    char stop;
    // With false the scan moves the position just the same but hands back no piece, so a caller
    // can skip text it does not need.
    bool keep;
    const char* result; // null: none
    int position;
};

// The position counts characters from the start of the text and rests on the stop character, not
// after it: "US:5" with ':' ends at 2, the index of the colon. A null result covers three
// situations, so a caller cannot tell an empty piece from the end of the text by the result alone.
const ScanCase kScanCases[] = {
    {"US:5", ':', true, "US", 2},     // the letters, position at the colon
    {"US:5", ':', false, nullptr, 2}, // moves without keeping
    {":5", ':', true, nullptr, 0},    // the stop character first
    {"", ':', true, nullptr, 0},      // end of text
    {"US5", ':', true, "US5", 3},     // no stop: up to the end
};

TEST(Scanner, ReturnsThePieceAndStops)
{
    for (const ScanCase& c : kScanCases)
    {
        SCOPED_TRACE(c.text);
        // The scanner takes a pointer to writable characters, so the literal is copied into a
        // string that outlives the scanner.
        std::string text = c.text;
        NSScanner scanner(text.data());
        const char* piece = scanner.scanUpToCharactersFromSet(c.stop, c.keep);
        // A std::string must not be built from a null pointer, so a missing piece is compared as
        // the word "(none)".
        EXPECT_EQ(std::string(piece ? piece : "(none)"), std::string(c.result ? c.result : "(none)"));
        EXPECT_EQ(scanner.position(), c.position);
    }
}

TEST(Scanner, SplitsAValueList)
{
    char text[] = "FR:1;US:20";
    NSScanner scanner(text);
    std::vector<std::string> pieces;
    while (!scanner.isAtEnd())
    {
        // The number of pieces found so far picks the stop character. An even count means a
        // country is next and ends at ':', an odd one means a value is next and ends at ';'. So 0
        // gives "FR", 1 gives "1", 2 gives "US" and 3 gives "20", which runs to the end.
        const char* piece = scanner.scanUpToCharactersFromSet(pieces.size() % 2 ? ';' : ':', true);
        pieces.push_back(piece ? piece : "");
        // This call is the step over the separator. It answers false yet moves one character on,
        // and does so on ';' as well as on ':'. Without the move the next scan would start on a
        // stop character or run into the wrong one.
        EXPECT_FALSE(scanner.scanString(":", 0));
    }
    EXPECT_EQ(pieces, (std::vector<std::string>{"FR", "1", "US", "20"}));
    EXPECT_FALSE(scanner.scanString(";", 0)); // at the end: no move
    EXPECT_EQ(scanner.position(), 10);
}

TEST(Scanner, ScansFloatsWithOneDecimalPoint)
{
    char one[] = "12.5x";
    NSScanner a(one);
    // The scan ends at the first character that cannot belong to the number, so "12.5x" leaves the
    // position at 4, on the 'x'.
    EXPECT_FLOAT_EQ(a.scanFloat(), 12.5f);
    EXPECT_EQ(a.position(), 4);
    char two[] = "1.2.3";
    NSScanner b(two);
    // A second decimal point spoils the whole number: the result is 0, not the 1.2 read up to
    // there.
    EXPECT_EQ(b.scanFloat(), 0.f);
    EXPECT_EQ(b.scanInteger(), 0);
    // A scanner without text counts as being at its end, so loops over isAtEnd do not start.
    NSScanner none(nullptr);
    EXPECT_TRUE(none.isAtEnd());
    EXPECT_EQ(none.scanUpToCharactersFromSet(':', true), nullptr);
}

// --- strings ---

TEST(Strings, MeasureAndCopy)
{
    EXPECT_EQ(m_wcslen(nullptr), 0);
    const ACHAR empty[] = {0};
    EXPECT_EQ(m_wcslen(empty), 0);
    // The length ends at the first zero unit: 3 here, although the array goes on with a 'd'.
    const ACHAR abc[] = {'a', 'b', 'c', 0, 'd', 0};
    EXPECT_EQ(m_wcslen(abc), 3);

    EXPECT_EQ(initWithCString(nullptr), nullptr);
    // Empty text gives null just as null does, so the result needs a check before it is used as a
    // string.
    EXPECT_EQ(initWithCString(""), nullptr);
    std::unique_ptr<char[]> copy(initWithCString("peace"));
    EXPECT_STREQ(copy.get(), "peace");

    // Each unit is read low byte first, so 0xAC, 0x20 becomes 0x20AC. The size is in bytes: 5
    // bytes make two units, and a terminating zero follows them.
    const uint8_t bytes[] = {'H', 0, 0xAC, 0x20, 'x'}; // "H", U+20AC, then an odd byte
    std::unique_ptr<ACHAR[]> wide(bufferToACHAR(bytes, sizeof(bytes)));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide[0], 'H');
    EXPECT_EQ(wide[1], 0x20AC);
    EXPECT_EQ(wide[2], 0); // the odd byte is dropped, the text ends
    EXPECT_EQ(bufferToACHAR(nullptr, 4), nullptr);
    EXPECT_EQ(bufferToACHAR(bytes, -2), nullptr);
    // A size of 0 is not an error like a negative one: the result is a real, empty text that the
    // caller has to delete.
    std::unique_ptr<ACHAR[]> none(bufferToACHAR(bytes, 0));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none[0], 0);

    // The bytes come back in an array of their own, which is why the result can be deleted while
    // the source lies on the stack.
    std::unique_ptr<uint8_t[]> data(imageWithData(bytes, sizeof(bytes)));
    EXPECT_EQ(std::memcmp(data.get(), bytes, sizeof(bytes)), 0);
    EXPECT_EQ(imageWithData(nullptr, 3), nullptr);
    EXPECT_EQ(imageFromBuffer(bytes, sizeof(bytes)), nullptr);
}

TEST(Strings, ReplaceTheFirstOccurrence)
{
    char text[] = "aab-aab";
    // The last argument says whether the function frees its source. It has to be false here
    // because the text is a local array.
    std::unique_ptr<char[]> once(stringByReplacingOccurrencesOfString(text, "ab", "XYZ", false));
    EXPECT_STREQ(once.get(), "aXYZ-aab");
    // Even when nothing matches, the result is a new array for the caller to delete and not the
    // source pointer.
    std::unique_ptr<char[]> absent(stringByReplacingOccurrencesOfString(text, "q", "XYZ", false));
    EXPECT_STREQ(absent.get(), "aab-aab");
    // With true the call takes over this array and deletes it, so the pointer must not be used or
    // deleted afterwards.
    char* owned = initWithCString("game=%s");
    std::unique_ptr<char[]> freed(stringByReplacingOccurrencesOfString(owned, "%s", "", true));
    EXPECT_STREQ(freed.get(), "game=");
    EXPECT_EQ(stringByReplacingOccurrencesOfString(nullptr, "a", "b", false), nullptr);
}

struct EmailCase
{
    const char* address;
    bool valid;
};

// The part before the at sign is made of words joined by single dots, where a word is either plain
// or wholly quoted. Inside quotes a space is allowed, and so is a quote after a backslash. The
// part after it needs at least two labels, none of them empty.
const EmailCase kEmailCases[] = {
    {"player@example.com", true},
    {"first.last+tag@mail.example.org", true},
    {"\"two words\"@example.com", true},
    {"\"a\\\"b\"@example.com", true},
    {"a.\"quoted\"@example.com", true},
    {"player@localhost", false},    // one label
    {"player@example..com", false}, // an empty label
    {"player@example.com.", false},
    {".player@example.com", false}, // a leading dot
    {"player.@example.com", false}, // a dot before the at sign
    {"pl..ayer@example.com", false},
    {"pla yer@example.com", false}, // a space
    {"pla(yer@example.com", false}, // a special character
    {"player@exa,mple.com", false},
    {"\"open@example.com", false}, // an unended quoted string
    {"\"a\"b@example.com", false}, // a quoted string must be a whole word
    {"@example.com", false},
    {"player", false},
    {"", false},
    {nullptr, false},
};

TEST(Strings, EmailAddressesFollowRfc822Syntax)
{
    for (const EmailCase& c : kEmailCases)
        EXPECT_EQ(spc_email_isvalid(c.address), c.valid) << (c.address ? c.address : "null");
}

// --- easing and triangles ---

struct EaseCase
{
    const char* what;
    float (*ease)(float, float, float, float);
    // Position, length of the range, value at the start and value at the end, in the order the
    // functions take them.
    float a, b, c, d;
    float expected;
};

// The position is held within 0 and the range before it is used. Halfway, lineal gives 0.8 + 0.5 *
// (1 - 0.8) = 0.9, while parabolic falls with the square of what is left: 0.5 * 0.5 = 0.25. A
// range of 0 gives the end value, which avoids a division by zero.
const EaseCase kEaseCases[] = {
    {"lineal start", lineal, 0.f, 1.f, 0.8f, 1.f, 0.8f},
    {"lineal half", lineal, 0.5f, 1.f, 0.8f, 1.f, 0.9f},
    {"lineal below 0", lineal, -3.f, 1.f, 0.8f, 1.f, 0.8f},
    {"lineal past the range", lineal, 7.f, 1.f, 0.8f, 1.f, 1.f},
    {"lineal with no range", lineal, 0.5f, 0.f, 2.f, 5.f, 5.f},
    {"parabolic start", parabolic, 0.f, 533.f, 1.f, 0.f, 1.f},
    {"parabolic half", parabolic, 266.5f, 533.f, 1.f, 0.f, 0.25f},
    {"parabolic at the end", parabolic, 533.f, 533.f, 1.f, 0.f, 0.f},
    {"parabolic past the end", parabolic, 900.f, 533.f, 1.f, 0.f, 0.f},
    {"parabolic below 0", parabolic, -60.f, 533.f, 1.f, 0.f, 1.f},
    {"parabolic with no range", parabolic, 0.f, 0.f, 1.f, 0.f, 0.f},
};

TEST(Easing, GivesTheValue)
{
    for (const EaseCase& e : kEaseCases)
        EXPECT_NEAR(e.ease(e.a, e.b, e.c, e.d), e.expected, 1e-4f) << e.what;
}

// The step is (first - second) / 3 and keeps its sign. From 900 to 0 a third would be 300, so the
// limit cuts it to 100.
TEST(Easing, BlendDifIsAThirdLimitedTo100)
{
    EXPECT_FLOAT_EQ(blendDif(30.f, 0.f), 10.f);
    EXPECT_FLOAT_EQ(blendDif(0.f, 30.f), -10.f);
    EXPECT_FLOAT_EQ(blendDif(900.f, 0.f), 100.f);
    EXPECT_FLOAT_EQ(blendDif(-900.f, 0.f), -100.f);
}

struct TriangleCase
{
    const char* what;
    float px, py;
    bool inside;
};

// Points on an edge or a corner count as inside. The long edge is where x + y = 1000: (500, 500)
// lies on it, and (500, 501) with a sum of 1001 is out.
const TriangleCase kTriangleCases[] = {
    {"inside", 100.f, 100.f, true},
    {"a corner", 0.f, 0.f, true},
    {"on the long edge", 500.f, 500.f, true},
    {"on the bottom edge", 300.f, 0.f, true},
    {"1 below the bottom edge", 300.f, -1.f, false},
    {"1 left of the left edge", -1.f, 300.f, false},
    {"1 beyond the long edge", 500.f, 501.f, false},
    {"far away", 2000.f, 2000.f, false},
};

// The triangle (0, 0), (1000, 0), (0, 1000).
TEST(Triangle, PointsInsideOrNot)
{
    for (const TriangleCase& t : kTriangleCases)
        EXPECT_EQ(pointInTriangle(t.px, t.py, 0.f, 0.f, 1000.f, 0.f, 0.f, 1000.f), t.inside) << t.what;
}

TEST(Triangle, AreaIsHalfTheCrossProduct)
{
    EXPECT_FLOAT_EQ(Triangle_Area(0.f, 0.f, 4.f, 0.f, 0.f, 3.f), 6.f);
    // Swapping two corners turns the cross product from 12 to -12, and the area has to stay 6.
    EXPECT_FLOAT_EQ(Triangle_Area(0.f, 0.f, 0.f, 3.f, 4.f, 0.f), 6.f); // either winding
}

// --- MD5 ---

struct Md5Case
{
    const char* message;
    const char* digest;
};

// The lengths matter as MD5 works on blocks of 64 bytes. The 62 characters leave no room for the
// padding and the length, which go into a second block, and the 80 characters fill one block and
// part of another.
const Md5Case kMd5Cases[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

// The test suite of RFC 1321, appendix A.5: as text, and through a file in
// memory against the digest in upper case.
TEST(Md5, MatchesTheRfc1321Suite)
{
    for (const Md5Case& c : kMd5Cases)
    {
        SCOPED_TRACE(c.message);
        const std::string message = c.message;
        // One more character than the digits, for the terminating zero that the string comparison
        // needs.
        char hex[MD5::kHexSize + 1];
        MD5::HexDigest(message.data(), message.size(), hex);
        EXPECT_STREQ(hex, c.digest);

        // The file overload gets the digest in capitals and the memory overload gets it in small
        // letters, so the comparison must ignore case.
        std::string upper = c.digest;
        for (char& ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // The first case has size 0, so an empty buffer must open as a file too.
        XPRLZMAFile* file = XPRLZMAFile::OpenBuffer(message.data(), static_cast<int>(message.size()));
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(MD5Matches(file, upper.c_str()));
        XPRLZMAFile::Close(file);
        EXPECT_TRUE(MD5Matches(message.data(), message.size(), c.digest));
    }
}

TEST(Md5, MissingOrMalformedDigestsNeverMatch)
{
    const char* abc = "abc";
    const char* bad[] = {nullptr,
                         "",
                         "900150983cd24fb0d6963f7d28e17f7",   // 31 characters
                         "900150983cd24fb0d6963f7d28e17f722", // 33
                         "900150983cd24fb0d6963f7d28e17f7g",  // not hexadecimal
                         "d41d8cd98f00b204e9800998ecf8427e"}; // another message's
    for (const char* digest : bad)
        EXPECT_FALSE(MD5Matches(abc, 3, digest)) << (digest ? digest : "null");
    // The cast picks the file overload, since a bare null pointer would not say which one is
    // meant. The digest is a valid one, so the missing file alone causes the refusal.
    EXPECT_FALSE(MD5Matches(static_cast<XPRLZMAFile*>(nullptr), "900150983cd24fb0d6963f7d28e17f72"));
}

TEST(Md5, LongMessageAcrossBlocks)
{
    // 1,000,000 times 'a' (a well-known vector beyond the RFC's suite).
    const std::string million(1000000, 'a');
    // 1,000,000 is 15,625 blocks of 64 bytes exactly, so the padding takes a block of its own.
    EXPECT_TRUE(MD5Matches(million.data(), million.size(), "7707d6ae4e027c70eea2a935c2296f21"));
}

// --- clocks ---

TEST(Clocks, FollowTheMonotonicClock)
{
    testsupport::TestClock clock(5000);
    EXPECT_EQ(getCurrTimeMs(), 5000u);
    EXPECT_EQ(getCurrTimeSc(), 5u);
    EXPECT_DOUBLE_EQ(CFAbsoluteTimeGetCurrent(), 5.0);
    // Whole seconds are cut off, not rounded: 6750 ms gives 6, while the floating-point time keeps
    // 6.75.
    clock.Advance(1750);
    EXPECT_EQ(getCurrTimeMs(), 6750u);
    EXPECT_EQ(getCurrTimeSc(), 6u);
    EXPECT_DOUBLE_EQ(CFAbsoluteTimeGetCurrent(), 6.75);
}

} // namespace

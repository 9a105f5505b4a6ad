#include "lib/Orvalt/src/Online/Common/SSEncDec.h"
#include "lib/Orvalt/src/Online/Common/Utf8Convert.h"

#include <gmock/gmock.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{

using Units = std::vector<unsigned short>;

// Units decoded from exactly these bytes, held in a heap block of their size so
// that AddressSanitizer sees any read past the length.
Units Decode(const std::vector<unsigned char>& bytes, int* returned = nullptr)
{
    std::vector<char> source(bytes.begin(), bytes.end());
    Units out(bytes.size() + 1, 0xAAAA);
    const int n = ConvertUTF8ToUnicode(out.data(), source.data(), static_cast<int>(source.size()));
    EXPECT_EQ(out[static_cast<size_t>(n)], 0) << "terminated";
    if (returned)
        *returned = n;
    return Units(out.begin(), out.begin() + n);
}

std::string Encode(const Units& units)
{
    std::vector<char> out(units.size() * 3 + 1, 'x');
    const int n = ConvertUnicodeToUTF8(out.data(), units.data(), static_cast<int>(units.size()));
    EXPECT_EQ(out[static_cast<size_t>(n)], '\0');
    return std::string(out.data(), static_cast<size_t>(n));
}

TEST(OrvaltUtf8Test, EncodesOneTwoOrThreeBytesPerUnit)
{
    struct Case
    {
        Units units;
        std::string utf8;
    };
    const Case cases[] = {
        {{0x41}, "A"},
        {{0xE9}, "\xC3\xA9"},
        {{0x7FF, 0x800}, "\xDF\xBF\xE0\xA0\x80"},
        {{0x20AC, 0xFFFF}, "\xE2\x82\xAC\xEF\xBF\xBF"},
        {{0xD83D, 0xDE00}, "\xED\xA0\xBD\xED\xB8\x80"}, // a surrogate pair stays two units
        {{0x41, 0x00, 0x42}, std::string("A\0B", 3)},   // count, not the terminator, ends it
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Encode(c.units), c.utf8);
}

TEST(OrvaltUtf8Test, DecodesWithinTheLengthAndKeepsStrayBytesAsUnits)
{
    struct Case
    {
        std::vector<unsigned char> bytes;
        Units units;
    };
    const Case cases[] = {
        {{0xC3, 0xA9}, {0x00E9}},
        {{0xE2, 0x82, 0xAC}, {0x20AC}},
        {{0x41, 0x80, 0x42}, {0x41, 0xFF80, 0x42}},   // stray continuation, sign-extended
        {{0xF0, 0x9F, 0x98, 0x80}, {0x07D8, 0xFF80}}, // 0xF0 read as a three-byte lead
        {{0x41, 0x00, 0x42}, {0x41, 0x00, 0x42}},     // a 0 byte is a unit like any other
        {{0x41, 0xE2, 0x82}, {0x41, 0xFFE2, 0xFF82}}, // cut three-byte sequence
        {{0xC3}, {0xFFC3}},                           // cut two-byte sequence
        {{0xFF}, {0xFFFF}},
        {{}, {}},
    };
    for (const Case& c : cases)
    {
        int n = -1;
        EXPECT_EQ(Decode(c.bytes, &n), c.units);
        EXPECT_EQ(n, static_cast<int>(c.units.size()));
    }
}

TEST(OrvaltUtf8Test, TranslateFormsAllocateOrFillTheCallersArray)
{
    const Units text = {'c', 0xE9, 0x20AC};
    const std::string utf8 = "c\xC3\xA9\xE2\x82\xAC";

    char* allocated = nullptr;
    EXPECT_EQ(TranslateUnicode2Utf8(&allocated, text.data(), 3, 1), 6);
    EXPECT_EQ(std::string(allocated), utf8);
    delete[] allocated;

    std::vector<char> room(3 * 3 + 1, 'x');
    char* given = room.data();
    EXPECT_EQ(TranslateUnicode2Utf8(&given, text.data(), 3, 0), 6);
    EXPECT_EQ(given, room.data());
    EXPECT_EQ(std::string(room.data()), utf8);
    EXPECT_EQ(room.back(), '\0'); // zero-filled to the end

    unsigned short* units = nullptr;
    EXPECT_EQ(TranslateUtf82Unicode(&units, utf8.c_str(), 6, 1), 3);
    EXPECT_EQ(Units(units, units + 4), (Units{'c', 0xE9, 0x20AC, 0}));
    delete[] units;

    wchar_t* wide = nullptr;
    EXPECT_EQ(TranslateUtf82WChar(&wide, "a\xC3\x80", 3, 1), 2);
    EXPECT_EQ(wide[0], L'a');
    EXPECT_EQ(wide[1], static_cast<wchar_t>(0xC0));
    EXPECT_EQ(wide[2], 0);
    delete[] wide;

    // Only the low 16 bits of a wide character are kept.
    const wchar_t wideText[] = {L'z', static_cast<wchar_t>(0x1F600)};
    char* fromWide = nullptr;
    EXPECT_EQ(TranslateWChar2Utf8(&fromWide, wideText, 2, 1), 4);
    EXPECT_EQ(std::string(fromWide), "z\xEF\x98\x80");
    delete[] fromWide;
}

TEST(OrvaltUtf8Test, OldFormsOverZeroTerminatedTexts)
{
    const unsigned short text[] = {'h', 0xE9, 0x20AC, 0};
    EXPECT_EQ(ConvertUnicodeToUTF8_Old(nullptr, text), 7); // 6 bytes and the terminator
    char out[8];
    std::memset(out, 'x', sizeof(out));
    EXPECT_EQ(ConvertUnicodeToUTF8_Old(out, text), 6);
    EXPECT_STREQ(out, "h\xC3\xA9\xE2\x82\xAC");

    // A source at an odd address, low byte first.
    unsigned char odd[1 + sizeof(text)] = {};
    for (size_t i = 0; i < 4; ++i)
    {
        odd[1 + 2 * i] = static_cast<unsigned char>(text[i] & 0xFF);
        odd[2 + 2 * i] = static_cast<unsigned char>(text[i] >> 8);
    }
    std::memset(out, 'x', sizeof(out));
    EXPECT_EQ(ConvertUnicodeToUTF8_Old(out, reinterpret_cast<const unsigned short*>(odd + 1)), 6);
    EXPECT_STREQ(out, "h\xC3\xA9\xE2\x82\xAC");

    struct Case
    {
        const char* utf8;
        Units units;
    };
    const Case cases[] = {
        {"h\xC3\xA9", {'h', 0xE9}},
        {"\xF0\x9F\x98\x80", {0xF600}}, // four bytes, cut to 16 bits
        {"\xFE!", {0xFE, '!'}},         // announces seven: a unit by itself
        {"a\x80", {'a', 0x80}},         // a lone continuation byte
        {"a\xE2\x82", {'a'}},           // the terminator inside a sequence ends it
        {"", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.utf8);
        Units got(8, 0xAAAA);
        const unsigned short* last = UTF8ToUnicode_Old(got.data(), c.utf8);
        if (c.units.empty())
        {
            EXPECT_EQ(last, nullptr);
            continue;
        }
        ASSERT_EQ(last, got.data() + c.units.size() - 1);
        EXPECT_EQ(Units(got.begin(), got.begin() + static_cast<long>(c.units.size())), c.units);
        EXPECT_EQ(got[c.units.size()], 0xAAAA); // no terminator written
    }
}

std::string Blob(const std::vector<unsigned char>& bytes)
{
    char* blob = SSEncDec_ByteArray2Blob(bytes.data(), static_cast<int>(bytes.size()));
    const std::string text = blob;
    delete[] blob;
    return text;
}

TEST(OrvaltBlobTest, KnownTexts)
{
    struct Case
    {
        std::string text;
        const char* blob;
    };
    const Case cases[] = {
        {"f", "Mb"},
        {"f|", "MXh"},
        {"f|1", "MXxma"}, // a multiple of three bytes: the index-0 character follows
        {"f|15|", "MXxm1Wh"},
        {std::string("\x00\xFF\x80", 3), "a8pGa"},
        {"f|1|i|42|v|1.0.2|", "MXxm8LgF0idF2XxmUaJlYWh"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.blob);
        EXPECT_EQ(Blob(std::vector<unsigned char>(c.text.begin(), c.text.end())), c.blob);
        if (c.text.find('\0') == std::string::npos)
        {
            char* fromText = SSEncDec_String2Blob(c.text.c_str());
            EXPECT_STREQ(fromText, c.blob);
            delete[] fromText;
            char* back = SSEncDec_Blob2String(c.blob);
            EXPECT_EQ(std::string(back), c.text);
            delete[] back;
        }
    }
    char* none = SSEncDec_String2Blob(nullptr);
    EXPECT_STREQ(none, "");
    delete[] none;
}

TEST(OrvaltBlobTest, RoundTripsOfZeroTo64Bytes)
{
    std::mt19937 random(58);
    for (int length = 0; length <= 64; ++length)
    {
        std::vector<unsigned char> bytes(static_cast<size_t>(length));
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(random());
        const std::string blob = Blob(bytes);
        const size_t expected = length == 0 ? 0 : (length * 8 + 5) / 6 + (length % 3 == 0 ? 1 : 0);
        EXPECT_EQ(blob.size(), expected) << length;
        unsigned char* decoded = nullptr;
        const int n = SSEncDec_Blob2ByteArray(&decoded, blob.c_str());
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(n, length);
        EXPECT_EQ(std::vector<unsigned char>(decoded, decoded + n), bytes) << length;
        EXPECT_EQ(decoded[n], 0); // the extra zero byte
        delete[] decoded;
    }
}

TEST(OrvaltBlobTest, AlphabetAndForeignCharacters)
{
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";
    for (int i = 0; i < 64; ++i)
    {
        EXPECT_EQ(SSEncDec_GetCharFromKeyByIndex(i), alphabet[static_cast<size_t>(i)]);
        EXPECT_EQ(SSEncDec_GetKeyFromChar(alphabet[static_cast<size_t>(i)]), i);
    }
    for (int i : {-1, 64, 1000})
        EXPECT_EQ(SSEncDec_GetCharFromKeyByIndex(i), '\0');
    for (char c : {'+', '/', '=', ' ', '\0', '\xC3'})
        EXPECT_EQ(SSEncDec_GetKeyFromChar(c), -1);

    // A foreign character decodes as index 0; the sizes follow the characters.
    unsigned char* bytes = nullptr;
    EXPECT_EQ(SSEncDec_Blob2ByteArray(&bytes, "M="), 1);
    EXPECT_EQ(bytes[0], 38);
    delete[] bytes;
    EXPECT_EQ(SSEncDec_Blob2ByteArray(&bytes, nullptr), 0);
    EXPECT_EQ(bytes[0], 0);
    delete[] bytes;
}

} // namespace

#include "lib/Orvalt/src/Online/Common/Utf8Convert.h"

#include <cstring>

namespace
{
constexpr int kMaxUtf8PerUnit = 3;
constexpr int kMaxOldSequence = 6;

// Writes the 1, 2 or 3 bytes of one unit into out (when not null); their count.
int EncodeUnit(unsigned unit, char* out)
{
    if (unit < 0x80)
    {
        if (out)
            out[0] = static_cast<char>(unit);
        return 1;
    }
    if (unit < 0x800)
    {
        if (out)
        {
            out[0] = static_cast<char>(0xC0 | (unit >> 6));
            out[1] = static_cast<char>(0x80 | (unit & 0x3F));
        }
        return 2;
    }
    if (out)
    {
        out[0] = static_cast<char>(0xE0 | (unit >> 12));
        out[1] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (unit & 0x3F));
    }
    return 3;
}

unsigned short StrayUnit(unsigned char b)
{
    return static_cast<unsigned short>(static_cast<signed char>(b));
}

// One unit of an old-form source, which may sit at an odd address.
unsigned ReadOldUnit(const unsigned short* p)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(p);
    return static_cast<unsigned>(bytes[0]) | static_cast<unsigned>(bytes[1]) << 8;
}

int LeadingOnes(unsigned char b)
{
    int n = 0;
    while (n < 8 && (b & (0x80 >> n)))
        ++n;
    return n;
}

int NonNegative(int n)
{
    return n > 0 ? n : 0;
}
} // namespace

int ConvertUnicodeToUTF8(char* destination, const unsigned short* source, int count)
{
    if (!destination)
        return 0;
    int written = 0;
    for (int i = 0; source && i < count; ++i)
        written += EncodeUnit(source[i], destination + written);
    destination[written] = '\0';
    return written;
}

int ConvertUTF8ToUnicode(unsigned short* destination, const char* source, int length)
{
    if (!destination)
        return 0;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(source);
    int units = 0;
    int consumed = 0;
    while (s && consumed < length)
    {
        const unsigned char b = s[consumed];
        const int remaining = length - consumed;
        if ((b & 0xE0) == 0xE0 && remaining >= 3)
        {
            destination[units++] = static_cast<unsigned short>(
                (b & 0x0F) << 12 | (s[consumed + 1] & 0x3F) << 6 | (s[consumed + 2] & 0x3F));
            consumed += 3;
        }
        else if ((b & 0xE0) == 0xC0 && remaining >= 2)
        {
            destination[units++] = static_cast<unsigned short>((b & 0x1F) << 6 | (s[consumed + 1] & 0x3F));
            consumed += 2;
        }
        else
        {
            destination[units++] = StrayUnit(b);
            consumed += 1;
        }
    }
    destination[units] = 0;
    return units;
}

int TranslateUnicode2Utf8(char** destination, const unsigned short* source, int count, int allocate)
{
    if (!destination)
        return 0;
    const size_t size = static_cast<size_t>(NonNegative(count)) * kMaxUtf8PerUnit + 1;
    if (allocate)
        *destination = new char[size];
    if (!*destination)
        return 0;
    std::memset(*destination, 0, size);
    return ConvertUnicodeToUTF8(*destination, source, count);
}

int TranslateUtf82Unicode(unsigned short** destination, const char* source, int length, int allocate)
{
    if (!destination)
        return 0;
    const size_t size = static_cast<size_t>(NonNegative(length)) + 1;
    if (allocate)
        *destination = new unsigned short[size];
    if (!*destination)
        return 0;
    std::memset(*destination, 0, size * sizeof(unsigned short));
    return ConvertUTF8ToUnicode(*destination, source, length);
}

int TranslateUtf82WChar(wchar_t** destination, const char* source, int length, int allocate)
{
    if (!destination || (!allocate && !*destination))
        return 0;
    unsigned short* units = nullptr;
    const int count = TranslateUtf82Unicode(&units, source, length, 1);
    if (allocate)
        *destination = new wchar_t[static_cast<size_t>(count) + 1]();
    for (int i = 0; i < count; ++i)
        (*destination)[i] = static_cast<wchar_t>(units[i]);
    (*destination)[count] = 0;
    delete[] units;
    return count;
}

int TranslateWChar2Utf8(char** destination, const wchar_t* source, int count, int allocate)
{
    const int n = source ? NonNegative(count) : 0;
    unsigned short* units = new unsigned short[static_cast<size_t>(n) + 1]();
    for (int i = 0; i < n; ++i)
        units[i] = static_cast<unsigned short>(static_cast<unsigned>(source[i]) & 0xFFFF);
    const int written = TranslateUnicode2Utf8(destination, units, n, allocate);
    delete[] units;
    return written;
}

int ConvertUnicodeToUTF8_Old(char* destination, const unsigned short* source)
{
    int written = 0;
    for (const unsigned short* p = source; p; ++p)
    {
        const unsigned unit = ReadOldUnit(p);
        if (unit == 0)
            break;
        written += EncodeUnit(unit, destination ? destination + written : nullptr);
    }
    if (!destination)
        return written + 1;
    destination[written] = '\0';
    return written;
}

unsigned short* UTF8ToUnicode_Old(unsigned short* destination, const char* source)
{
    if (!destination || !source)
        return nullptr;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(source);
    unsigned short* last = nullptr;
    while (*s)
    {
        const unsigned char lead = *s;
        const int ones = LeadingOnes(lead);
        if (ones == 0 || ones == 1 || ones > kMaxOldSequence)
        {
            *destination = lead;
            last = destination++;
            ++s;
            continue;
        }
        unsigned value = lead & (0x7Fu >> ones);
        int i = 1;
        for (; i < ones && s[i] != '\0'; ++i)
            value = value << 6 | (s[i] & 0x3Fu);
        if (i < ones)
            break; // the text ends inside the sequence
        *destination = static_cast<unsigned short>(value);
        last = destination++;
        s += ones;
    }
    return last;
}

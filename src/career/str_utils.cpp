#include "career/str_utils.h"

#include "career/CGameSettings.h"
#include "game/CSingleton.h"

#include <climits>

namespace
{
constexpr int kUnbounded = INT_MAX;
constexpr unsigned short kReplacementChar = 0xFFFD;
constexpr int kLanguageFrench = 2;
constexpr int kItoaCapacity = 12; // "-2147483648" and the terminator

// Appends characters to a bounded UTF-16 output, keeping room for the
// terminator.
class Utf16Out
{
public:
    Utf16Out(unsigned short* dst, int capacity) : m_pDst(dst), m_nCapacity(capacity) {}
    void Put(unsigned short c)
    {
        if (m_pDst && m_nLength < m_nCapacity - 1)
            m_pDst[m_nLength++] = c;
    }
    void Put(const unsigned short* s)
    {
        for (; s && *s; ++s)
            Put(*s);
    }
    // Writes the terminator; the characters written before it.
    int Finish()
    {
        if (m_pDst && m_nCapacity > 0)
            m_pDst[m_nLength] = 0;
        return m_nLength;
    }
    int Length() const { return m_nLength; }

private:
    unsigned short* m_pDst;
    int m_nCapacity; // characters including the terminator
    int m_nLength = 0;
};

unsigned short Widen(char c)
{
    return static_cast<unsigned short>(static_cast<signed char>(c));
}
unsigned short Widen(unsigned short c)
{
    return c;
}

// Decimal digits of a value; negative values count as one digit (their sign
// follows the padding zeros).
int DigitCount(int value)
{
    int digits = 1;
    for (int v = value; v >= 10; v /= 10)
        ++digits;
    return digits;
}

void PutDecimal(Utf16Out& out, int value)
{
    unsigned short digits[kItoaCapacity];
    const int n = itoa(value, digits);
    for (int i = 0; i < n; ++i)
        out.Put(digits[i]);
}

// Reads the conversion whose '%' f points at: f is left on its letter and the
// letter returned, with its zero-padding width; 0 when the format ends first
// (f is then left on the last character).
template <typename Char> unsigned short ReadConversion(const Char*& f, int& width)
{
    width = 0;
    while (f[1] >= '0' && f[1] <= '9')
    {
        if (width < kUnbounded / 10 - 10)
            width = width * 10 + (f[1] - '0');
        ++f;
    }
    if (!f[1])
        return 0;
    ++f;
    return Widen(*f);
}

template <typename Char>
int Format(unsigned short* dst, int capacity, const Char* format, va_list args, bool french)
{
    Utf16Out out(dst, capacity);
    for (const Char* f = format; f && *f; ++f)
    {
        const unsigned short c = Widen(*f);
        if (c != '%')
        {
            if (french && c == ':')
                out.Put(' ');
            out.Put(c);
            continue;
        }
        int width = 0;
        const unsigned short conversion = ReadConversion(f, width);
        if (!conversion)
            break;
        switch (conversion)
        {
        case 'd':
        {
            const int value = va_arg(args, int);
            for (int pad = width - DigitCount(value); pad > 0 && out.Length() < capacity - 1; --pad)
                out.Put('0');
            PutDecimal(out, value);
            break;
        }
        case 's':
            out.Put(va_arg(args, const unsigned short*));
            break;
        case '%':
            out.Put('%');
            break;
        default:
            break;
        }
    }
    return out.Finish();
}

bool FrenchFormat()
{
    return CSingleton<CGameSettings>::GetInstance()->m_nLanguage == kLanguageFrench;
}

template <typename Char> int Copy(unsigned short* dst, const Char* src, int capacity)
{
    Utf16Out out(dst, capacity);
    for (; src && *src; ++src)
        out.Put(Widen(*src));
    return out.Finish();
}

template <typename Char> void Concatenate(unsigned short* dst, const Char* src, int capacity)
{
    if (!dst || capacity <= 0)
        return;
    int n = 0;
    while (n < capacity - 1 && dst[n])
        ++n;
    Copy(dst + n, src, capacity - n);
}
} // namespace

int strlen(const unsigned short* s)
{
    int n = 0;
    while (s && s[n])
        ++n;
    return n;
}

int strlcpy(unsigned short* dst, const unsigned short* src, int capacity)
{
    return Copy(dst, src, capacity);
}

int strlcpy(unsigned short* dst, const char* src, int capacity)
{
    return Copy(dst, src, capacity);
}

int strcpy(unsigned short* dst, const unsigned short* src)
{
    return Copy(dst, src, kUnbounded);
}

int strcpy(unsigned short* dst, const char* src)
{
    return Copy(dst, src, kUnbounded);
}

int strcpy(char* dst, const unsigned short* src)
{
    int n = 0;
    for (; src && src[n]; ++n)
        dst[n] = static_cast<char>(src[n] & 0xFF);
    dst[n] = 0;
    return n;
}

void strlcat(unsigned short* dst, const unsigned short* src, int capacity)
{
    Concatenate(dst, src, capacity);
}

void strlcat(unsigned short* dst, const char* src, int capacity)
{
    Concatenate(dst, src, capacity);
}

void strcat(unsigned short* dst, const unsigned short* src)
{
    Concatenate(dst, src, kUnbounded);
}

void strcat(unsigned short* dst, const char* src)
{
    Concatenate(dst, src, kUnbounded);
}

int strcmp(const unsigned short* a, const unsigned short* b)
{
    int i = 0;
    while (a[i] && a[i] == b[i])
        ++i;
    return static_cast<int>(a[i]) - static_cast<int>(b[i]);
}

int itoa(int value, unsigned short* out)
{
    // The magnitude as unsigned, so INT_MIN has one too.
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    unsigned short reversed[kItoaCapacity];
    int digits = 0;
    do
    {
        reversed[digits++] = static_cast<unsigned short>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    int n = 0;
    if (value < 0)
        out[n++] = '-';
    while (digits > 0)
        out[n++] = reversed[--digits];
    out[n] = 0;
    return n;
}

int CharToUnicode(unsigned short* dst, const char* src)
{
    return Copy(dst, src, kUnbounded);
}

char* toUnicode(char* text)
{
    if (!text)
        return text;
    int n = 0;
    while (text[n])
        ++n;
    // Back to front, so no byte is overwritten before it is widened.
    for (int i = n; i >= 0; --i)
    {
        const unsigned short c = Widen(text[i]);
        text[2 * i] = static_cast<char>(c & 0xFF);
        text[2 * i + 1] = static_cast<char>(c >> 8);
    }
    return text;
}

namespace str_utils
{

void ConvertUnicodeToUTF8(char* dst, const unsigned short* src, int capacity)
{
    if (!dst || capacity <= 0)
        return;
    int n = 0;
    for (; src && *src; ++src)
    {
        const unsigned c = *src;
        char bytes[3];
        int size;
        if (c < 0x80)
        {
            bytes[0] = static_cast<char>(c);
            size = 1;
        }
        else if (c < 0x800)
        {
            bytes[0] = static_cast<char>(0xC0 | (c >> 6));
            bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
            size = 2;
        }
        else
        {
            bytes[0] = static_cast<char>(0xE0 | (c >> 12));
            bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
            size = 3;
        }
        if (n + size > capacity - 1)
            break; // a character is never cut in the middle
        for (int i = 0; i < size; ++i)
            dst[n++] = bytes[i];
    }
    dst[n] = 0;
}

void ConvertUnicodeToUTF8(char* dst, const unsigned short* src)
{
    ConvertUnicodeToUTF8(dst, src, kUnbounded);
}

void ConvertUTF8ToUnicode(unsigned short* dst, const char* src, int capacity)
{
    Utf16Out out(dst, capacity);
    const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
    while (s && *s)
    {
        const unsigned b = *s++;
        int continuation;
        unsigned c;
        unsigned smallest; // below it the sequence is overlong
        if (b < 0x80)
        {
            out.Put(static_cast<unsigned short>(b));
            continue;
        }
        if (b >= 0xC0 && b < 0xE0)
        {
            continuation = 1;
            c = b & 0x1F;
            smallest = 0x80;
        }
        else if (b >= 0xE0 && b < 0xF0)
        {
            continuation = 2;
            c = b & 0x0F;
            smallest = 0x800;
        }
        else if (b >= 0xF0 && b < 0xF8)
        {
            continuation = 3; // beyond UTF-16 units: consumed and replaced
            c = 0;
            smallest = 0xFFFFFFFFu;
        }
        else
        {
            out.Put(kReplacementChar); // a lone continuation byte or an invalid lead
            continue;
        }
        bool whole = true;
        for (int i = 0; i < continuation; ++i)
        {
            if ((*s & 0xC0) != 0x80) // also stops at the terminator
            {
                whole = false;
                break;
            }
            c = (c << 6) | (*s++ & 0x3F);
        }
        out.Put(whole && c >= smallest ? static_cast<unsigned short>(c) : kReplacementChar);
    }
    out.Finish();
}

void ConvertUTF8ToUnicode(unsigned short* dst, const char* src)
{
    ConvertUTF8ToUnicode(dst, src, kUnbounded);
}

} // namespace str_utils

int FormatArguments(const unsigned short* format, char* kinds, int capacity)
{
    int n = 0;
    for (const unsigned short* f = format; f && *f; ++f)
    {
        if (*f != '%')
            continue;
        int width = 0;
        const unsigned short conversion = ReadConversion(f, width);
        if (!conversion)
            break;
        if (conversion != 'd' && conversion != 's')
            continue;
        if (kinds && n < capacity)
            kinds[n] = static_cast<char>(conversion);
        ++n;
    }
    return n;
}

int vsnprintf(unsigned short* dst, int capacity, const unsigned short* format, va_list args)
{
    return Format(dst, capacity, format, args, false);
}

int vsnprintf(unsigned short* dst, int capacity, const char* format, va_list args)
{
    return Format(dst, capacity, format, args, FrenchFormat());
}

int snprintf(unsigned short* dst, int capacity, const unsigned short* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(dst, capacity, format, args);
    va_end(args);
    return n;
}

int snprintf(unsigned short* dst, int capacity, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(dst, capacity, format, args);
    va_end(args);
    return n;
}

int sprintf(unsigned short* dst, const unsigned short* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(dst, kUnbounded, format, args);
    va_end(args);
    return n;
}

int sprintf(unsigned short* dst, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(dst, kUnbounded, format, args);
    va_end(args);
    return n;
}

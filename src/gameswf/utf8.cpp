#include "gameswf/utf8.h"

#include <cmath>

namespace gameswf
{

uint32_t decode_utf8(const tu_string& s, size_t* i)
{
    const uint8_t c = static_cast<uint8_t>(s[(*i)++]);
    if (c < 0x80)
        return c;
    int extra = 0;
    uint32_t code = 0;
    if ((c & 0xE0) == 0xC0)
    {
        extra = 1;
        code = c & 0x1F;
    }
    else if ((c & 0xF0) == 0xE0)
    {
        extra = 2;
        code = c & 0x0F;
    }
    else if ((c & 0xF8) == 0xF0)
    {
        extra = 3;
        code = c & 0x07;
    }
    else
        return kReplacementCharacter;
    size_t j = *i;
    for (int k = 0; k < extra; ++k, ++j)
    {
        if (j >= s.size() || (static_cast<uint8_t>(s[j]) & 0xC0) != 0x80)
            return kReplacementCharacter;
        code = code << 6 | (static_cast<uint8_t>(s[j]) & 0x3F);
    }
    *i = j;
    return code > 0x10FFFF ? kReplacementCharacter : code;
}

bool is_valid_utf8(const tu_string& s)
{
    for (size_t i = 0; i < s.size();)
    {
        const uint8_t c = static_cast<uint8_t>(s[i]);
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        const size_t start = i;
        const uint32_t code = decode_utf8(s, &i);
        // decode_utf8 moves one byte on a malformed sequence and answers U+FFFD.
        if (code == kReplacementCharacter && i == start + 1)
            return false;
        const size_t length = i - start;
        if ((length == 2 && code < 0x80) || (length == 3 && code < 0x800) || (length == 4 && code < 0x10000))
            return false; // overlong
    }
    return true;
}

tu_string legacy_text_to_utf8(const tu_string& s)
{
    if (is_valid_utf8(s))
        return s;
    tu_string out;
    out.reserve(s.size() + s.size() / 2);
    for (const char c : s)
        append_utf8(out, static_cast<uint8_t>(c));
    return out;
}

void append_utf8(tu_string& out, uint32_t code)
{
    if (code < 0x80)
        out += static_cast<char>(code);
    else if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

size_t utf8_length(const tu_string& s)
{
    size_t n = 0;
    for (size_t i = 0; i < s.size();)
    {
        decode_utf8(s, &i);
        ++n;
    }
    return n;
}

uint32_t utf8_code_at(const tu_string& s, size_t index)
{
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++n)
    {
        const uint32_t c = decode_utf8(s, &i);
        if (n == index)
            return c;
    }
    return 0;
}

std::u16string utf8_to_utf16(const tu_string& s)
{
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();)
    {
        const uint32_t c = decode_utf8(s, &i);
        if (c >= 0x10000)
        {
            const uint32_t v = c - 0x10000;
            out += static_cast<char16_t>(0xD800 | (v >> 10));
            out += static_cast<char16_t>(0xDC00 | (v & 0x3FF));
        }
        else
            out += static_cast<char16_t>(c);
    }
    return out;
}

tu_string utf16_to_utf8(const std::u16string& s)
{
    tu_string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i)
    {
        uint32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        else if (c >= 0xD800 && c < 0xE000)
            c = kReplacementCharacter;
        append_utf8(out, c);
    }
    return out;
}

tu_string extract_string(const tu_string& s, double index, double count, bool characters)
{
    if (std::isnan(index))
        index = 1.0;
    if (std::isnan(count))
        count = 0.0;
    const double start = std::fmax(index, 1.0) - 1.0;
    if (!characters)
    {
        if (start >= static_cast<double>(s.size()))
            return tu_string();
        const size_t from = static_cast<size_t>(start);
        const size_t rest = s.size() - from;
        const size_t n = count < 0 || count >= static_cast<double>(rest) ? rest : static_cast<size_t>(count);
        return s.substr(from, n);
    }
    tu_string out;
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++n)
    {
        const size_t at = i;
        decode_utf8(s, &i);
        if (static_cast<double>(n) < start)
            continue;
        if (count >= 0 && static_cast<double>(n) >= start + count)
            break;
        out.append(s, at, i - at);
    }
    return out;
}

} // namespace gameswf

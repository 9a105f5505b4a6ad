#include "game/GameText.h"

#include "career/StringManager.h"
#include "career/str_utils.h"

#include <vector>

namespace
{
constexpr int kMaxUtf8PerChar = 3; // UTF-16 units are written as 1..3 bytes
constexpr int kFormattedTextSize = 512; // UTF-16 units of a formatted text, terminator included
} // namespace

std::string GetStringUTF8(int id)
{
    return UTF16ToUTF8(GetStringShort(id));
}

std::string UTF16ToUTF8(const unsigned short* text)
{
    if (!text)
        return std::string();
    int n = 0;
    while (text[n])
        ++n;
    std::vector<char> utf8(static_cast<size_t>(n) * kMaxUtf8PerChar + 1);
    str_utils::ConvertUnicodeToUTF8(utf8.data(), text, static_cast<int>(utf8.size()));
    return std::string(utf8.data());
}

std::string EscapeHTML(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

std::string PlayerNameHTML(const std::string& name)
{
    return "<font color=\"#FFCC00\">" + EscapeHTML(name) + "</font>";
}

std::string FormatTextWithString(int id, const unsigned short* argument)
{
    const unsigned short* format = GetStringShort(id);
    if (!format)
        return std::string();
    static const unsigned short kEmpty[] = {0};
    char kinds[2] = {};
    std::vector<unsigned short> text(kFormattedTextSize);
    if (FormatArguments(format, kinds, 2) == 1 && kinds[0] == 's')
        snprintf(text.data(), kFormattedTextSize, format, argument ? argument : kEmpty);
    else
        strlcpy(text.data(), format, kFormattedTextSize);
    return UTF16ToUTF8(text.data());
}

#include "game/GameText.h"

#include "career/StringManager.h"
#include "career/str_utils.h"

#include <vector>

namespace
{
constexpr int kMaxUtf8PerChar = 3; // UTF-16 units are written as 1..3 bytes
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

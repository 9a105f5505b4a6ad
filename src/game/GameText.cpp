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
    const unsigned short* text = GetStringShort(id);
    if (!text)
        return std::string();
    int n = 0;
    while (text[n])
        ++n;
    std::vector<char> utf8(static_cast<size_t>(n) * kMaxUtf8PerChar + 1);
    ConvertUnicodeToUTF8(utf8.data(), text, static_cast<int>(utf8.size()));
    return std::string(utf8.data());
}

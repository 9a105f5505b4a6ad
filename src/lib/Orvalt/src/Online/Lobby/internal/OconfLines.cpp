#include "lib/Orvalt/src/Online/Lobby/internal/OconfLines.h"

#include "app/StoragePaths.h"
#include "platform/RegularFile.h"

#include <cstdio>

namespace lobby_config
{
namespace
{
constexpr const char* kOconfName = "oconf.bar";

std::string WithoutLeadingBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}
} // namespace

OconfLines ParseOconf(const char* text, size_t size)
{
    OconfLines lines;
    size_t start = 0;
    while (text && start < size)
    {
        size_t end = start;
        while (end < size && text[end] != '\n')
            ++end;
        std::string line(text + start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            break;
        const size_t colon = line.find(':');
        if (colon != std::string::npos)
            lines.emplace_back(WithoutLeadingBlanks(line.substr(0, colon)),
                               WithoutLeadingBlanks(line.substr(colon + 1)));
        start = end + 1;
    }
    return lines;
}

bool ReadOconf(OconfLines* lines)
{
    lines->clear();
    char path[kAppPathSize];
    if (!GetSaveFilePath_Kst(path, sizeof path, kOconfName))
        return false;
    std::FILE* file = platform::OpenRegularFile(path, nullptr, nullptr);
    if (!file)
        return false;
    std::string text;
    char chunk[4096];
    size_t got = 0;
    bool tooLarge = false;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
    {
        text.append(chunk, got);
        if (static_cast<long>(text.size()) > kMaxOconfBytes)
        {
            tooLarge = true;
            break;
        }
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (tooLarge || failed)
        return false;
    *lines = ParseOconf(text.data(), text.size());
    return true;
}

} // namespace lobby_config

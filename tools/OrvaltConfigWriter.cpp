#include "OrvaltConfigWriter.h"

namespace tools
{

std::string WriteOconf(const KeyValueList& lines, const std::string& eol)
{
    std::string text;
    for (const auto& line : lines)
        text += line.first + ": " + line.second + eol;
    return text;
}

std::string WriteServerConfigCache(const ServerConfigCache& cache)
{
    KeyValueList lines = {{"GameVer", cache.gameVersion},
                          {"GGI", cache.gameId},
                          {"Date", std::to_string(cache.year) + "-" + std::to_string(cache.day)}};
    lines.insert(lines.end(), cache.pairs.begin(), cache.pairs.end());
    return WriteOconf(lines, "\r\n");
}

std::string ServerConfigReply(const KeyValueList& pairs)
{
    std::string text = "f|1|r|s|";
    for (const auto& pair : pairs)
        text += pair.first + "|" + pair.second + "|";
    return text;
}

} // namespace tools

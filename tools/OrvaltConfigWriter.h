// Writers of the online client's configuration texts: the shipped "oconf.bar",
// the cache "serverConfig.sav" and the configuration endpoint's reply
// "f|1|r|s|key|value|...". Pairs are written in the order given and as they
// are (a test may give keys or values that break the form on purpose).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tools
{

using KeyValueList = std::vector<std::pair<std::string, std::string>>;

// One "key: value" line per pair, each ending with eol.
std::string WriteOconf(const KeyValueList& lines, const std::string& eol = "\r\n");

struct ServerConfigCache
{
    std::string gameVersion = "1.0.2";
    std::string gameId = "4242";
    int year = 125; // years since 1900
    int day = 40;   // day of the year, from 0
    KeyValueList pairs;
};
// "GameVer: ...\r\nGGI: ...\r\nDate: <year>-<day>\r\n" and then the pairs.
std::string WriteServerConfigCache(const ServerConfigCache& cache);

// "f|1|r|s|" then "key|value|" for every pair.
std::string ServerConfigReply(const KeyValueList& pairs);

} // namespace tools

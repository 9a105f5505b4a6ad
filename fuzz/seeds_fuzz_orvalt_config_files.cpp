// Writes the seed corpus of fuzz_orvalt_config_files into the folder given as
// argument: shipped files and caches written by the configuration writer, and
// files with CRLF, blank keys, values holding ":", empty lines and odd dates.
#include "OrvaltConfigWriter.h"

#include "SeedCorpus.h"

#include <string>

namespace
{
SeedList MakeSeeds()
{
    tools::ServerConfigCache cache;
    cache.pairs = {{"OstrelURL", "http://service.test/ope/svc.php"}, {"type", "1"}, {"QVPHPVerNo", "2"}};
    tools::ServerConfigCache oddDate = cache;
    oddDate.year = -1;
    oddDate.day = 999999;
    return TextSeeds({
        tools::WriteOconf({{"GGI", "4242"}, {"GameVer", "1.0.2"}, {"OStrMPURL", "lobby.test:5000"}}),
        tools::WriteOconf({{"GGI", "7"}, {"GameVer", " 1.0:beta"}}, "\n"),
        tools::WriteServerConfigCache(cache),
        tools::WriteServerConfigCache(oddDate),
        "GameVer: 1.0.2\r\nDate: 125\r\n\r\nOstrelURL: x\r\n",
        "  : value\n:\n\n",
        "GGI: 4294967296\nGameVer: " + std::string(60, '9') + "\n",
    });
}
} // namespace

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}

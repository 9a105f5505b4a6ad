// Writes the seed corpus of fuzz_orvalt_reply into the folder given as
// argument: success, failure and malformed replies of the request protocol and
// configuration replies, complete, incomplete and with error 101.
#include "OrvaltConfigWriter.h"

#include "SeedCorpus.h"

#include <string>

namespace
{
SeedList MakeSeeds()
{
    const tools::KeyValueList complete = {{"OstrelURL", "http://service.test/ope/svc.php"},
                                          {"type", "1"},
                                          {"QVPHPVerNo", "2"},
                                          {"ChatServer", ""}};
    return TextSeeds({
        "f|73|r|s|4|",
        "g|112|r|s|5|",
        "f|15|r|e|3|",
        "f|15|r|x|",
        "h|15|r|s|",
        "f|15|s|",
        "f|15|r|s|u|8812|t|77|un|ann|",
        "f|61|r|s|2|a^1^x,y|b^2^z|",
        tools::ServerConfigReply(complete),
        tools::ServerConfigReply({{"OstrelURL", "http://a.test/"}, {"QVPHPVerNo", "2"}}),
        "f|1|r|e|101|OstrelURL|http://b.test/|type|1|",
        "f|1|r|s|k||v|",
    });
}
} // namespace

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}

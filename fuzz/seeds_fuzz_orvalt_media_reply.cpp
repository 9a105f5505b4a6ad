// Writes the seed corpus of fuzz_orvalt_media_reply into the folder given as
// argument: file downloads in their raw form, style lists and contents, video
// ids, and the user's avatar, icon, feed, conditions and RSS replies.
#include "RssFeedWriter.h"
#include "SeedCorpus.h"

#include <string>

namespace
{
SeedList MakeSeeds()
{
    return TextSeeds({
        std::string("s|a|b\0\0|c", 10),
        "e|7|",
        "s",
        "f|201|r|s|2|7^a^b^c^d|9^e^f^g^h|",
        "f|201|r|s|99999999|1^a|",
        "f|202|r|s|1|n^5^x^y|",
        "f|202|r|s|-3|n^5|",
        "f|203|r|s|1^2^3^pkg.gz|",
        "f|105|r|s|vid|abc|",
        "f|105|r|s|vid|a\"b|",
        "f|70|r|s|d|key7|t|up7|",
        "f|70|r|s|n|bob|d|kb|t|ub|",
        "f|101|r|s|n|bob|DATA|",
        "f|103|r|s|k1^u1^1|k2^u2^0|",
        "f|84|r|s|s|two|f|one|",
        "f|90|r|s|i|ic|s|short|v|5|",
        "f|98|r|s|d|conditions|t|title|rest|",
        "f|99|r|s|Be kind.",
        "f|89|r|s|att",
        "f|111|r|s|2|a^b|c^d|",
        "f|111|r|s|2000000000|a^b|",
        "f|88|r|s|" + tools::WriteRssFeed({{{{"title", "Offers"}}, {tools::AdvertisementItem("1")}}}),
        "f|88|r|s|<rss><channel><title>T</title>",
    });
}
} // namespace

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}

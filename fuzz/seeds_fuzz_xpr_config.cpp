// Writes the seed corpus of fuzz_xpr_config into the folder given as argument:
// configurations with full entries, value lists of every shape, long lists,
// refused codes and names, and cut and malformed ones.
#include "PromotionFilesWriter.h"

#include "SeedCorpus.h"

#include <string>
#include <vector>

namespace
{
tools::PromotedGameEntry FullEntry(const std::string& code)
{
    tools::PromotedGameEntry e;
    e.code = code;
    e.demoCode = code.substr(0, 3) + "D";
    e.priorities[0] = 2;
    e.priorities[3] = 5;
    e.lists[0] = tools::ValueList({{"FR", "10"}, {"US", "1200"}});
    e.lists[1] = ":3;US:8";
    e.lists[2] = tools::ValueList({{"US", ""}, {"US", "40"}});
    e.lists[3] = "US:6;";
    e.lists[4] = tools::ValueList({{"US", "FREE"}});
    e.lists[5] = tools::ValueList({{"US", "$4.99"}});
    e.link = "http://packages.xpr.invalid/" + code + ".XPR";
    e.fileName = code + "_EN.XPR";
    return e;
}
} // namespace

SeedList MakeSeeds()
{
    tools::PromotionConfig good;
    good.games = {FullEntry("AAAA"), FullEntry("BBBB"), FullEntry("CC11")};

    tools::PromotionConfig odd = good;
    odd.games[0].code = "A/.B";
    odd.games[1].fileName = "../../etc/passwd";
    odd.games[1].lists[2] = std::string(1023, 'x');
    odd.games[2].linkLengthOverride = true;
    odd.games[2].linkLength = -1;
    odd.games[2].link = "";

    tools::PromotionConfig negative = good;
    negative.games[1].lengthOverride[4] = true;
    negative.games[1].lengths[4] = -7;

    tools::PromotionConfig huge = good;
    huge.countOverride = true;
    huge.count = 0x7FFFFFFF;

    std::vector<uint8_t> cut = tools::WriteXprConfig(good);
    cut.resize(cut.size() - 20);

    tools::PromotionConfig oldVersion = good;
    oldVersion.version = "v1.3.9";

    return {
        tools::WriteXprConfig(good),
        tools::WriteXprConfig(odd),
        tools::WriteXprConfig(negative),
        tools::WriteXprConfig(huge),
        cut,
        tools::WriteXprConfig(oldVersion),
        tools::WriteXprConfig(tools::PromotionConfig()),
    };
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}

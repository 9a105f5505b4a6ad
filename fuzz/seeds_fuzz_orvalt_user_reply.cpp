// Writes the seed corpus of fuzz_orvalt_user_reply into the folder given as
// argument: the users' and friends' replies, with and without the other
// user's start, and counts the text does not hold.
#include "SeedCorpus.h"

#include <string>

namespace
{
SeedList MakeSeeds()
{
    std::string info = "f|81|r|s|n|12|";
    for (int i = 0; i < 15; ++i)
        info += "k" + std::to_string(i) + "|v" + std::to_string(i) + "|";
    return TextSeeds({
        "f|61|r|s|x|2|y|11^ann^FR^4.5,1,9^120^1^Race^7^fr^k1^u1|12^bob^DE^0,0,0^0^0^^0^de^k2^u2|",
        "f|61|r|s|x|99999999|y|11^ann|",
        "f|61|r|s|x|-4|y|",
        "f|73|r|s|4|",
        "f|53|r|s|c|FR|",
        "f|58|r|s|8813",
        "f|63|r|s|n|ann|g1^Race^3|g2^Drift^0",
        "f|63|r|s|g1^Race^3|",
        "f|64|r|s|t|1|m|busy|a|3|",
        "f|64|r|s|n|12|t|2|m|away|a|2|",
        "f|64|r|s|un|bob|s|m|out|a|5|",
        "f|65|r|s|n|bob|saved|",
        "f|67|r|s|4.5,1,9|",
        "f|69|r|s|n|ann|5000|",
        info,
        "f|81|r|s|id|1|un|ann|",
        "f|50|r|e|2|",
    });
}
} // namespace

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}

// Writes the seed corpus of fuzz_leaderboards_reply into the folder given as
// argument: top-ten and around-the-player answers of both tables (the first
// byte steers the table, the list kind and the callback path).
#include "SeedCorpus.h"

#include <string>

namespace
{
SeedList MakeSeeds()
{
    return TextSeeds({
        std::string("\x00", 1) + "y|4|Me|59000|-1|12|2|0|0|N|10|1|Ann|58000|3|2|Me|59000|-1|",
        std::string("\x01", 1) + "y|4|Me|9|12|10|1|Ann|30|2|Me|9|",
        std::string("\x02", 1) +
            "1|P0|1|-1|2|P1|2|-1|3|P2|3|-1|4|P3|4|-1|5|P4|5|-1|6|P5|6|-1|7|Me|7|-1|8|P7|8|-1|"
            "9|P8|9|-1|10|P9|10|-1|11|P10|11|-1|",
        std::string("\x03", 1) +
            "1|P0|9|2|P1|8|3|P2|7|4|P3|6|5|P4|5|6|P5|4|7|Me|3|8|P7|2|9|P8|1|10|P9|1|11|P10|1|",
        std::string("\x04", 1) + "n| 7x|<b>&amp|61000ms|12|abc|mE|abc|zz|",
        std::string("\x05", 1) + "nobody|99999999999|Me|-0|",
        std::string("\x06", 1) + "||||||||||||",
        std::string("\x07", 1) + "h\xC3\xA9|\xE2\x82|\xFE\x80\xC3|",
    });
}
} // namespace

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}

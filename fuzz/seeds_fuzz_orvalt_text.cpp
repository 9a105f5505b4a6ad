// Writes the seed corpus of fuzz_orvalt_text into the folder given as
// argument: reply texts of the request protocol, blobs, UTF-8 (whole and cut
// sequences) and dotted addresses.
#include "SeedCorpus.h"

#include <string>

namespace
{
SeedList MakeSeeds()
{
    return TextSeeds({
        "f|15|r|s|1|",
        "f|61|r|s|3|alice|1|bob|0|",
        "k1^u1^1|k2^u2^0|",
        "MXxm8LgF0idF2XxmUaJlYWh",
        "a8pGa",
        "h\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
        "cut\xE2\x82",
        "\xFE\x80\xC3",
        "192.168.0.1",
        "  lead|trail  ",
    });
}
} // namespace

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}

// Writes the seed corpus of fuzz_orvalt_services into the folder given as
// argument: whole replies of the login, message and leaderboard requests,
// complete, cut short and with errors, and a few steered ones (a first byte
// that picks the reply id, then the data).
#include "SeedCorpus.h"

#include <string>

namespace
{
SeedList MakeSeeds()
{
    return TextSeeds({
        "f|15|r|s|u|8812|t|77|un|ann|n|5|gct|1|",
        "f|15|r|s|u|8812|t|77|n|5|",
        "f|15|r|s|u|8812|",
        "f|16|r|s|1|91|",
        "f|17|r|s|",
        "f|11|r|e|48|u|ann2|",
        "f|83|r|s|push.test|2195|feedback.test|2196|cert.pem|key.pem|keypw|",
        "f|95|r|s|4242^1^Racer|4243^2^Rally|",
        "f|107|r|s|127.0.0.1:5000",
        "f|74|r|s|1^1^2^3|2^4^5^6|4^0^0^0|8^1^1^0|16^0^0^0|32^0^0^0|",
        "f|75|r|s|2|2|0|3^8^Race?^bob^101^1300000003^0|42^2^Hi^cat^102^1300000042^1|",
        "f|75|r|s|0|2147483647|0|1^8^a^b^c^d^0|",
        "f|92|r|s|1|1|0|11^Come^100,101^ann,bob^1300000011|",
        "f|76|r|s|come and play TQ",
        "f|91|r|s|7|",
        "f|0|r|s|3|1|850|2|",
        "f|12|r|s|y|7|ann|5000|1|bob|9000|2|ann|8800|",
        "f|12|r|s|y|3|ann|fr|700|1|bob|de|900|",
        "f|12|r|s|y|-1|ann|0|1|bob|9000|",
        "f|12|r|s|n|1|bob|9000|2|cat|",
        "f|13|r|s|6|cat|100|7|ann|90|",
        "f|8888|r|s|y|2|ann|800|1|bob|900|2|ann|800|",
        "g|112|r|s|y|1|zed|1|1|zed|1|",
        std::string(1, '\x04') + "u|8812|t|77|un|ann|",
        std::string(1, '\x09') + "0|3|0|1^8^a^b^c^d^0|2^4^e^f^g^h^1|",
        std::string(1, '\x03') + "1|ann|5|2|bob|4|3|cat|3|",
    });
}
} // namespace

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}

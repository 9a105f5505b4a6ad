// Writes the seed corpus of fuzz_orvalt_http_framing into the folder given as
// argument: headers with lengths and codings, and chunked bodies whole, cut,
// malformed and oversized. The first byte of a seed is its header's length.
#include "SeedCorpus.h"

#include <string>

namespace
{
std::vector<uint8_t> Seed(const std::string& header, const std::string& body)
{
    std::vector<uint8_t> seed;
    seed.push_back(static_cast<uint8_t>(header.size()));
    seed.insert(seed.end(), header.begin(), header.end());
    seed.insert(seed.end(), body.begin(), body.end());
    return seed;
}

SeedList MakeSeeds()
{
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    return {
        Seed(ok + "Content-Length: 11", "f|15|r|s|1|"),
        Seed(ok + "content-length:  7\r\nX: y", "abcdefg"),
        Seed(ok + "Content-Length: -5", ""),
        Seed(ok + "Content-Length: 99999999999999999999", ""),
        Seed(ok + "Transfer-Encoding: chunked", "b\r\nf|15|r|s|1|\r\n0\r\n\r\n"),
        Seed(ok + "Transfer-Encoding: gzip, chunked", "4\r\nf|15\r\n7\r\n|r|s|1|\r\n0\r\n\r\n"),
        Seed(ok + "Transfer-Encoding: chunked", "4;ext=1\r\nabcd\r\n0\r\ntrailer: x\r\n\r\n"),
        Seed(ok, "4\r\nf|15\r\n7\r\n|r|"),
        Seed(ok, "zz\r\nabc\r\n"),
        Seed(ok, "FFFFFFFFFFFFFFFFFFFF\r\nabc"),
        Seed(ok, "4\r\nabcdXX0\r\n\r\n"),
        Seed("", "\r\n"),
    };
}
} // namespace

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}

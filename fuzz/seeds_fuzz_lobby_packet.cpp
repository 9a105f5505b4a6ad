// Writes the seed corpus of fuzz_lobby_packet into the folder given as
// argument: lobby replies and pushes written by the tools' lobby writer (a
// join reply with its members, a list reply with lobby records, the game
// server's address, a login reply), frames cut short, two frames in one
// stream, an empty frame, a header above 4096, and session command frames.
#include "LobbyMessageWriter.h"

#include "SeedCorpus.h"

#include <string>

namespace
{
using tools::LobbyFrame;
using tools::LobbyMessageWriter;

std::vector<uint8_t> Seed(uint8_t mode, const std::vector<uint8_t>& ops, const std::vector<uint8_t>& stream)
{
    std::vector<uint8_t> seed = {mode, static_cast<uint8_t>(ops.size())};
    seed.insert(seed.end(), ops.begin(), ops.end());
    seed.insert(seed.end(), stream.begin(), stream.end());
    return seed;
}

std::vector<uint8_t> Joined(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    std::vector<uint8_t> out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

SeedList MakeSeeds()
{
    LobbyMessageWriter members = LobbyMessageWriter::Reply(16, 0);
    members.I32(2).Str16("host").Str16("").U8(1).Str16("data").Str16("guest").Str16("").U8(0).Str16("");
    LobbyMessageWriter records = LobbyMessageWriter::Reply(97, 0);
    records.I32(1).I32(100).Str16("lobby").Str16("host").U8(0).U8(1).U8(0).U8(0).I32(2).I32(6).Blob({'g', 'd'});
    LobbyMessageWriter address = LobbyMessageWriter::Push(50);
    address.Str16("10.0.0.5").I16(0).I16(4000).I32(77);
    LobbyMessageWriter login = LobbyMessageWriter::Reply(6, 0);
    login.Str16("lobby").Str16("ABCD1234");
    const std::vector<uint8_t> reads = {0, 0, 9, 2, 2, 4, 4, 0, 4, 5, 8, 4, 10, 11};

    std::vector<uint8_t> cut = members.Frame();
    cut.resize(cut.size() - 5);
    SeedList seeds;
    seeds.push_back(Seed(2, reads, members.Body()));
    seeds.push_back(Seed(4, reads, records.Body()));
    seeds.push_back(Seed(0, reads, address.Body()));
    seeds.push_back(Seed(6, {0, 0, 9, 2, 4, 4}, login.Body()));
    seeds.push_back(Seed(2, {}, Joined(members.Frame(), records.Frame())));
    seeds.push_back(Seed(255, {}, Joined(LobbyFrame({}), address.Frame())));
    seeds.push_back(Seed(0, {}, Joined(cut, login.Frame())));
    seeds.push_back(Seed(8, {}, LobbyFrame(std::vector<uint8_t>(16, 1), 4097)));
    seeds.push_back(Seed(1, {6, 6, 7}, {3, 'g', 'r', 'i', 2, 's', 'x', 0, 5, 2, 'a', 0, 0, 0}));
    return seeds;
}
} // namespace

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}

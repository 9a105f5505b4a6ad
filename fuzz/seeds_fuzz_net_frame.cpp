// Writes the seed corpus of fuzz_net_frame into the folder given as argument:
// for each role, datagrams of the local-network game written by the tools'
// writers (frames with system and game messages, join requests, discovery,
// join answers), some cut short or from a stranger.
#include "ByteWriter.h"
#include "NetDatagramWriter.h"

#include "SeedCorpus.h"

#include <string>
#include <vector>

namespace
{

struct Script
{
    uint8_t role;
    std::vector<std::pair<bool, std::vector<uint8_t>>> datagrams; // stranger, bytes
};

std::vector<uint8_t> Write(const Script& s)
{
    tools::ByteWriter w;
    w.U8(s.role);
    for (const auto& d : s.datagrams)
    {
        w.U8(d.first ? 1 : 0);
        w.U16(static_cast<uint16_t>(d.second.size()));
        w.Bytes(d.second);
    }
    return w.Take();
}

SeedList MakeSeeds()
{
    using tools::NetFrameEntry;
    const std::vector<uint8_t> info = tools::WriteUserInfo("player", 42);
    const std::vector<uint8_t> frame =
        tools::WriteDataFrame(0, {{1, tools::WritePlayerInfoMessage(1, 2, info)},
                                  {2, tools::WritePlayerStatusMessage(1, 3)},
                                  {3, tools::WriteGameMessage(25, 7)},
                                  {4, {6, 1}}});
    const std::vector<uint8_t> hostFrame =
        tools::WriteDataFrame(1, {{1, tools::WriteGameInfoMessage({})},
                                  {2, tools::WritePlayerInfoMessage(0, 3, info)},
                                  {3, tools::WritePlayerInfoMessage(2, 2, info)},
                                  {4, tools::WritePlayerOrderMessage({"player", "h"})},
                                  {5, tools::WriteRemovePlayerMessage("player")},
                                  {6, {8}},
                                  {7, tools::WriteGameMessage(14, 1)}});
    std::vector<uint8_t> cut = frame;
    cut.resize(cut.size() - 7);

    SeedList seeds;
    seeds.push_back(Write({0, {{false, frame}, {false, cut}, {true, frame}, {false, {4}}}}));
    seeds.push_back(Write({0,
                           {{false, tools::WriteJoinRequest(2, "j")},
                            {false, tools::WriteJoinRequest(1, "k")},
                            {true, tools::WriteJoinRequest(1, "s")}}}));
    seeds.push_back(Write(
        {1,
         {{false, tools::WriteDiscovery({})}, {false, tools::WriteJoinAnswer(0, 3)}, {false, hostFrame}}}));
    seeds.push_back(Write({1, {{false, tools::WriteDiscovery({}, 1)}, {false, tools::WriteJoinAnswer(2)}}}));
    seeds.push_back(Write({2, {{false, hostFrame}, {false, frame}, {true, {4}}, {false, {4}}}}));
    return seeds;
}

} // namespace

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}

// Writes the seed corpus of fuzz_race_messages into the folder given as
// argument: for a host and for a client, the messages of a race from the start
// hand-shake to the results, written by the tools' writers.
#include "ByteWriter.h"
#include "NetDatagramWriter.h"

#include "SeedCorpus.h"

#include <vector>

namespace
{

void Message(tools::ByteWriter& w, uint8_t sender, const std::vector<uint8_t>& m)
{
    w.U8(sender);
    w.U8(static_cast<uint8_t>(m.size()));
    w.Bytes(m);
}

SeedList MakeSeeds()
{
    tools::NetCarStateFields state;
    state.pos[0] = 120.f;
    state.bodyVel[2] = 20.f;
    state.yaw = -0.1f;
    tools::NetCarInputFields input;
    input.held = 0x8;
    input.steer = 0.3f;
    tools::NetCarControlFields control;
    control.throttleMode = 2;
    std::vector<tools::RaceResultFields> results(3);
    results[0] = {1, 61000, 2, 1, 1, 2};
    results[1] = {1, 60000, 1, 0, 0, 1};
    SeedList seeds;
    // A host (local 0) hears client 1.
    {
        tools::ByteWriter w;
        w.U8(1);
        Message(w, 1, {12});
        Message(w, 1, tools::WriteRaceMessage(14, tools::WriteNetCarControl(control)));
        Message(w, 1, {16});
        for (int i = 0; i < 11; ++i)
            Message(w, 1, {17});
        Message(w, 1, tools::WritePlayerRaceMessage(19, 1, tools::WriteNetCarState(state)));
        Message(w, 1, tools::WritePlayerRaceMessage(20, 1, tools::WriteNetCarInput(input)));
        Message(w, 1, {21, 1});
        Message(w, 1, tools::WritePlayerRaceMessage(15, 1, tools::WriteNetCarControl(control)));
        Message(w, 1, {22, 1});
        Message(w, 1, tools::WriteFinishedMessage(1, 60000));
        Message(w, 1, {24});
        Message(w, 1, {26});
        seeds.push_back(w.Take());
    }
    // A client (local 1) hears the host.
    {
        tools::ByteWriter w;
        w.U8(2);
        Message(w, 0, {14});
        Message(w, 0, tools::WriteControlsMessage({{0, control}, {1, control}, {2, control}}));
        Message(w, 0, {17, 1});
        Message(w, 0, tools::WriteStartDelaysMessage({{1, 30}, {2, 0}}));
        Message(w, 0, tools::WritePlayerRaceMessage(19, 0, tools::WriteNetCarState(state)));
        Message(w, 0, tools::WritePlayerRaceMessage(20, 2, tools::WriteNetCarInput(input)));
        Message(w, 0, {21, 2});
        Message(w, 0, {22, 2});
        Message(w, 0, tools::WriteFinishedMessage(0, 61000));
        Message(w, 0, tools::WriteResultsMessage(results));
        Message(w, 0, {26});
        seeds.push_back(w.Take());
    }
    return seeds;
}

} // namespace

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, MakeSeeds);
}

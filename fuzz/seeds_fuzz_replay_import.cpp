// Writes the seed corpus of fuzz_replay_import into the folder given as
// argument: exports of versions 1 and 2 with one and three cars, and a short one.
#include "ReplayExportWriter.h"

#include "SeedCorpus.h"

#include <cstdint>
#include <vector>

namespace
{
tools::ReplayExportSpec SeedReplay(int cars, int frames, int version)
{
    tools::ReplayExportSpec replay;
    replay.version = version;
    replay.setup[6] = cars - 1;
    replay.cars.resize(cars);
    for (int c = 0; c < cars; ++c)
        replay.cars[c].carId = c % 2 ? 20 : 10;
    for (int f = 0; f < frames; ++f)
    {
        std::vector<tools::ReplayCarRecordSpec> frame(cars);
        for (int c = 0; c < cars; ++c)
        {
            frame[c].section = static_cast<int16_t>(f);
            frame[c].x = 100.f * f;
            frame[c].z = 10.f * c;
            frame[c].rank = static_cast<uint8_t>(c + 1);
            frame[c].gear = 3;
        }
        replay.frames.push_back(frame);
    }
    return replay;
}
} // namespace

SeedList MakeSeeds()
{
    std::vector<uint8_t> cut = tools::WriteReplayExport(SeedReplay(2, 5, 2));
    cut.pop_back();
    return {tools::WriteReplayExport(SeedReplay(1, 3, 2)), tools::WriteReplayExport(SeedReplay(3, 20, 2)),
            tools::WriteReplayExport(SeedReplay(2, 4, 1)), cut};
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}

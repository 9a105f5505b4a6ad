// Writes the seed corpus of fuzz_level_file into the folder given as argument:
// the demo track's level, and small levels of every version without and with
// the header, of track kinds with and without the detail-level table.
#include "DemoTrack.h"
#include "LevelFileWriter.h"

#include "SeedCorpus.h"

namespace
{
// The writer's sample level with every light type and more detail levels.
tools::LevelFileSpec Small(int version, bool header, uint8_t kind)
{
    tools::LevelFileSpec spec = tools::SampleLevelSpec(version, header, kind);
    tools::AddLight(spec, tools::SpotLightRecord());
    tools::AddLight(spec, tools::SpecularLightRecord());
    spec.lods.push_back({1001, {1004, 1005, 1006}});
    return spec;
}
} // namespace

SeedList MakeSeeds()
{
    SeedList seeds;
    seeds.push_back(tools::MakeDemoTrackRecords(900).level);
    seeds.push_back(tools::WriteLevelFile(Small(1, false, 1)));
    for (int version = 1; version <= 5; ++version)
        seeds.push_back(tools::WriteLevelFile(Small(version, true, version % 2 == 0 ? 2 : 3)));
    seeds.push_back(tools::WriteLevelFile(Small(5, true, 1)));
    return seeds;
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}

// Writes the seed corpus of fuzz_racing_line into the folder given as argument:
// lines along the fuzzer's circular road in both directions, a short line,
// and an empty one.
#include "RacingLineWriter.h"

#include "SeedCorpus.h"

SeedList MakeSeeds()
{
    SeedList seeds;
    seeds.push_back(tools::WriteRacingLine(tools::CircleRacingLine(0.f, 0.f, 6000.f, 0.f, 8)));
    seeds.push_back(tools::WriteRacingLine(tools::CircleRacingLine(0.f, 0.f, 5800.f, 30.f, 12, false, 0.2f)));
    seeds.push_back(tools::WriteRacingLine(tools::CircleRacingLine(0.f, 0.f, 6100.f, 0.f, 3)));
    seeds.push_back(tools::WriteRacingLine({}));
    return seeds;
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}

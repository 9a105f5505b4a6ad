// Writes the seed corpus of fuzz_license_bin into the folder given as argument:
// licence tables (the demo one, one with a licence of 17 tests, a short one)
// and test archives.
#include "DemoCareer.h"
#include "MissionArchiveWriter.h"

#include "SeedCorpus.h"

#include <cstdint>
#include <vector>

SeedList MakeSeeds()
{
    std::array<tools::LicenceSpec, tools::kLicenceCount> table;
    table[0].testIds = {10, 20};
    for (int id = 1; id <= 17; ++id)
        table[1].testIds.push_back(id);
    table[3].prizeCar = 4;
    table[3].testIds = {30, 99};
    std::vector<uint8_t> full = tools::WriteLicenseFile(table);
    std::vector<uint8_t> shortTable = full;
    shortTable.resize(full.size() - 3);

    tools::MissionArchiveSpec test;
    test.id = 40;
    test.constraints = {{0, {70000, 65000, 60000}}, {4, {1, 2, 3, 4}}, {5, {0, 10, 1, 11}}, {0, {5}}};
    return {tools::DemoLicenseTable(), full, shortTable, tools::DemoLicenceTest(),
            tools::WriteMissionArchive(test)};
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}

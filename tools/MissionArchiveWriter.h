// Writers of the licence tests: the test archive (".ba3", 8 entries: the test
// record with its constraints, then the texts of the seven languages) and the
// licence table "License.bin".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tools
{

constexpr int kMissionLanguages = 7;
constexpr int kLicenceCount = 4;

struct MissionConstraintSpec
{
    int8_t type = 0;
    std::vector<int32_t> values; // written with an i8 count
};

struct MissionArchiveSpec
{
    int32_t id = 0;
    int32_t trackId = 0;
    uint8_t variant = 0;
    uint8_t weather = 0;
    int32_t playerCarRow = -1;
    std::vector<MissionConstraintSpec> constraints; // written with a u8 count
    std::u16string name = u"Test";
    std::u16string objective = u"Reach the line";
    // Per language 1..7 (index 0..6); an empty list writes name and objective.
    std::array<std::vector<std::u16string>, kMissionLanguages> texts;
};

std::vector<std::vector<uint8_t>> MissionArchiveEntries(const MissionArchiveSpec& mission);
std::vector<uint8_t> WriteMissionArchive(const MissionArchiveSpec& mission);

struct LicenceSpec
{
    int32_t prizeCar = -1;
    int32_t value = 0;
    int32_t goldPrizeCar = -1;
    std::vector<int32_t> testIds; // written with an i8 count
};

// The four licence records in order.
std::vector<uint8_t> WriteLicenseFile(const std::array<LicenceSpec, kLicenceCount>& licences);

} // namespace tools

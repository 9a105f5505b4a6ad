// Writer of a track layout's level file: the "RDVER" header and version (or no
// header: version 1), the track kind, the object records, the lights, the
// racing-line records, the minimap extent (version 4 and later) and the
// level-of-detail table (track kinds 2 and 3). Model ids are u16 up to version
// 4 and i32 from version 5.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tools
{

struct LevelObject
{
    int32_t model = 0;
    std::array<float, 3> pos{};                 // track frame (cm)
    std::array<float, 4> rotation{0, 0, 0, 1}; // quaternion in file order
    uint8_t kind = 0;                           // low nibble type, high nibble group
    int32_t childCapacity = 0;
    std::vector<int32_t> parents; // empty: a child of the root
    bool outsideTree = false;     // writes a parent count of -1
};

struct LevelLodEntry
{
    int32_t model = 0;
    std::vector<int32_t> alternatives; // at most 3
};

struct LevelFileSpec
{
    bool header = true;
    int16_t version = 5;
    uint8_t trackKind = 1;
    int32_t rootChildCapacity = 0;
    std::vector<LevelObject> objects;
    std::vector<uint8_t> lightTypes;                // 0 omni, 1 spot, 2 specular
    std::vector<uint8_t> lightRecords;              // the records, back to back
    std::vector<std::vector<uint8_t>> racingLines;  // racing-line records in file order
    std::array<int32_t, 2> extent{};                // minimap extent (version 4 and later)
    std::vector<LevelLodEntry> lods;                // track kinds 2 and 3
};

// Byte offsets of parts of the written file.
struct LevelFileLayout
{
    size_t racingLines = 0; // the first racing-line record
};

std::vector<uint8_t> WriteLevelFile(const LevelFileSpec& spec, LevelFileLayout* layout = nullptr);

} // namespace tools

// Writer of a track layout's level file: the "RDVER" header and version (or no
// header: version 1), the track kind, the object records, the lights, the
// racing-line records, the minimap extent (version 4 and later) and the
// level-of-detail table (track kinds 2 and 3). Model ids are u16 up to version
// 4 and i32 from version 5.
#pragma once

#include "LightRecordWriter.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tools
{

struct LevelObject
{
    int32_t model = 0;
    std::array<float, 3> pos{};                // track frame (cm)
    std::array<float, 4> rotation{0, 0, 0, 1}; // quaternion in file order
    uint8_t kind = 0;                          // low nibble type, high nibble group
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
    std::vector<uint8_t> lightTypes;               // 0 omni, 1 spot, 2 specular
    std::vector<uint8_t> lightRecords;             // the records, back to back
    std::vector<std::vector<uint8_t>> racingLines; // racing-line records in file order
    std::array<int32_t, 2> extent{};               // minimap extent (version 4 and later)
    std::vector<LevelLodEntry> lods;               // track kinds 2 and 3
};

// Byte offsets of parts of the written file.
struct LevelFileLayout
{
    size_t racingLines = 0; // the first racing-line record
};

std::vector<uint8_t> WriteLevelFile(const LevelFileSpec& spec, LevelFileLayout* layout = nullptr);

// A small level of a version, with or without header, of a track kind:
// object 0 (model 1000 at (100, 200, 30), kind 0x21) under the root with room
// for one child, object 1 (model 1001, kind 5) its child, object 2 (model
// 70000 from version 5, else 7000) outside the tree; an omni light at (3000,
// 4000, 9000); racing lines of 8, 9, 10 and 11 segments on the circle of
// radius 6000 around the origin, as many as the version holds (1 for version
// 1, 2 for version 2, 4 from version 3); extent (6000, 4000); model 1000 has
// the alternatives 1002 and 1003.
LevelFileSpec SampleLevelSpec(int version, bool header, uint8_t trackKind);

// Appends a light: its type byte and its record.
void AddLight(LevelFileSpec& spec, const OmniLightRecord& light);
void AddLight(LevelFileSpec& spec, const SpotLightRecord& light);
void AddLight(LevelFileSpec& spec, const SpecularLightRecord& light);

} // namespace tools

// The track of the demo data: a closed circle with its collision map, track
// script (start-up script with the demo sky, a grid of six slots behind the
// start line, checkpoints, reflection zones, a camera switch and a jump),
// level file (the road strip and the ground of the race objects, barriers and
// demo cubes around the road with a pennant on the first cube, a sun and a
// spot light, four racing lines along it, the minimap extent) and minimap, the
// same in every layout.
#pragma once

#include "LevelFileWriter.h"

#include <cstdint>
#include <vector>

namespace tools
{

constexpr int32_t kDemoTrackId = 1;
constexpr float kDemoTrackRadius = 6000.f; // cm, road-frame circle around the origin
constexpr int kDemoTrackSections = 24;
constexpr int kDemoTrackLineSegments = 12;
constexpr int kDemoTrackCheckPoints = 2;
constexpr int kDemoTrackGridSlots = 6;
constexpr int16_t kDemoTrackStartId = 1; // the start-up waypoint, on the start line (section 0)
constexpr int16_t kDemoTrackLateId = 9;  // a waypoint late in the lap (section 20 of 24)
constexpr int kDemoTrackExtent = 7000; // cm, both minimap extent components
constexpr int32_t kDemoTrackLength = 377; // m, one lap of the circle (the menus' track length)

struct DemoTrackRecords
{
    std::vector<uint8_t> collisionMap;
    std::vector<uint8_t> script;
    LevelFileSpec levelSpec; // what `level` is written from
    std::vector<uint8_t> level;
    LevelFileLayout levelLayout;
    std::vector<uint8_t> racingLine; // the record each of the level's four lines holds
    std::vector<uint8_t> minimap;
};

// The level of the demo track with `line` as each of its four racing lines.
LevelFileSpec DemoTrackLevel(const std::vector<uint8_t>& line);
// Every record textured with textureId where it names a texture.
DemoTrackRecords MakeDemoTrackRecords(uint16_t textureId);
// The ".ba2" archive of the track.
std::vector<uint8_t> DemoTrack(uint16_t textureId);

} // namespace tools

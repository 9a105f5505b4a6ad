#include "DemoTrack.h"

#include "CollisionMapWriter.h"
#include "DemoObjects.h"
#include "DemoRace.h"
#include "MinimapSpriteWriter.h"
#include "RacingLineWriter.h"
#include "ScriptResourceWriter.h"
#include "TrackArchiveWriter.h"

#include <cmath>

namespace tools
{
namespace
{
constexpr float kPi = 3.14159265f;
constexpr int kLevelVersion = 5;
constexpr int kObjectsAround = 8;
constexpr float kObjectRadius = 7200.f; // cm, outside the road
constexpr int kRacingLines = 4;
constexpr int16_t kGridFirstId = 30;       // waypoint ids of the grid slots
constexpr float kGridFirstRow = 0.15f;     // sections behind the start line
constexpr float kGridStagger = 0.2f;       // sections between two grid slots
constexpr float kRoadWidth = 1200.f;       // cm between the outer section points; the road is the middle half
constexpr float kGridColumnOffset = 150.f; // cm from the centre line
constexpr float kLightHeight = 20000.f;    // cm
constexpr int kFirstCube = 3;              // object index: road, ground, a barrier, then the first cube

// A track-frame point on the road circle at a fraction of the loop; the road
// frame's (x, z) is the track frame's (-x, y).
void OnCircle(float fraction, float r, float (&pos)[3])
{
    const float a = 2.f * kPi * fraction;
    pos[0] = -r * std::cos(a);
    pos[1] = r * std::sin(a);
    pos[2] = 0.f;
}

ScriptWaypoint Waypoint(int16_t id, int16_t type, float fraction, std::vector<int16_t> first = {})
{
    ScriptWaypoint wp;
    wp.id = id;
    wp.type = type;
    OnCircle(fraction, kDemoTrackRadius, wp.pos);
    wp.first = std::move(first);
    return wp;
}

std::vector<uint8_t> Script(uint16_t textureId)
{
    const float section = 1.f / kDemoTrackSections;
    const int16_t tex = static_cast<int16_t>(textureId);
    ScriptResourceSpec spec;
    ScriptWaypoint start = Waypoint(kDemoTrackStartId, 1, 0.5f * section);
    start.script = 0;
    spec.waypoints.push_back(start);
    // The grid behind the start line in two staggered columns, 1.5 m either side
    // of the centre line, a row every 0.4 sections; the columns keep racing
    // lines 0 and 1.
    for (int k = 0; k < kDemoTrackGridSlots; ++k)
    {
        const float fraction = -(kGridFirstRow + kGridStagger * static_cast<float>(k)) * section;
        ScriptWaypoint slot =
            Waypoint(static_cast<int16_t>(kGridFirstId + k), 0, fraction, {static_cast<int16_t>(k % 2)});
        OnCircle(fraction, kDemoTrackRadius + (k % 2 == 0 ? -kGridColumnOffset : kGridColumnOffset),
                 slot.pos);
        spec.waypoints.push_back(slot);
    }
    spec.waypoints.push_back(Waypoint(4, 2, 8.5f * section));
    spec.waypoints.push_back(Waypoint(5, 2, 16.5f * section));
    spec.waypoints.push_back(Waypoint(6, 4, 0.5f * section, {tex, tex, tex}));
    spec.waypoints.push_back(Waypoint(7, 4, 12.5f * section, {tex, tex, tex}));
    spec.waypoints.push_back(Waypoint(8, 6, 4.5f * section, {20, 0, 0}));
    ScriptWaypoint camera = Waypoint(20, 3, 4.5f * section, {500, 0, 0});
    camera.pos[2] = 600.f;
    spec.waypoints.push_back(camera);
    spec.waypoints.push_back(Waypoint(kDemoTrackLateId, 7, 20.5f * section, {100}));

    ScriptRecord startUp;
    startUp.commands = {{200, {tex, tex, tex}},
                        {203, {180, 190, 210}},
                        {202, {90, 90, 110}},
                        {205, {static_cast<int16_t>(kDemoSkyId)}}};
    spec.scripts.push_back(startUp);
    return WriteScriptResource(spec);
}

} // namespace

LevelFileSpec DemoTrackLevel(const std::vector<uint8_t>& line)
{
    LevelFileSpec level;
    level.version = kLevelVersion;
    level.rootChildCapacity = 2 + 2 * kObjectsAround;
    // The road strip and the ground draw in the front row (type 1).
    for (uint32_t model : {kDemoRoadId, kDemoGroundId})
    {
        LevelObject o;
        o.model = static_cast<int32_t>(model);
        o.kind = 1;
        level.objects.push_back(o);
    }
    // Barriers and cubes beside the road, alternating.
    for (int k = 0; k < 2 * kObjectsAround; ++k)
    {
        LevelObject side;
        side.model = static_cast<int32_t>(k % 2 == 0 ? kDemoBarrierId : kDemoCubeId);
        float pos[3];
        OnCircle(static_cast<float>(k) / (2 * kObjectsAround), kObjectRadius, pos);
        side.pos = {pos[0], pos[1], k % 2 == 0 ? 0.f : 50.f};
        level.objects.push_back(side);
    }
    // A pennant on the first cube, in its child list.
    LevelObject& cube = level.objects[kFirstCube];
    cube.childCapacity = 1;
    LevelObject pennant;
    pennant.model = static_cast<int32_t>(kDemoPennantId);
    pennant.pos = {cube.pos[0], cube.pos[1], 100.f};
    pennant.kind = 4; // animated
    pennant.parents = {kFirstCube};
    level.objects.push_back(pennant);
    // Sunlight from high above one side, and a spot over the start line.
    OmniLightRecord sun;
    sun.color = {255, 244, 220, 255};
    sun.pos = {58000.f, -98300.f, kLightHeight};
    AddLight(level, sun);
    SpotLightRecord spot;
    spot.omni.color = {200, 200, 255, 255};
    float over[3];
    OnCircle(0.f, kDemoTrackRadius, over);
    spot.omni.pos = {over[0], over[1], 1500.f};
    AddLight(level, spot);
    level.racingLines.assign(kRacingLines, line);
    level.extent = {kDemoTrackExtent, kDemoTrackExtent};
    return level;
}

DemoTrackRecords MakeDemoTrackRecords(uint16_t textureId)
{
    DemoTrackRecords r;
    CollisionMapDesc map;
    map.width = kRoadWidth;
    map.mainCentres = CircleCentres(0.f, 0.f, kDemoTrackRadius, 0.f, kDemoTrackSections);
    WriteCollisionMap(map, r.collisionMap);
    r.script = Script(textureId);
    r.racingLine = WriteRacingLine(CircleRacingLine(0.f, 0.f, kDemoTrackRadius, 0.f, kDemoTrackLineSegments));
    r.levelSpec = DemoTrackLevel(r.racingLine);
    r.level = WriteLevelFile(r.levelSpec, &r.levelLayout);
    // A 128 x 96 map: the origin at its centre, the extent 60 pixels from it.
    MinimapSpriteSpec minimap;
    minimap.textureId = textureId;
    minimap.originX = 64;
    minimap.originY = 48;
    minimap.extentX = 64 + 60;
    minimap.extentY = 48 - 40;
    r.minimap = WriteMinimapSprite(minimap);
    return r;
}

std::vector<uint8_t> DemoTrack(uint16_t textureId)
{
    const DemoTrackRecords records = MakeDemoTrackRecords(textureId);
    TrackArchiveSpec track;
    track.id = kDemoTrackId;
    track.secondValue = kDemoTrackLength;
    track.availability = 1;
    track.weatherMode = 2;
    track.name = u"Demo Circuit";
    for (auto& layout : track.layouts)
        layout = {records.script, records.level, records.collisionMap};
    track.minimap = records.minimap;
    return WriteTrackArchive(track);
}

} // namespace tools

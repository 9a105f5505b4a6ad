// Writer of the track script resource: the "be" header with its block and
// section sizes and totals, then the waypoint, category, script and cutscene
// sections. The header is computed from the records (block and section sizes
// from the resource's record layout) and can be changed before writing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tools
{

struct ScriptSubPoint
{
    int16_t value = 0;
    float offset[3] = {}; // added to the waypoint position by the reader
};

struct ScriptWaypoint
{
    int16_t id = 0;
    int16_t script = -1; // index into the scripts, -1 none
    int16_t type = 0;
    float pos[3] = {};   // track frame
    int16_t flags = 0;   // bit 0: tunnel area counting only within 400 units of height
    int16_t shape = 0;   // 1 circle, 2 rectangle
    float size1 = 0.f;
    float size2 = 0.f;
    std::vector<int16_t> first;
    std::vector<int16_t> second;
    std::vector<ScriptSubPoint> subPoints;
};

struct ScriptCategory
{
    int16_t id = 0;
    int16_t ignored = 0;
    std::vector<int16_t> values; // the header's values per category come from the first one
};

struct ScriptCommand
{
    int16_t opcode = 0;
    std::vector<int16_t> params;
};

struct ScriptRecord
{
    int16_t id = 0;
    std::array<int16_t, 3> values{};
    std::vector<ScriptCommand> commands;
};

struct ScriptAction
{
    std::array<int16_t, 5> values{};
    std::vector<int16_t> params; // its count is the action's sixth value
};

struct ScriptCutscene
{
    std::array<int16_t, 2> values{};
    std::vector<std::array<int16_t, 4>> keys;
    std::vector<ScriptAction> firstActions;
    std::vector<ScriptAction> secondActions;
};

struct ScriptResourceSpec
{
    std::vector<ScriptWaypoint> waypoints;
    std::vector<ScriptCategory> categories;
    std::vector<ScriptRecord> scripts;
    std::vector<ScriptCutscene> cutscenes;
};

// Byte sizes of the records in the resource's block layout; 16-bit arrays and
// the sub-point array are padded to an even element count.
constexpr int kScriptWaypointBytes = 56;
constexpr int kScriptSubPointBytes = 20;
constexpr int kScriptCategoryBytes = 8;
constexpr int kScriptRecordBytes = 16;
constexpr int kScriptCommandBytes = 8;
constexpr int kScriptCutsceneBytes = 24;
constexpr int kScriptKeyBytes = 8;
constexpr int kScriptActionBytes = 20;

struct ScriptResourceHeader
{
    std::array<char, 2> magic{{'b', 'e'}};
    int32_t blockSize = 0;
    int32_t waypointBytes = 0;
    int32_t categoryBytes = 0;
    int32_t reserved = 0;
    int32_t scriptBytes = 0;
    int32_t cutsceneBytes = 0;
    int16_t waypoints = 0;
    uint16_t firstValues = 0;
    uint16_t secondValues = 0;
    uint16_t subPoints = 0;
    int16_t categories = 0;
    int16_t valuesPerCategory = 0;
    uint16_t categoryValues = 0;
    int16_t scripts = 0;
    int16_t commands = 0;
    int16_t commandParams = 0;
    int16_t cutscenes = 0;
    int16_t cutsceneKeys = 0;
    int16_t cutsceneActions = 0;
    int16_t cutsceneParams = 0;
    // "wp", "ca", "sc", "cs"
    std::array<std::array<char, 2>, 4> sectionMagic{{{{'w', 'p'}}, {{'c', 'a'}}, {{'s', 'c'}}, {{'c', 's'}}}};
};

// Totals, section sizes and block size of the records.
ScriptResourceHeader ComputeScriptHeader(const ScriptResourceSpec& spec);
std::vector<uint8_t> WriteScriptResource(const ScriptResourceSpec& spec, const ScriptResourceHeader& header);
std::vector<uint8_t> WriteScriptResource(const ScriptResourceSpec& spec);

} // namespace tools

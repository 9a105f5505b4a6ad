// Writes the seed corpus of fuzz_script_resource into the folder given as
// argument: the demo track's script, a script with every waypoint kind and
// opcode, and one with categories and cutscenes.
#include "DemoTrack.h"
#include "ScriptResourceWriter.h"

#include "SeedCorpus.h"

#include <vector>

namespace
{
tools::ScriptWaypoint Waypoint(int16_t id, int16_t type, std::vector<int16_t> first, float x, float y)
{
    tools::ScriptWaypoint wp;
    wp.id = id;
    wp.type = type;
    wp.first = std::move(first);
    wp.pos[0] = x;
    wp.pos[1] = y;
    return wp;
}
} // namespace

SeedList MakeSeeds()
{
    SeedList seeds;
    seeds.push_back(tools::MakeDemoTrackRecords(900).script);

    tools::ScriptResourceSpec every;
    tools::ScriptWaypoint start = Waypoint(1, 1, {}, -6000.f, 100.f);
    start.script = 0;
    start.shape = 1;
    start.size1 = 300.f;
    every.waypoints.push_back(start);
    every.waypoints.push_back(Waypoint(2, 0, {1}, -5900.f, 400.f));
    every.waypoints.push_back(Waypoint(3, 9, {5}, -5900.f, 800.f));
    every.waypoints.push_back(Waypoint(4, 2, {}, 0.f, 6000.f));
    every.waypoints.push_back(Waypoint(5, 4, {1, 2, 3}, 6000.f, 0.f));
    every.waypoints.push_back(Waypoint(6, 6, {7, 0, 1}, 0.f, -6000.f));
    tools::ScriptWaypoint camera = Waypoint(7, 3, {800, 1, 50}, 100.f, -5000.f);
    camera.shape = 2;
    camera.size1 = 50.f;
    camera.size2 = 70.f;
    camera.flags = 1;
    camera.subPoints = {{1, {10.f, 0.f, 0.f}}};
    every.waypoints.push_back(camera);
    every.waypoints.push_back(Waypoint(8, 7, {90}, 4000.f, 4000.f));
    every.scripts.push_back({0, {}, {{200, {1, 2, 3}}, {202, {4, 5, 6}}, {203, {7, 8, 9}}, {205, {10}},
                                     {206, {11}}, {207, {12, -1, 13}}, {208, {7}}, {300, {3, 1}},
                                     {520, {}}, {521, {}}}});
    every.scripts.push_back({1, {}, {{208, {-2}}, {300, {0, 0}}, {77, {}}}});
    seeds.push_back(tools::WriteScriptResource(every));

    tools::ScriptResourceSpec extras = every;
    extras.categories = {{1, 0, {1, 2, 3}}, {2, 0, {4, 5, 6}}};
    tools::ScriptCutscene cut;
    cut.keys = {{{1, 2, 3, 4}}, {{5, 6, 7, 8}}};
    cut.firstActions = {{{1, 2, 3, 4, 5}, {6, 7}}};
    cut.secondActions = {{{9, 9, 9, 9, 9}, {}}};
    extras.cutscenes.push_back(cut);
    seeds.push_back(tools::WriteScriptResource(extras));
    return seeds;
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}

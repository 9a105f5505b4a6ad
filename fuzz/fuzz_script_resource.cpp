// libFuzzer target of the track script resource: the input is read as a
// script resource into a scene over a fixed circular collision map. A resource
// that loads gets its waypoint tables built, every script run, and its
// checkpoints, reflection zones, camera switches, jumps and area tests driven
// by a car going once around the road.
#include "CollisionMapWriter.h"
#include "car/CCar.h"
#include "car/CMap.h"
#include "game/MemoryFile.h"
#include "platform/LogSink.h"
#include "scene/Scene.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
constexpr long kSeed = 18;
constexpr int kSections = 16;

CMap* CircleMap()
{
    tools::CollisionMapDesc desc;
    desc.mainCentres = tools::CircleCentres(0.f, 0.f, 6000.f, 0.f, kSections);
    std::vector<uint8_t> bytes;
    tools::WriteCollisionMap(desc, bytes);
    CMap* map = new CMap();
    MemoryFile file(bytes);
    map->Init(0, &file, nullptr, 0, nullptr);
    return map;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::unique_ptr<CMap> map = []
    {
        platform::SetLogCapture([](const char*, const char*, void*) {}, nullptr, false);
        return std::unique_ptr<CMap>(CircleMap());
    }();
    srand48(kSeed);
    Scene scene;
    scene.m_pMap = map.get();
    MemoryFile file(data, size);
    if (scene.m_resource.Load(&file) == 0)
    {
        scene.FindStartUpScript();
        scene.InitWaypoints();
        for (int s = -1; s <= scene.m_resource.GetScriptCount(); ++s)
            scene.RunScript(s);
        scene.UpdateScriptsOnWeather(1);
        scene.InitCheckPoints();
        scene.InitCarReflectionSet();
        scene.InitCameraSwitch();
        scene.InitJumps();
        for (int i = 0; i < scene.m_resource.GetWaypointCount(); ++i)
        {
            const WAYPOINT* wp = scene.m_resource.GetWaypoint(i);
            Scene::IsInsideWaypointArea(static_cast<int>(i * 37) - 500, 250 - static_cast<int>(i * 11), wp);
            scene.GetWaypointIndexFromID(wp->m_nId);
            if (wp->m_nAreaShape != 0)
                scene.m_tunnelAreas.push_back(scene.m_resource.GetWaypoint(i));
        }
        for (int k = 0; k < scene.m_nGridSlots; ++k)
            scene.GetGridSlotRacingLine(k);
        CCar* car = new CCar(nullptr);
        scene.m_cars[0] = car;
        for (int step = 0; step <= kSections + 1; ++step)
        {
            car->m_nLastSection = car->m_nSection;
            car->m_nSection = step % kSections;
            car->m_nProgressSection = car->m_nSection;
            car->m_nLap = car->m_nMaxLap = step / kSections;
            car->m_nRaceTime = 1000 * step;
            car->m_pos = Vector3d(static_cast<float>(step * 400), 0.f, static_cast<float>(-step * 300));
            scene.UpdateCheckPoints(car->m_nSection == 0);
            scene.UpdateCarReflectionSet();
            scene.UpdateCameraSwitch((step & 1) != 0);
            scene.CheckPlayerCarInTunnel();
        }
    }
    scene.m_pMap = nullptr; // the map outlives every input
    return 0;
}

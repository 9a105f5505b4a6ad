// A race scene of the demo track built the way the level loader builds one,
// from the demo writers: the road, the ground and barriers as track objects
// in a static render group, the sky, a sun, the collision map and racing line
// 0, and cars with painted car models on the road. The scene becomes
// Game::m_pScene while it lives. Pixels of its frames are compared with a
// reference the test draws itself from the same known geometry.
#pragma once

#include "Lib3D/OverlayColor.h"
#include "Lib3D/Vector3d.h"

#include <cstdint>
#include <memory>
#include <vector>

class CCar;
class Scene;
class StaticRenderObject;
class StaticSceneObject;

namespace racetest
{

struct DemoRaceCar
{
    Vector3d trackPos; // track frame (cm)
    float yaw = 0.f;   // rad; 0 faces -y of the track frame
    OVERLAY_COLOR paint;
};

struct DemoRaceSpec
{
    std::vector<DemoRaceCar> cars;
    int barriers = 8;          // around the road at 7200 cm
    bool reflectiveSky = true; // the sky of the demo data; false: one without the road reflection
    Vector3d sun = Vector3d(6000.f, 0.f, 100000.f);
};

// Barrier k of n stands here (track frame).
Vector3d BarrierPosition(int k, int n);

class DemoRaceScene
{
public:
    // Needs a started Game, render core and libraries over the demo race assets.
    explicit DemoRaceScene(const DemoRaceSpec& spec);
    ~DemoRaceScene();
    DemoRaceScene(const DemoRaceScene&) = delete;
    DemoRaceScene& operator=(const DemoRaceScene&) = delete;

    // Appends a track object (owned by the scene from now on) to the scene's objects.
    void AddObject(StaticSceneObject* object);

    Scene* scene = nullptr; // owned through Game::m_pScene
    DemoRaceSpec spec;

private:
    std::vector<StaticRenderObject*> m_renderObjects; // the array the render group reads
};

} // namespace racetest

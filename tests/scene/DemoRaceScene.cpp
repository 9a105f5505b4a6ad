/*
 * Builds a small race scene in memory and installs it as the Game's current scene, with the spec
 * choosing the barriers, sky, sun and cars. The map comes first because the racing line is loaded
 * against it; the track objects follow, then their textures and the static render group, one
 * light, and a car with its model for each entry. Positions in the spec are in the track frame and
 * are converted for the cars. On destruction the scene is unhooked from the Game before it is
 * deleted.
 */
#include "DemoRaceScene.h"

#include "SceneTestTrack.h"

#include "Lib3D/LightOmni.h"
#include "Lib3D/StaticRenderGroup.h"
#include "Lib3D/TexturesLibrary.h"
#include "car/CCar.h"
#include "car/CMap.h"
#include "game/Game.h"
#include "game/Memory.h"
#include "game/MemoryFile.h"
#include "scene/CarSceneObject.h"
#include "scene/NavLineGraphic.h"
#include "scene/Scene.h"
#include "scene/StaticSceneObject.h"

#include "DemoRace.h"
#include "DemoTrack.h"

#include <gtest/gtest.h>

#include <cmath>

namespace racetest
{
namespace
{
constexpr float kBarrierRadius = 7200.f;
constexpr float kLineSpacing = 512.f; // trail pool 1's point spacing
constexpr int kFrontRowType = StaticRenderObject::kTypeFrontRow;

// The position is derived from the matrix, so the matrix has to be filled first. The caller
// receives a new object and must hand it on to the scene.
StaticSceneObject* TrackObject(uint32_t model, int type, const Vector3d& at, int index)
{
    auto* o = new StaticSceneObject(static_cast<int>(model), index);
    o->m_bTrackObject = 1;
    o->m_nType = static_cast<uint8_t>(type);
    o->m_worldMatrix.LoadIdentity();
    o->m_worldMatrix.SetTranslation(at.x, at.y, at.z);
    o->UpdatePositionFromMatrix();
    EXPECT_EQ(o->Load(0), 0) << model;
    return o;
}
} // namespace

// Spreads n barriers evenly round a circle, half a step off the x axis: with n = 4 the first
// stands at 45 degrees, about (5091, 5091, 0). The count must not be zero; the placing loop makes
// no call in that case.
Vector3d BarrierPosition(int k, int n)
{
    const float a = 2.f * 3.14159265f * (static_cast<float>(k) + 0.5f) / static_cast<float>(n);
    return Vector3d(kBarrierRadius * std::cos(a), kBarrierRadius * std::sin(a), 0.f);
}

DemoRaceScene::DemoRaceScene(const DemoRaceSpec& s) : spec(s)
{
    Game* game = g_pMainGameClass;
    scene = new Scene();
    // Hooked in before it is filled, so code that goes through the Game during the loads below
    // finds this scene.
    game->m_pScene = scene;
    scene->m_nCarCount = static_cast<int>(spec.cars.size());

    std::unique_ptr<CMap> map = scenetest::CircleMap(tools::kDemoTrackRadius, tools::kDemoTrackSections);
    scene->m_pMap = map.release();
    const tools::DemoTrackRecords records = tools::MakeDemoTrackRecords(0);
    auto* line = new NavLineGraphic();
    MemoryFile lineFile(records.racingLine);
    EXPECT_EQ(line->Load(&lineFile, scene->m_pMap), 0);
    line->SetupGraphicLine(kLineSpacing);
    scene->m_racingLines[0] = line;

    // Track objects: the road and the ground in the front row, the barriers.
    std::vector<StaticSceneObject*> objects;
    // The road and the ground take indices 0 and 1, so the barriers count from 2.
    objects.push_back(TrackObject(tools::kDemoRoadId, kFrontRowType, Vector3d(), 0));
    objects.push_back(TrackObject(tools::kDemoGroundId, kFrontRowType, Vector3d(), 1));
    for (int k = 0; k < spec.barriers; ++k)
        objects.push_back(TrackObject(tools::kDemoBarrierId, 0, BarrierPosition(k, spec.barriers), 2 + k));
    scene->m_pRootObject = new StaticSceneObject(-1, 0);
    scene->m_pRootObject->CreateChildList(static_cast<int>(objects.size()));
    // A member and not a local, so the array handed to the render group outlives the constructor.
    // It is still there while the destructor deletes the scene.
    std::vector<StaticRenderObject*>& render = m_renderObjects;
    for (StaticSceneObject* o : objects)
    {
        // Each track object goes into three lists: the root's children, the scene's object array
        // and the render list.
        scene->m_pRootObject->AddChildObject(o);
        AddObject(o);
        render.push_back(o);
    }

    scene->m_pSky = new StaticSceneObject(
        static_cast<int>(spec.reflectiveSky ? tools::kDemoSkyId : tools::kDemoGroundId), 0);
    EXPECT_EQ(scene->m_pSky->Load(0), 0);
    scene->m_pSky->SetAnim(0, true, 100);
    // As the loader does: the objects' textures were marked, now they load,
    // then the static render group copies the track.
    g_pTexLib->PreloadMarkedTextures();
    scene->m_pStaticRenderGroup = new StaticRenderGroup();
    scene->m_pStaticRenderGroup->Init(render.data(), static_cast<int>(render.size()));

    auto* sun = new LightOmni();
    sun->setPos(spec.sun.x, spec.sun.y, spec.sun.z);
    // Taken from Alloc like the array in AddObject, with room for the single light counted below.
    scene->m_pLights = static_cast<Light**>(Alloc(sizeof(Light*)));
    scene->m_pLights[0] = sun;
    scene->m_nLights = 1;

    for (size_t k = 0; k < spec.cars.size(); ++k)
    {
        const DemoRaceCar& c = spec.cars[k];
        auto* car = new CCar(nullptr);
        // The reverse of the track frame conversion: a track position of (100, 300, 20) becomes
        // (-100, 20, 300), with the height in y.
        car->m_pos = Vector3d(-c.trackPos.x, c.trackPos.z, c.trackPos.y);
        car->m_angles = Vector3d(0.f, c.yaw, 0.f);
        car->m_wheelAngle = 1.5707963f;
        car->m_nDistanceOrder = static_cast<int>(k);
        // Ranks count from 1 but the rank table from 0, so car 0 has rank 1 and stands in entry 0.
        car->m_nRank = static_cast<int>(k) + 1;
        scene->m_cars[k] = car;
        scene->m_rankToCar[k] = static_cast<int>(k);
        auto* model = new CarSceneObject(static_cast<int>(tools::kDemoCarModelId), static_cast<int>(k));
        // Must come before Load, which creates the emitters according to the role.
        if (static_cast<int>(k) == scene->m_nPlayerCar)
            model->m_nRoleFlags = CarSceneObject::kRolePlayer;
        EXPECT_EQ(model->Load(static_cast<int>(tools::kDemoCarModelId)), 0);
        OVERLAY_COLOR paint = c.paint;
        // The car's index is its paint slot, so cars with different colours do not share a painted
        // texture.
        model->LoadColor(static_cast<int>(k), &paint);
        scene->m_carModels[k] = model;
        // Attached only after Load, because the car takes its body extents from the model's box.
        car->SetCarSceneObject(model);
    }
    scene->m_particles.SetupRenderGroups();
}

void DemoRaceScene::AddObject(StaticSceneObject* object)
{
    // The scene's array grows by one, as the loader allocates it.
    const int n = scene->m_nObjects;
    // Later additions move the array, so a saved copy of m_pObjects goes stale after this call.
    // The objects themselves stay where they are.
    auto** grown = static_cast<StaticSceneObject**>(Alloc(sizeof(StaticSceneObject*) * static_cast<size_t>(n + 1)));
    for (int i = 0; i < n; ++i)
        grown[i] = scene->m_pObjects[i];
    grown[n] = object;
    Dealloc(scene->m_pObjects);
    scene->m_pObjects = grown;
    scene->m_nObjects = n + 1;
}

DemoRaceScene::~DemoRaceScene()
{
    Game* game = g_pMainGameClass;
    // The Game may already be gone or may hold another scene, and that one must be left in place.
    if (game && game->m_pScene == scene)
        game->m_pScene = nullptr;
    delete scene;
}

} // namespace racetest

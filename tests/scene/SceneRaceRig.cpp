#include "SceneRaceRig.h"

#include "AITablesWriter.h"
#include "DemoCar.h"
#include "DemoObjects.h"
#include "DemoRace.h"
#include "DemoSoundSets.h"
#include "DemoTrack.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/TexturesLibrary.h"
#include "TextureArchiveWriter.h"
#include "TrackArchiveWriter.h"
#include "car/CCar.h"
#include "car/CarControlNetwork.h"
#include "car/RoadSection.h"
#include "car/RoadStruct.h"
#include "career/CarManager.h"
#include "career/TrackManager.h"
#include "game/Game.h"
#include "game/TrailPools.h"
#include "scene/Scene.h"
#include "support/TempFolders.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace scenetest
{
namespace
{
constexpr uint16_t kTexture = 900;
constexpr float kLookAhead = 1500.f; // cm along the road
constexpr int kLeftPoint = 3;        // section points 3 and 5: 1.5 m either side of the centre
constexpr int kRightPoint = 5;
constexpr float kPursuitGain = 2.f;
constexpr float kMaxSlip = 1.2f;  // driven wheels at most this much faster than the road
constexpr int kShiftMargin = 300; // rpm below the redline
constexpr int kShiftTime = 300;   // ms
constexpr int kTopGear = 3;
constexpr int kFullAssist = 100; // the traction aid keeps the driven wheels gripping
} // namespace

RoadFollower::RoadFollower(CCar* car, CarControlKind kind, float targetKmh)
    : CarControlBase(car), m_kind(kind), m_targetKmh(targetKmh)
{
    m_nAssistLevel = kFullAssist;
    m_nLine = car ? car->m_nRacingLine : 0;
}

void RoadFollower::Setup(bool)
{
    ++m_nSetups;
}

void RoadFollower::UpdateCarControl(int)
{
    ++m_nUpdates;
    CCar& car = *m_pCar;
    if (!car.m_pRoad || car.m_pRoad->m_nSections <= 0)
        return;
    const RoadStruct& road = *car.m_pRoad;
    int next = road.GetNextSectionIndex(car.m_nSection, 1);
    for (float along = 0.f; along < kLookAhead && next != car.m_nSection;
         next = road.GetNextSectionIndex(next, 1))
        along += road.GetSectionRef(next).m_length;
    const RoadSection& ahead = road.GetSectionRef(next);
    Vector3d to = ahead.m_points[m_nLine == 0 ? kLeftPoint : kRightPoint] - car.m_pos;
    to.y = 0.f;
    // Pure pursuit (the wheel angle whose arc passes through the target),
    // doubled against the car's understeer.
    const float length = to.Length();
    const float sine = length > 0.f ? -(to.x * car.m_side.x + to.z * car.m_side.z) / length : 0.f;
    const float wheelbase = car.m_attrib[CCarBase::kAttrWheelbase] * 100.f; // cm
    const float angle = std::atan2(kPursuitGain * 2.f * wheelbase * sine, std::max(length, 1.f));
    const float limit = GetMaxSteeringAngle(angle < 0.f ? -1 : 1);
    car.m_steer = std::clamp(angle, -limit, limit) / car.m_attrib[CCarBase::kAttrMaxSteer];
    // Full throttle below the target speed unless the driven wheels spin; up
    // a gear near the redline while they grip.
    const float ground = std::max(car.m_speed / 3.6f, 1.f);
    const bool spinning = std::max(car.m_rearWheelSpeed, car.m_frontWheelSpeed) > ground * kMaxSlip + 1.f;
    if (!spinning && car.m_nRPM >= car.m_attribInt[CCarBase::kAttrRedline] - kShiftMargin &&
        car.m_nShiftTimer == 0 && car.m_nGear >= 1 && car.m_nGear < kTopGear)
        car.m_nShiftTimer = kShiftTime;
    const bool go = car.m_speed < m_targetKmh;
    car.m_nControl = go && !spinning ? CCarBase::kControlAccelerate : 0;
    car.m_throttle = go && !spinning ? 100.f : 0.f;
    car.m_brake = 0.f;
}

DemoRace::DemoRace(Game& game, const testsupport::TempFolders& folders, int cars, int laps,
                   const std::vector<uint8_t>& level)
    : m_game(game)
{
    // An earlier race holds objects of the libraries read again here.
    delete game.m_pScene;
    game.m_pScene = nullptr;
    std::vector<uint8_t> track = tools::DemoTrack(kTexture);
    if (!level.empty())
    {
        const tools::DemoTrackRecords demo = tools::MakeDemoTrackRecords(kTexture);
        tools::TrackArchiveSpec spec;
        spec.id = tools::kDemoTrackId;
        for (auto& layout : spec.layouts)
            layout = {demo.script, level, demo.collisionMap};
        spec.minimap = demo.minimap;
        track = tools::WriteTrackArchive(spec);
    }
    folders.WriteAsset("demo_track.ba2", testsupport::TempFolders::PaddedToReadBlock(track));
    folders.WriteAsset("demo_car.ba0", testsupport::TempFolders::PaddedToReadBlock(tools::DemoCar()));
    folders.WriteAsset("AI.bin", tools::WriteAIFile(tools::AIFileSpec()));
    folders.WriteAsset("EngineSoundSets.bin", tools::WriteEngineSoundSets(tools::DemoEngineSoundSets()));
    folders.WriteAsset("objects.ba5", tools::DemoObjects(kTexture));
    folders.WriteAsset(
        "demo.ba4",
        tools::WriteBa4Archive({kTexture}, {tools::WriteRGBARecord(2, 2, std::vector<uint8_t>(16, 200))}));
    // What the race draws: the car model, road, ground, sky, barriers and
    // particles with their textures, and the game's render presets.
    const tools::TextureSet raceTextures = tools::DemoRaceTextures();
    folders.WriteAsset("race.ba4", tools::WriteBa4Archive(raceTextures.ids, raceTextures.records));
    folders.WriteAsset("race.ba5", tools::DemoRaceObjects());
    folders.WriteAsset("shaderSettings.bar", tools::WritePresetFile(tools::DemoPresets()));
    g_pTexLib->Init();
    g_pObjLib->Init();
    // As the game's start and its main-menu loader do: the render core with
    // its presets and the two trail pools.
    if (g_pLib3D && g_pLib3D->Init3D() >= 0)
        g_pLib3D->Init3DShaders();
    for (int pool = 0; pool < kTrailPoolCount; ++pool)
        InitTrailPool(pool);
    delete g_pCarManager;
    g_pCarManager = new CarManager();
    g_pCarManager->Init();
    delete g_pTrackManager;
    g_pTrackManager = new TrackManager();
    g_pTrackManager->Init();

    game.m_nOpponents = cars - 1;
    game.m_nLaps = laps;
    game.m_nGameMode = 0;
    game.m_nTrackIndex = 0;
    game.m_nTrackVariant = 0;
    game.m_nWeather = 0;
    game.m_bTimeAttack = 0;
    game.m_bMissionRace = 0;
    for (int s = 0; s < kCarSetupSlots; ++s)
    {
        CarSetup& setup = game.m_carSetups[s];
        setup.m_bInUse = s < cars ? 1 : 0;
        setup.m_nCarIndex = s == 0 ? 0 : -1;
        setup.m_nColorIndex = -1;
    }
    // The player's car wears the car's first paint, as a bought car does.
    game.m_carSetups[0].m_nColorIndex = 0;
    game.m_carSetups[0].m_color = g_pCarManager->GetCarColor(0, 0);
}

int DemoRace::Load()
{
    delete m_game.m_pScene;
    m_game.m_pScene = nullptr;
    Scene* scene = new Scene();
    m_game.m_pScene = scene;
    if (m_drivers != Drivers::GameAI)
    {
        const float base = m_fBaseKmh;
        const float step = m_fStepKmh;
        const bool remote = m_drivers == Drivers::RemotePlayers;
        scene->m_makeCarControl = [scene, base, step, remote](CarControlKind kind, CCar* car) -> CarControlBase*
        {
            if (remote && kind == CarControlKind::Network)
                return new (std::nothrow) CarControlNetwork(car);
            int index = 0;
            for (int k = 0; k < Scene::kMaxCars; ++k)
            {
                if (scene->m_cars[k] == car)
                    index = k;
            }
            return new (std::nothrow) RoadFollower(car, kind, base + step * static_cast<float>(index));
        };
    }
    scene->InitCarModels();
    const int script = scene->LoadSceneScripts(m_game.m_nTrackIndex, m_game.m_nTrackVariant);
    if (script != 0)
        return script;
    const int loaded = scene->LoadScene(m_game.m_nTrackIndex, m_game.m_nTrackVariant, m_game.m_nWeather);
    if (loaded == 0 && m_drivers == Drivers::GameAI)
    {
        CCar* player = scene->GetPlayerCar();
        if (player && player->m_pAIControl)
            player->m_pActiveControl = player->m_pAIControl;
    }
    return loaded;
}

int DemoRace::RunUntilState(int state, int dt, int maxFrames)
{
    Scene* scene = GetScene();
    int frames = 0;
    while (scene && scene->m_nRaceState != state && frames < maxFrames)
    {
        m_game.m_nFrameTime = dt;
        scene->Update(dt, true);
        ++frames;
    }
    return frames;
}

Scene* DemoRace::GetScene() const
{
    return m_game.m_pScene;
}

} // namespace scenetest

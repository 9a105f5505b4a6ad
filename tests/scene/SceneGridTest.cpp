// The starting grid and the opponent cars: grid slots by car and rank in a
// normal race, a time attack, a multiplayer race and a licence test, a track
// without grid, and the choice of opponent cars and their paint.
#include "Lib3D/MathConstants.h"
#include "scene/Scene.h"

#include "AITablesWriter.h"
#include "CarArchiveWriter.h"
#include "CollisionMapWriter.h"
#include "DemoCar.h"
#include "DemoTrack.h"
#include "RecordingNetwork.h"
#include "ScriptResourceWriter.h"
#include "TrackArchiveWriter.h"
#include "car/CMap.h"
#include "career/CarManager.h"
#include "career/MissionManager.h"
#include "career/TrackManager.h"
#include "game/Game.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace
{

constexpr float kRadius = 6000.f;
constexpr int kSections = 24;
constexpr int16_t kGridFirstId = 30;
constexpr int16_t kStartId = 50;
constexpr int16_t kTargetId = 51;
constexpr int16_t kFourthId = 52;
constexpr int16_t kOpponentStartId = 53;

// A track-frame point at a fraction of the loop (in sections) on a circle.
void OnCircle(float sections, float r, float (&pos)[3])
{
    const float a = 2.f * kPi * sections / kSections;
    pos[0] = -r * std::cos(a);
    pos[1] = r * std::sin(a);
    pos[2] = 0.f;
}

tools::ScriptWaypoint Waypoint(int16_t id, int16_t type, float sections, std::vector<int16_t> first = {})
{
    tools::ScriptWaypoint wp;
    wp.id = id;
    wp.type = type;
    OnCircle(sections, kRadius, wp.pos);
    wp.first = std::move(first);
    return wp;
}

// A start-up waypoint, `slots` grid slots behind the line (slot k with racing
// line k % 2) and the licence-test waypoints.
std::vector<uint8_t> GridScript(int slots)
{
    tools::ScriptResourceSpec spec;
    tools::ScriptWaypoint start = Waypoint(1, Scene::kWaypointStartUp, 0.5f);
    start.script = 0;
    spec.waypoints.push_back(start);
    for (int k = 0; k < slots; ++k)
        spec.waypoints.push_back(Waypoint(static_cast<int16_t>(kGridFirstId + k), Scene::kWaypointGrid,
                                          -0.2f - 0.3f * static_cast<float>(k),
                                          {static_cast<int16_t>(k % 2)}));
    spec.waypoints.push_back(Waypoint(kStartId, 3, 2.5f));
    spec.waypoints.push_back(Waypoint(kTargetId, 3, 10.5f));
    spec.waypoints.push_back(Waypoint(kFourthId, 3, 11.5f));
    spec.waypoints.push_back(Waypoint(kOpponentStartId, 3, 4.5f));
    tools::ScriptRecord startUp;
    startUp.commands = {{203, {1, 2, 3}}};
    spec.scripts.push_back(startUp);
    return tools::WriteScriptResource(spec);
}

tools::CarArchiveSpec Car(int id, int cls, int key, bool listed, int colours, bool special = false)
{
    tools::CarArchiveSpec car = tools::DemoCarSpec();
    car.descriptor[CarDesc::kCarId] = id;
    car.descriptor[CarDesc::kClass] = cls;
    car.descriptor[CarDesc::kSortKey] = key;
    car.descriptor[CarDesc::kListed] = listed ? 1 : 0;
    car.descriptor[CarDesc::kSpecialMode] = special ? 1 : 0;
    car.descriptor[CarDesc::kColorCount] = colours;
    for (int c = 0; c < 10; ++c)
    {
        car.descriptor[CarDesc::kFirstColor + 2 * c] = 0x100000 * (c + 1) + id;
        car.descriptor[CarDesc::kFirstColor + 2 * c + 1] = 0x000100 * (c + 1);
    }
    return car;
}

class SceneGrid : public testsupport::GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        if (HasFatalFailure())
            return;
        StartGame();
        folders->WriteAsset("AI.bin", tools::WriteAIFile(tools::AIFileSpec()));
    }

    // The cars of the catalogue (in this order) and a track whose script has
    // `slots` grid slots, over the demo track's collision map.
    void Install(int slots, const std::vector<tools::CarArchiveSpec>& cars, int8_t optionFlag = 0)
    {
        for (size_t i = 0; i < cars.size(); ++i)
            folders->WriteAsset("c" + std::to_string(i) + ".ba0",
                                testsupport::TempFolders::PaddedToReadBlock(tools::WriteCarArchive(cars[i])));
        tools::TrackArchiveSpec track;
        track.id = 1;
        track.optionFlag = optionFlag;
        const tools::DemoTrackRecords demo = tools::MakeDemoTrackRecords(900);
        for (auto& layout : track.layouts)
            layout = {GridScript(slots), demo.level, demo.collisionMap};
        folders->WriteAsset("t.ba2",
                            testsupport::TempFolders::PaddedToReadBlock(tools::WriteTrackArchive(track)));
        g_pCarManager = new CarManager();
        g_pCarManager->Init();
        g_pTrackManager = new TrackManager();
        g_pTrackManager->Init();
        ASSERT_EQ(g_pTrackManager->GetTrackCount(), 1);
    }
    void Install(int slots) { Install(slots, {tools::DemoCarSpec()}); }

    // A scene of `cars` cars with its track script loaded.
    Scene& MakeScene(int cars)
    {
        game->m_nOpponents = cars - 1;
        for (int s = 0; s < kCarSetupSlots; ++s)
        {
            game->m_carSetups[s].m_bInUse = s < cars ? 1 : 0;
            game->m_carSetups[s].m_nCarIndex = 0;
        }
        delete game->m_pScene;
        game->m_pScene = new Scene();
        EXPECT_EQ(game->m_pScene->LoadSceneScripts(0, 0), 0);
        return *game->m_pScene;
    }

    static Vector3d SlotPosition(const Scene& scene, int k)
    {
        return Scene::RoadPosition(*scene.m_gridSlots[k]);
    }
    std::unique_ptr<scenetest::RecordingNetwork> net; // outlives the scene (freed by the Game first)

    static void ExpectAt(const CCar& car, const Vector3d& p)
    {
        EXPECT_FLOAT_EQ(car.m_pos.x, p.x);
        EXPECT_FLOAT_EQ(car.m_pos.z, p.z);
    }
};

TEST_F(SceneGrid, CarsTakeTheSlotsBehindTheirRanksAndThePlayerStartsLast)
{
    Install(4);
    Scene& scene = MakeScene(6);
    ASSERT_EQ(scene.m_nGridSlots, 4);
    ASSERT_EQ(scene.LoadPhysicsMap(0, 0), Scene::kLoadOk);
    // Car k > 0 takes slot k - 1 with rank k; car 5 wraps to slot 0; the
    // player takes the last slot with the last rank.
    const int slots[6] = {3, 0, 1, 2, 3, 0};
    for (int k = 0; k < 6; ++k)
    {
        SCOPED_TRACE(k);
        const CCar& car = *scene.m_cars[k];
        ExpectAt(car, SlotPosition(scene, slots[k]));
        EXPECT_EQ(car.m_nRank, k == 0 ? 6 : k);
        EXPECT_EQ(car.m_nRacingLine, slots[k] % 2);
        EXPECT_EQ(car.m_nFlags & (CCarBase::kFlagHuman | CCarBase::kFlagAI),
                  k == 0 ? CCarBase::kFlagHuman : CCarBase::kFlagAI);
        EXPECT_EQ(car.m_pSetup, &game->m_carSetups[k]);
        // Facing along the road: the loop runs counter-clockwise.
        const Vector3d& p = car.m_pos;
        const float r = std::sqrt(p.x * p.x + p.z * p.z);
        EXPECT_GT((car.m_dir.x * -p.z + car.m_dir.z * p.x) / r, 0.95f);
    }
    EXPECT_EQ(scene.m_cars[6], nullptr);
    EXPECT_EQ(scene.m_nPlayerCar, 0);
    EXPECT_EQ(scene.m_nFollowedCar, 0);
    EXPECT_NE(scene.m_pMiniMap, nullptr);
}

TEST_F(SceneGrid, ATimeAttackPutsEveryCarOnTheLastSlotWithRankOne)
{
    Install(3);
    game->m_nGameMode = 4;
    Scene& scene = MakeScene(3);
    ASSERT_EQ(scene.LoadPhysicsMap(0, 0), Scene::kLoadOk);
    for (int k = 0; k < 3; ++k)
    {
        ExpectAt(*scene.m_cars[k], SlotPosition(scene, 2));
        EXPECT_EQ(scene.m_cars[k]->m_nRank, 1);
    }
}

TEST_F(SceneGrid, ATrackWithoutGridSlotsFailsTheLoad)
{
    Install(0);
    Scene& scene = MakeScene(2);
    EXPECT_EQ(scene.InitCarPhysics(), 0);
    EXPECT_EQ(scene.LoadPhysicsMap(0, 0), Scene::kErrorPhysics);
    for (const CCar* car : scene.m_cars)
        EXPECT_EQ(car, nullptr);
}

TEST_F(SceneGrid, AMultiplayerRaceNumbersTheUsedPlayerSlots)
{
    Install(4);
    net = std::make_unique<scenetest::RecordingNetwork>(0x25, 2, true); // players 0, 2 and 5
    Scene& scene = MakeScene(12);
    for (int s = 0; s < kCarSetupSlots; ++s)
        game->m_carSetups[s].m_bInUse = (0x25 >> s) & 1;
    scene.m_pNetworkManager = net.get();
    ASSERT_EQ(scene.LoadPhysicsMap(0, 0), Scene::kLoadOk);
    EXPECT_EQ(scene.m_nCarCount, 3);
    EXPECT_EQ(game->m_nOpponents, 2);
    EXPECT_EQ(scene.m_nPlayerCar, 1);
    const int setups[3] = {0, 2, 5};
    for (int k = 0; k < 3; ++k)
    {
        SCOPED_TRACE(k);
        const CCar& car = *scene.m_cars[k];
        EXPECT_EQ(car.m_pSetup, &game->m_carSetups[setups[k]]);
        EXPECT_EQ(car.m_nRank, k + 1);
        ExpectAt(car, SlotPosition(scene, k));
        EXPECT_EQ(car.m_nFlags & (CCarBase::kFlagHuman | CCarBase::kFlagNetwork),
                  k == 1 ? CCarBase::kFlagHuman : CCarBase::kFlagNetwork);
    }
    EXPECT_EQ(scene.m_cars[3], nullptr);
}

// Both ways a test is raced: from the licence screen (game mode 5) and as a
// career event's mission race.
TEST_F(SceneGrid, ALicenceTestStartsAtItsWaypointsAndFallsBackToTheGrid)
{
    Install(3);
    g_pMissionManager = new MissionManager(); // the Game frees it
    MissionManager& missions = *g_pMissionManager;
    for (const bool missionRace : {false, true})
    {
        SCOPED_TRACE(missionRace ? "mission race" : "licence test");
        missions.m_bMissionLoaded = 1;
        missions.m_waypointIds[MissionManager::WAYPOINT_ROLLING_START] = -1;
        missions.m_waypointIds[MissionManager::WAYPOINT_START] = kStartId;
        missions.m_waypointIds[MissionManager::WAYPOINT_TARGET] = kTargetId;
        missions.m_waypointIds[MissionManager::WAYPOINT_FOURTH] = kFourthId;
        for (int& section : missions.m_sections)
            section = -1;
        game->m_nGameMode = missionRace ? 3 : 5;
        game->m_bMissionRace = missionRace ? 1 : 0;
        Scene& scene = MakeScene(3);
        game->m_carSetups[1].m_nStartWaypoint = kOpponentStartId;
        game->m_carSetups[2].m_nStartWaypoint = 99; // no such waypoint
        ASSERT_EQ(scene.LoadPhysicsMap(0, 0), Scene::kLoadOk);

        auto at = [&](int id) { return Scene::RoadPosition(*scene.m_resource.WaypointById(id)); };
        ExpectAt(*scene.m_cars[0], at(kStartId));
        EXPECT_EQ(scene.m_cars[0]->m_nRank, 1);
        EXPECT_EQ(scene.m_cars[0]->m_nFlags & CCarBase::kFlagHuman, CCarBase::kFlagHuman);
        ExpectAt(*scene.m_cars[1], at(kOpponentStartId));
        EXPECT_EQ(scene.m_cars[1]->m_nRank, 1);
        ExpectAt(*scene.m_cars[2], SlotPosition(scene, 1));
        EXPECT_EQ(scene.m_cars[2]->m_nRank, 2);
        EXPECT_EQ(game->m_bTimeAttack, 0);
        EXPECT_FLOAT_EQ(scene.m_missionPoints[1].x, at(kTargetId).x);
        EXPECT_FLOAT_EQ(scene.m_missionPoints[2].z, at(kFourthId).z);
        EXPECT_EQ(missions.m_sections[MissionManager::WAYPOINT_ROLLING_START], -1);
        // The collision map starts at the test's start (section 2 of the loop).
        EXPECT_EQ(missions.m_sections[MissionManager::WAYPOINT_START], 0);
        EXPECT_EQ(missions.m_sections[MissionManager::WAYPOINT_TARGET], 8);
        EXPECT_EQ(missions.m_sections[MissionManager::WAYPOINT_FOURTH], 9);
    }
}

TEST_F(SceneGrid, OpponentsAreDrawnFromTheReferenceCarsWindowAndTheirPaintNormalised)
{
    // 0 the player's car; 1 in the window; 2 past it; 3 another class; 4
    // unlisted; 5 another class with three colours.
    Install(4, {Car(8, 0, 10, true, 2), Car(9, 0, 5, true, 4), Car(10, 0, 40, true, 1),
                Car(11, 1, 10, true, 1), Car(12, 0, 12, false, 1), Car(13, 1, 10, true, 3)});
    game->m_nOpponents = 4;
    for (CarSetup& s : game->m_carSetups)
    {
        s.m_nCarIndex = -1;
        s.m_nColorIndex = -1;
    }
    game->m_carSetups[0].m_nCarIndex = 0;
    game->m_carSetups[4].m_nCarIndex = 5;
    game->m_carSetups[4].m_nColorIndex = 7;
    Scene scene;
    scene.InitCarModels();
    for (int s = 1; s <= 3; ++s)
    {
        SCOPED_TRACE(s);
        const CarSetup& setup = game->m_carSetups[s];
        EXPECT_TRUE(setup.m_nCarIndex == 0 || setup.m_nCarIndex == 1) << setup.m_nCarIndex;
        const int colours = setup.m_nCarIndex == 0 ? 2 : 4;
        EXPECT_GE(setup.m_nColorIndex, 0);
        EXPECT_LT(setup.m_nColorIndex, colours);
        const OVERLAY_COLOR paint = g_pCarManager->GetCarColor(setup.m_nCarIndex, setup.m_nColorIndex);
        EXPECT_EQ(std::vector<uint8_t>(&setup.m_color.rgb[0][0], &setup.m_color.rgb[0][0] + 9),
                  std::vector<uint8_t>(&paint.rgb[0][0], &paint.rgb[0][0] + 9));
    }
    EXPECT_EQ(game->m_carSetups[4].m_nCarIndex, 5);
    EXPECT_EQ(game->m_carSetups[4].m_nColorIndex, 7 % 3);
    EXPECT_EQ(game->m_carSetups[0].m_nColorIndex, -1);
    EXPECT_EQ(game->m_carSetups[5].m_nCarIndex, -1) << "slots past the opponents stay";
}

TEST_F(SceneGrid, TheSpecialModeTakesOnlyCarsOfTheSpecialList)
{
    Install(4, {Car(8, 0, 110, true, 1), Car(9, 0, 205, true, 1, true), Car(10, 0, 111, true, 1)}, 1);
    game->m_nOpponents = 3;
    for (CarSetup& s : game->m_carSetups)
        s.m_nCarIndex = -1;
    game->m_carSetups[0].m_nCarIndex = 0;
    Scene scene;
    scene.InitCarModels();
    for (int s = 1; s <= 3; ++s)
        EXPECT_EQ(game->m_carSetups[s].m_nCarIndex, 1) << s;
}

} // namespace

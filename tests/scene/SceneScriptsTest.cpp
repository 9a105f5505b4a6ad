// The scene's track-script functions over scripts written by the script writer
// and installed as a track archive: loading and the start-up script, the
// opcodes, the waypoint tables, the area test, checkpoints and split times,
// reflection zones, camera switches, jumps and tunnels.
#include "scene/Scene.h"

#include "SceneTestTrack.h"
#include "ScriptResourceWriter.h"
#include "app/AppLog.h"
#include "car/CCar.h"
#include "car/CMap.h"
#include "car/CarTestRig.h"
#include "game/Game.h"
#include "scene/CarSceneObject.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using tools::ScriptCommand;
using tools::ScriptResourceSpec;
using tools::ScriptWaypoint;

constexpr float kRadius = 8000.f; // cm
constexpr int kSections = 32;

ScriptWaypoint Waypoint(int16_t id, int16_t type, std::vector<int16_t> first = {}, float section = 0.5f)
{
    ScriptWaypoint wp;
    wp.id = id;
    wp.type = type;
    wp.first = std::move(first);
    scenetest::TrackPointInSection(kRadius, kSections, section, wp.pos);
    return wp;
}

// A start-up waypoint (id 1) running script 0 with the given commands, then
// the other waypoints; script 1 holds `second` (the scripts the opcode tests run).
ScriptResourceSpec Spec(std::vector<ScriptWaypoint> waypoints, std::vector<ScriptCommand> startUp = {},
                        std::vector<ScriptCommand> second = {})
{
    ScriptResourceSpec spec;
    ScriptWaypoint start = Waypoint(1, Scene::kWaypointStartUp);
    start.script = 0;
    spec.waypoints.push_back(start);
    for (ScriptWaypoint& wp : waypoints)
        spec.waypoints.push_back(std::move(wp));
    spec.scripts.push_back({0, {}, std::move(startUp)});
    spec.scripts.push_back({1, {}, std::move(second)});
    return spec;
}

class SceneScripts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousGame = g_pMainGameClass;
        g_pMainGameClass = &game;
    }
    void TearDown() override
    {
        scene.reset();
        track.reset();
        g_pMainGameClass = m_previousGame;
    }

    // A new scene over the circle map with the script installed; the result
    // of LoadSceneScripts.
    int Load(const ScriptResourceSpec& spec)
    {
        return LoadBytes(tools::WriteScriptResource(spec));
    }
    int LoadBytes(const std::vector<uint8_t>& script)
    {
        scene.reset();
        track.reset(); // the track database it installed goes first
        track = std::make_unique<scenetest::InstalledTrack>(script, std::vector<uint8_t>{1},
                                                             std::vector<uint8_t>{1});
        scene = std::make_unique<Scene>();
        scene->m_pMap = scenetest::CircleMap(kRadius, kSections).release();
        return scene->LoadSceneScripts(0, 0);
    }
    // A car of the scene at index k, not yet on the road, with an empty model.
    CCar& AddCar(int k)
    {
        scene->m_cars[k] = new CCar(nullptr);
        scene->m_carModels[k] = new CarSceneObject(-1, k);
        return *scene->m_cars[k];
    }
    int FailedChecks() const { return log.Count(kLogTag, kFailedCheckText); }

    testsupport::LogCapture log;
    Game game;
    std::unique_ptr<scenetest::InstalledTrack> track;
    std::unique_ptr<Scene> scene;

private:
    Game* m_previousGame = nullptr;
};

TEST_F(SceneScripts, LoadingRunsTheStartUpScript)
{
    ScriptResourceSpec spec = Spec({Waypoint(30, 3), Waypoint(-2, 3)},
                                   {{200, {11, 12, 13}},
                                    {202, {1, 2, 3}},
                                    {203, {250, 251, 252}},
                                    {205, {77}},
                                    {206, {78}},
                                    {207, {-1, 22, 23}},
                                    {208, {30}}});
    ASSERT_EQ(Load(spec), 0);
    EXPECT_EQ(scene->m_nStartUpWaypoint, 0);
    EXPECT_EQ(scene->m_nStartUpScript, 0);
    EXPECT_EQ(scene->GetStartUpWaypoint(), scene->m_resource.GetWaypoint(0));
    EXPECT_EQ(std::vector<int>(scene->m_reflectionTextureIds, scene->m_reflectionTextureIds + 3),
              (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(std::vector<int>(scene->m_fogColors[1], scene->m_fogColors[1] + 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(std::vector<int>(scene->m_fogColors[0], scene->m_fogColors[0] + 3),
              (std::vector<int>{250, 251, 252}));
    EXPECT_EQ(std::vector<int>(scene->m_fogColors[2], scene->m_fogColors[2] + 3),
              (std::vector<int>{220, 220, 220}));
    EXPECT_EQ(scene->m_nSkyModel, 77);
    // Opcode 208 selects the waypoint as camera waypoint and preview request.
    EXPECT_EQ(scene->m_nCameraWaypoint, 1);
    EXPECT_EQ(scene->m_nRequestedPreviewRecord, 1);
    EXPECT_EQ(scene->m_bIntroReplay, 0);

    // Bad weather replaces what the script gave (the -1 keeps the normal id).
    scene->UpdateScriptsOnWeather(0);
    EXPECT_EQ(scene->m_nSkyModel, 77);
    scene->UpdateScriptsOnWeather(2);
    EXPECT_EQ(scene->m_nSkyModel, 78);
    EXPECT_EQ(std::vector<int>(scene->m_reflectionTextureIds, scene->m_reflectionTextureIds + 3),
              (std::vector<int>{11, 22, 23}));
}

TEST_F(SceneScripts, LoadingFailsWithoutScriptOrStartUpWaypoint)
{
    EXPECT_EQ(LoadBytes({'x', 'y'}), -1);
    ScriptResourceSpec noStart = Spec({});
    noStart.waypoints[0].script = -1;
    EXPECT_EQ(Load(noStart), -2);
    EXPECT_GE(FailedChecks(), 1);
    ScriptResourceSpec wrongType = Spec({});
    wrongType.waypoints[0].type = Scene::kWaypointCheckPoint;
    EXPECT_EQ(Load(wrongType), -2);
}

TEST_F(SceneScripts, OpcodesCheckTheirParameters)
{
    ScriptWaypoint flagged = Waypoint(40, 3);
    flagged.flags = 0x7;
    ScriptWaypoint introOnly = Waypoint(-2, 3);
    struct Case
    {
        const char* what;
        std::vector<ScriptCommand> commands;
        std::function<void(const Scene&)> check;
        bool reported;
    };
    const Case cases[] = {
        {"208 without waypoint changes nothing", {{208, {99}}},
         [](const Scene& s) {
             EXPECT_EQ(s.m_nCameraWaypoint, -1);
             EXPECT_EQ(s.m_nLastSwitchSection, 5);
             EXPECT_EQ(s.m_bIntroReplay, 0);
         },
         false},
        {"208 with -2 only sets the intro replay", {{208, {-2}}},
         [](const Scene& s) {
             EXPECT_EQ(s.m_bIntroReplay, 1);
             EXPECT_EQ(s.m_nCameraWaypoint, -1);
             EXPECT_EQ(s.m_nLastSwitchSection, 5);
         },
         false},
        {"208 with a waypoint forgets the last switch", {{208, {40}}},
         [](const Scene& s) {
             EXPECT_EQ(s.m_nCameraWaypoint, 1);
             EXPECT_EQ(s.m_nLastSwitchSection, -1);
         },
         false},
        {"300 off clears only bit 0", {{300, {1, 0}}},
         [](const Scene& s) { EXPECT_EQ(s.m_resource.GetWaypoint(1)->m_nFlags, 0x6); }, false},
        {"300 on sets bit 0", {{300, {3, 1}}},
         [](const Scene& s) { EXPECT_EQ(s.m_resource.GetWaypoint(3)->m_nFlags, 0x1); }, false},
        {"300 past the waypoints is skipped", {{300, {4, 1}}, {205, {9}}},
         [](const Scene& s) { EXPECT_EQ(s.m_nSkyModel, 9); }, true},
        {"200 with two parameters is skipped", {{200, {5, 6}}},
         [](const Scene& s) { EXPECT_EQ(s.m_reflectionTextureIds[0], 20805); }, true},
        {"300 with one parameter is skipped", {{300, {1}}},
         [](const Scene& s) { EXPECT_EQ(s.m_resource.GetWaypoint(1)->m_nFlags, 0x7); }, true},
        {"an unknown opcode is skipped", {{999, {}}, {206, {5}}},
         [](const Scene& s) { EXPECT_EQ(s.m_nBadWeatherSkyModel, 5); }, true},
        {"520 in the sun frees the weather buffer", {{520, {}}},
         [](const Scene& s) { EXPECT_EQ(s.m_pWeatherBuffer, nullptr); }, false},
        {"521 in the sun keeps it", {{521, {}}},
         [](const Scene& s) { EXPECT_NE(s.m_pWeatherBuffer, nullptr); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Load(Spec({flagged, introOnly, Waypoint(41, 3)}, {}, c.commands)), 0);
        scene->m_nLastSwitchSection = 5;
        scene->m_pWeatherBuffer.reset(new uint8_t[4]);
        log.Clear();
        scene->RunScript(1);
        c.check(*scene);
        EXPECT_EQ(FailedChecks() > 0, c.reported);
    }
    log.Clear();
    scene->RunScript(2);
    scene->RunScript(-1);
    EXPECT_EQ(FailedChecks(), 2);
}

TEST_F(SceneScripts, GridSlotsFollowTheStartKind)
{
    const std::vector<ScriptWaypoint> waypoints = {Waypoint(10, Scene::kWaypointGrid, {7}),
                                                   Waypoint(11, Scene::kWaypointRollingGrid, {2}),
                                                   Waypoint(12, Scene::kWaypointGrid, {-3}),
                                                   Waypoint(13, Scene::kWaypointGrid)};
    ASSERT_EQ(Load(Spec(waypoints)), 0);
    ASSERT_EQ(scene->m_nGridSlots, 3);
    EXPECT_EQ(scene->m_gridSlots[1]->m_nId, 12);
    // Racing line numbers are clamped to 0..3; a slot without one starts on line 0.
    EXPECT_EQ(scene->GetGridSlotRacingLine(0), 3);
    EXPECT_EQ(scene->GetGridSlotRacingLine(1), 0);
    EXPECT_EQ(scene->GetGridSlotRacingLine(2), 0);

    game.m_bTimeAttack = 1;
    ASSERT_EQ(Load(Spec(waypoints)), 0);
    ASSERT_EQ(scene->m_nGridSlots, 1);
    EXPECT_EQ(scene->m_gridSlots[0]->m_nId, 11);
    EXPECT_EQ(scene->GetGridSlotRacingLine(0), 2);

    // A rolling start on a track without rolling grid slots uses the standing grid.
    std::vector<ScriptWaypoint> standing(14, Waypoint(20, Scene::kWaypointGrid));
    ASSERT_EQ(Load(Spec(standing)), 0);
    log.Clear();
    scene->InitWaypoints();
    EXPECT_EQ(scene->m_nGridSlots, Scene::kMaxGridSlots);
    EXPECT_EQ(FailedChecks(), 1);
}

TEST_F(SceneScripts, WaypointTablesKeepTheirLimits)
{
    std::vector<ScriptWaypoint> many;
    for (int i = 1; i < 300; ++i)
        many.push_back(Waypoint(static_cast<int16_t>(i + 1), 3));
    many[5].id = 600;
    many[6].id = 3; // a repeated id: the table keeps the last one
    ASSERT_EQ(Load(Spec(many)), 0);
    EXPECT_EQ(scene->m_nWaypoints, Scene::kMaxWaypoints);
    EXPECT_EQ(scene->m_waypointList.size(), size_t(Scene::kMaxWaypoints));
    EXPECT_EQ(scene->m_waypointIndexById[1], 0);
    EXPECT_EQ(scene->m_waypointIndexById[3], 7);
    EXPECT_EQ(scene->GetWaypointIndexFromID(3), 2);
    EXPECT_EQ(scene->GetWaypointIndexFromID(600), 6);
    EXPECT_EQ(scene->GetWaypointIndexFromID(1000), -1);
    EXPECT_EQ(scene->m_waypointIndexById[299], 298);
}

TEST_F(SceneScripts, AreaTestTruncatesTheWaypoint)
{
    WAYPOINT rect{};
    rect.m_pos = Vector3d(10.9f, -5.9f, 0.f);
    rect.m_nAreaShape = WAYPOINT::kShapeRectangle;
    rect.m_fSize1 = 3.9f;
    rect.m_fSize2 = 2.5f;
    WAYPOINT circle = rect;
    circle.m_nAreaShape = WAYPOINT::kShapeCircle;
    circle.m_pos = Vector3d(0.f, 0.f, 0.f);
    circle.m_fSize1 = 5.5f;
    WAYPOINT none = rect;
    none.m_nAreaShape = 3;
    struct Case
    {
        const WAYPOINT* wp;
        int x, y;
        bool inside;
    };
    const Case cases[] = {
        {&rect, 12, -5, true},   // |10 - 12| < 3
        {&rect, 13, -5, false},  // |10 - 13| = 3
        {&rect, 8, -6, true},    // y: |-5 - -6| < 2
        {&rect, 10, -7, false},  // |-5 - -7| = 2
        {&circle, 3, 4, true},   // 25 < 30.25
        {&circle, 4, 4, false},  // 32 > 30.25
        {&circle, 5, 2, true},   // 29 < 30.25: the exact radius
        {&none, 10, -5, false},
        {nullptr, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scene::IsInsideWaypointArea(c.x, c.y, c.wp), c.inside) << c.x << ", " << c.y;
}

// Checkpoints in sections 10 and 20 of the 32-section circle; the player's car
// drives from section 28 of lap 0 over two lap lines, one section per step,
// with a race time of 1000 ms per step.
TEST_F(SceneScripts, CheckpointsRecordSplitTimes)
{
    ASSERT_EQ(Load(Spec({Waypoint(10, Scene::kWaypointCheckPoint, {}, 20.5f),
                         Waypoint(11, Scene::kWaypointCheckPoint, {}, 10.5f)})),
              0);
    scene->InitCheckPoints();
    ASSERT_EQ(scene->m_nCheckPoints, 3);
    EXPECT_EQ(std::vector<int>(scene->m_checkPoints, scene->m_checkPoints + 3), (std::vector<int>{0, 10, 20}));

    cartest::TestContext context;
    CCar& car = AddCar(0);
    car.m_pContext = &context;
    context.playerCar = &car;
    scene->m_nPlayerCar = 0;
    int time = 0;
    std::vector<int> states; // after each step of lap 1
    auto step = [&](int lap, int section, bool lapDone)
    {
        car.m_nLastSection = car.m_nSection;
        car.m_nSection = section;
        car.m_nProgressSection = section;
        car.m_nLap = car.m_nMaxLap = lap;
        car.m_nRaceTime = time += 1000;
        scene->UpdateCheckPoints(lapDone);
    };
    car.m_nSection = 27;
    step(0, 28, false);
    EXPECT_EQ(scene->m_nCheckPointState, Scene::kCheckPointApproaching);
    for (int s = 29; s < kSections; ++s)
        step(0, s, false);
    step(1, 0, true); // t = 5000
    EXPECT_EQ(scene->m_nCheckPointState, Scene::kCheckPointPassed);
    for (int s = 1; s < kSections; ++s)
    {
        if (s == 5)
            scene->m_nCheckPointState = Scene::kCheckPointIdle; // as the HUD does once it has shown it
        step(1, s, false); // section s at 5000 + 1000 s
        states.push_back(scene->m_nCheckPointState);
    }
    step(2, 0, true); // t = 37000

    EXPECT_EQ(car.m_lapRecords[1][1], 5000);
    EXPECT_EQ(car.m_lapRecords[1][2], 15000);
    EXPECT_EQ(car.m_lapRecords[1][3], 25000);
    EXPECT_EQ(car.m_lapRecords[2][1], 37000);
    EXPECT_EQ(car.m_lapRecords[1][0], 32000); // the lap time of lap 1
    EXPECT_EQ(car.GetCheckPointTimeDiff(1, 2), 20000);
    EXPECT_EQ(car.GetCheckPointTimeDiff(1, 0), 32000);
    // The HUD sees the approach to the first checkpoint and its passing.
    EXPECT_EQ(states[5 - 1], Scene::kCheckPointApproaching);
    EXPECT_EQ(states[9 - 1], Scene::kCheckPointApproaching);
    EXPECT_EQ(states[10 - 1], Scene::kCheckPointPassed);
    EXPECT_EQ(scene->m_nNextCheckPoint, 1);
}

TEST_F(SceneScripts, CheckpointsSkipCarsOutOfTheRaceAndNeverWriteBeforeLapZero)
{
    ASSERT_EQ(Load(Spec({Waypoint(10, Scene::kWaypointCheckPoint, {}, 10.5f)})), 0);
    scene->InitCheckPoints();
    scene->m_nPlayerCar = 5; // none of the cars below
    CCar& first = AddCar(1);
    first.m_nRaceTime = 4000;
    first.m_wallContact = Vector3d(1.f, 2.f, 3.f);
    CCar& out = AddCar(2);
    out.m_nFlags = CCarBase::kFlagOut;
    out.m_nSection = 10;
    out.m_nLap = 1;
    out.m_nRaceTime = 9000;
    // Every byte of the car but the one time recorded stays as it was.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&first);
    const std::vector<unsigned char> before(bytes, bytes + sizeof(CCar));
    const size_t recorded = reinterpret_cast<const unsigned char*>(&first.m_lapRecords[0][1]) - bytes;
    log.Clear();
    scene->UpdateCheckPoints(true);
    // Lap 0 at the start line: its time is recorded, lap -1 does not exist.
    EXPECT_EQ(first.m_lapRecords[0][1], 4000);
    std::vector<unsigned char> after(bytes, bytes + sizeof(CCar));
    std::copy(before.begin() + recorded, before.begin() + recorded + sizeof(int), after.begin() + recorded);
    EXPECT_TRUE(after == before);
    EXPECT_EQ(FailedChecks(), 1);
    EXPECT_EQ(out.m_lapRecords[1][2], 0);
}

TEST_F(SceneScripts, ReflectionZonesFollowTheCars)
{
    ASSERT_EQ(Load(Spec({Waypoint(10, Scene::kWaypointReflection, {31, 32, 33}, 20.5f),
                         Waypoint(11, Scene::kWaypointReflection, {41, 42}, 25.5f),
                         Waypoint(12, Scene::kWaypointReflection, {21, 22, 23}, 8.5f)})),
              0);
    log.Clear();
    scene->InitCarReflectionSet();
    EXPECT_EQ(FailedChecks(), 1); // the zone with two ids
    ASSERT_EQ(scene->m_nReflectionSets, 2);
    EXPECT_EQ(scene->m_reflectionSets[0].m_nSection, 8);
    EXPECT_EQ(scene->m_reflectionSets[1].m_nSection, 20);
    const int sections[] = {3, 8, 19, 20, 31};
    const int expected[] = {31, 21, 21, 31, 31};
    for (int k = 0; k < 5; ++k)
        AddCar(k).m_nSection = sections[k];
    scene->UpdateCarReflectionSet();
    for (int k = 0; k < 5; ++k)
    {
        const CarSceneObject& model = *scene->m_carModels[k];
        EXPECT_EQ(model.GetReflectionTextureID(), expected[k]) << "car in section " << sections[k];
        EXPECT_EQ(model.GetFurtherReflectionTextureIDs()[1], expected[k] + 2);
    }
}

TEST_F(SceneScripts, CameraSwitchesApplyTheirViews)
{
    // Switch records by section: 6 (camera waypoint 50, preview), 12 (no such
    // camera: its view 4), 24 (view 0: random), 28 (camera 50, ride-along).
    ASSERT_EQ(Load(Spec({Waypoint(10, Scene::kWaypointCameraSwitch, {77, 4}, 12.5f),
                         Waypoint(11, Scene::kWaypointCameraSwitch, {50, 0, 1}, 28.5f),
                         Waypoint(12, Scene::kWaypointCameraSwitch, {50}, 6.5f),
                         Waypoint(13, Scene::kWaypointCameraSwitch, {}, 24.5f), Waypoint(50, 3)},
                        {{208, {50}}})),
              0);
    EXPECT_EQ(scene->m_nCameraSwitchWaypoints, 4);
    scene->InitCameraSwitch();
    const std::vector<CameraSwitch>& sw = scene->m_cameraSwitches;
    ASSERT_EQ(sw.size(), 4u);
    EXPECT_EQ(sw[0].m_nSection, 6);
    EXPECT_EQ(sw[0].m_nCameraWaypoint, 5);
    EXPECT_EQ(sw[0].m_nSwitchWaypoint, 3);
    EXPECT_EQ(sw[1].m_nCameraWaypoint, -1);
    EXPECT_EQ(sw[1].m_nView, 4);
    EXPECT_EQ(sw[2].m_nCameraWaypoint, -1);
    EXPECT_EQ(sw[3].m_bRideAlong, 1);
    // The script's camera waypoint request becomes the last record of that
    // camera that does not ride along.
    EXPECT_EQ(scene->m_nRequestedPreviewRecord, 0);

    CCar& car = AddCar(0);
    scene->m_nPlayerCar = 0;
    // The race camera's view after each switch applied (each marks the car
    // models' reflection lists for a new set-up).
    std::vector<int> views;
    auto update = [&](int section, bool force)
    {
        CarSceneObject& model = *scene->m_carModels[0];
        model.UpdateReflectionCoordinates(-1); // settles the mark
        car.m_nSection = section;
        scene->UpdateCameraSwitch(force);
        if (model.IsReflectionSetupPending())
            views.push_back(scene->m_pCamera->m_nView);
    };
    update(12, false);
    ASSERT_EQ(views, (std::vector<int>{4}));
    EXPECT_EQ(scene->m_nLastSwitchSection, 12);
    update(12, false); // still in the same section: nothing new
    update(6, false);
    EXPECT_EQ(views, (std::vector<int>{4, Scene::kViewFixed}));
    EXPECT_EQ(scene->m_nCameraWaypoint, 5);
    update(24, false);
    ASSERT_EQ(views.size(), 3u);
    EXPECT_GE(views[2], 1);
    EXPECT_LE(views[2], 6);
    // Forced between records: the record reached (within two sections ahead) applies.
    update(10, true);
    EXPECT_EQ(views.back(), 4);
    update(3, true); // before the first record
    EXPECT_EQ(views.back(), Scene::kViewFixed);

    // A camera waypoint's values, defaulted where its list is short or the
    // zoom reference is below 1.
    WAYPOINT camera = *scene->m_resource.GetWaypoint(5);
    const CameraWaypointValues plain = CameraWaypointValues::Of(camera);
    EXPECT_EQ(plain.m_nZoomReference, CameraWaypointValues::kDefaultZoomReference);
    EXPECT_EQ(plain.m_nLookAtId, 0);
    EXPECT_EQ(plain.m_nFixedZoom, 0);
    int16_t values[3] = {0, 3, 40};
    camera.m_pFirstList = values;
    camera.m_nFirstList = 3;
    const CameraWaypointValues fixed = CameraWaypointValues::Of(camera);
    EXPECT_EQ(fixed.m_nZoomReference, CameraWaypointValues::kDefaultZoomReference);
    EXPECT_EQ(fixed.m_nLookAtId, 3);
    EXPECT_EQ(fixed.m_nFixedZoom, 40);
    values[0] = 750;
    EXPECT_EQ(CameraWaypointValues::Of(camera).m_nZoomReference, 750);
}

TEST_F(SceneScripts, JumpsSitOneSectionBeforeTheirWaypoint)
{
    ASSERT_EQ(Load(Spec({Waypoint(10, Scene::kWaypointJump, {120}, 9.5f),
                         Waypoint(11, Scene::kWaypointJump, {}, 14.5f),
                         Waypoint(12, Scene::kWaypointJump, {80}, 0.5f)})),
              0);
    EXPECT_EQ(scene->m_nJumpWaypoints, 3);
    scene->InitJumps();
    int count = 0;
    const CarJump* jumps = scene->GetJumps(count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(jumps[0].m_nSection, 8);
    EXPECT_EQ(jumps[0].m_nStrength, 120);
    EXPECT_EQ(jumps[1].m_nSection, kSections - 1); // wraps to the last section
    EXPECT_EQ(jumps[1].m_nStrength, 80);
}

TEST_F(SceneScripts, TunnelFlagNeedsTheAreaAndItsHeight)
{
    ASSERT_EQ(Load(Spec({})), 0);
    WAYPOINT tunnel{};
    tunnel.m_pos = Vector3d(-100.f, 200.f, 1000.f);
    tunnel.m_nAreaShape = WAYPOINT::kShapeCircle;
    tunnel.m_fSize1 = 50.f;
    scene->m_tunnelAreas.push_back(&tunnel);
    CCar& car = AddCar(0);
    scene->m_nPlayerCar = 0;
    struct Case
    {
        Vector3d roadPos; // track x = -road x, track y = road z
        int16_t flags;
        uint8_t inTunnel;
    };
    const Case cases[] = {
        {{100.f, 0.f, 210.f}, 0, 1},
        {{100.f, 0.f, 260.f}, 0, 0},
        {{100.f, 0.f, 210.f}, WAYPOINT::kFlagTunnelHeight, 0},
        {{100.f, 700.f, 210.f}, WAYPOINT::kFlagTunnelHeight, 1},
    };
    for (const Case& c : cases)
    {
        car.m_pos = c.roadPos;
        tunnel.m_nFlags = c.flags;
        scene->CheckPlayerCarInTunnel();
        EXPECT_EQ(scene->m_bInTunnel, c.inTunnel) << c.roadPos.z << " " << c.flags;
    }
}

} // namespace

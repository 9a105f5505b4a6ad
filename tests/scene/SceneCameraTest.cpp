// The scene's cameras over a circle track with a script written by the script
// writer and racing line 0 from the line writer: the track preview's flight
// from record to record, its guards, the fixed camera's aim and zoom, the
// bobbing, the race camera's placement of the render camera, the replay camera
// type and the choice of the followed car.
#include "scene/Scene.h"

#include "Lib3D/CCamera.h"
#include "Lib3D/Lib3D.h"
#include "RacingLineWriter.h"
#include "SceneTestTrack.h"
#include "ScriptResourceWriter.h"
#include "app/AppLog.h"
#include "car/CCar.h"
#include "career/CGameSettings.h"
#include "game/CSingleton.h"
#include "game/Game.h"
#include "game/MemoryFile.h"
#include "scene/CarSceneObject.h"
#include "scene/NavLineGraphic.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

using tools::ScriptWaypoint;

constexpr float kRadius = 8000.f; // cm
constexpr int kSections = 32;
constexpr int kSegments = 16;

ScriptWaypoint Waypoint(int16_t id, int16_t type, std::vector<int16_t> first, float section,
                        float radius = kRadius)
{
    ScriptWaypoint wp;
    wp.id = id;
    wp.type = type;
    wp.first = std::move(first);
    scenetest::TrackPointInSection(radius, kSections, section, wp.pos);
    return wp;
}

class SceneCameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousGame = g_pMainGameClass;
        g_pMainGameClass = &game;
        m_previousCore = g_pLib3D;
        g_pLib3D = &core;
        m_savedView = Settings().m_nCameraView;
        Settings().m_nCameraView = CGameCamera::kViewFollowNear;

        // Switch records at sections 2 (no camera: the preview rides the
        // line) and 12 (fixed camera 50); cameras 51..53 aim at waypoint 60,
        // 52 with a fixed zoom of 25 hundredths, 53 at an id nothing has.
        tools::ScriptResourceSpec spec;
        ScriptWaypoint start = Waypoint(1, Scene::kWaypointStartUp, {}, 0.5f);
        start.script = 0;
        spec.waypoints = {start,
                          Waypoint(10, Scene::kWaypointCameraSwitch, {}, 2.5f),
                          Waypoint(11, Scene::kWaypointCameraSwitch, {50}, 12.5f),
                          Waypoint(50, 3, {}, 14.f, kRadius + 2000.f),
                          Waypoint(51, 3, {500, 60}, 20.f, kRadius + 2000.f),
                          Waypoint(52, 3, {500, 60, 25}, 20.f, kRadius + 2000.f),
                          Waypoint(53, 3, {500, 99}, 20.f, kRadius + 2000.f),
                          Waypoint(60, 3, {}, 22.f)};
        spec.scripts.push_back({0, {}, {}});
        track = std::make_unique<scenetest::InstalledTrack>(tools::WriteScriptResource(spec),
                                                            std::vector<uint8_t>{1}, std::vector<uint8_t>{1});
        scene = std::make_unique<Scene>();
        scene->m_pMap = scenetest::CircleMap(kRadius, kSections).release();
        ASSERT_EQ(scene->LoadSceneScripts(0, 0), 0);
        scene->InitCameraSwitch();
        ASSERT_EQ(scene->m_cameraSwitches.size(), 2u);
        SetLine(tools::CircleRacingLine(0.f, 0.f, kRadius, 0.f, kSegments, true, 0.1f));
    }
    void TearDown() override
    {
        game.m_pScene = nullptr;
        scene.reset();
        track.reset();
        Settings().m_nCameraView = m_savedView;
        g_pLib3D = m_previousCore;
        g_pMainGameClass = m_previousGame;
    }

    static CGameSettings& Settings() { return *CSingleton<CGameSettings>::GetInstance(); }
    void SetLine(const std::vector<tools::LineSegment>& segments)
    {
        delete scene->m_racingLines[0];
        auto* line = new NavLineGraphic();
        scene->m_racingLines[0] = line;
        MemoryFile file(tools::WriteRacingLine(segments));
        ASSERT_EQ(line->Load(&file, scene->m_pMap), 0);
    }
    int WaypointIndex(int id) { return scene->GetWaypointIndexFromID(id); }
    Vector3d WaypointPos(int id) { return scene->m_resource.GetWaypoint(WaypointIndex(id))->m_pos; }
    // A car at the centre of a section heading along the road.
    CCar& AddCar(int k, int section)
    {
        CCar* car = new CCar(nullptr);
        scene->m_cars[k] = car;
        const RoadSection& s = scene->m_pMap->m_road.GetSectionRef(section);
        car->m_pos = s.Centre();
        car->m_angles = Vector3d(0.f, s.m_yaw, 0.f);
        car->m_nSection = section;
        car->m_nPrevSection = scene->m_pMap->m_road.GetPrevSectionIndex(section, 1);
        car->m_nNextSection = scene->m_pMap->m_road.GetNextSectionIndex(section, 1);
        return *car;
    }
    CCamera& RenderCamera() { return *core.m_pCamera; }

    testsupport::LogCapture log;
    Game game;
    Lib3D core;
    std::unique_ptr<scenetest::InstalledTrack> track;
    std::unique_ptr<Scene> scene;

private:
    Game* m_previousGame = nullptr;
    Lib3D* m_previousCore = nullptr;
    int m_savedView = 0;
};

void ExpectNear(const Vector3d& a, const Vector3d& b, float eps, const std::string& label)
{
    EXPECT_NEAR(a.x, b.x, eps) << label;
    EXPECT_NEAR(a.y, b.y, eps) << label;
    EXPECT_NEAR(a.z, b.z, eps) << label;
}

// Road position (section + fraction) of the walk's current sample.
float WalkRoadPos(const Scene& s)
{
    return s.m_racingLines[0]->GetSegment(s.m_nPreviewSegment)->m_sampleRoadPos[s.m_nPreviewSample];
}

TEST_F(SceneCameraTest, ThePreviewFliesAlongRacingLineZeroAndStopsAtEachFixedCamera)
{
    scene->UpdateTrackPreview(16);
    ASSERT_EQ(scene->m_nPreviewRecord, 0);
    EXPECT_EQ(scene->m_bTrackPreview, 1);
    EXPECT_EQ(scene->m_nCameraWaypoint, -1) << "the first record has no camera: the flight";
    EXPECT_NEAR(WalkRoadPos(*scene), 2.5f, 0.6f);
    ExpectNear(RenderCamera().GetPos(), scene->m_fixedCameraPos, 1e-3f, "render camera on the flight");
    EXPECT_NEAR(std::hypot(scene->m_fixedCameraPos.x, scene->m_fixedCameraPos.y), kRadius, 60.f);

    std::vector<int> records;
    int frames = 0;
    for (; frames < 4000 && records.size() < 2; ++frames)
    {
        const int record = scene->m_nPreviewRecord;
        const bool atEnd = scene->m_nPreviewSegment == scene->m_nPreviewEndSegment &&
                           scene->m_nPreviewSample == scene->m_nPreviewEndSample;
        const float roadPos = WalkRoadPos(*scene);
        // Each step takes the time the line needs at 2.5 cm per ms.
        EXPECT_EQ(
            scene->m_nPreviewStepTime,
            std::max(1, static_cast<int>((scene->m_previewTarget - scene->m_previewStart).Length() / 2.5f)));
        scene->UpdateTrackPreview(16);
        if (scene->m_nPreviewRecord == record)
            continue;
        records.push_back(scene->m_nPreviewRecord);
        EXPECT_TRUE(atEnd) << "a record ends on its end sample";
        const float next = scene->m_nPreviewRecord == 1 ? 12.5f : 2.5f;
        EXPECT_NEAR(roadPos, next, 0.6f) << "the walk reached the next switch";
        if (scene->m_nPreviewRecord == 1)
        {
            EXPECT_EQ(scene->m_nCameraWaypoint, WaypointIndex(50));
            ExpectNear(RenderCamera().GetPos(), WaypointPos(50), 1e-3f, "fixed camera");
            // It films the point flying along the line (look-at id 0).
            ExpectNear(RenderCamera().GetTarget(), scene->m_previewStart, 200.f, "aim on the line");
        }
    }
    EXPECT_EQ(records, (std::vector<int>{1, 0})) << "after " << frames << " frames";
    EXPECT_EQ(scene->m_fZoom, 1.f);
}

TEST_F(SceneCameraTest, PreviewStepsLastAtLeastOneMsAndAnEmptyLineMeansNoPreview)
{
    // A line whose samples all coincide: every step is 0 cm long.
    tools::LineSegment point;
    point.fill(tools::LinePoint{-kRadius, 0.f, 0.f});
    SetLine({point});
    for (int i = 0; i < 50; ++i)
    {
        scene->UpdateTrackPreview(16);
        ASSERT_EQ(scene->m_nPreviewStepTime, 1);
        const Vector3d p = RenderCamera().GetPos();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "frame " << i;
    }

    SetLine({});
    RenderCamera().setPos(1.f, 2.f, 3.f, IPARAM::kModeJump, 0);
    scene->m_bTrackPreview = 1;
    EXPECT_FALSE(scene->HasTrackPreview());
    scene->UpdateTrackPreview(16);
    EXPECT_EQ(scene->m_bTrackPreview, 0);
    ExpectNear(RenderCamera().GetPos(), Vector3d(1.f, 2.f, 3.f), 0.f, "camera left alone");
}

TEST_F(SceneCameraTest, TheFixedCameraAimsAtItsLookAtAndZoomsByDistance)
{
    const Vector3d lookAt = WaypointPos(60);
    struct Case
    {
        int camera;
        float distance; // cm of the camera from waypoint 60
        float zoom;
    };
    const Case cases[] = {
        {51, 2000.f, 0.25f},   // 500 / 2000
        {51, 500.f, 0.6f},     // clamped above
        {51, 100000.f, 0.01f}, // clamped below
        {51, 0.f, 0.6f},       // on its target: no division by 0
        {52, 2000.f, 0.25f},   // the fixed zoom
        {52, 10.f, 0.25f},
    };
    for (const Case& c : cases)
    {
        scene->m_nCameraWaypoint = WaypointIndex(c.camera);
        scene->m_fixedCameraPos = lookAt + Vector3d(0.f, 0.f, c.distance);
        scene->UpdateFixedCamera();
        scene->UpdateCameraZoom(16);
        const std::string label = "camera " + std::to_string(c.camera) + " at " + std::to_string(c.distance);
        ExpectNear(RenderCamera().GetTarget(), lookAt, 1e-3f, label);
        EXPECT_NEAR(scene->m_fZoom, c.zoom, 1e-6f) << label;
        scene->UpdateFixedCamera();
        EXPECT_NEAR(core.m_fFOV, 55.f * c.zoom, 1e-4f) << label;
    }

    // A look-at id without a waypoint keeps the previous aim.
    const int failed = log.Count(kLogTag, kFailedCheckText);
    scene->m_nCameraWaypoint = WaypointIndex(53);
    scene->UpdateFixedCamera();
    EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), failed + 1);
    ExpectNear(RenderCamera().GetTarget(), lookAt, 1e-3f, "previous aim");

    // Without a look-at the camera waypoint's camera films the player's car.
    CCar& car = AddCar(0, 5);
    scene->m_nCameraWaypoint = WaypointIndex(50);
    scene->PlaceFixedCameraAtWaypoint();
    scene->UpdateFixedCamera();
    ExpectNear(RenderCamera().GetPos(), WaypointPos(50), 1e-3f, "at the waypoint");
    ExpectNear(RenderCamera().GetTarget(), Vector3d(-car.m_pos.x, car.m_pos.z, car.m_pos.y), 1e-3f,
               "at the car");
}

TEST_F(SceneCameraTest, TheCameraShakesFrom200KmhWithAHoldThatShrinksWithSpeed)
{
    struct Case
    {
        float speed;
        int hold; // ms after a step
    };
    const Case cases[] = {{150.f, 0}, {200.f, 500}, {240.f, 250}, {280.f, 0}, {320.f, -250}};
    CCar& car = AddCar(0, 3);
    CGameCamera& cam = *scene->m_pCamera;
    srand48(7);
    for (const Case& c : cases)
    {
        car.m_speed = c.speed;
        cam.m_shakeOffset[0] = cam.m_shakeOffset[1] = 5;
        cam.m_shakeHoldTimer = 0;
        cam.m_shakeStepTimer = 10;
        scene->UpdateCameraBobbing(16);
        const std::string label = std::to_string(c.speed) + " km/h";
        if (c.speed < 200.f)
        {
            EXPECT_EQ(cam.m_shakeOffset[0], 0) << label;
            EXPECT_EQ(cam.m_shakeOffset[1], 0) << label;
            EXPECT_EQ(cam.m_shakeStepTimer, 0) << label;
            continue;
        }
        EXPECT_EQ(cam.m_shakeOffset[0], 4) << label << ": one step towards 0";
        EXPECT_EQ(cam.m_shakeStepTimer, 40) << label;
        EXPECT_EQ(cam.m_shakeHoldTimer, c.hold) << label;
        if (c.hold > 0)
        {
            scene->UpdateCameraBobbing(16);
            EXPECT_EQ(cam.m_shakeHoldTimer, c.hold - 16) << label << ": the hold only counts down";
            EXPECT_EQ(cam.m_shakeOffset[0], 4) << label;
        }
    }
    // Offsets that reach 0 take -1, 0 or 1 at random.
    car.m_speed = 300.f;
    int seen[3] = {};
    for (int i = 0; i < 60; ++i)
    {
        cam.m_shakeOffset[0] = 1;
        cam.m_shakeHoldTimer = 0;
        cam.m_shakeStepTimer = 0;
        scene->UpdateCameraBobbing(16);
        ASSERT_LE(std::abs(cam.m_shakeOffset[0]), 1);
        ++seen[cam.m_shakeOffset[0] + 1];
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

TEST_F(SceneCameraTest, TheRaceCameraPlacesTheRenderCameraWithItsUpVector)
{
    scene->m_nRaceState = 8;
    CCar& car = AddCar(0, 3);
    const CGameCamera& cam = *scene->m_pCamera;
    scene->UpdateCamera(16);
    ASSERT_EQ(cam.m_nView, CGameCamera::kViewFollowNear);
    const Vector3d e = cam.m_vCamPos;
    const Vector3d t = cam.m_vTarget;
    ExpectNear(RenderCamera().GetPos(), Vector3d(-e.x, e.z, e.y), 1e-3f, "eye in the track frame");
    ExpectNear(RenderCamera().GetTarget(), Vector3d(-t.x, t.z, t.y), 1e-2f, "target");
    EXPECT_FLOAT_EQ(core.m_fFOV, 55.f);

    // A jump lifts the eye by 97.5 % of the air height and the target by all of it.
    car.m_airHeight = 40.f;
    scene->m_fSpeedWidening = 10.f;
    scene->UpdateCamera(16);
    EXPECT_NEAR(RenderCamera().GetPos().z, cam.m_vCamPos.y + 39.f, 1e-3f);
    EXPECT_NEAR(RenderCamera().GetTarget().z, cam.m_vTarget.y + 40.f, 1e-2f);
    EXPECT_FLOAT_EQ(core.m_fFOV, 65.f);
    car.m_airHeight = 0.f;

    // The tilt camera rolls the view in the follow views, not on the hood:
    // the roll is how far the camera's x axis leaves the horizontal.
    auto upTilt = [&]()
    {
        RenderCamera().update();
        const Matrix& m = RenderCamera().GetCameraMatrix();
        return std::asin(std::fmin(1.f, std::fabs(m.at(2, 0))));
    };
    scene->m_pCamera->m_fTiltRoll = 0.3f;
    scene->UpdateCamera(16);
    EXPECT_NEAR(upTilt(), 0.3f, 2e-3f);
    scene->m_pCamera->SetView(CGameCamera::kViewHood);
    scene->UpdateCamera(16);
    EXPECT_NEAR(upTilt(), 0.f, 1e-3f);

    // The camera request steps to the next view once; state 1 films the intro.
    scene->m_bCameraRequest = 1;
    scene->UpdateCamera(16);
    EXPECT_EQ(cam.m_nView, CGameCamera::kViewFront);
    EXPECT_EQ(scene->m_bCameraRequest, 0);
    scene->m_nRaceState = 1;
    scene->UpdateCamera(16);
    EXPECT_EQ(cam.m_nView, CGameCamera::kViewIntro);

    // While the preview flies, the race camera leaves the render camera alone.
    scene->m_nRaceState = 0;
    scene->m_bTrackPreview = 1;
    RenderCamera().setPos(1.f, 2.f, 3.f, IPARAM::kModeJump, 0);
    scene->UpdateCamera(16);
    ExpectNear(RenderCamera().GetPos(), Vector3d(1.f, 2.f, 3.f), 0.f, "preview holds the camera");
}

TEST_F(SceneCameraTest, ReplayCameraTypesDriveTheRaceCameraAndTheFixedCamera)
{
    scene->m_nRaceState = 13;
    AddCar(0, 3);
    // Each view change marks the car models' reflection lists for a new set-up.
    CarSceneObject* model = new CarSceneObject(-1, 0);
    scene->m_carModels[0] = model;
    auto changed = [&](int step)
    {
        model->UpdateReflectionCoordinates(-1); // settles the mark
        game.IncReplayCameraType(step);
        return model->IsReflectionSetupPending();
    };
    game.m_pScene = scene.get();
    game.m_nReplayCamera = 1;
    EXPECT_TRUE(changed(1));
    EXPECT_EQ(scene->m_pCamera->m_nView, 2);
    EXPECT_TRUE(changed(-1));
    EXPECT_TRUE(changed(-1));
    EXPECT_EQ(game.m_nReplayCamera, 7);
    EXPECT_EQ(scene->m_pCamera->m_nView, CGameCamera::kViewReplay);
    EXPECT_EQ(scene->m_pCamera->m_nBaseView, 1) << "the replay view keeps the base view";

    // Type 7 with a camera waypoint is the fixed camera; without one the race camera.
    scene->m_nCameraWaypoint = WaypointIndex(50);
    scene->m_fixedCameraPos = WaypointPos(50);
    scene->UpdateReplayCamera(16);
    ExpectNear(RenderCamera().GetPos(), WaypointPos(50), 1e-3f, "fixed");
    scene->m_nCameraWaypoint = -1;
    scene->UpdateReplayCamera(16);
    const Vector3d e = scene->m_pCamera->m_vCamPos;
    ExpectNear(RenderCamera().GetPos(), Vector3d(-e.x, e.z, e.y), 1e-3f, "race camera");
}

TEST_F(SceneCameraTest, TheNextCarSkipsCarsOutOfTheRaceAndStopsWhenAllAreOut)
{
    scene->m_nCarCount = 4;
    for (int k = 0; k < 4; ++k)
        AddCar(k, k);
    scene->m_cars[2]->m_nFlags |= CCarBase::kFlagOut;
    scene->m_nFollowedCar = 1;
    EXPECT_EQ(scene->GetNextCar(), scene->m_cars[3]);
    EXPECT_EQ(scene->GetNextCar(), scene->m_cars[0]);
    EXPECT_EQ(scene->m_nFollowedCar, 0);
    for (int k = 0; k < 4; ++k)
        scene->m_cars[k]->m_nFlags |= CCarBase::kFlagOut;
    EXPECT_EQ(scene->GetNextCar(), scene->m_cars[0]);
    EXPECT_EQ(scene->m_nFollowedCar, 0);
}

} // namespace

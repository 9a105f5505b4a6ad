// Whole races of the demo track run without a host, filmed by the race
// camera: with scripted drivers from the intro through the countdown and the
// race to the hand-over of the result, and the same race twice with the same
// outcome; with the game's AI driver in every car (the player's too) from the
// intro to the finish, twice alike.
#include "DemoRaceFixture.h"

#include "Lib3D/CCamera.h"
#include "Lib3D/Lib3D.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "car/CCar.h"
#include "car/CarControlAI.h"
#include "car/CarControlHuman.h"
#include "game/Game.h"
#include "scene/CarSceneObject.h"
#include "scene/Scene.h"
#include "support/GameFixture.h"

#include "DemoCarModel.h"
#include "DemoRace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <memory>
#include <vector>

namespace
{

constexpr int kDt = 16;
constexpr int kCars = 6;
constexpr int kLaps = 2;
constexpr int kMaxFrames = 20000;

struct CarResult
{
    int rank;
    int raceTime;
    int maxLap;
    uint8_t finished;
    float x;
    float z;
    bool operator==(const CarResult& o) const
    {
        return rank == o.rank && raceTime == o.raceTime && maxLap == o.maxLap && finished == o.finished &&
               x == o.x && z == o.z;
    }
};

class SceneRace : public scenetest::DemoRaceFixture
{
protected:
    // One race to the end menu; the states it went through in order, and
    // every car's result then.
    std::vector<CarResult>
    RunRace(std::vector<int>& states, int& frames,
            scenetest::DemoRace::Drivers drivers = scenetest::DemoRace::Drivers::RoadFollowers)
    {
        Scene* scene = &Load(kCars, kLaps, {}, 0, 0, drivers);
        std::vector<CarResult> results;
        scene->m_bIntroContinue = 1;
        states.assign(1, scene->m_nRaceState);
        frames = 0;
        while (scene->m_nRaceState != Scene::kStateEndMenu && frames < kMaxFrames)
        {
            // As the race state does: the recording, then the scene.
            if (game->m_raceRecorder.IsRecording())
                game->m_raceRecorder.RecordState(kDt, false);
            scene->Update(kDt, true);
            ++frames;
            if (scene->m_nRaceState != states.back())
                states.push_back(scene->m_nRaceState);
        }
        for (int k = 0; k < scene->m_nCarCount; ++k)
        {
            const CCar& car = *scene->m_cars[k];
            results.push_back(
                {car.m_nRank, car.m_nRaceTime, car.m_nMaxLap, car.m_bFinished, car.m_pos.x, car.m_pos.z});
        }
        return results;
    }
};

TEST_F(SceneRace, RunsFromTheIntroToTheHandOver)
{
    std::vector<int> states;
    int frames = 0;
    const std::vector<CarResult> results = RunRace(states, frames);
    ASSERT_EQ(results.size(), static_cast<size_t>(kCars));
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12}));
    EXPECT_LT(frames, kMaxFrames);

    const Scene& scene = *game->m_pScene;
    const CCar& player = *scene.GetPlayerCar();
    EXPECT_TRUE(player.m_bFinished);
    EXPECT_EQ(player.m_nMaxLap, kLaps + 1);
    EXPECT_EQ(player.m_pActiveControl, player.m_pAIControl);
    // The ranks are a permutation that the rank table mirrors.
    for (int r = 0; r < kCars; ++r)
        EXPECT_EQ(scene.m_cars[scene.m_rankToCar[r]]->m_nRank, r + 1);
    EXPECT_EQ(scene.m_nPlayerRank, player.m_nRank);
    // The hand-over is queued once, and the race is counted once.
    int handOvers = 0;
    for (int i = 0; i < game->m_nDelayedActions; ++i)
        handOvers += game->m_delayedActions[i].type == 3 ? 1 : 0;
    EXPECT_EQ(handOvers, 1);
    EXPECT_EQ(game->m_nRacesFinished, 1);
    EXPECT_EQ(game->m_nRacesWon, player.m_nRank == 1 ? 1 : 0);
    EXPECT_EQ(game->m_bRaceStarted, 1);

    // The cars drive on in the end menu until every one has finished; the
    // finished cars are ranked by their race times.
    Scene& running = *game->m_pScene;
    auto allFinished = [&]()
    {
        for (int k = 0; k < kCars; ++k)
            if (!running.m_cars[k]->m_bFinished)
                return false;
        return true;
    };
    for (int f = 0; f < kMaxFrames && !allFinished(); ++f)
        running.Update(kDt, true);
    ASSERT_TRUE(allFinished());
    EXPECT_EQ(running.m_nRaceState, Scene::kStateEndMenu);
    for (int r = 1; r < kCars; ++r)
        EXPECT_LE(running.m_cars[running.m_rankToCar[r - 1]]->m_nRaceTime,
                  running.m_cars[running.m_rankToCar[r]]->m_nRaceTime);
}

TEST_F(SceneRace, TheRecordedRaceReplaysFromItsOldestFrame)
{
    std::vector<int> states;
    int frames = 0;
    RunRace(states, frames);
    Scene& scene = *game->m_pScene;
    RaceRecorder& recorder = game->m_raceRecorder;
    ASSERT_TRUE(recorder.IsRecording());
    ASSERT_GT(recorder.GetFrameCount(), 10);
    const RaceRecorder::CarRecord first = RaceRecorder::CarRecord::Read(
        recorder.GetFrame((recorder.m_nRingStart + 1) % RaceRecorder::kMaxFrames) +
        RaceRecorder::kCarRecordBytes);
    game->m_nMusicTrack = 150;
    recorder.StartReplay(0);
    EXPECT_EQ(scene.m_nRaceState, Scene::kStateReplay);
    EXPECT_EQ(game->m_nReplayCamera, 6);
    EXPECT_EQ(game->m_nMusicTrack, -1);
    EXPECT_EQ(scene.m_bTrackPreview, 1);
    EXPECT_EQ(scene.m_cars[1]->m_nRank, first.rank);
    EXPECT_EQ(scene.m_cars[1]->m_nMaxLap, first.maxLap);
    EXPECT_EQ(scene.m_cars[1]->m_bFinished, 0);
    scene.Update(kDt, true);
    EXPECT_EQ(scene.m_nRaceState, Scene::kStateReplay);
    // The forced camera switch of the replay takes the demo track's
    // track-side camera: the render camera stands at its waypoint and aims at
    // the player's car.
    EXPECT_EQ(game->m_nReplayCamera, 7);
    EXPECT_EQ(scene.m_pCamera->m_nView, 7);
    ASSERT_GE(scene.m_nCameraWaypoint, 0);
    const Vector3d eye = g_pLib3D->m_pCamera->GetPos();
    const Vector3d waypoint = scene.m_resource.GetWaypoint(scene.m_nCameraWaypoint)->m_pos;
    EXPECT_LT((eye - waypoint).Length(), 1.f);
    const Vector3d aim = g_pLib3D->m_pCamera->GetTarget(); // render space (-x, z, y) of the road frame
    const Vector3d& player = scene.GetPlayerCar()->m_pos;
    EXPECT_LT((aim - Vector3d(-player.x, player.z, player.y)).Length(), 1.f);
}

TEST_F(SceneRace, TheSameRaceTwiceEndsTheSame)
{
    std::vector<int> statesA;
    std::vector<int> statesB;
    int framesA = 0;
    int framesB = 0;
    const std::vector<CarResult> a = RunRace(statesA, framesA);
    const std::vector<CarResult> b = RunRace(statesB, framesB);
    ASSERT_EQ(a.size(), static_cast<size_t>(kCars));
    EXPECT_EQ(framesA, framesB);
    EXPECT_EQ(statesA, statesB);
    EXPECT_TRUE(a == b);
}

TEST_F(SceneRace, TheAIDrivesEveryCarFromTheIntroToTheFinishTheSameTwice)
{
    using Drivers = scenetest::DemoRace::Drivers;
    std::vector<int> statesA;
    std::vector<int> statesB;
    int framesA = 0;
    int framesB = 0;
    const std::vector<CarResult> a = RunRace(statesA, framesA, Drivers::GameAI);
    {
        // The game's drivers: every car an AI driver, the player's a human
        // one too, and the AI drove the player's car all the race.
        const Scene& scene = *game->m_pScene;
        for (int k = 0; k < kCars; ++k)
        {
            const CCar& car = *scene.m_cars[k];
            EXPECT_NE(dynamic_cast<CarControlAI*>(car.m_pAIControl), nullptr) << k;
            EXPECT_EQ(car.m_pActiveControl, car.m_pAIControl) << k;
        }
        EXPECT_NE(dynamic_cast<CarControlHuman*>(scene.GetPlayerCar()->m_pUserControl), nullptr);
        // The intro flight of the race camera ended by itself.
        EXPECT_EQ(scene.m_bIntroDone, 1);
    }
    const std::vector<CarResult> b = RunRace(statesB, framesB, Drivers::GameAI);
    ASSERT_EQ(a.size(), static_cast<size_t>(kCars));
    EXPECT_EQ(statesA, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12}));
    EXPECT_LT(framesA, kMaxFrames);
    const CCar& player = *game->m_pScene->GetPlayerCar();
    EXPECT_TRUE(player.m_bFinished);
    EXPECT_EQ(player.m_nMaxLap, kLaps + 1);
    for (const CarResult& r : a)
    {
        EXPECT_GE(r.rank, 1);
        EXPECT_LE(r.rank, kCars);
    }
    EXPECT_EQ(framesA, framesB);
    EXPECT_EQ(statesA, statesB);
    EXPECT_TRUE(a == b);
}

} // namespace

// The demo race loaded as the game loads it (level, cars with the car models
// the loader makes, the AI in every car), raced some frames and drawn: the
// frame shows the track and the loaded cars.
TEST_F(SceneRace, TheLoadedRaceDrawsItsTrackAndItsCarModels)
{
    Scene& scene = Load(kCars, kLaps, {}, 0, 0, scenetest::DemoRace::Drivers::GameAI);
    for (int k = 0; k < kCars; ++k)
    {
        const CCar& car = *scene.m_cars[k];
        const CarSceneObject* model = scene.m_carModels[k];
        ASSERT_NE(model, nullptr) << k;
        EXPECT_EQ(car.m_pModel, model) << k;
        EXPECT_EQ(model->GetMeshCount(), tools::kDemoCarMeshes) << k;
        // The body extents come from the model's box.
        EXPECT_FLOAT_EQ(car.m_halfWidth, tools::kDemoCarHalfWidth +
                                             static_cast<float>(car.m_attribInt[CCarBase::kAttrSideOverhang]));
        EXPECT_EQ(car.m_pActiveControl, car.m_pAIControl) << k;
    }
    EXPECT_EQ(scene.m_carModels[scene.m_nPlayerCar]->m_nRoleFlags & CarSceneObject::kRolePlayer,
              CarSceneObject::kRolePlayer);
    // The demo car's cockpit loads, and its model gives the hood camera's
    // point; a model without one leaves the point over the bonnet.
    EXPECT_NE(scene.m_pCockpit, nullptr);
    EXPECT_FALSE(log->Contains(kLogTag, "does not load"));
    EXPECT_FALSE(log->Contains(kLogTag, "missing"));
    CCar& player = *scene.m_cars[scene.m_nPlayerCar];
    float hood[3] = {};
    scene.m_cameraRace.GetCarHoodPoint(player, hood);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(hood[i], tools::kDemoCarHoodPoint[i]) << i;
    CarSceneObject* model = player.m_pModel;
    player.m_pModel = nullptr;
    scene.m_cameraRace.GetCarHoodPoint(player, hood);
    EXPECT_FLOAT_EQ(hood[2], 110.f);
    player.m_pModel = model;

    scene.m_bIntroContinue = 1;
    ASSERT_LT(race->RunUntilState(Scene::kStateRacing, kDt, kMaxFrames), kMaxFrames);
    Lib3D& core = *g_pLib3D;
    // As the race state's frame: the scene, then the render camera's update.
    for (int f = 0; f < 60; ++f)
    {
        scene.Update(kDt, true);
        core.m_pCamera->update();
    }
    const int failedChecks = log->Count(kLogTag, kFailedCheckText);
    core.BeginRendering(); // clears to white, a colour the demo race does not draw
    core.SetViewport(0, 0, OS_SCREEN_W, OS_SCREEN_H);
    core.SetClip(0, 0, OS_SCREEN_W, OS_SCREEN_H);
    scene.Render();
    core.EndRendering();
    ASSERT_EQ(egl->Width(), OS_SCREEN_W);
    ASSERT_EQ(egl->Height(), OS_SCREEN_H);

    // RGB of a screen pixel from the top-left corner.
    auto pixel = [&](int x, int y) { return egl->PixelRGBA(x, OS_SCREEN_H - 1 - y) >> 8; };
    auto distance = [](uint32_t a, uint32_t b)
    {
        int d = 0;
        for (int shift = 0; shift < 24; shift += 8)
            d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
        return d;
    };
    // The road and the ground wear the sky's reflection at the scene's strength.
    const float alpha = core.m_fReflectionAlpha;
    auto reflected = [&](uint32_t c)
    {
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8)
        {
            const float a = static_cast<float>((c >> shift) & 0xFF);
            const float sky = static_cast<float>((tools::kDemoSkyColour >> shift) & 0xFF);
            out |= static_cast<uint32_t>(std::lround(a + (sky - a) * alpha)) << shift;
        }
        return out;
    };
    const uint32_t track[] = {tools::kDemoSkyColour, reflected(tools::kDemoRoadColour),
                              reflected(tools::kDemoGroundColour)};
    int counts[3] = {};
    int white = 0;
    for (int y = 0; y < OS_SCREEN_H; y += 2)
    {
        for (int x = 0; x < OS_SCREEN_W; x += 2)
        {
            const uint32_t p = pixel(x, y);
            white += p == 0xFFFFFFu ? 1 : 0;
            for (int k = 0; k < 3; ++k)
                counts[k] += distance(p, track[k]) <= 3 ? 1 : 0;
        }
    }
    const int samples = (OS_SCREEN_W / 2) * (OS_SCREEN_H / 2);
    // Only past the ground's far edge at the horizon does the clear colour show.
    EXPECT_LT(white, samples / 100) << "the sky and the track cover the frame";
    EXPECT_GT(counts[0], samples / 10) << "sky";
    EXPECT_GT(counts[1], samples / 20) << "road";
    EXPECT_GT(counts[2], samples / 20) << "ground";

    // Every car in view shows its model where it stands (60 cm above the
    // road): neither the clear colour nor the sky or the track.
    int carsSeen = 0;
    bool playerSeen = false;
    for (int k = 0; k < kCars; ++k)
    {
        const CarSceneObject& model = *scene.m_carModels[k];
        float x = 0.f, y = 0.f;
        if (!model.m_bVisible ||
            !scene.ProjectToScreen(model.m_pos + Vector3d(0.f, 0.f, 60.f), x, y) || x < 0.f || y < 0.f ||
            x >= static_cast<float>(OS_SCREEN_W) || y >= static_cast<float>(OS_SCREEN_H))
            continue;
        const uint32_t p = pixel(static_cast<int>(x), static_cast<int>(y));
        EXPECT_NE(p, 0xFFFFFFu) << "car " << k;
        for (uint32_t c : track)
            EXPECT_GT(distance(p, c), 3) << "car " << k << " at " << x << ", " << y;
        ++carsSeen;
        playerSeen = playerSeen || k == scene.m_nPlayerCar;
    }
    EXPECT_TRUE(playerSeen) << "the follow view films the player's car";
    EXPECT_GE(carsSeen, 2);
    EXPECT_EQ(log->Count(kLogTag, kFailedCheckText), failedChecks) << "the frame reports nothing";
}

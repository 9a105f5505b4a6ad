// The race director on a loaded demo race: ranking with its ties, the
// countdown's boundary, the knockout and road-rage rules, the next followed
// car, the starting-grid panel, the body-tilt dials, the latency hand-shake of
// a multiplayer start, the time-attack ghost and a level without lights.
#include "DemoRaceFixture.h"

#include "DemoTrack.h"
#include "Lib3D/LightOmni.h"
#include "RacingLineWriter.h"
#include "RecordingNetwork.h"
#include "car/CCar.h"
#include "car/CMap.h"
#include "career/TrackManager.h"
#include "game/Game.h"
#include "scene/Scene.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

// Checks the scene's race rules by loading a short demo race, writing car and scene fields by
// hand, calling a step such as ComputeRanks or UpdateFinishAndElimination, and reading back what
// it changed. Writing the inputs directly lets a case sit exactly on a boundary. Time comes either
// from the milliseconds passed to Update, often kDt, or from the fixture's clock, and the two
// advance separately. The multiplayer test builds its race itself, because the network manager and
// the set-up slots must be in place before the race loads.
constexpr int kDt = 16;

class RaceDirector : public scenetest::DemoRaceFixture
{
protected:
    // Ranks of cars 0..n-1 after ComputeRanks, as the car order by rank.
    static std::vector<int> RankOrder(Scene& scene)
    {
        scene.ComputeRanks();
        // m_rankToCar is indexed from 0 by rank and holds car indices; only the first m_nCarCount
        // entries belong to this race.
        return std::vector<int>(scene.m_rankToCar, scene.m_rankToCar + scene.m_nCarCount);
    }
};

TEST_F(RaceDirector, RanksFinishedByTimeThenRacingByProgressThenOutByWhenTheyWentOut)
{
    Scene& scene = Load(6);
    struct CarState
    {
        bool finished;
        bool out;
        int time;
        float progress;
    };
    struct Case
    {
        const char* name;
        CarState cars[6];
        std::vector<int> order;
    };
    // The first case gives 1, 0 (both finished at 5000), then 2, 3 (racing level), then 5 before
    // 4, because car 5 lasted until 4000 and car 4 only until 3000; car 4's progress of 99 does
    // not help it. In the second case car 5 is both finished and out and still ranks as a
    // finisher, ahead of car 3 since 6000 is less than 7000.
    const Case cases[] = {
        {"equal finish times put the higher index first; equal progress keeps index order",
         {{true, false, 5000, 40.f},
          {true, false, 5000, 41.f},
          {false, false, 0, 30.f},
          {false, false, 0, 30.f},
          {false, true, 3000, 99.f},
          {false, true, 4000, 10.f}},
         {1, 0, 2, 3, 5, 4}},
        {"equal out times put the lower index first; out cars behind every racing car",
         {{false, true, 2000, 80.f},
          {false, false, 0, 1.f},
          {false, true, 2000, 90.f},
          {true, false, 7000, 0.f},
          {false, false, 0, 2.f},
          {true, true, 6000, 0.f}},
         {5, 3, 4, 1, 0, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int k = 0; k < 6; ++k)
        {
            CCar& car = *scene.m_cars[k];
            car.m_bFinished = c.cars[k].finished;
            // Only the out bit is replaced. It has to be cleared as well as set, since the cases
            // share the cars: car 4 is out in the first case and racing in the second.
            car.m_nFlags = (car.m_nFlags & ~CCarBase::kFlagOut) | (c.cars[k].out ? CCarBase::kFlagOut : 0u);
            car.m_nRaceTime = c.cars[k].time;
            car.m_progress = c.cars[k].progress;
        }
        EXPECT_EQ(RankOrder(scene), c.order);
        // m_nRank counts from 1 while the order table counts from 0, hence r + 1.
        for (int r = 0; r < 6; ++r)
            EXPECT_EQ(scene.m_cars[c.order[r]]->m_nRank, r + 1);
        EXPECT_EQ(scene.m_nPlayerRank, scene.m_cars[0]->m_nRank);
    }

    // The distance order ranks by the position on the lap alone.
    for (int k = 0; k < 6; ++k)
    {
        // Gives cars 0 to 5 the sections 0, 5, 4, 3, 2, 1. With equal fractions the section alone
        // decides, so car 1 leads and car 0 comes last, although the cars still carry the finished
        // and out states of the last case.
        scene.m_cars[k]->m_nProgressSection = (k * 5) % 6;
        scene.m_cars[k]->m_sectionFraction = 0.5f;
    }
    scene.ComputeRanks();
    EXPECT_EQ(std::vector<int>(scene.m_distanceOrderToCar, scene.m_distanceOrderToCar + 6),
              (std::vector<int>{1, 2, 3, 4, 5, 0}));
    // Unlike m_nRank, the distance order starts at 0 for the leading car.
    EXPECT_EQ(scene.m_cars[1]->m_nDistanceOrder, 0);
}

TEST_F(RaceDirector, TheCountdownAdvancesOnlyWhenItsTimerDropsBelowZero)
{
    Scene& scene = Load(2);
    scene.m_bIntroContinue = 1;
    // Through the race camera's intro flight (2 x 1800 + 1200 ms).
    ASSERT_LT(race->RunUntilState(Scene::kStateCountdown, kDt, 400), 400);
    // The timer starts at a full step on entry to the state, so the sums in the loop below are
    // exact: 600 + 400 uses up the whole step and leaves 0.
    EXPECT_EQ(scene.m_nStateTimer, Scene::kStepTime);
    for (int step = 0; step < 3; ++step)
    {
        SCOPED_TRACE(step);
        const int state = scene.m_nRaceState;
        scene.Update(600, true);
        scene.Update(400, true);
        EXPECT_EQ(scene.m_nRaceState, state) << "a timer at exactly 0 holds the state";
        EXPECT_EQ(scene.m_nStateTimer, 0);
        scene.Update(1, true);
        EXPECT_EQ(scene.m_nRaceState, state + 1);
        // The new state gets a full step again; the millisecond by which the old timer went below
        // zero is not carried over.
        EXPECT_EQ(scene.m_nStateTimer, Scene::kStepTime);
    }
    EXPECT_EQ(scene.m_nRaceState, Scene::kStateGo);
    scene.Update(1000, true);
    EXPECT_EQ(scene.m_nRaceState, Scene::kStateGo);
    scene.Update(1, true);
    EXPECT_EQ(scene.m_nRaceState, Scene::kStateRacing);
}

TEST_F(RaceDirector, KnockoutPutsOutTheCarBehindALeaderTooFarAhead)
{
    // Six cars over five laps; the last argument picks the race type, here the knockout. The lap
    // count enters the limit that each rank is held to.
    Scene& scene = Load(6, 5, {}, 1);
    scene.m_nRaceState = Scene::kStateRacing;
    // Car k ranks k + 1.
    for (int k = 0; k < 6; ++k)
    {
        scene.m_cars[k]->m_progress = 100.f - static_cast<float>(k);
        scene.m_cars[k]->m_nMaxLap = 1;
    }
    scene.ComputeRanks();
    ASSERT_EQ(scene.m_cars[5]->m_nRank, 6);
    // Reads the flag afresh at each call, so the same check works before and after an update.
    auto out = [&](int k) { return (scene.m_cars[k]->m_nFlags & CCarBase::kFlagOut) != 0; };

    // Rank 6 goes out once rank 5 has a highest lap above 5 + 2 - 6 = 1.
    scene.UpdateFinishAndElimination();
    EXPECT_FALSE(out(5));
    // Lap 2 is above the limit of 1, so car 5 goes out. Car 4 stays in, because the car ahead of
    // it is still on lap 1.
    scene.m_cars[4]->m_nMaxLap = 2;
    scene.UpdateFinishAndElimination();
    EXPECT_TRUE(out(5));
    EXPECT_FALSE(out(4));
    EXPECT_EQ(game->m_eliminatedCars[5], 1);
    EXPECT_EQ(game->m_bAnyElimination, 1);
    // Rank 5 needs rank 4 above 2.
    scene.m_cars[3]->m_nMaxLap = 2;
    scene.UpdateFinishAndElimination();
    EXPECT_FALSE(out(4));
    scene.m_cars[3]->m_nMaxLap = 3;
    scene.UpdateFinishAndElimination();
    EXPECT_TRUE(out(4));
    // The player going out sets no notice; a finished car is never put out.
    scene.m_cars[1]->m_nMaxLap = 6;
    // Lap 6 is beyond the five laps, so both cars finish. Car 2, at rank 3, also has a car ahead
    // above its limit of 5 + 2 - 3 = 4, and only its finish keeps it in.
    scene.m_cars[2]->m_nMaxLap = 6;
    scene.UpdateFinishAndElimination();
    EXPECT_TRUE(scene.m_cars[1]->m_bFinished);
    EXPECT_TRUE(scene.m_cars[2]->m_bFinished);
    EXPECT_FALSE(out(2));
    // The rank and the order table are changed together so that car 1 stands directly ahead of the
    // player. The limit for rank 2 is 5 + 2 - 2 = 5, and car 1 is on lap 6.
    scene.m_cars[0]->m_nRank = 2; // behind a finished leader far ahead
    scene.m_rankToCar[0] = 1;
    scene.UpdateFinishAndElimination();
    EXPECT_TRUE(out(0));
    EXPECT_EQ(game->m_eliminatedCars[0], 0);
}

TEST_F(RaceDirector, RoadRageFollowsTheTracksEliminationRule)
{
    Scene& scene = Load(2, 2, {}, 2);
    scene.m_nRaceState = Scene::kStateRacing;
    CCar& car = *scene.m_cars[1];
    struct Case
    {
        // Rule 0 puts a car out for leaving the road, 1 for hitting a wall, 2 for either. Leaving
        // the road takes all four wheels: two on the grass, or three with one on the kerb, are not
        // enough.
        int rule;
        int surfaces[4];
        bool wallContact;
        float impact;
        bool out;
    };
    const Case cases[] = {
        {0, {1, 1, 1, 1}, false, 0.f, true},  // every wheel off the road
        {0, {1, 1, 1, 6}, false, 0.f, false}, // one wheel on the kerb
        {0, {0, 0, 0, 0}, true, 0.5f, false}, // walls do not count
        {1, {0, 0, 0, 0}, true, 0.5f, true},  // a wall hit
        {1, {0, 0, 0, 0}, true, 0.f, false},  // a touch without impact
        {1, {1, 1, 1, 1}, false, 0.f, false}, // grass does not count
        {2, {1, 1, 1, 1}, false, 0.f, true},  {2, {0, 0, 0, 0}, true, 0.5f, true},
        {2, {0, 1, 0, 1}, false, 0.f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rule);
        // The rule belongs to the track, not to the scene, so changing the track's entry between
        // cases is enough and the race need not be loaded again.
        g_pTrackManager->m_tracks[0].m_nEliminationRule = static_cast<signed char>(c.rule);
        // An earlier case may have put the car out, and the flag would otherwise carry over into
        // this one.
        car.m_nFlags &= ~CCarBase::kFlagOut;
        std::memcpy(car.m_wheelSurface, c.surfaces, sizeof c.surfaces);
        // A wall hit needs both this contact bit and an impact above zero; the case with contact
        // and an impact of 0 leaves the car in.
        car.m_nPrevContact = c.wallContact ? 0x1000 : 0;
        car.m_wallImpact = c.impact;
        scene.UpdateFinishAndElimination();
        EXPECT_EQ((car.m_nFlags & CCarBase::kFlagOut) != 0, c.out);
    }
}

TEST_F(RaceDirector, TheNextFollowedCarSkipsCarsOutAndStopsWhenAllAreOut)
{
    Scene& scene = Load(4);
    scene.m_cars[1]->m_nFlags |= CCarBase::kFlagOut;
    scene.m_nFollowedCar = 0;
    // Each call moves m_nFollowedCar on, so the three calls form one walk: 0 to 2 past the car
    // that is out, then 3, then back to 0.
    EXPECT_EQ(scene.GetNextCar(), scene.m_cars[2]);
    EXPECT_EQ(scene.GetNextCar(), scene.m_cars[3]);
    EXPECT_EQ(scene.GetNextCar(), scene.m_cars[0]) << "wraps past the empty slots";
    for (int k = 0; k < 4; ++k)
        scene.m_cars[k]->m_nFlags |= CCarBase::kFlagOut;
    // With no car left to find, the search has to end where it began instead of circling for ever.
    EXPECT_EQ(scene.GetNextCar(), scene.m_cars[0]);
    EXPECT_EQ(scene.m_nFollowedCar, 0);
}

TEST_F(RaceDirector, TheGridPanelAlternatesHalvesEveryFiveSecondsWithMoreThanSixCars)
{
    Scene& scene = Load(8);
    // The demo track has a camera switch: the intro waits for the touch.
    scene.Update(kDt, true);
    EXPECT_EQ(scene.m_nRaceState, Scene::kStateIntro);
    EXPECT_EQ(scene.m_nGridViewStartRank, 0);
    EXPECT_EQ(scene.m_bTrackPreview, 1);
    EXPECT_GE(scene.m_nPreviewRecord, 0) << "the track preview flies";
    // The panel goes by the clock, not by the frame time: 4999 ms after the first update it still
    // holds, and one more millisecond switches it.
    clock->Advance(4999);
    scene.Update(kDt, true);
    EXPECT_EQ(scene.m_nGridViewStartRank, 0);
    clock->Advance(1);
    scene.Update(kDt, true);
    EXPECT_EQ(scene.m_nGridViewStartRank, 2);
    clock->Advance(5000);
    scene.Update(kDt, true);
    EXPECT_EQ(scene.m_nGridViewStartRank, 0);
}

TEST_F(RaceDirector, TheTiltDialsFollowTheBodyPitchAndRoll)
{
    Scene& scene = Load(1);
    CCar& car = *scene.GetPlayerCar();
    struct Case
    {
        float pitch;
        float roll;
        float dial1;
        float dial2;
    };
    // Both dials are limited to 10 either way. The last case shows the scales: 5 / 0.06545 is
    // about 76.4 per radian of pitch, 5 / 0.1309 about 38.2 per radian of roll. Unlimited, the
    // middle case would give about -15.3 and 11.5.
    const Case cases[] = {
        {0.f, 0.f, 0.f, 0.f},
        {-0.2f, 0.3f, -10.f, 10.f},
        {0.06545f, -0.1309f, 5.f, -5.f},
    };
    for (const Case& c : cases)
    {
        car.m_displayPitch = c.pitch;
        car.m_displayRoll = c.roll;
        scene.UpdateCars(1);
        EXPECT_NEAR(scene.m_bodyTiltDials[0], c.dial1, 1e-3f);
        EXPECT_NEAR(scene.m_bodyTiltDials[1], c.dial2, 1e-3f);
    }
}

TEST_F(RaceDirector, TheTrimmedLatencyLeavesOutliersAndDoesNotOverflow)
{
    const int flat[10] = {100, 100, 100, 100, 100, 100, 100, 100, 100, 100};
    EXPECT_EQ(Scene::TrimmedLatency(flat), 100);
    const int spike[10] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 200};
    EXPECT_EQ(Scene::TrimmedLatency(spike), 10);
    // The plain mean would be 95. Without the 500 the rest give 450 / 9 = 50, whereas dropping one
    // lowest and one highest sample would give 410 / 8, which is 51.
    const int spread[10] = {40, 50, 60, 40, 50, 60, 40, 50, 60, 500};
    EXPECT_EQ(Scene::TrimmedLatency(spread), 50);
    const int huge[10] = {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX,
                          INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX};
    // The sum of ten such samples does not fit an int, so the average must be formed in a wider
    // type.
    EXPECT_EQ(Scene::TrimmedLatency(huge), INT_MAX);
}

TEST_F(RaceDirector, TheServerStartsWhenEveryPlayerHasLoadedAndMeasured)
{
    // Players 0 (this server), 3 and 5.
    auto* net = new scenetest::RecordingNetwork(0x29, 0, true);
    game->m_pNetworkManager = net; // the Game frees it
    race = std::make_unique<scenetest::DemoRace>(*game, *folders, 6, 2);
    // Marks slots 0, 3 and 5, the bits of 0x29, as in use. Players keep their slot numbers, so the
    // latency and control records below are indexed by 3 and 5 although only three cars load.
    for (int s = 0; s < kCarSetupSlots; ++s)
        game->m_carSetups[s].m_bInUse = (0x29 >> s) & 1;
    ASSERT_EQ(race->Load(), Scene::kLoadOk);
    Scene& scene = *race->GetScene();
    EXPECT_EQ(net->m_pListener, &scene);
    ASSERT_EQ(scene.m_nCarCount, 3);
    EXPECT_TRUE(net->Sent(12).empty()) << "only clients report the loaded race";

    scene.Update(kDt, true);
    EXPECT_TRUE(net->Sent(14).empty());
    scene.m_latency[3].m_bLoaded = 1;
    scene.m_latency[5].m_bLoaded = 1;
    scene.Update(kDt, true);
    ASSERT_EQ(net->Sent(14).size(), 1u);
    // A bare type byte asks the clients for their controls; the same message type followed by
    // records shares them.
    EXPECT_EQ(net->Sent(14)[0], std::vector<uint8_t>{14});

    scene.m_latency[3].m_bControlReceived = 1;
    scene.m_latency[5].m_bControlReceived = 1;
    scene.m_playerControls[3].m_nThrottleMode = 3;
    scene.Update(kDt, true);
    ASSERT_EQ(net->Sent(14).size(), 2u);
    const std::vector<uint8_t> controls = net->Sent(14)[1];
    // Each record is a player byte followed by NetCarControl::kBytes of settings, 45 bytes
    // together, so the player bytes stand at 1, 46 and 91.
    ASSERT_EQ(controls.size(), 1u + 3u * (1u + NetCarControl::kBytes));
    EXPECT_EQ(controls[1], 0);
    EXPECT_EQ(controls[1 + 45], 3);
    EXPECT_EQ(controls[1 + 45 + 1 + NetCarControl::kThrottleMode], 3);
    EXPECT_EQ(controls[1 + 90], 5);

    // Intro over: the server waits for every measurement.
    scene.m_bIntroContinue = 1;
    // Through the race camera's intro flight (3 x 1800 + 1200 ms).
    ASSERT_LT(race->RunUntilState(Scene::kStateLatency, kDt, 500), 500);
    scene.Update(kDt, true);
    EXPECT_EQ(scene.m_nRaceState, Scene::kStateLatency);
    const int three[10] = {90, 100, 110, 100, 90, 110, 100, 100, 100, 100};
    const int five[10] = {40, 40, 40, 40, 40, 40, 40, 40, 40, 900};
    std::memcpy(scene.m_latency[3].m_samples, three, sizeof three);
    std::memcpy(scene.m_latency[5].m_samples, five, sizeof five);
    scene.m_latency[3].m_nPingCounter = 0;
    // The counter runs down to 0, which means done. At 4 the sample being filled is index 3, one
    // below the counter, so a frame turns its 40 into 56.
    scene.m_latency[5].m_nPingCounter = 4; // still measuring
    scene.Update(kDt, true);
    EXPECT_EQ(scene.m_nRaceState, Scene::kStateLatency);
    EXPECT_EQ(scene.m_latency[5].m_samples[3], 40 + kDt)
        << "the sample under measurement gathers the frame time";
    // Takes the frame time out again, leaving nine samples of 40 and the outlier of 900, which
    // trim to 40.
    scene.m_latency[5].m_samples[3] = 40;
    scene.m_latency[5].m_nPingCounter = 0;
    scene.Update(kDt, true);
    EXPECT_EQ(scene.m_nRaceState, Scene::kStateCountdown);
    EXPECT_EQ(scene.m_nMaxLatency, 100);
    // The server holds its own countdown back by the slowest latency, 100 ms, because its start
    // message needs that long to reach player 3.
    EXPECT_EQ(scene.m_nStateTimer, 100 + Scene::kStepTime);
    ASSERT_EQ(net->Sent(18).size(), 1u);
    // Each client gets its player byte and a delay, low byte first: player 3 waits 100 - 100 = 0,
    // player 5 waits 100 - 40 = 60.
    EXPECT_EQ(net->Sent(18)[0], (std::vector<uint8_t>{18, 3, 0, 0, 5, 60, 0}));
}

TEST_F(RaceDirector, TheGhostPlaysWithinItsRecordedSamplesAndHoldsTheLast)
{
    Scene& scene = Load(1, 2, {}, 4);
    ASSERT_NE(scene.m_ghost.m_pTimes, nullptr);
    CCar& player = *scene.GetPlayerCar();
    // The recording of a lap becomes the ghost when the lap is a new best.
    for (int i = 0; i < 4; ++i)
    {
        scene.m_ghostRecording.m_pTimes[i] = 100 * i;
        scene.m_ghostRecording.m_pPositions[3 * i] = 1000.f * static_cast<float>(i);
        // No rotation, so the matrix checks below depend on the position alone.
        scene.m_ghostRecording.m_pRotations[i] = Quat(0.f, 0.f, 0.f, 1.f);
    }
    scene.m_nGhostSamples = 4;
    player.m_nLastLapTime = 5000;
    scene.OnTimeAttackLap(true);
    EXPECT_EQ(scene.m_nGhostLapTime, 5000);
    // The last valid index is the sample count less one, 4 - 1 = 3, and the count then returns to
    // 0 for the next lap's recording.
    EXPECT_EQ(scene.m_nGhostLastIndex, 3);
    EXPECT_EQ(scene.m_nGhostSamples, 0);

    player.m_nMaxLap = 2;
    player.m_nLapTime = 150;
    scene.UpdateGhostPlayback();
    // 150 ms lies halfway between the samples at 100 and 200, so x is halfway between 1000 and
    // 2000.
    EXPECT_EQ(scene.m_nGhostPlaybackIndex, 1);
    EXPECT_FLOAT_EQ(scene.m_ghostMatrix.m[3], 1500.f);
    // The race camera's ghost view reads where the ghost is.
    EXPECT_EQ(scene.m_bGhostShown, 1);
    EXPECT_FLOAT_EQ(scene.m_ghostPosition.x, 1500.f);
    // Past the last sample but before the ghost's lap time: the last sample.
    player.m_nLapTime = 4000;
    scene.UpdateGhostPlayback();
    EXPECT_EQ(scene.m_nGhostPlaybackIndex, 3);
    EXPECT_FLOAT_EQ(scene.m_ghostMatrix.m[3], 3000.f);
    // Back to an earlier time: the search starts again from the first sample.
    player.m_nLapTime = 50;
    scene.UpdateGhostPlayback();
    EXPECT_EQ(scene.m_nGhostPlaybackIndex, 0);
    EXPECT_FLOAT_EQ(scene.m_ghostMatrix.m[3], 500.f);
    // On the first lap there is no ghost to show.
    player.m_nMaxLap = 1;
    scene.UpdateGhostPlayback();
    EXPECT_EQ(scene.m_bGhostShown, 0);
    player.m_nMaxLap = 2;
    // A lap that is not a new best keeps the ghost and restarts the recording.
    scene.m_nGhostSamples = 2;
    player.m_nLastLapTime = 9000;
    scene.OnTimeAttackLap(false);
    EXPECT_EQ(scene.m_nGhostLapTime, 5000);
    EXPECT_EQ(scene.m_nGhostSamples, 0);
}

TEST_F(RaceDirector, ALevelWithoutLightsGetsTheDefaultLightPosition)
{
    tools::DemoTrackRecords demo = tools::MakeDemoTrackRecords(900);
    // Types and records describe the same lights, so both lists are emptied before the level file
    // is written.
    demo.levelSpec.lightTypes.clear();
    demo.levelSpec.lightRecords.clear();
    Scene& scene = Load(1, 1, tools::WriteLevelFile(demo.levelSpec));
    EXPECT_EQ(scene.m_nLights, 0);
    EXPECT_FLOAT_EQ(scene.m_lightPos[0], static_cast<float>(LightOmni::kDefaultLightX));
    EXPECT_FLOAT_EQ(scene.m_lightPos[1], static_cast<float>(LightOmni::kDefaultLightY));
    // The demo level's first light, its sun, lights the cars.
    Scene& lit = Load(1);
    EXPECT_EQ(lit.m_nLights, 2);
    EXPECT_FLOAT_EQ(lit.m_lightPos[2], 20000.f);
}

} // namespace

// The scene as the race context of its cars on a loaded demo race: the field,
// racing lines, laps, gaps and the replay phase it answers with, the tilt roll
// and the replay clock it hands to the race camera, the game's drivers it
// makes, the weather manager it owns, and the advised speed it writes for the
// player's car.
#include "DemoRaceFixture.h"

#include "car/CCar.h"
#include "car/CMap.h"
#include "car/CWeatherManager.h"
#include "car/CarControlAI.h"
#include "car/CarControlHuman.h"
#include "car/CarControlNetwork.h"
#include "game/Game.h"
#include "scene/NavLine.h"
#include "scene/Scene.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

constexpr int kDt = 16;

using SceneRaceContext = scenetest::DemoRaceFixture;

TEST_F(SceneRaceContext, AnswersFromTheCarTableLinesLapsGapsAndRecorder)
{
    Scene& scene = Load(4);
    const CarRaceContext& context = scene;
    ASSERT_EQ(context.GetCarCount(), 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(context.GetCar(k), scene.m_cars[k]);
    EXPECT_EQ(context.GetCar(-1), nullptr);
    EXPECT_EQ(context.GetCar(4), nullptr) << "past the race's cars";

    const int order[4] = {2, 0, 3, 1};
    for (int i = 0; i < 4; ++i)
        scene.m_distanceOrderToCar[i] = order[i];
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(context.GetCarByDistanceOrder(i), scene.m_cars[order[i]]) << i;
    EXPECT_EQ(context.GetCarByDistanceOrder(4), nullptr);

    for (int k = 0; k < Scene::kRacingLines; ++k)
        EXPECT_EQ(context.GetRacingLine(k), scene.m_racingLines[k]);
    EXPECT_NE(context.GetRacingLine(0), nullptr);
    EXPECT_EQ(context.GetRacingLine(Scene::kRacingLines), nullptr);
    EXPECT_EQ(context.GetRaceLaps(), scene.m_pMap->m_nLaps);

    scene.m_cars[2]->m_fLeaderGap = 37.5f;
    EXPECT_FLOAT_EQ(context.GetDistanceToLeader(*scene.m_cars[2]), 37.5f);

    // The recorder's playback time within its interval, clamped.
    const int phases[][2] = {{0, 0}, {120, 120}, {250, 250}, {400, 250}, {-5, 0}};
    for (const auto& p : phases)
    {
        game->m_raceRecorder.m_nPlaybackTime = p[0];
        EXPECT_EQ(context.GetReplayPhase(), p[1]) << p[0];
    }
    game->m_raceRecorder.m_nPlaybackTime = 0;
}

TEST_F(SceneRaceContext, TheTiltRollAndTheReplayClockAreTheRaceCamerasOwn)
{
    Scene& scene = Load(2);
    CarRaceContext& context = scene;
    context.SetTiltRoll(0.25f);
    EXPECT_FLOAT_EQ(scene.m_pCamera->m_fTiltRoll, 0.25f);
    scene.m_pCamera->m_fTiltRoll = -0.1f;
    EXPECT_FLOAT_EQ(context.GetTiltRoll(), -0.1f);

    RecorderRaceContext& recorder = scene;
    recorder.SetReplayCameraClock(4321);
    EXPECT_EQ(scene.m_pCamera->m_nIntroClock, 4321);
}

TEST_F(SceneRaceContext, MakesTheGamesDriversForEachKind)
{
    Scene& scene = Load(2, 2, {}, 0, 0, scenetest::DemoRace::Drivers::GameAI);
    CCar& player = *scene.GetPlayerCar();
    EXPECT_NE(dynamic_cast<CarControlHuman*>(player.m_pUserControl), nullptr);
    EXPECT_EQ(dynamic_cast<CarControlNetwork*>(player.m_pUserControl), nullptr);
    EXPECT_NE(dynamic_cast<CarControlAI*>(player.m_pAIControl), nullptr);
    EXPECT_NE(dynamic_cast<CarControlAI*>(scene.m_cars[1]->m_pAIControl), nullptr);
    EXPECT_EQ(scene.m_cars[1]->m_pUserControl, nullptr) << "an opponent has only its AI driver";

    struct Case
    {
        CarControlKind kind;
        bool human;
        bool network;
        bool ai;
    };
    const Case cases[] = {
        {CarControlKind::Human, true, false, false},
        {CarControlKind::Network, true, true, false}, // the network driver runs the human rules
        {CarControlKind::AI, false, false, true},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CarControlBase> made(scene.CreateCarControl(c.kind, scene.m_cars[1]));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(dynamic_cast<CarControlHuman*>(made.get()) != nullptr, c.human);
        EXPECT_EQ(dynamic_cast<CarControlNetwork*>(made.get()) != nullptr, c.network);
        EXPECT_EQ(dynamic_cast<CarControlAI*>(made.get()) != nullptr, c.ai);
    }
}

TEST_F(SceneRaceContext, TheWeatherManagerComesFromTheRaceSetUpAndFollowsEachActiveFrame)
{
    struct Case
    {
        int weather;
        bool enabled;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}})
    {
        SCOPED_TRACE(c.weather);
        Scene& scene = Load(2, 2, {}, 0, c.weather);
        ASSERT_NE(scene.m_pWeather, nullptr);
        EXPECT_EQ(scene.m_pWeather->GetWeatherType(), c.weather);
        EXPECT_EQ(scene.m_pWeather->IsEnabled(), c.enabled);
        EXPECT_EQ(scene.m_pWeather->GetDropCount(), 500);
        EXPECT_EQ(scene.GetWeather(), c.weather) << "the cars step in the manager's weather";

        const int counter = scene.m_pWeather->m_nIntensityCounter;
        scene.Update(kDt, true);
        scene.Update(kDt, true);
        scene.Update(kDt, false);
        EXPECT_EQ(scene.m_pWeather->m_nIntensityCounter, counter + (c.enabled ? 2 : 0))
            << "updated on the active frames only";
    }
}

TEST_F(SceneRaceContext, ThePlayersAdvisedSpeedIsRacingLineZerosTargetSpeedWhereThePlayerIs)
{
    Scene& scene = Load(2);
    CCar& player = *scene.GetPlayerCar();
    scene.m_bIntroContinue = 1;
    scene.Update(kDt, true);
    EXPECT_EQ(player.m_advisedSpeed, -1.f) << "unknown before the start";

    ASSERT_LT(race->RunUntilState(Scene::kStateRacing, kDt, 2000), 2000);
    for (int f = 0; f < 200; ++f)
        scene.Update(kDt, true);
    ASSERT_EQ(scene.m_nRaceState, Scene::kStateRacing);

    // The line counts from the section line behind the car: section +
    // fraction - 1, wrapped.
    const NavLine& line = *scene.m_racingLines[0];
    const int sections = scene.m_pMap->m_road.m_nSections;
    float pos = static_cast<float>(player.m_nSection) + player.m_sectionFraction - 1.f;
    if (pos < 0.f)
        pos += static_cast<float>(sections);
    const int seg = line.GetSegmentForColmapPosition(pos, -1);
    ASSERT_GE(seg, 0);
    const gxBezierCurve3d& s = *line.GetSegment(seg);
    const float expected = s.m_sampleSpeeds[s.GetSampleForColmapPosition(pos)];
    EXPECT_GT(expected, 0.f);
    EXPECT_FLOAT_EQ(player.m_advisedSpeed, expected);
    EXPECT_EQ(scene.m_nIdealLineSegment, seg);
}

} // namespace

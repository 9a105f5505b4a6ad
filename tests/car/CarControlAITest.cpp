// The AI driver on the demo track (laps, a 12-car race, the rolling start,
// passing a slow car, the line choice and its blend), its skills from an AI
// profile, the back-out state, the prediction blend, and the guarded look-ups.
#include "AIRaceRig.h"

#include "AITablesWriter.h"
#include "DemoTrack.h"
#include "RacingLineWriter.h"
#include "app/AppLog.h"
#include "car/CarControlAI.h"
#include "car/RoadSection.h"
#include "game/MemoryFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using cartest::AIRaceRig;

constexpr float kMaxSteerStep = 0.043633234f; // rad per update

bool Finite(const Vector3d& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

struct LapRun
{
    std::vector<int> lapTimes;
    Vector3d pos;
    float speed = 0.f;
    int raceTime = 0;
    int lap = 0;
};

// One AI car driving `laps` laps of the demo track; every frame's state is
// checked on the way.
LapRun DriveLaps(int laps)
{
    AIRaceRig race;
    race.Place(1, laps);
    CCar& car = *race.cars[0];
    LapRun run;
    const float radius = 6000.f; // cm, the demo track's circle
    int lastLap = car.m_nLap;
    float lastSteer = car.m_steer;
    constexpr int kLimit = 3 * 40000; // ms: the car laps in well under 40 s
    for (int t = 0; t < kLimit && car.m_nLap <= laps; t += AIRaceRig::kDt)
    {
        race.Frame();
        EXPECT_TRUE(Finite(car.m_pos) && Finite(car.m_vel) && std::isfinite(car.m_speed) &&
                    std::isfinite(car.m_steer))
            << t;
        EXPECT_GE(car.m_throttle, 0.f);
        EXPECT_LE(car.m_throttle, 100.f);
        EXPECT_GE(car.m_brake, 0.f);
        EXPECT_LE(car.m_brake, 100.f);
        // The step leaves the steering angle in place: it moves 2.5 degrees at most.
        EXPECT_LE(std::fabs(car.m_steer - lastSteer), kMaxSteerStep + 1e-5f) << t;
        lastSteer = car.m_steer;
        // On the 8 m wide road around the circle.
        const float r = std::sqrt(car.m_pos.x * car.m_pos.x + car.m_pos.z * car.m_pos.z);
        EXPECT_NEAR(r, radius, 400.f) << t;
        if (car.m_nLap != lastLap)
        {
            EXPECT_EQ(car.m_nLap, lastLap + 1) << t;
            if (lastLap >= 1)
                run.lapTimes.push_back(car.m_nLastLapTime);
            lastLap = car.m_nLap;
        }
        if (testing::Test::HasFailure())
            break;
    }
    run.pos = car.m_pos;
    run.speed = car.m_speed;
    run.raceTime = car.m_nRaceTime;
    run.lap = car.m_nLap;
    EXPECT_EQ(car.m_nMaxLap, car.m_nLap);
    return run;
}

TEST(AIDriver, LapsTheDemoTrackTheSameWayEveryTime)
{
    constexpr int kLaps = 3;
    const LapRun a = DriveLaps(kLaps);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(a.lap, kLaps + 1); // lap 1 starts at the line
    ASSERT_EQ(a.lapTimes.size(), static_cast<size_t>(kLaps));
    for (int t : a.lapTimes)
    {
        EXPECT_GT(t, 10000); // 377 m
        EXPECT_LT(t, 40000);
    }
    const LapRun b = DriveLaps(kLaps);
    EXPECT_EQ(a.lapTimes, b.lapTimes);
    EXPECT_EQ(a.raceTime, b.raceTime);
    EXPECT_TRUE(SameBits(a.pos.x, b.pos.x) && SameBits(a.pos.z, b.pos.z) && SameBits(a.speed, b.speed));
}

TEST(AIDriver, TwelveCarsFinishThreeLaps)
{
    AIRaceRig race;
    race.Place(12, 3);
    const int took = race.RunRace(180000);
    for (size_t i = 0; i < race.cars.size(); ++i)
    {
        const CCar& car = *race.cars[i];
        EXPECT_GT(car.m_nLap, 3) << "car " << i;
        EXPECT_EQ(car.m_nMaxLap, car.m_nLap) << "car " << i;
        EXPECT_TRUE(Finite(car.m_pos)) << "car " << i;
    }
    EXPECT_LT(took, 180000);
}

TEST(AIDriver, RollingStartLaunchesAt80AndEndsWithTheRace)
{
    AIRaceRig race;
    race.rig.context.rolling = true;
    race.raceState = 7;
    race.Place(2, 3);
    CCar& car = *race.cars[0];
    CarControlAI& ai = *race.AI(0);
    EXPECT_EQ(ai.m_bRollingStart, 1);
    EXPECT_FLOAT_EQ(car.m_speed, 80.f);
    EXPECT_NEAR((car.m_vel - car.m_dir * 2222.2224f).Length(), 0.f, 1e-2f);
    EXPECT_FLOAT_EQ(car.m_bodyVel.z, 22.222223f);
    EXPECT_EQ(ai.m_nCurrentLine, 0); // the car's racing line
    EXPECT_EQ(race.AI(1)->m_nCurrentLine, 1);
    // Turned onto the line: the aim from the new heading is small.
    EXPECT_LT(std::fabs(ai.ComputeAimAngle(0, car.m_pos, nullptr)), 0.1f);

    for (int f = 0; f < 30; ++f)
        race.Frame();
    EXPECT_FLOAT_EQ(ai.m_targetSpeed, 80.f);
    EXPECT_GT(car.m_speed, 60.f);
    race.raceState = 8;
    race.Frame();
    EXPECT_EQ(ai.m_bRollingStart, 0);
}

TEST(AIDriver, PassesASlowCarAheadToTheSide)
{
    AIRaceRig race;
    race.Place(3, 3);
    CCar& fast = *race.cars[0];
    CCar& slow = *race.cars[1];
    CCar& far = *race.cars[2];
    // The slow car 5 m ahead on the same line, crawling; the third car on the
    // far side of the track, behind in the distance order.
    slow.m_pos = fast.m_pos + fast.m_dir * 500.f;
    far.m_pos = fast.m_pos * -1.f;
    slow.m_speed = 10.f;
    fast.m_speed = 60.f;
    race.rig.context.distanceOrder = {1, 0, 2};
    slow.m_nDistanceOrder = 0;
    fast.m_nDistanceOrder = 1;
    far.m_nDistanceOrder = 2;
    CarControlAI& ai = *race.AI(0);
    ai.m_nCurrentLine = ai.m_nSkillLine;
    ai.m_nPreviousLine = -1;
    ai.m_targetSpeed = 100.f;
    ai.UpdateNavLine(16);
    EXPECT_EQ(ai.m_obstacles[0].m_bValid, 0); // the car behind is far away
    const CarControlAI::Obstacle& ahead = ai.m_obstacles[1];
    ASSERT_EQ(ahead.m_bValid, 1);
    EXPECT_NEAR(ahead.m_angle, 0.f, 0.05f);
    EXPECT_GT(ahead.m_halfWidth, 0.5f);
    // Every line is blocked (the demo track's four lines coincide): the aim
    // swerves past the car and the target follows it with the margin.
    EXPECT_GT(std::fabs(ai.m_aim), ahead.m_halfWidth);
    EXPECT_FLOAT_EQ(ai.m_targetSpeed, std::max(0.f, 10.f - ai.m_followMargin));

    // On the same spot the other car has no direction: straight ahead, widest.
    slow.m_pos = fast.m_pos;
    ai.UpdateNavLine(16);
    EXPECT_EQ(ai.m_obstacles[1].m_bValid, 1);
    EXPECT_FLOAT_EQ(ai.m_obstacles[1].m_angle, 0.f);
    EXPECT_FLOAT_EQ(ai.m_obstacles[1].m_halfWidth, 1.9198622f);
    EXPECT_TRUE(std::isfinite(ai.m_aim));
}

// The line choice flips from a blocked preferred line to a free one and holds
// it; aim and target speed blend from the old line's to the new one's over a
// timer of 80000 that grows by dt x 3 below 30 km/h, x 1 above 200 km/h and
// linearly between.
TEST(AIDriver, TheChoiceFlipsToAFreeLineHoldsItAndBlendsIntoIt)
{
    AIRaceRig race;
    // Four lines 1.5 m and 0.5 m inside and outside the road's middle.
    const float offsets[4] = {-150.f, -50.f, 50.f, 150.f};
    for (int k = 0; k < 4; ++k)
    {
        MemoryFile file(tools::WriteRacingLine(tools::CircleRacingLine(
            0.f, 0.f, tools::kDemoTrackRadius + offsets[k], 0.f, tools::kDemoTrackLineSegments)));
        ASSERT_EQ(race.lines[k].Load(&file, &race.map), 0);
    }
    race.Place(2, 3);
    CCar& car = *race.cars[0];
    CCar& other = *race.cars[1];
    CarControlAI& ai = *race.AI(0);
    // The car on line 1, along the road.
    const float r = std::sqrt(car.m_pos.x * car.m_pos.x + car.m_pos.z * car.m_pos.z);
    const float onLine = (tools::kDemoTrackRadius + offsets[1]) / r;
    car.m_pos.x *= onLine;
    car.m_pos.z *= onLine;
    race.rig.context.distanceOrder = {0, 1};
    car.m_nDistanceOrder = 0;
    other.m_nDistanceOrder = 1;
    car.m_nFlags &= ~0xFu; // no status bit: no snap back
    car.m_speed = 60.f;
    ai.m_nSkillLine = 0;
    ai.m_nCurrentLine = 0;
    ai.m_nPreviousLine = -1;
    ai.m_nLineBlendTimer = 0;
    ai.m_dangerFactor = 1.f;
    ai.m_packRadiusSq = 0.f;
    ai.m_targetSpeed = 60.f;
    // Aim and target speed of each line from where the car is, as the next
    // update computes them.
    float aim[4], speed[4];
    auto lines = [&]
    {
        for (int k = 0; k < 4; ++k)
            aim[k] = ai.ComputeAimAngle(k, car.m_pos, &speed[k]);
    };
    // The other car head-on in line 0's direction at the edge of the danger
    // zone (closing at 100 km/h and more: radius 10 m), as wide as half the
    // way to line 1's aim: it blocks line 0 and leaves line 1 free.
    other.m_dir = car.m_dir * -1.f;
    other.m_speed = 100.f;
    auto blockLineZero = [&]
    {
        lines();
        ASSERT_GT(std::fabs(aim[1] - aim[0]), 0.04f) << "the lines must part to be told apart";
        const float c = std::cos(aim[0]), s = std::sin(aim[0]);
        const Vector3d& h = car.m_dir;
        const Vector3d toward(h.x * c - h.z * s, h.y, h.z * c + h.x * s);
        const float halfWidth = std::fabs(aim[1] - aim[0]) / 2.f;
        const float g = 1000000.f;
        const float m = g - (halfWidth - 0.017453292f) / 1.9024088f * (g - 100.f);
        other.m_pos = car.m_pos + toward * std::sqrt(m);
    };

    // The other car far away: line 0 is taken freely and the timer only
    // grows, by dt x 3 below 30 km/h down to dt x 1 above 200 km/h.
    other.m_pos = car.m_pos * -1.f;
    struct Step
    {
        float kmh;
        int growth;
    };
    const Step steps[] = {{60.f, 42}, {20.f, 48}, {115.f, 32}, {250.f, 16}, {-250.f, 48}};
    int timer = 0;
    for (const Step& st : steps)
    {
        SCOPED_TRACE(st.kmh);
        car.m_speed = st.kmh;
        ai.UpdateNavLine(16);
        timer += st.growth;
        EXPECT_EQ(ai.m_nCurrentLine, 0);
        EXPECT_EQ(ai.m_nPreviousLine, -1);
        EXPECT_EQ(ai.m_nLineBlendTimer, timer);
    }

    // Blocked, line 0 becomes the line blended away from; its aim is its
    // bypass past the car, its speed the follow speed (no car ahead counts).
    car.m_speed = 60.f;
    blockLineZero();
    ai.UpdateNavLine(16);
    const CarControlAI::Obstacle& o = ai.m_obstacles[0];
    ASSERT_EQ(o.m_bValid, 1);
    EXPECT_NEAR(o.m_halfWidth, std::fabs(aim[1] - aim[0]) / 2.f, 1e-3f);
    EXPECT_EQ(ai.m_nCurrentLine, 1);
    EXPECT_EQ(ai.m_nPreviousLine, 0);
    EXPECT_EQ(ai.m_nLineBlendTimer, 0);
    const float bypass = aim[0] < 0.f ? o.m_angle - o.m_halfWidth * ai.m_bypassWidening
                                      : o.m_angle + o.m_halfWidth * ai.m_bypassWidening;
    EXPECT_FLOAT_EQ(ai.m_aim, bypass);
    EXPECT_FLOAT_EQ(ai.m_targetSpeed, 1000.f - ai.m_followMargin);

    // The choice holds (line 1 comes first now); aim and speed move from
    // line 0's to line 1's with the timer.
    timer = 0;
    for (int update = 0; update < 3; ++update)
    {
        SCOPED_TRACE(update);
        blockLineZero();
        ai.UpdateNavLine(16);
        timer += 42;
        EXPECT_EQ(ai.m_nCurrentLine, 1);
        EXPECT_EQ(ai.m_nPreviousLine, 0);
        ASSERT_EQ(ai.m_nLineBlendTimer, timer);
        const float k = static_cast<float>(timer) / 80000.f;
        EXPECT_FLOAT_EQ(ai.m_aim, aim[0] + (aim[1] - aim[0]) * k);
        EXPECT_FLOAT_EQ(ai.m_targetSpeed, speed[0] + (speed[1] - speed[0]) * k);
    }

    // At 80000 the old line is dropped: line 1 alone, and still held while
    // line 0 stays blocked.
    ai.m_nLineBlendTimer = 80000 - 42;
    blockLineZero();
    ai.UpdateNavLine(16);
    EXPECT_EQ(ai.m_nPreviousLine, -1);
    EXPECT_EQ(ai.m_nCurrentLine, 1);
    EXPECT_FLOAT_EQ(ai.m_aim, aim[1]);
    EXPECT_FLOAT_EQ(ai.m_targetSpeed, speed[1]);
    blockLineZero();
    ai.UpdateNavLine(16);
    EXPECT_EQ(ai.m_nCurrentLine, 1);
    EXPECT_EQ(ai.m_nPreviousLine, -1);
}

TEST(AIDriver, BacksOutAfter25UpdatesAgainstAWall)
{
    AIRaceRig race;
    race.Place(1, 3);
    CCar& car = *race.cars[0];
    CarControlAI& ai = *race.AI(0);
    car.m_nPrevContact = 0x1000;
    car.m_wallAngle[0] = 0.3f; // nearly head-on
    for (int i = 0; i < 24; ++i)
        ai.UpdateState();
    EXPECT_EQ(ai.m_nState, CarControlAI::kStateNormal);
    ai.UpdateState();
    EXPECT_EQ(ai.m_nState, CarControlAI::kStateBackOut);
    car.m_nPrevContact = 0;
    for (int i = 0; i < 40; ++i)
        ai.UpdateState();
    EXPECT_EQ(ai.m_nState, CarControlAI::kStateBackOut);
    ai.UpdateState();
    EXPECT_EQ(ai.m_nState, CarControlAI::kStateNormal);

    // A glancing contact (wall normal 60 degrees off the heading) never counts.
    car.m_nPrevContact = 0x1000;
    car.m_wallAngle[0] = 1.05f;
    for (int i = 0; i < 30; ++i)
        ai.UpdateState();
    EXPECT_EQ(ai.m_nState, CarControlAI::kStateNormal);
}

TEST(AIDriver, BackingOutReversesTheGearAndTheAim)
{
    AIRaceRig race;
    race.Place(1, 3);
    for (int f = 0; f < 120; ++f)
        race.Frame();
    CCar& car = *race.cars[0];
    CarControlAI& ai = *race.AI(0);
    ai.m_nState = CarControlAI::kStateBackOut;
    ai.m_nBackOutTimer = 40;
    car.m_nShiftTimer = 0;
    car.m_nPrevGear = car.m_nGear;
    car.m_steer = 0.f;
    ai.UpdateCarControl(16);
    EXPECT_EQ(car.m_nGear, CCar::kGearReverse);
    EXPECT_EQ(car.m_nControl, CCarBase::kControlAccelerate | CCarBase::kControlReverse);
    // The wanted angle is -(-aim): the steering moves with the aim's sign.
    const float lock = car.m_attrib[CCarBase::kAttrMaxSteer];
    EXPECT_EQ(car.m_steer * lock > 0.f, ai.m_aim > 0.f);
}

TEST(AIDriver, PredictionWeighsInWithLongFrames)
{
    struct Case
    {
        int dt;
        float expected;
    };
    const Case cases[] = {
        {16, 1.f}, {33, 1.f}, {1000, 3.f}, {500, 1.f + 2.f * (500.f - 33.333332f) / 966.6667f}};
    for (const Case& c : cases)
        EXPECT_NEAR(CarControlAI::InterpolatePredictionParam(1.f, 3.f, c.dt), c.expected, 1e-5f) << c.dt;
}

TEST(AIDriver, LookUpsThatFindNothingKeepTheirLastAnswer)
{
    testsupport::LogCapture log;
    AIRaceRig race;
    race.Place(1, 3);
    CarControlAI& ai = *race.AI(0);
    ai.ComputeSegment(0, 5.5f);
    const int seg = ai.m_segmentHint[0];
    const int sample = ai.m_sample[0];
    ai.ComputeSegment(0, std::nanf("")); // on no segment
    EXPECT_EQ(ai.m_segmentHint[0], seg);
    EXPECT_EQ(ai.m_sample[0], sample);

    // More than a lap ahead stops after one lap, and a line of zero lengths
    // does not divide by them.
    const NavLine& line = ai.GetLine(0);
    int outSeg = -1, outSample = -1;
    ai.GetSampleAtDistance(0, 2, 5, 3.f * line.GetTotalLength(), outSeg, outSample);
    EXPECT_GE(outSeg, 0);
    EXPECT_LT(outSeg, line.GetSegmentCount());
    EXPECT_GE(outSample, 0);
    EXPECT_LT(outSample, NavLine::kSamples);
    for (int k = 0; k < ai.m_lines[1].GetSegmentCount(); ++k)
        ai.m_lines[1].GetSegment(k)->m_fLength = 0.f;
    ai.GetSampleAtDistance(1, 2, 5, 40.f, outSeg, outSample);
    EXPECT_GE(outSample, 0);
    EXPECT_LT(outSample, NavLine::kSamples);

    // A car standing on its aim point keeps the previous aim: with the car at
    // rest the look-ahead of a line it does not follow is 10 m x 1.75.
    ai.m_aim = 0.25f;
    ai.ComputeSegment(2, 5.5f);
    int aheadSeg = 0, aheadSample = 0;
    ai.GetSampleAtDistance(2, ai.m_segmentHint[2], ai.m_sample[2], 17.5f, aheadSeg, aheadSample);
    const Vector3d p = ai.m_lines[2].GetSegment(aheadSeg)->m_samples[aheadSample];
    EXPECT_FLOAT_EQ(ai.ComputeAimAngle(2, Vector3d(-p.x, p.z, p.y), nullptr), 0.25f);
}

TEST(AIDriver, GearsShiftAtTheSetUpSpeeds)
{
    AIRaceRig race;
    race.Place(1, 3);
    CCar& car = *race.cars[0];
    CarControlAI& ai = *race.AI(0);
    EXPECT_EQ(ai.m_nShiftUpRpm, (6500 + 7000) / 2);
    // Gear 2 from gear 1: 6750 x 2.25 / 3.5 - 800.
    EXPECT_EQ(ai.m_shiftDownRpm[0], static_cast<int>(6750.f * 2.25f / 3.5f - 800.f));
    struct Case
    {
        int gear, rpm;
        float throttle;
        int timer; // the shift order
    };
    const Case cases[] = {
        {1, 6750, 50.f, 300}, {1, 6749, 50.f, 0},   {1, 6800, 0.f, 0},
        {5, 7000, 50.f, 0},   {2, 3538, 0.f, -300}, {2, 3600, 0.f, 0},
    };
    for (const Case& c : cases)
    {
        car.m_nGear = car.m_nPrevGear = c.gear;
        car.m_nShiftTimer = 0;
        car.m_nRPM = c.rpm;
        car.m_throttle = c.throttle;
        ai.m_nState = CarControlAI::kStateNormal;
        ai.UpdateGearChange();
        EXPECT_EQ(car.m_nShiftTimer, c.timer) << c.gear << " " << c.rpm;
    }
    // Nothing while a shift runs or the step has not taken the gear yet.
    car.m_nGear = 1;
    car.m_nPrevGear = 2;
    car.m_nRPM = 7000;
    car.m_throttle = 50.f;
    car.m_nShiftTimer = 0;
    ai.UpdateGearChange();
    EXPECT_EQ(car.m_nShiftTimer, 0);
}

// --- skills ---

class AISkillsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tools::AIFileSpec ai;
        ai.strategies[1] = {0, 0, 0}; // the spread of profile 1: 0
        ai.strategies[3] = {2, 6, 4}; // the spread of profile 3: 4
        ai.strategies[5] = {2, 6, 0}; // the row of both profiles
        for (int p : {1, 3})
        {
            ai.profiles[p].keys = {5};
            for (int k = 0; k < CarControlAI::kSkills; ++k)
            {
                ai.profiles[p].first[k] = 8;  // base
                ai.profiles[p].second[k] = 3; // range
            }
        }
        ai.profiles[1].first[9] = 9; // skill line 0 at spread 0: 9 - 3 = 6 -> line 1
        race.rig.folders.WriteAsset("AI.bin", tools::WriteAIFile(ai));
        race.rig.cars.InitAI();
        race.rig.setup.m_nAIProfile = 1;
    }

    AIRaceRig race;
};

TEST_F(AISkillsTest, BattleBonusPeaksLevelWithThePlayer)
{
    struct Case
    {
        float gap, bonus;
    };
    const Case cases[] = {
        {0.f, 2.f}, {10.f, 2.f * 20.f / 30.f}, {30.f, 0.f}, {40.f, 0.f}, {-2.5f, 1.f}, {-5.f, 0.f},
        {-6.f, 0.f}};
    for (const Case& c : cases)
        EXPECT_NEAR(CarControlAI::BattleBonus(c.gap), c.bonus, 1e-5f) << c.gap;
}

TEST_F(AISkillsTest, SpreadZeroGivesBaseMinusRangeAndTheFactorsFollow)
{
    race.Place(2, 3);
    CarControlAI& ai = *race.AI(0);
    EXPECT_EQ(ai.m_nProfile, 1);
    EXPECT_EQ(ai.m_nStrategyRow, 5);
    EXPECT_FLOAT_EQ(ai.m_strategySpread, 0.f);
    // No player car: no battle bonus.
    for (int k = 0; k < CarControlAI::kSkills; ++k)
        EXPECT_FLOAT_EQ(ai.m_skill[k], (k == 9 ? 9.f : 8.f) - 3.f) << k;
    EXPECT_FLOAT_EQ(ai.m_speedFactor, 0.7f + 0.3f * 0.5f);
    EXPECT_FLOAT_EQ(ai.m_throttleFactor, 0.5f + 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(ai.m_offRoadSpeedCap, 75.f - 45.f * 0.5f);
    EXPECT_FLOAT_EQ(ai.m_reverseThrottle, 35.f);
    EXPECT_FLOAT_EQ(ai.m_speedCap, (0.7f + 0.3f * 0.5f) * static_cast<float>(race.rig.setup.m_nTopSpeed));
    // Behind the line (lap 0 of highest lap 1) the car keeps its grid line;
    // past it skill 9 of 6 takes line 1.
    EXPECT_EQ(ai.m_nSkillLine, 0);
    race.cars[0]->m_nLap = 1;
    ai.UpdateAISkills();
    EXPECT_EQ(ai.m_nSkillLine, 1);
    // Skill 9 of 2: line 2 for an even grid line, 3 for an odd or none.
    ai.m_skillBase[9] = 5.f;
    for (int preferred : {0, 1, 2, -1})
    {
        ai.SetInitialRacingLine(preferred);
        ai.UpdateAISkills();
        EXPECT_EQ(ai.m_nSkillLine, preferred >= 0 && preferred % 2 == 0 ? 2 : 3) << preferred;
    }

    // The player 10 m behind: a bonus of 1.33 on every skill, and the gap
    // itself pushes the strategy level.
    race.rig.context.playerCar = race.cars[1].get();
    race.rig.context.toLeader = {0.f, 10.f};
    ai.UpdateAISkills();
    EXPECT_NEAR(ai.m_skill[0], 5.f + 2.f * 20.f / 30.f, 1e-5f);
}

TEST_F(AISkillsTest, SpreadScalesTheRangeByTheStrategyLevel)
{
    race.rig.setup.m_nAIProfile = 3;
    race.Place(2, 3);
    CarControlAI& ai = *race.AI(0);
    // Race fraction 0: level = start level 2; x / spread = 0.5.
    EXPECT_FLOAT_EQ(ai.m_strategyLevel, 2.f);
    EXPECT_FLOAT_EQ(ai.m_skill[0], 8.f + 3.f * 0.5f);
    // Past the race's end the end level holds: x / spread clamps at 1.
    race.cars[0]->m_progress = 4.f * static_cast<float>(race.map.m_road.m_nMainSections);
    ai.UpdateAISkills();
    EXPECT_FLOAT_EQ(ai.m_strategyLevel, 6.f);
    EXPECT_FLOAT_EQ(ai.m_skill[0], 11.f);
    EXPECT_FLOAT_EQ(ai.m_speedFactor, 1.f); // clamped at skill 10
    // A race of 0 laps has no fraction: the start level.
    race.rig.context.laps = 0;
    ai.UpdateAISkills();
    EXPECT_FLOAT_EQ(ai.m_strategyLevel, 2.f);
}

TEST_F(AISkillsTest, BadIndicesFallBackToTheFirstEntries)
{
    struct Case
    {
        int rank, cars, step;
    };
    const Case cases[] = {{1, 6, 0}, {6, 6, 10}, {0, 6, 0}, {13, 6, 11}, {3, 0, 0}, {12, 12, 11}};
    for (const Case& c : cases)
        EXPECT_EQ(CarControlAI::RankStep(c.rank, c.cars), c.step) << c.rank << " of " << c.cars;

    race.rig.setup.m_nAIProfile = 42;
    race.Place(1, 3);
    EXPECT_EQ(race.AI(0)->m_nProfile, 0);
    EXPECT_TRUE(race.rig.log.Contains(nullptr, "AI profile 42"));
}

TEST_F(AISkillsTest, MoraleFollowsTheRank)
{
    race.Place(6, 3);
    CarControlAI& first = *race.AI(0);
    CarControlAI& last = *race.AI(5);
    race.Rank();
    race.cars[0]->m_nRank = 1;
    race.cars[5]->m_nRank = 6;
    first.m_morale = last.m_morale = 0.f;
    first.UpdateCarControl(100);
    last.UpdateCarControl(100);
    EXPECT_NEAR(first.m_morale, 100.f * 5e-6f, 1e-9f);
    EXPECT_NEAR(last.m_morale, 100.f * -2e-6f, 1e-9f);
}

} // namespace

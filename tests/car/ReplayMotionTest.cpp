// The replay step between two recorder samples, the network correction towards
// a received state and its refusal of bad states, and the display angles.
#include "CarTestRig.h"

#include "car/CMap.h"
#include "game/MemoryFile.h"
#include "tools/CollisionMapWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

using cartest::CarRig;

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.f * kPi;
// 5 degrees in radians (5 × pi / 180). The tilt tests write their expected roll and pitch as
// fractions of it.
constexpr float kFiveDegrees = 0.08726647f;

// Smallest unsigned angle between two headings, whatever number of turns each carries. fmod leaves
// a difference within one turn either way, and one correction folds it into -pi to pi. For 6.2 and
// 0.1 the difference 6.1 exceeds pi, becomes -0.183 and comes back as 0.183. A NaN heading stays
// NaN, so the EXPECT_LT checks on the result fail.
float AngleGap(float a, float b)
{
    float d = std::fmod(a - b, kTwoPi);
    if (d > kPi)
        d -= kTwoPi;
    else if (d < -kPi)
        d += kTwoPi;
    return std::fabs(d);
}

// Gives each test a fresh network car on the centre line of section 0 of a small circular map. The
// tests write the car's replay or network fields directly, call one update method and read the
// result back from the car's public members.
class ReplayMotionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A flat circle of radius 60 m in 64 sections.
        tools::CollisionMapDesc desc;
        desc.width = 1200.f;
        desc.lanes.surface.fill(0);
        desc.mainCentres = tools::CircleCentres(0.f, 0.f, 6000.f, 0.f, 64);
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(tools::WriteCollisionMap(desc, bytes, &error)) << error;
        MemoryFile file(bytes);
        ASSERT_EQ(CMap::kLoadOk, m_map.Init(7, &file, nullptr, 0, nullptr));
        // The context points at the road inside m_map rather than at a copy, so the map has to
        // stay loaded for as long as the rig's cars are used.
        rig.context.road = &m_map.m_road;
        const RoadSection& s = m_map.m_road.GetSectionRef(0);
        rig.start = s.Centre();
        rig.angles = Vector3d(0.f, s.m_yaw, 0.f);
        car = rig.MakeCar(CCarBase::kFlagNetwork, 0);
    }

    // Members are destroyed in reverse order: the car goes first, while the map and the rig it was
    // built from still exist. Keep car declared last.
    CarRig rig;
    CMap m_map;
    std::unique_ptr<CCar> car;
};

TEST_F(ReplayMotionTest, TheReplayPlacesTheCarBetweenItsSamplesTheShortWayRound)
{
    const Vector3d from = rig.start;
    // With 100 units to the metre the samples lie 4 m apart along z only, so x must stay constant
    // while z moves.
    const Vector3d to = rig.start + Vector3d(0.f, 0.f, 400.f);
    struct Case
    {
        int phase; // ms into the 250 ms interval
        float fromYaw;
        float toYaw;
        float yaw;
    };
    // The short way in numbers, for phase 125 from 6.2 to 0.1: 6.2 is the same heading as -0.083,
    // and half-way from there to 0.1 is 0.008, just past zero. Averaging the raw values would give
    // 3.15, almost the opposite direction.
    const Case cases[] = {
        {0, 6.2f, 0.1f, 6.2f},                                    // exactly the older sample
        {125, 6.2f, 0.1f, (6.2f - kTwoPi + 0.1f) / 2.f + kTwoPi}, // through 2 pi, not back through pi
        {200, 0.1f, 6.2f, 0.1f + 0.8f * (6.2f - kTwoPi - 0.1f)},  // and the other way
        {250, 6.2f, 0.1f, 0.1f},
        {125, 1.f, 2.f, 1.5f},
        {125, 1.f + 4.f * kTwoPi, 2.f - 6.f * kTwoPi, 1.5f}, // samples many turns out
        {125, 3e9f, -3e9f, -1.f},                            // far out: any heading, finite
    };
    for (const Case& c : cases)
    {
        // One car serves all the cases, so both samples are written again before each update and
        // nothing depends on where the previous case left it.
        rig.context.replayPhase = c.phase;
        car->m_fromPos = from;
        car->m_targetPos = to;
        car->m_fromAngles.y = c.fromYaw;
        car->m_targetAngles.y = c.toYaw;
        car->m_replaySpeed[0] = 100.f;
        car->m_replaySpeed[1] = 140.f;
        car->m_nReplayThrottle[0] = 0;
        car->m_nReplayThrottle[1] = 100;
        car->UpdateReplayPhysics(16, 0);
        const std::string label = "phase " + std::to_string(c.phase) + " yaw " + std::to_string(c.fromYaw);
        // The fraction of the interval already passed. Phase 200 gives 0.8, hence 320 units along
        // z, a speed of 132 and a throttle of 80.
        const float t = static_cast<float>(c.phase) / 250.f;
        EXPECT_NEAR(car->m_pos.x, from.x + t * (to.x - from.x), 1e-3f) << label;
        EXPECT_NEAR(car->m_pos.z, from.z + t * (to.z - from.z), 1e-3f) << label;
        // The height is compared with the ground height the car found for itself, not with a blend
        // of the two sample heights.
        EXPECT_EQ(car->m_pos.y, static_cast<float>(car->m_nGroundY)) << label;
        EXPECT_NEAR(car->m_speed, 100.f + 40.f * t, 1e-3f) << label;
        EXPECT_NEAR(car->m_throttle, 100.f * t, 1e-3f) << label;
        // AngleGap ignores whole turns, so the range from 0 up to but not including 2 pi needs its
        // own check.
        EXPECT_GE(car->m_angles.y, 0.f) << label;
        EXPECT_LT(car->m_angles.y, kTwoPi) << label;
        if (c.yaw >= 0.f)
        {
            EXPECT_LT(AngleGap(car->m_angles.y, c.yaw), 2e-4f) << label;
        }
    }
}

TEST_F(ReplayMotionTest, ARecordedGearChangeShowsAsAShiftOfOneStep)
{
    // Each row holds the gear of the older and of the newer sample. The rows run in order on one
    // car: the first {2, 3} starts a shift with timer 1, and the repeated {2, 3} must bring the
    // timer back to 0, because the car already shows gear 3. Reordering rows changes the expected
    // timers.
    const int samples[][2] = {{2, 2}, {2, 3}, {2, 3}, {3, 3}, {3, 2}};
    const int timers[] = {0, 1, 0, 0, 1};
    for (size_t i = 0; i < std::size(samples); ++i)
    {
        car->m_nReplayGear[0] = samples[i][0];
        car->m_nReplayGear[1] = samples[i][1];
        car->UpdateReplayPhysics(16, 0);
        EXPECT_EQ(car->m_nShiftTimer, timers[i]) << "step " << i;
        EXPECT_EQ(car->m_nGear, samples[i][1]) << "step " << i;
    }
}

TEST_F(ReplayMotionTest, TheNetworkCorrectionLandsOnTheReceivedStateWithin500Ms)
{
    struct Case
    {
        int dt;
        float yawChange; // rad from the car's heading to the received one
    };
    const Case cases[] = {{16, 0.4f}, {20, -0.4f}, {33, 0.4f}, {100, 2.5f}, {250, -2.5f}, {500, 0.4f}};
    for (const Case& c : cases)
    {
        // A new car for each case, so that no timer or correction is left over from the previous
        // step length.
        car = rig.MakeCar(CCarBase::kFlagNetwork, 0);
        const std::string label = "dt " + std::to_string(c.dt);
        const Vector3d received = car->m_pos + Vector3d(300.f, 0.f, -200.f);
        const float yaw = car->m_angles.y + c.yawChange;
        ASSERT_TRUE(car->ReceiveNetworkState(received, Vector3d(), yaw, 0.f)) << label;
        EXPECT_EQ(car->m_nNetTimer, 500) << label;
        int elapsed = 0;
        // Stops one step short of 500 ms. With dt 16 it makes 31 steps to 496 ms, and the update
        // after the loop crosses the limit at 512. With dt 500 it makes none, which is why the
        // check for an early arrival depends on elapsed.
        while (elapsed + c.dt < 500)
        {
            car->UpdateNetworkPhysics(c.dt, 0);
            elapsed += c.dt;
        }
        if (elapsed > 0)
        {
            EXPECT_GT((car->m_targetPos - car->m_pos).Length(), 1.f) << label << ": not there before 500 ms";
        }
        car->UpdateNetworkPhysics(c.dt, 0);
        // The state travels with the car's own motion: the gap is what closes.
        EXPECT_LT((car->m_targetPos - car->m_pos).Length(), 0.05f) << label;
        EXPECT_LT(AngleGap(car->m_angles.y, car->m_targetAngles.y), 1e-4f) << label;
        // Further steps after the timer has run out show that the correction ends there instead of
        // carrying the car past the target.
        for (int i = 0; i < 5; ++i)
            car->UpdateNetworkPhysics(c.dt, 0);
        EXPECT_LT((car->m_targetPos - car->m_pos).Length(), 0.05f) << label << ": and stays";
    }
}

TEST_F(ReplayMotionTest, BadNetworkStatesAreRefusedBeforeTheyReachThePhysics)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Vector3d on = car->m_pos + Vector3d(100.f, 0.f, 0.f);
    struct Case
    {
        const char* name;
        Vector3d pos;
        Vector3d vel;
        float yaw;
        float yawRate;
    };
    // The last row lies just outside the accepted area: 6000 to the road centre, 600 for half the
    // road width and 5100 beyond that, 1 m more than the 50 m margin. The accepted state after the
    // loop uses 4900, 1 m inside it.
    const Case cases[] = {
        {"NaN position", Vector3d(nan, 0.f, 0.f), Vector3d(), 0.f, 0.f},
        {"infinite height", Vector3d(on.x, inf, on.z), Vector3d(), 0.f, 0.f},
        {"infinite velocity", on, Vector3d(0.f, 0.f, -inf), 0.f, 0.f},
        {"NaN yaw", on, Vector3d(), nan, 0.f},
        {"infinite yaw rate", on, Vector3d(), 0.f, inf},
        {"far off the map", Vector3d(1e7f, 0.f, 0.f), Vector3d(), 0.f, 0.f},
        {"beyond the margin", Vector3d(6000.f + 600.f + 5100.f, 0.f, 0.f), Vector3d(), 0.f, 0.f},
    };
    // Copied before the loop, so every refused state is compared with the untouched values. A
    // refusal must leave target, velocity and timer alone, not merely return false.
    const Vector3d target = car->m_targetPos;
    const Vector3d bodyVel = car->m_bodyVel;
    for (const Case& c : cases)
    {
        EXPECT_FALSE(car->ReceiveNetworkState(c.pos, c.vel, c.yaw, c.yawRate)) << c.name;
        EXPECT_EQ(car->m_targetPos, target) << c.name;
        EXPECT_EQ(car->m_bodyVel, bodyVel) << c.name;
        EXPECT_EQ(car->m_nNetTimer, 0) << c.name;
    }
    // Within 50 m of the map's extent a state is taken; on the car's own
    // position it gives no correction.
    EXPECT_TRUE(car->ReceiveNetworkState(Vector3d(6000.f + 600.f + 4900.f, 0.f, 0.f), Vector3d(), 0.f, 0.f));
    // Position and heading match the car's own, so there is no gap to close and both correction
    // rates must be zero, replacing those of the distant state accepted just before. The received
    // velocity and yaw rate are still taken over as they are.
    EXPECT_TRUE(car->ReceiveNetworkState(car->m_pos, Vector3d(1.f, 0.f, 2.f), car->m_angles.y, 0.5f));
    EXPECT_EQ(car->m_netVel, Vector3d());
    EXPECT_EQ(car->m_netYawRate, 0.f);
    EXPECT_EQ(car->m_bodyVel, Vector3d(1.f, 0.f, 2.f));
    EXPECT_EQ(car->m_yawRate, 0.5f);
}

TEST_F(ReplayMotionTest, TheSurfaceModifierTiltsTowardsTheWheelsOnARoughSurface)
{
    struct Case
    {
        uint32_t flags;
        int wheels[4];
        float roll;
        float pitch;
    };
    // Wheels 0 and 2 form the minus side, 0 and 1 the front axle. A whole side on the rough
    // surface gives 5 degrees of roll. An axle gives half of that as pitch when alone, but a
    // quarter together with a side: {3, 3, 3, 0} fills the minus side and the front, hence 5
    // degrees of roll and -1.25 of pitch.
    const Case cases[] = {
        {CCarBase::kFlagSurface2, {2, 0, 2, 0}, kFiveDegrees, 0.f},                   // minus side
        {CCarBase::kFlagSurface2, {0, 2, 0, 2}, -kFiveDegrees, 0.f},                  // plus side
        {CCarBase::kFlagSurface3, {0, 0, 3, 3}, 0.f, kFiveDegrees * 0.5f},            // rear axle alone
        {CCarBase::kFlagSurface3, {3, 3, 3, 0}, kFiveDegrees, -kFiveDegrees * 0.25f}, // side and front
        {CCarBase::kFlagSurface3 | CCarBase::kFlagSurface2, {2, 2, 2, 0}, 0.f, 0.f},  // 3 comes first
        {CCarBase::kFlagSurface2, {2, 2, 2, 2}, 0.f, 0.f},                            // all four: level
        {0, {2, 0, 2, 0}, 0.f, 0.f},                                                  // no rough flag
    };
    for (const Case& c : cases)
    {
        car->m_nFlags = c.flags;
        for (int w = 0; w < 4; ++w)
            car->m_wheelSurface[w] = c.wheels[w];
        float roll = 0.f;
        float pitch = 0.f;
        car->ComputeDisplaySurfaceModifierCarAngle(roll, pitch);
        EXPECT_FLOAT_EQ(roll, c.roll)
            << c.flags << " " << c.wheels[0] << c.wheels[1] << c.wheels[2] << c.wheels[3];
        EXPECT_FLOAT_EQ(pitch, c.pitch)
            << c.flags << " " << c.wheels[0] << c.wheels[1] << c.wheels[2] << c.wheels[3];
    }
}

TEST_F(ReplayMotionTest, DisplayAnglesSettleOnTheSurfaceTiltAndCarryTheJumpHeight)
{
    // A stopped car with its minus side on surface 2: no random shake, but the
    // modifier's 5 degrees of roll, damped by attribute 32.
    car->m_attrib[CCarBase::kAttrRollDamping] = 0.25f;
    car->m_attrib[CCarBase::kAttrPitchDamping] = 1.f; // no pitch shows
    car->m_speed = 0.f;
    car->m_nFlags = CCarBase::kFlagSurface2;
    const int wheels[4] = {2, 0, 2, 0};
    for (int w = 0; w < 4; ++w)
        car->m_wheelSurface[w] = wheels[w];
    car->m_transferLong = 3000.f; // a strong pitch that the damping removes
    float pitch = 0.f;
    float yaw = 0.f;
    float roll = 0.f;
    float height = 0.f;
    Vector3d unused;
    // The displayed roll approaches its goal over several calls, so it is compared only after 30
    // of them.
    for (int i = 0; i < 30; ++i)
        car->ComputeDisplayCarAngle(pitch, yaw, roll, unused, height, false);
    // Damping takes away its share of the angle: 0.25 leaves 0.75 of 5 degrees, which is 3.75, and
    // the pitch damping of 1 leaves nothing.
    EXPECT_NEAR(roll, kFiveDegrees * 0.75f, 1e-6f);
    EXPECT_EQ(pitch, 0.f);
    EXPECT_EQ(car->m_displayRoll, roll);
    EXPECT_EQ(yaw, car->m_angles.y);
    EXPECT_EQ(height, 0.f) << "below 5 degrees the tilt adds no height";

    car->m_airHeight = 30.f;
    car->ComputeDisplayCarAngle(pitch, yaw, roll, unused, height, false);
    EXPECT_FLOAT_EQ(height, 30.f);
    car->m_airHeight = 0.f;
    car->m_landingDip = -12.f;
    car->ComputeDisplayCarAngle(pitch, yaw, roll, unused, height, false);
    EXPECT_FLOAT_EQ(height, -12.f);

    // A replay shows the recorded tilt between its samples and ignores the dip.
    rig.context.replayPhase = 125;
    car->m_nFlags = 0;
    car->m_nShakeTimer = 0;
    // Entries 0 and 1 are pitch and roll of the older sample, 2 and 3 those of the newer. Half-way
    // between them the pitch is (0 + 0.2) / 2 = 0.1 and the roll (0.1 + 0.3) / 2 = 0.2.
    car->m_replayDisplay[0] = 0.f;
    car->m_replayDisplay[1] = 0.1f;
    car->m_replayDisplay[2] = 0.2f;
    car->m_replayDisplay[3] = 0.3f;
    car->ComputeDisplayReplayCarAngle(pitch, yaw, roll, unused, height, false);
    EXPECT_FLOAT_EQ(pitch, 0.1f);
    EXPECT_FLOAT_EQ(roll, 0.2f);
    // Only the part of each angle above 5 degrees adds height, measured in units of 10 degrees:
    // about 9.7 from the roll and 0.5 from the pitch. The landing dip of -12 is still set on the
    // car and must not appear in the sum.
    EXPECT_FLOAT_EQ(height,
                    15.f * (0.2f - kFiveDegrees) / 0.17453292f + 7.5f * (0.1f - kFiveDegrees) / 0.17453292f);
}

} // namespace

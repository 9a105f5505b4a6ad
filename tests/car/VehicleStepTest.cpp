// The vehicle step: determinism, a straight run through the gears to top
// speed, braking to a stop without reversing, cars held before the start, a
// long frame against a wall spin, a scripted lap of a loop, and the ordered
// frame step of several cars.
#include "CarTestRig.h"

#include "app/AppLog.h"
#include "car/CMap.h"
#include "car/CarFrameStep.h"
#include "car/RoadSection.h"
#include "car/RoadStruct.h"
#include "career/CGameSettings.h"
#include "career/CarSettings.h"
#include "game/MemoryFile.h"
#include "tools/CollisionMapWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using cartest::CarRig;
using tools::MapPoint;

constexpr int kDt = 16; // ms, with the rig's 60 FPS and 16 ms frame time

MapPoint P(float x, float z)
{
    MapPoint p;
    p.x = x;
    p.z = z;
    return p;
}

// A long flat loop: a diagonal straight of about 6.8 km from (-240000, -240000)
// to (240000, 240000), then back on a parallel line about 200 m aside.
tools::CollisionMapDesc LongStraight()
{
    tools::CollisionMapDesc desc;
    desc.lanes.surface.fill(0);
    constexpr float kFrom = -240000.f;
    constexpr float kStep = 800.f;
    constexpr int kSections = 848; // -2 kFrom / (kStep / sqrt 2) sections along the diagonal
    // The step along each axis, about 565.7, so that neighbouring centres lie 800 units apart on
    // the diagonal. 480000 / 565.7 is 848.5, rounded down to 848 sections.
    const float d = kStep / std::sqrt(2.f);
    for (int j = 0; j <= kSections; ++j)
        desc.mainCentres.push_back(P(kFrom + d * j, kFrom + d * j));
    // The way back runs through j in descending order so that the centres form one loop. The shift
    // of (14000, -14000) is at right angles to the diagonal and about 19800 units long.
    for (int j = kSections; j >= 0; --j)
        desc.mainCentres.push_back(P(kFrom + d * j + 14000.f, kFrom + d * j - 14000.f));
    return desc;
}

// A flat circle of radius 60 m in 64 sections.
tools::CollisionMapDesc Loop()
{
    tools::CollisionMapDesc desc;
    desc.width = 1200.f;
    desc.lanes.surface.fill(0);
    desc.mainCentres = tools::CircleCentres(0.f, 0.f, 6000.f, 0.f, 64);
    return desc;
}

// Drives towards the road centre a few sections ahead at a target speed (full
// throttle when the target is 0, braking when asked to) and shifts up near the
// redline.
class Driver : public CarControlBase
{
public:
    explicit Driver(CCar* car) : CarControlBase(car) {}
    void Setup(bool) override {}
    void SetInitialRacingLine(int) override {}
    // Called with the car's state from the previous step, it writes only the inputs: steering,
    // pedals, control flags and the shift timer. Speed, gear and position are left to the physics
    // step.
    void UpdateCarControl(int) override
    {
        CCar& car = *m_pCar;
        const RoadStruct& road = *car.m_pRoad;
        const Vector3d target = road.GetNextSection(car.m_nSection, 3)->Centre();
        Vector3d to = target - car.m_pos;
        // Height is dropped so that a slope between car and target does not weaken the steering.
        to.y = 0.f;
        const float length = to.Length();
        // The steering comes from the sine of the angle between the car's heading and the target,
        // taken as the part of the direction along m_side. A target straight ahead gives 0, and
        // one 30 degrees aside already gives full steering (2 × 0.5), after which the clamp holds
        // it. It stays 0 when the car stands exactly on the target.
        float steer = 0.f;
        if (length > 0.f)
            steer = -2.f * (to.x * car.m_side.x + to.z * car.m_side.z) / length;
        // The step scales the steering by the full lock.
        const float lock = car.m_attrib[CCarBase::kAttrMaxSteer];
        // The limit is asked for the side being steered to. Multiplying by it and dividing by the
        // lock makes a full demand end at this limit once the step has scaled it.
        const float limit = GetMaxSteeringAngle(steer < 0.f ? -1 : 1);
        car.m_steer = std::fmax(-1.f, std::fmin(1.f, steer)) * limit / lock;
        // Starting the timer requests the shift; the gear itself is not touched here. A running
        // timer must not be restarted, or the shift would not finish, and the gear bounds keep out
        // the not-started state and a shift beyond the last gear.
        if (car.m_nRPM >= cartest::kRedline - 300 && car.m_nShiftTimer == 0 && car.m_nGear >= 1 &&
            car.m_nGear < cartest::kGears)
            car.m_nShiftTimer = cartest::kShiftTime;
        // Braking takes priority over the target speed, so a test can set brake without clearing
        // targetKmh.
        if (brake)
        {
            car.m_nControl = CCarBase::kControlBrake;
            car.m_throttle = 0.f;
            car.m_brake = 100.f;
        }
        else if (targetKmh <= 0.f || car.m_speed < targetKmh)
        {
            car.m_nControl = CCarBase::kControlAccelerate;
            car.m_throttle = 100.f;
            car.m_brake = 0.f;
        }
        else
        {
            car.m_nControl = 0;
            car.m_throttle = 0.f;
            car.m_brake = 0.f;
        }
    }

    float targetKmh = 0.f; // 0: full throttle
    bool brake = false;
};

// Each test calls Load first and then DrivenCar, which needs the road, and advances the car with
// Run. The cars are locals of the tests, so they are gone before the map and the rig they refer
// to.
class VehicleStepTest : public ::testing::Test
{
protected:
    void Load(const tools::CollisionMapDesc& desc)
    {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(tools::WriteCollisionMap(desc, bytes, &error)) << error;
        MemoryFile file(bytes);
        ASSERT_EQ(CMap::kLoadOk, m_map.Init(7, &file, nullptr, 0, nullptr));
        rig.context.road = &m_map.m_road;
        rig.context.throttleMode = THROTTLE_AUTOMATIC;
    }

    // A car on section `section`'s line facing along the road, driven by a Driver.
    std::unique_ptr<CCar> DrivenCar(int section, Driver*& driver, float sideOffset = 0.f)
    {
        const RoadSection& s = m_map.m_road.GetSectionRef(section);
        rig.start = s.Centre();
        rig.angles = Vector3d(0.f, s.m_yaw, 0.f);
        auto car = rig.MakeCar(CCarBase::kFlagAI, section);
        car->m_pos = car->m_pos + car->m_side * sideOffset;
        // The car's existing control is deleted and both pointers are switched to the driver, so
        // neither is left on the deleted object. The caller gets a borrowed pointer through which
        // to change targetKmh and brake, valid only while the car lives.
        driver = new Driver(car.get());
        delete car->m_pAIControl;
        car->m_pAIControl = driver;
        car->m_pActiveControl = driver;
        return car;
    }

    // dt goes to the physics step alone. A test that uses another step length also has to set
    // rig.context.frameTime, as the long frame test does.
    static void Run(CCar& car, int frames, int dt = kDt)
    {
        for (int i = 0; i < frames; ++i)
        {
            car.UpdatePhysics(dt, 0);
            car.ClearCollision();
        }
    }

    CarRig rig{cartest::DrivableCarSpec()};
    CMap m_map;
};

// Floats are compared by their bits, which is stricter than ==: 0 and -0 count as different, while
// identical NaN patterns count as equal. Whole numbers use plain equality.
bool SameState(const CCar& a, const CCar& b)
{
    auto same = [](const Vector3d& x, const Vector3d& y)
    {
        return std::memcmp(&x.x, &y.x, sizeof(float)) == 0 && std::memcmp(&x.y, &y.y, sizeof(float)) == 0 &&
               std::memcmp(&x.z, &y.z, sizeof(float)) == 0;
    };
    return same(a.m_pos, b.m_pos) && same(a.m_vel, b.m_vel) && same(a.m_bodyVel, b.m_bodyVel) &&
           same(a.m_angles, b.m_angles) && std::memcmp(&a.m_yawRate, &b.m_yawRate, sizeof(float)) == 0 &&
           a.m_nRPM == b.m_nRPM && a.m_nGear == b.m_nGear && a.m_nSection == b.m_nSection &&
           a.m_nLap == b.m_nLap && a.m_nFlags == b.m_nFlags;
}

TEST_F(VehicleStepTest, TwoRunsGiveBitIdenticalStates)
{
    Load(Loop());
    Driver* d1 = nullptr;
    Driver* d2 = nullptr;
    auto a = DrivenCar(1, d1);
    auto b = DrivenCar(1, d2);
    d1->targetKmh = d2->targetKmh = 70.f;
    // The two cars take turns within one rig, so state leaking from one into the other would show
    // as well. The assert stops at the first frame where they differ.
    for (int i = 0; i < 1500; ++i)
    {
        Run(*a, 1);
        Run(*b, 1);
        ASSERT_TRUE(SameState(*a, *b)) << "frame " << i;
    }
    // Two cars that never moved would be identical too; this makes sure they were driving.
    EXPECT_GT(a->m_speed, 30.f);
}

TEST_F(VehicleStepTest, FullThrottleRisesThroughTheGearsToTopSpeedAndBrakesWithoutReversing)
{
    Load(LongStraight());
    Driver* driver = nullptr;
    auto car = DrivenCar(2, driver);
    std::vector<int> gears;
    float lastSpeed = 0.f;
    int frame = 0;
    // At most 7200 frames, about 115 s of simulated time. Every 600 frames the speed is compared
    // with the previous reading, and a gain below 0.5 km/h counts as settled.
    for (; frame < 60 * 120; ++frame)
    {
        Run(*car, 1);
        // Records a gear only when it changes, so the list is the sequence of shifts and a skipped
        // gear or a downshift shows as a step other than +1.
        if (gears.empty() || gears.back() != car->m_nGear)
            gears.push_back(car->m_nGear);
        if (frame % 600 == 599)
        {
            if (car->m_speed - lastSpeed < 0.5f)
                break; // settled
            lastSpeed = car->m_speed;
        }
    }
    ASSERT_GE(gears.size(), 3u);
    for (size_t i = 1; i < gears.size(); ++i)
        EXPECT_EQ(gears[i - 1] + 1, gears[i]) << "gear changes must climb one at a time";
    const float top = static_cast<float>(rig.setup.m_nTopSpeed);
    ASSERT_GT(top, 100.f) << "the set-up computes a top speed";
    EXPECT_NEAR(car->m_speed, top, top * 0.05f);
    EXPECT_LT(std::fabs(car->m_bodyVel.x), 0.5f);

    // Brake down through 100 km/h to a stop.
    driver->brake = true;
    for (int i = 0; i < 60 * 60 && car->m_speed > 100.f; ++i)
        Run(*car, 1);
    ASSERT_LE(car->m_speed, 100.f);
    // The loop ends on the first frame at or below 100 km/h, so a speed still above 90 shows that
    // no single frame took off a large part of it.
    ASSERT_GT(car->m_speed, 90.f);
    int stopFrames = 0;
    for (; stopFrames < 60 * 20 && car->m_speed > 0.f; ++stopFrames)
        Run(*car, 1);
    EXPECT_LT(stopFrames, 60 * 10);
    // Checked on every frame with the brake still held, since a short roll backwards could be over
    // again by the final check for zero.
    for (int i = 0; i < 60; ++i)
    {
        Run(*car, 1);
        EXPECT_GE(car->m_speed, 0.f);
        EXPECT_GE(car->m_bodyVel.z, 0.f);
    }
    EXPECT_EQ(0.f, car->m_speed);
    EXPECT_EQ(1, car->m_bStandstill) << "a second at rest with the brake held sets the standstill byte";
}

TEST_F(VehicleStepTest, NoMovementBeforeTheStartUnlessRolling)
{
    Load(LongStraight());
    struct Case
    {
        int raceState;
        bool rolling;
        bool moves;
    };
    // Race states 0 and 5 hold the car and state 6 lets it go. In state 5 the rolling flag lifts
    // the hold, and that case starts with forward speed already set.
    const Case cases[] = {{0, false, false}, {5, false, false}, {5, true, true}, {6, false, true}};
    for (const Case& c : cases)
    {
        rig.context.raceState = c.raceState;
        rig.context.rolling = c.rolling;
        Driver* driver = nullptr;
        auto car = DrivenCar(2, driver);
        if (c.rolling)
            car->m_bodyVel = Vector3d(0.f, 0.f, 20.f);
        const Vector3d start = car->m_pos;
        Run(*car, 120);
        const float moved = (car->m_pos - start).Length();
        if (c.moves)
        {
            EXPECT_GT(moved, 100.f) << c.raceState;
        }
        else
        {
            // Exactly zero, with no tolerance: a held car must not creep even by a rounding error.
            EXPECT_EQ(0.f, moved) << c.raceState;
            EXPECT_EQ(CCar::kGearNotStarted, car->m_nGear);
            EXPECT_EQ(0, car->m_nRaceTime);
        }
    }
}

TEST_F(VehicleStepTest, ALongFrameDoesNotFlipTheSpin)
{
    Load(LongStraight());
    Driver* driver = nullptr;
    auto car = DrivenCar(2, driver);
    driver->targetKmh = 80.f;
    Run(*car, 200);
    // A damping step proportional to dt could remove more than the whole spin in a 500 ms frame
    // and reverse its sign. The result therefore has to stay between 0 and the starting value of
    // 2.
    car->m_extraYawRate = 2.f;
    rig.context.frameTime = 500;
    Run(*car, 1, 500);
    EXPECT_GE(car->m_extraYawRate, 0.f);
    EXPECT_LE(car->m_extraYawRate, 2.f);
    EXPECT_TRUE(std::isfinite(car->m_pos.x) && std::isfinite(car->m_angles.y));
    EXPECT_GE(car->m_angles.y, 0.f);
    EXPECT_LT(car->m_angles.y, 6.2831854f);
}

TEST_F(VehicleStepTest, NonFiniteStateIsPutBackOnTheRoadAndNoStepForZeroDt)
{
    Load(Loop());
    Driver* driver = nullptr;
    auto car = DrivenCar(1, driver);
    const Vector3d before = car->m_pos;
    // A zero or negative dt must leave the position exactly as it was.
    Run(*car, 1, 0);
    Run(*car, 1, -5);
    EXPECT_EQ(before, car->m_pos);
    // A NaN heading would spread through sine and cosine into velocity and position. One step has
    // to catch it and log it once, and the 60 steps after that show that no NaN stayed behind in
    // the speed.
    car->m_angles.y = NAN;
    Run(*car, 1);
    EXPECT_TRUE(std::isfinite(car->m_pos.x) && std::isfinite(car->m_pos.z));
    EXPECT_TRUE(std::isfinite(car->m_progress));
    EXPECT_EQ(1, rig.log.Count(kLogTag, kFailedCheckText));
    Run(*car, 60);
    EXPECT_TRUE(std::isfinite(car->m_speed));
}

TEST_F(VehicleStepTest, AScriptedCarDrivesALap)
{
    Load(Loop());
    Driver* driver = nullptr;
    auto car = DrivenCar(1, driver);
    driver->targetKmh = 60.f;
    float worstOffset = 0.f;
    int frame = 0;
    // A lap of about 377 m takes some 23 s at 60 km/h; the limit of 3600 frames is 57.6 s.
    for (; frame < 60 * 60 && car->m_nLap < 2; ++frame)
    {
        Run(*car, 1);
        // The circle is centred on the origin, so the distance from there minus 6000 is the car's
        // offset from the centre line. The bound of 500 lies 1 m inside the road edge at 600.
        const float r = std::sqrt(car->m_pos.x * car->m_pos.x + car->m_pos.z * car->m_pos.z);
        worstOffset = std::fmax(worstOffset, std::fabs(r - 6000.f));
    }
    EXPECT_GE(car->m_nLap, 2) << "after " << frame << " frames";
    EXPECT_GT(car->m_nLastLapTime, 0);
    EXPECT_LT(worstOffset, 500.f) << "the car stays on the 12 m road";
}

TEST_F(VehicleStepTest, FrameStepMovesEveryCarItHolds)
{
    Load(Loop());
    std::vector<std::unique_ptr<CCar>> cars;
    std::vector<CCarBase*> list;
    for (int i = 0; i < 3; ++i)
    {
        Driver* driver = nullptr;
        cars.push_back(DrivenCar(1 + 4 * i, driver, i == 0 ? 150.f : 0.f));
        driver->targetKmh = 40.f;
        list.push_back(cars.back().get());
    }
    // An empty slot at the end, counted in the size passed to Step, which has to skip it and still
    // move the three cars.
    list.push_back(nullptr);
    std::vector<Vector3d> start;
    for (auto& c : cars)
        start.push_back(c->m_pos);
    for (int i = 0; i < 300; ++i)
        CarFrameStep::Step(list.data(), static_cast<int>(list.size()), kDt, 0, 8, false);
    for (size_t i = 0; i < cars.size(); ++i)
        EXPECT_GT((cars[i]->m_pos - start[i]).Length(), 1000.f) << i;
}

} // namespace

// Car state: set-up from the car database, derived physics parameters and
// controllers, lap keeping by driving a car around a map (main loop and
// shortcut), best lap, checkpoint differences, slipstream and the steering
// limit.
#include "CarTestRig.h"

#include "app/AppLog.h"
#include "car/CCollideCar.h"
#include "car/CMap.h"
#include "game/MemoryFile.h"
#include "tools/CollisionMapWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using cartest::CarRig;
using tools::MapPoint;

constexpr float kPi = 3.14159265358979f;

MapPoint P(float x, float z)
{
    MapPoint p;
    p.x = x;
    p.z = z;
    return p;
}

// A square loop of 80 sections 8 m apart, driven counter-clockwise from the
// corner at the origin: +z along x = 0, -x along z = 16000, -z along
// x = -16000, +x along z = 0. A shortcut of 14 sections cuts the corner at
// (0, 16000) from main section 11 to main section 29, with a gate box on
// either side.
constexpr int kMain = 80;
constexpr int kShortcutSections = 14;
constexpr int kShortcutFirst = kMain;

tools::CollisionMapDesc SquareWithShortcut()
{
    tools::CollisionMapDesc desc;
    desc.version = 7;
    constexpr float kStep = 800.f;
    constexpr float kSide = 16000.f;
    for (int j = 0; j < 20; ++j)
        desc.mainCentres.push_back(P(0.f, kStep * j));
    for (int j = 0; j < 20; ++j)
        desc.mainCentres.push_back(P(-kStep * j, kSide));
    for (int j = 0; j < 20; ++j)
        desc.mainCentres.push_back(P(-kSide, kSide - kStep * j));
    for (int j = 0; j < 20; ++j)
        desc.mainCentres.push_back(P(-kSide + kStep * j, 0.f));
    std::vector<MapPoint> shortcut;
    for (int j = 1; j <= kShortcutSections; ++j)
        shortcut.push_back(P(-536.f * j, 8000.f + 536.f * j));
    desc.shortcuts.push_back(shortcut);
    desc.boxes.push_back(tools::GateBox(P(-6000.f, 15560.f), P(1.f, 0.f), 3000.f, 32.f)); // exit divider
    desc.boxes.push_back(tools::GateBox(P(-600.f, 10000.f), P(0.f, 1.f), 2000.f, 32.f));  // entry divider
    desc.gates.push_back({1, 2});
    return desc;
}

class CarLapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(tools::WriteCollisionMap(SquareWithShortcut(), bytes, &error)) << error;
        MemoryFile file(bytes);
        ASSERT_EQ(CMap::kLoadOk, m_map.Init(7, &file, nullptr, 0, nullptr));
        rig.context.road = &m_map.m_road;
    }

    // The car starts on the grid behind the start line, in main section 79.
    std::unique_ptr<CCar> GridCar(int flags = CCarBase::kFlagHuman)
    {
        rig.start = Vector3d(-1200.f, 0.f, 0.f);
        auto car = rig.MakeCar(flags, kMain - 1);
        car->m_sectionFraction = 0.f;
        return car;
    }

    // Moves the car in steps of at most 100 cm to p, tracking its section as the
    // vehicle step does and keeping its laps whenever the section changes. The
    // progress seen after each change is appended to `progress` when given.
    void DriveTo(CCar& car, Vector3d p, std::vector<float>* progress = nullptr)
    {
        const Vector3d from = car.m_pos;
        const Vector3d d = p - from;
        const int steps = std::max(1, static_cast<int>(std::ceil(d.Length() / 100.f)));
        for (int i = 1; i <= steps; ++i)
        {
            const Vector3d q = from + d * (static_cast<float>(i) / static_cast<float>(steps));
            car.m_nLastSection = car.m_nSection;
            CarRoadSections s = car.GetRoadSections();
            int section = s.m_nCurrent;
            CCollideCar::UpdateSection(s, &m_map.m_road, q, section, true);
            car.SetRoadSections(s);
            car.m_prevPos = car.m_pos;
            car.m_pos = q;
            if (car.m_nSection != car.m_nLastSection)
            {
                car.UpdateLap();
                if (progress)
                    progress->push_back(car.m_progress);
            }
        }
    }

    // Once around the main loop from the grid back past the start line.
    void DriveMainLap(CCar& car, std::vector<float>* progress = nullptr)
    {
        DriveTo(car, Vector3d(0.f, 0.f, 400.f), progress);
        DriveTo(car, Vector3d(0.f, 0.f, 16000.f), progress);
        DriveTo(car, Vector3d(-16000.f, 0.f, 16000.f), progress);
        DriveTo(car, Vector3d(-16000.f, 0.f, 0.f), progress);
        DriveTo(car, Vector3d(-400.f, 0.f, 0.f), progress);
    }

    CarRig rig;
    CMap m_map;
};

TEST_F(CarLapTest, FirstCrossingStartsLapOneAndTheNextRecordsALap)
{
    auto car = GridCar();
    rig.context.playerCar = car.get();
    rig.context.mapRaceType = 4; // time attack: the ghost hook runs for the player's car
    EXPECT_EQ(0, car->m_nLap);
    EXPECT_EQ(1, car->m_nMaxLap);

    DriveTo(*car, Vector3d(-400.f, 0.f, 0.f));
    EXPECT_EQ(0, car->m_nSection);
    EXPECT_EQ(1, car->m_nLap);
    EXPECT_EQ(0, car->m_nLastLapTime);
    EXPECT_TRUE(rig.context.checkpointCalls.empty());
    EXPECT_TRUE(rig.context.timeAttackLaps.empty());

    car->m_nLapTime = 61000;
    std::vector<float> progress;
    DriveMainLap(*car, &progress);
    EXPECT_EQ(2, car->m_nLap);
    EXPECT_EQ(2, car->m_nMaxLap);
    EXPECT_EQ(61000, car->m_nLastLapTime);
    EXPECT_EQ(61000, car->m_nBestLapTime);
    EXPECT_EQ(0, car->m_nLapTime);
    EXPECT_EQ(std::vector<bool>{true}, rig.context.checkpointCalls);
    EXPECT_EQ(std::vector<bool>{true}, rig.context.timeAttackLaps); // a new best lap
    EXPECT_FLOAT_EQ(static_cast<float>(kMain), car->m_progress);    // lap 2, section 0
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_GT(progress[i], progress[i - 1]) << i;
    EXPECT_EQ(0, car->m_bNotAdvancing);

    // A slower lap is recorded but is no new best.
    car->m_nLapTime = 65000;
    DriveMainLap(*car);
    EXPECT_EQ(3, car->m_nLap);
    EXPECT_EQ(65000, car->m_nLastLapTime);
    EXPECT_EQ(61000, car->m_nBestLapTime);
    EXPECT_EQ((std::vector<bool>{true, false}), rig.context.timeAttackLaps);
}

TEST_F(CarLapTest, BackwardCrossingLowersTheLapAndRecrossingRecordsNothing)
{
    auto car = GridCar();
    DriveTo(*car, Vector3d(-400.f, 0.f, 0.f));
    car->m_nLapTime = 50000;
    DriveMainLap(*car);
    ASSERT_EQ(2, car->m_nLap);
    car->m_nLapTime = 1234;

    DriveTo(*car, Vector3d(-1200.f, 0.f, 0.f));
    EXPECT_EQ(kMain - 1, car->m_nSection);
    EXPECT_EQ(1, car->m_nLap);
    EXPECT_EQ(1, car->m_bNotAdvancing);
    EXPECT_EQ(2, car->m_nMaxLap);

    DriveTo(*car, Vector3d(-400.f, 0.f, 0.f));
    EXPECT_EQ(2, car->m_nLap);
    EXPECT_EQ(0, car->m_bNotAdvancing);
    EXPECT_EQ(50000, car->m_nLastLapTime); // the highest lap was not exceeded
    EXPECT_EQ(1234, car->m_nLapTime);
    EXPECT_EQ(1u, rig.context.checkpointCalls.size());

    // Reversing on purpose does not count as "not advancing".
    car->m_nFlags |= CCarBase::kFlagReverse;
    DriveTo(*car, Vector3d(0.f, 0.f, 1200.f));
    DriveTo(*car, Vector3d(0.f, 0.f, 200.f));
    EXPECT_EQ(0, car->m_bNotAdvancing);
}

TEST_F(CarLapTest, ALapThroughTheShortcutCountsOnce)
{
    auto car = GridCar();
    DriveTo(*car, Vector3d(-400.f, 0.f, 0.f));
    std::vector<float> progress;
    std::vector<int> laps;
    std::vector<int> sections;
    auto drive = [&](float x, float z)
    {
        DriveTo(*car, Vector3d(x, 0.f, z), &progress);
        laps.push_back(car->m_nLap);
        sections.push_back(car->m_nSection);
    };
    drive(0.f, 10000.f);
    drive(-1400.f, 10000.f); // past the entry divider
    for (int j = 4; j <= kShortcutSections; ++j)
        drive(-536.f * j, 8000.f + 536.f * j);
    drive(-7400.f, 16000.f); // off the exit onto the main road
    drive(-16000.f, 16000.f);
    drive(-16000.f, 0.f);
    drive(-400.f, 0.f);

    // The car really was in the shortcut, and came out of it.
    EXPECT_GE(sections[1], kShortcutFirst);
    EXPECT_GE(sections[kShortcutSections - 3], kShortcutFirst); // at the last centre but one
    EXPECT_LT(sections[kShortcutSections - 1], kMain);
    for (size_t i = 0; i + 1 < laps.size(); ++i)
        EXPECT_EQ(1, laps[i]) << "leg " << i;
    EXPECT_EQ(2, car->m_nLap);
    EXPECT_EQ(2, car->m_nMaxLap);
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_GE(progress[i], progress[i - 1]) << i;
    EXPECT_EQ(0, car->m_bNotAdvancing);
}

TEST_F(CarLapTest, DragMissionCountsTheLapAtTheEndSection)
{
    rig.context.gameMode = 3;
    rig.context.missionRace = true;
    rig.context.missionEnd = 12;
    rig.start = Vector3d(0.f, 0.f, 1200.f);
    auto car = rig.MakeCar(CCarBase::kFlagHuman, 2);
    DriveTo(*car, Vector3d(0.f, 0.f, 9000.f));
    EXPECT_EQ(12, car->m_nSection);
    EXPECT_EQ(0, car->m_nLap); // previous section 11
    DriveTo(*car, Vector3d(0.f, 0.f, 9700.f));
    EXPECT_EQ(12, car->m_nPrevSection);
    EXPECT_EQ(1, car->m_nLap);
}

TEST(CarLapRecords, BestLapAndCheckpointDifferences)
{
    CarRig rig;
    auto car = rig.MakeCar(CCarBase::kFlagAI);
    EXPECT_EQ(1, car->GetBestLap());

    const int lapTimes[] = {0, 70000, 65000, 0, 65000, 68000};
    for (int i = 0; i < 6; ++i)
        car->m_lapRecords[i][0] = lapTimes[i];
    car->m_nLap = 6;
    EXPECT_EQ(2, car->GetBestLap()); // zero times skipped, the first of equal times
    car->m_nLap = 2;
    EXPECT_EQ(1, car->GetBestLap());
    car->m_nLap = 40; // laps past the records read only the 17 entries
    car->m_lapRecords[16][0] = 1000;
    EXPECT_EQ(16, car->GetBestLap());

    for (int j = 0; j < CCarBase::kCheckpoints; ++j)
    {
        car->m_lapRecords[3][1 + j] = 100000 + 1000 * j;
        car->m_lapRecords[4][1 + j] = 170000 + 1500 * j;
    }
    struct Case
    {
        int lap;
        int checkpoint;
        int diff;
        bool failed;
    };
    const Case cases[] = {
        {3, 0, 70000, false}, {3, 5, 5000, false}, {4, 7, 10500, false}, {16, 3, 0, false},
        {-1, 0, 0, true},     {3, -1, 0, true},    {16, 0, 0, true},     {3, 8, 0, true},
    };
    for (const Case& c : cases)
    {
        rig.log.Clear();
        EXPECT_EQ(c.diff, car->GetCheckPointTimeDiff(c.lap, c.checkpoint)) << c.lap << "/" << c.checkpoint;
        EXPECT_EQ(c.failed ? 1 : 0, rig.log.Count(kLogTag, kFailedCheckText)) << c.lap << "/" << c.checkpoint;
    }
}

TEST(CarSetUp, InitCarReadsTheDatabaseAndInitCarPhysicDerivesTheModel)
{
    CarRig rig;
    rig.start = Vector3d(100.f, 37.8f, -50.f);
    rig.angles = Vector3d(0.f, kPi / 2.f, 0.f);
    auto human = rig.MakeCar(CCarBase::kFlagHuman, 5);
    auto ai = rig.MakeCar(CCarBase::kFlagAI, 5);

    EXPECT_EQ(3, human->m_nRank);
    EXPECT_EQ(2, human->m_nRacingLine);
    EXPECT_EQ(37, human->m_nGroundY);
    EXPECT_EQ(rig.start, human->m_targetPos);
    EXPECT_EQ(5, human->m_nProgressSection);
    EXPECT_EQ(512, human->m_nContact);
    EXPECT_EQ(u"Brand Model", std::u16string(reinterpret_cast<const char16_t*>(human->m_name)));
    // Yaw pi/2 turns the forward axis (0, 0, -1) onto -x.
    EXPECT_NEAR(-1.f, human->m_dir.x, 1e-6f);
    EXPECT_NEAR(0.f, human->m_dir.z, 1e-6f);
    EXPECT_NEAR(1.f, std::fabs(human->m_side.z), 1e-6f);

    // The AI car grips 1.2 times harder.
    EXPECT_FLOAT_EQ(1.f, human->m_attrib[22]);
    EXPECT_FLOAT_EQ(1.2f, ai->m_attrib[22]);
    EXPECT_FLOAT_EQ(1.2f, ai->m_attrib[23]);

    const CCar& c = *human;
    const float* a = c.m_attrib; // the file's fixed-point values, close to the rig's
    EXPECT_NEAR(3.5f, a[70], 1e-3f);
    EXPECT_FLOAT_EQ(a[70] * a[63] * 60.f / (2.f * kPi * a[71]), c.m_rpmPerSpeed[1]);
    EXPECT_FLOAT_EQ(a[70] * a[62] * a[60], c.m_torqueRatio[0]);
    EXPECT_FLOAT_EQ(300.f, c.m_wheelLoad[0]);
    EXPECT_FLOAT_EQ(300.f, c.m_wheelLoad[3]);
    EXPECT_FLOAT_EQ((1.f - a[6]) * a[3], c.m_axleFront);
    EXPECT_FLOAT_EQ((a[5] - a[4]) * 0.5f, c.m_halfTrackDiff);
    EXPECT_FLOAT_EQ(1.f / a[3], c.m_invWheelbase);
    EXPECT_FLOAT_EQ((a[0] * a[0] + a[1] * a[1]) * 1200.f / 12.f, c.m_yawInertia);
    EXPECT_FLOAT_EQ(a[72] * a[71] * a[71], c.m_wheelInertia);
    EXPECT_NEAR(std::pow(0.5f, 2.f), c.m_gripCurves[0][10], 1e-5f); // surface 0: attribute 24
    EXPECT_NEAR(std::pow(0.5f, 5.f), c.m_gripCurves[1][10], 1e-5f); // surface 1: attribute 27
    EXPECT_FLOAT_EQ(0.f, c.m_gripCurves[8][19]);                    // surface 8 never grips
    EXPECT_NEAR(std::pow(0.95f, 8.f), c.m_gripCurves[10][19], 1e-5f);
    EXPECT_EQ(CCar::kGearNotStarted, c.m_nGear);
    EXPECT_EQ(1000, c.m_nRPM);
    // The maximum revs: the top of the torque curve, 100 rpm above the redline.
    EXPECT_EQ(1000 + (cartest::kTorquePoints - 1) * 100, c.m_nMaxRPM);
    EXPECT_GT(c.m_nMaxRPM, c.m_attribInt[CCarBase::kAttrRedline]);
    EXPECT_FLOAT_EQ(kPi / 2.f, c.m_wheelAngle);
    EXPECT_EQ(0, c.m_nLap);
    EXPECT_EQ(1, c.m_nMaxLap);
    EXPECT_EQ(0, rig.log.Count(kLogTag, kFailedCheckText));

    // Body extents from the model's box, then the body box of a step.
    Vector3d corners[8];
    corners[0] = Vector3d(0.f, -200.f, 0.f);
    corners[2] = Vector3d(-90.f, 0.f, 0.f);
    corners[4] = Vector3d(0.f, 180.f, 0.f);
    human->m_attribInt[15] = 10;
    human->SetBodyExtents(corners);
    EXPECT_FLOAT_EQ(210.f, human->m_frontLength);
    EXPECT_FLOAT_EQ(180.f, human->m_rearLength);
    EXPECT_FLOAT_EQ(90.f, human->m_halfWidth);
    EXPECT_FLOAT_EQ(std::atan2(90.f, 210.f), human->m_frontCornerAngle);
    EXPECT_FLOAT_EQ(kPi - std::atan2(90.f, 180.f), human->m_rearCornerAngle);
    human->ComputeCollisionBody(); // still valid: unchanged
    EXPECT_FLOAT_EQ(0.f, human->m_body.m_halfExtent[1]);
    human->m_bBodyValid = 0;
    human->ComputeCollisionBody();
    EXPECT_NEAR(rig.start.x - 30.f, human->m_body.m_centre.x, 1e-3f);
    EXPECT_FLOAT_EQ(185.f, human->m_body.m_halfExtent[0]); // (210 + 180 - 2 x 10) / 2
    EXPECT_FLOAT_EQ(90.f, human->m_body.m_halfExtent[1]);
}

TEST(CarSetUp, ControllersPerKindOfCar)
{
    using cartest::ScriptedControl;
    struct Case
    {
        const char* what;
        int flags;
        bool rolling;
        bool hasUser;
        CarControlKind userKind;
        bool activeIsAI;
    };
    const Case cases[] = {
        {"human", CCarBase::kFlagHuman, false, true, CarControlKind::Human, false},
        {"human, rolling start", CCarBase::kFlagHuman, true, true, CarControlKind::Human, true},
        {"network", CCarBase::kFlagNetwork, true, true, CarControlKind::Network, false},
        {"AI", CCarBase::kFlagAI, false, false, CarControlKind::AI, true},
    };
    for (const Case& c : cases)
    {
        CarRig rig;
        rig.context.rolling = c.rolling;
        auto car = rig.MakeCar(c.flags);
        auto* ai = dynamic_cast<ScriptedControl*>(car->m_pAIControl);
        ASSERT_NE(nullptr, ai) << c.what;
        EXPECT_EQ(CarControlKind::AI, ai->m_kind) << c.what;
        EXPECT_EQ(2, ai->m_nLine) << c.what;
        EXPECT_EQ(c.rolling, ai->m_bRolling) << c.what;
        auto* user = dynamic_cast<ScriptedControl*>(car->m_pUserControl);
        EXPECT_EQ(c.hasUser, user != nullptr) << c.what;
        if (user)
        {
            EXPECT_EQ(c.userKind, user->m_kind) << c.what;
            EXPECT_EQ(1, user->m_nSetups) << c.what;
        }
        EXPECT_EQ(c.activeIsAI ? car->m_pAIControl : car->m_pUserControl, car->m_pActiveControl) << c.what;

        // A restart keeps the controllers and sets them up again.
        const size_t made = rig.context.created.size();
        car->InitCarPhysic();
        EXPECT_EQ(made, rig.context.created.size()) << c.what;
        EXPECT_EQ(2, ai->m_nSetups) << c.what;
    }
}

TEST(CarSetUp, BadAttributesAreRepairedOnceAtInitCar)
{
    tools::CarArchiveSpec spec = cartest::TestCarSpec();
    spec.attributes[71] = 0; // wheel radius
    spec.attributes[8] = -5; // mass
    spec.attributes[61] = 9; // gear count
    spec.attributes[64] = 0; // second gear
    spec.torque.resize(20);  // ends at 2900 rpm, below the redline
    CarRig rig(spec);
    auto car = rig.MakeCar(CCarBase::kFlagAI);
    EXPECT_TRUE(rig.log.Contains(kLogTag, "Car attribute 71 is out of range"));
    EXPECT_TRUE(rig.log.Contains(kLogTag, "Car attribute 8 is out of range"));
    EXPECT_TRUE(rig.log.Contains(kLogTag, "Car attribute 64 is out of range"));
    EXPECT_TRUE(rig.log.Contains(kLogTag, "Car gear count 9 is out of range"));
    EXPECT_TRUE(rig.log.Contains(kLogTag, "ends below the redline"));
    EXPECT_GT(car->m_attrib[71], 0.f);
    EXPECT_GT(car->m_attrib[8], 0.f);
    EXPECT_EQ(7, car->m_attribInt[61]);
    for (int g = 0; g <= 7; ++g)
    {
        EXPECT_TRUE(std::isfinite(car->m_rpmPerSpeed[g]) && car->m_rpmPerSpeed[g] > 0.f) << g;
    }
    EXPECT_TRUE(std::isfinite(car->m_yawInertia) && car->m_yawInertia > 0.f);
    // Past the table's end the last entry is used; the revs still reach the redline.
    EXPECT_EQ(cartest::TorqueAt(19) * 100, car->LookupTorque(6500));
    EXPECT_EQ(car->m_attribInt[CCarBase::kAttrRedline], car->m_nMaxRPM);
}

TEST(CarSlipstream, OnlyFastCarsAheadWithinRangeAndAngleAddUpToHalf)
{
    CarRig rig;
    auto car = rig.MakeCar(CCarBase::kFlagHuman); // heading (0, 0, -1)
    auto other = rig.MakeCar(CCarBase::kFlagAI);
    auto third = rig.MakeCar(CCarBase::kFlagAI);
    struct Case
    {
        const char* what;
        Vector3d at;
        float speed;
        float drafting;
    };
    const float tenMetres = 0.5f * (1.f - 1000000.f / 9000000.f);
    const Case cases[] = {
        {"10 m ahead", Vector3d(0.f, 500.f, -1000.f), 100.f, tenMetres},
        {"20 degrees off", Vector3d(1000.f * std::sin(0.349f), 0.f, -1000.f * std::cos(0.349f)), 100.f,
         tenMetres},
        {"40 degrees off", Vector3d(1000.f * std::sin(0.698f), 0.f, -1000.f * std::cos(0.698f)), 100.f, 0.f},
        {"behind", Vector3d(0.f, 0.f, 1000.f), 100.f, 0.f},
        {"31 m ahead", Vector3d(0.f, 0.f, -3100.f), 100.f, 0.f},
        {"too slow", Vector3d(0.f, 0.f, -1000.f), 49.f, 0.f},
        {"same spot", Vector3d(0.f, 0.f, 0.f), 100.f, 0.f},
    };
    for (const Case& c : cases)
    {
        other->m_pos = c.at;
        other->m_speed = c.speed;
        car->ResetDrafting();
        car->CheckDrafting(*other);
        EXPECT_NEAR(c.drafting, car->m_drafting, 1e-4f) << c.what;
        EXPECT_FALSE(std::isnan(car->m_drafting)) << c.what;
        EXPECT_EQ(c.drafting >= 0.1f, car->IsDrafting()) << c.what;
    }
    // Two cars close ahead add up to the cap.
    other->m_pos = Vector3d(0.f, 0.f, -500.f);
    third->m_pos = Vector3d(100.f, 0.f, -800.f);
    other->m_speed = third->m_speed = 120.f;
    car->ResetDrafting();
    car->CheckDrafting(*other);
    car->CheckDrafting(*third);
    EXPECT_FLOAT_EQ(0.5f, car->m_drafting);
}

TEST(CarSteering, LimitFallsWithSpeedAndOpensWhenCounterSteering)
{
    CarRig rig;
    auto car = rig.MakeCar(CCarBase::kFlagHuman);
    car->m_attrib[19] = 0.5f;
    cartest::ScriptedControl control(car.get(), CarControlKind::Human);
    struct Case
    {
        float speed;
        uint32_t flags;
        float limit;
    };
    const Case cases[] = {
        {0.f, 0, 0.5f},          {35.f, 0, 0.5f + (0.11344641f - 0.5f) * 0.5f},
        {70.f, 0, 0.11344641f},  {125.f, 0, 0.11344641f + (0.06981317f - 0.11344641f) * 0.5f},
        {180.f, 0, 0.06981317f}, {250.f, 0, 0.06981317f},
        {300.f, 0, 0.06981317f}, {300.f, CCarBase::kFlagOnRoad, 0.034906585f},
    };
    for (const Case& c : cases)
    {
        car->m_speed = c.speed;
        car->m_nFlags = CCarBase::kFlagHuman | c.flags;
        EXPECT_NEAR(c.limit, control.GetMaxSteeringAngle(1), 1e-5f) << c.speed;
        EXPECT_FLOAT_EQ(car->m_maxSteer, control.GetMaxSteeringAngle(1));
    }
    // Sliding rear, steering against the slide: at least the drift angle x b / 0.7.
    car->m_speed = 300.f;
    car->m_nFlags = CCarBase::kFlagHuman | CCarBase::kFlagOnRoad | CCarBase::kFlagRearSliding;
    car->m_bodyVel = Vector3d(-2.f, 0.f, 20.f);
    const float drift = std::atan2(2.f, 20.f);
    EXPECT_NEAR(drift * 0.5f / 0.7f, control.GetMaxSteeringAngle(1), 1e-5f);
    EXPECT_NEAR(0.034906585f, control.GetMaxSteeringAngle(-1), 1e-5f); // with the slide: no change
}

} // namespace

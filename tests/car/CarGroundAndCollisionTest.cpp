// Cars on the road and against each other: wheel lanes, road-surface grip and
// flags, ground height and section fraction, jumps, ground tilt, driving
// aids; car-car box tests and push-apart; wall hits; pavement heights, cars
// and spheres kept inside the edges, knocked trackside objects.
#include "CarTestRig.h"

#include "app/AppLog.h"
#include "car/CCollidableBody.h"
#include "car/CCollideCar.h"
#include "car/CMap.h"
#include "game/MemoryFile.h"
#include "tools/CollisionMapWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using cartest::CarRig;
using tools::MapPoint;

constexpr float kPi = 3.14159265358979f;
constexpr int kMain = 80;
constexpr float kStep = 800.f;      // cm between section centres
constexpr float kEdge = 300.f;      // cm from the centre line to points 1 and 7
constexpr float kWideRoad = 1600.f; // cm from point 0 to point 8 for the wall hits
constexpr float kWideEdge = 600.f;  // cm from its centre line to points 1 and 7
constexpr float kSlope = 0.05f;
constexpr int kFirstSurfaceSection = 1; // sections 1..11 carry surface codes 0..10

MapPoint P(float x, float y, float z)
{
    MapPoint p;
    p.x = x;
    p.y = y;
    p.z = z;
    return p;
}

// A square loop of 80 sections, first side along +z at x = 0, rising by
// `slope` cm per cm of z on that side only from z = 8000 on (flat before it).
tools::CollisionMapDesc SquareLoop(float slope, float width = 800.f)
{
    tools::CollisionMapDesc desc;
    desc.width = width;
    const float side = 20 * kStep;
    auto height = [&](float z) { return z > 8000.f ? slope * (z - 8000.f) : 0.f; };
    for (int j = 0; j < 20; ++j)
        desc.mainCentres.push_back(P(0.f, height(kStep * j), kStep * j));
    for (int j = 0; j < 20; ++j)
        desc.mainCentres.push_back(P(-kStep * j, height(side), side));
    for (int j = 0; j < 20; ++j)
        desc.mainCentres.push_back(P(-side, height(side - kStep * j), side - kStep * j));
    for (int j = 0; j < 20; ++j)
        desc.mainCentres.push_back(P(-side + kStep * j, 0.f, 0.f));
    desc.lanes.surface.fill(0);
    for (int c = 0; c < CCar::kSurfaceCodes; ++c)
    {
        tools::MapLanes lanes;
        lanes.surface.fill(static_cast<uint8_t>(c));
        lanes.colour.fill(0x20406000u);
        desc.laneOverrides[kFirstSurfaceSection + c] = lanes;
    }
    return desc;
}

// Lane 1..6 of a point across the first side of the loop (point k at
// x = (k - 4) x 100 cm); points beyond lines 2 and 6 count as lanes 1 and 6.
int LaneAt(float x)
{
    return std::clamp(static_cast<int>(std::floor(x / 100.f)) + 4, 1, 6);
}

class CarOnRoadTest : public ::testing::Test
{
protected:
    void SetUp() override { LoadMap(SquareLoop(kSlope)); }

    void LoadMap(const tools::CollisionMapDesc& desc)
    {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(tools::WriteCollisionMap(desc, bytes, &error)) << error;
        MemoryFile file(bytes);
        m_map = std::make_unique<CMap>();
        ASSERT_EQ(CMap::kLoadOk, m_map->Init(7, &file, nullptr, 0, nullptr));
        rig.context.road = &m_map->m_road;
    }

    // A car with a 400 cm x 180 cm body, its section found from the grid
    // section `section` by walking to the position.
    std::unique_ptr<CCar> Car(Vector3d pos, int section, int flags = CCarBase::kFlagAI)
    {
        rig.start = pos;
        auto car = rig.MakeCar(flags, section);
        car->m_frontLength = 200.f;
        car->m_rearLength = 200.f;
        car->m_halfWidth = 90.f;
        car->m_attribInt[CCarBase::kAttrFrontOverhang] = 0;
        car->m_frontCornerAngle = std::atan2(90.f, 200.f);
        car->m_rearCornerAngle = kPi - std::atan2(90.f, 200.f);
        Heading(*car, 0.f, 1.f);
        car->m_bBodyValid = 0;
        return car;
    }

    // Points the car along (dx, dz) through its yaw.
    static void Heading(CCarBase& car, float dx, float dz)
    {
        car.m_angles.y = std::atan2(-dx, -dz);
        car.UpdateDirectionVector();
        if (std::fabs(car.m_dir.x - dx) + std::fabs(car.m_dir.z - dz) > 1e-3f)
        {
            car.m_angles.y = std::atan2(dx, -dz);
            car.UpdateDirectionVector();
        }
        ASSERT_NEAR(dx, car.m_dir.x, 1e-3f);
        ASSERT_NEAR(dz, car.m_dir.z, 1e-3f);
        if (car.m_angles.y < 0.f)
            car.m_angles.y += 2.f * kPi;
    }

    // Moves the car to p and runs the ground part of a step there.
    void StepTo(CCarBase& car, Vector3d p)
    {
        car.m_nLastSection = car.m_nSection;
        car.m_pos = p;
        car.ComputeWheelPositionAndLanes();
        car.UpdateSectionAndGroundY();
    }

    CarRig rig;
    std::unique_ptr<CMap> m_map;
};

// ---- wheels, surface, ground ----

TEST_F(CarOnRoadTest, WheelsFindTheirLanesAndTheSurfaceTableGivesGripDragAndFlags)
{
    struct Case
    {
        int code;
        int gripFront, gripRear, drag; // attributes, -1 none
        uint32_t flags;
    };
    const Case cases[] = {
        {0, -1, -1, -1, CCarBase::kFlagOnRoad},
        {1, 38, 45, 51, 0x10},
        {2, 36, 43, 49, 0x80},
        {3, 37, 44, 50, 0x100},
        {4, 39, 46, 52, 0x200},
        {5, 40, 47, 53, 0x800},
        {6, 38, 45, 51, 0x20 | 0x40},
        {7, -1, -1, -1, 0},
        {8, 39, 46, 54, 0x400},
        {9, 41, 48, 55, 0x1000},
        {10, 41, 48, 55, 0x1000 | 0x2000},
    };
    for (const Case& c : cases)
    {
        // Every wheel in the quad that ends at the line of section first + code + 1.
        const float z = kStep * static_cast<float>(kFirstSurfaceSection + c.code) + kStep / 2.f;
        auto car = Car(Vector3d(40.f, 0.f, z), 0);
        for (int k = 35; k <= 55; ++k)
            car->m_attrib[k] = 1.f + 0.01f * static_cast<float>(k);
        car->m_attrib[CCarBase::kAttrGripFront] = 2.f;
        car->m_attrib[CCarBase::kAttrGripRear] = 3.f;
        for (float& l : car->m_wheelLoad)
            l = 300.f;
        StepTo(*car, car->m_pos);
        car->UpdateRoadSurface(0, 0);

        const int expectSection = kFirstSurfaceSection + c.code + 1;
        for (int w = 0; w < CCarBase::kWheels; ++w)
        {
            EXPECT_EQ(expectSection, car->m_wheelSection[w]) << c.code << "/" << w;
            EXPECT_EQ(c.code, car->m_wheelSurface[w]) << c.code << "/" << w;
            EXPECT_EQ(0x20406000u, car->m_wheelColour[w]);
        }
        for (int w = 0; w < 2; ++w)
            EXPECT_EQ(LaneAt(car->m_pos.x + (w == 0 ? -90.f : 90.f) * car->m_side.x), car->m_wheelLane[w]);
        const float factorFront = c.gripFront < 0 ? 1.f : car->m_attrib[c.gripFront];
        const float factorRear = c.gripRear < 0 ? 1.f : car->m_attrib[c.gripRear];
        EXPECT_FLOAT_EQ(2.f * factorFront * 1.05f, car->m_gripFront) << c.code;
        EXPECT_FLOAT_EQ(3.f * factorRear * 1.05f, car->m_gripRear) << c.code;
        EXPECT_FLOAT_EQ(c.drag < 0 ? 0.f : car->m_attrib[c.drag], car->m_surfaceDrag) << c.code;
        EXPECT_EQ(c.flags, car->m_nFlags & 0x1003FF0u) << c.code;
    }
}

TEST_F(CarOnRoadTest, SurfaceFlagsWetGripZeroLoadsAndTheAir)
{
    auto car = Car(Vector3d(0.f, 0.f, kStep * (kFirstSurfaceSection + 8) + kStep / 2.f), 0);
    car->m_attrib[CCarBase::kAttrGripFront] = 1.f;
    car->m_attrib[CCarBase::kAttrGripRear] = 1.f;
    car->m_attrib[35] = 0.5f;
    car->m_attrib[42] = 0.25f;
    car->m_attrib[39] = 1.f;
    car->m_attrib[46] = 1.f;
    car->m_wheelLoad[0] = 400.f;
    car->m_wheelLoad[1] = -400.f; // a load sum of 0 gives the plain mean
    car->m_wheelLoad[2] = car->m_wheelLoad[3] = 0.f;
    StepTo(*car, car->m_pos);
    car->UpdateRoadSurface(0, 1);
    EXPECT_FLOAT_EQ(0.5f * 1.05f, car->m_gripFront);
    EXPECT_FLOAT_EQ(0.25f * 1.05f, car->m_gripRear);
    EXPECT_TRUE(car->m_nFlags & CCarBase::kFlagSurface8);

    // Surface 8's flag stays on plain road; the others are cleared.
    StepTo(*car, Vector3d(0.f, 0.f, kStep * 15 + kStep / 2.f));
    car->UpdateRoadSurface(0, 0);
    EXPECT_TRUE(car->m_nFlags & CCarBase::kFlagSurface8);
    EXPECT_TRUE(car->m_nFlags & CCarBase::kFlagOnRoad);

    // In the air: no grip, no surface flag, and the big-air byte waits for the landing.
    car->m_airHeight = 10.f;
    car->m_bBigAir = 1;
    car->UpdateRoadSurface(0, 0);
    EXPECT_EQ(0.f, car->m_gripFront);
    EXPECT_FALSE(car->m_nFlags & CCarBase::kFlagOnRoad);
    EXPECT_FALSE(car->m_nFlags & CCarBase::kFlagBigLanding);
    car->m_airHeight = 0.f;
    car->UpdateRoadSurface(0, 0);
    EXPECT_TRUE(car->m_nFlags & CCarBase::kFlagBigLanding);
    EXPECT_EQ(0, car->m_bBigAir);
}

TEST_F(CarOnRoadTest, WheelsInSectionZeroTakeTheLastMainSectionsSurface)
{
    tools::CollisionMapDesc desc = SquareLoop(0.f);
    tools::MapLanes lanes;
    lanes.surface.fill(4);
    lanes.colour.fill(0x10203000u);
    desc.laneOverrides[kMain - 1] = lanes;
    LoadMap(desc);
    auto car = Car(Vector3d(-1200.f, 0.f, 0.f), kMain - 1);
    Heading(*car, 1.f, 0.f);
    StepTo(*car, Vector3d(-400.f, 0.f, 0.f));
    ASSERT_EQ(0, car->m_nSection);
    for (int w = 0; w < CCarBase::kWheels; ++w)
    {
        EXPECT_EQ(0, car->m_wheelSection[w]);
        EXPECT_EQ(4, car->m_wheelSurface[w]);
        EXPECT_EQ(0x10203000u, car->m_wheelColour[w]);
    }
    car->UpdateRoadSurface(0, 0);
    EXPECT_TRUE(car->m_nFlags & CCarBase::kFlagSurface4);
}

TEST_F(CarOnRoadTest, GroundHeightSectionFractionAndLanesAtTheEdge)
{
    struct Case
    {
        float x, z;
        int section;
        float fraction;
    };
    const Case cases[] = {
        {0.f, 12200.f, 16, 0.25f},   {0.f, 13599.f, 17, 0.99875f},
        {-280.f, 10800.f, 14, 0.5f}, {-600.f, 10800.f, 14, 0.5f}, // beyond the road: lanes clamp to 1 and 6
        {600.f, 10800.f, 14, 0.5f},
    };
    for (const Case& c : cases)
    {
        auto car = Car(Vector3d(c.x, 0.f, 8400.f), 11);
        StepTo(*car, Vector3d(c.x, 0.f, c.z));
        EXPECT_EQ(c.section, car->m_nSection) << c.z;
        EXPECT_NEAR(c.fraction, car->m_sectionFraction, 1e-4f) << c.z;
        // The front wheels sit highest on the rising road.
        const float front = c.z + 100.f;
        EXPECT_NEAR(kSlope * (front - 8000.f), static_cast<float>(car->m_nGroundY), 1.01f) << c.z;
        for (int w = 0; w < 2; ++w)
            EXPECT_EQ(LaneAt(c.x + (w == 0 ? -90.f : 90.f) * car->m_side.x), car->m_wheelLane[w]) << c.x;
        // Nose up on the slope: the ground pitch is the road's.
        float pitch = 0.f, roll = 0.f, unused = 7.f;
        car->ComputeGroundRotMtx(pitch, roll, unused);
        EXPECT_NEAR(std::atan(kSlope), std::fabs(pitch), 2e-3f);
        EXPECT_NEAR(0.f, roll, 1e-4f);
        EXPECT_EQ(7.f, unused);
    }
    auto car = Car(Vector3d(0.f, 0.f, 400.f), 1);
    for (Vector3d& w : car->m_wheelPos)
        w = Vector3d(5.f, 5.f, 5.f);
    float pitch = 1.f, roll = 1.f, unused = 0.f;
    car->ComputeGroundRotMtx(pitch, roll, unused);
    EXPECT_EQ(0.f, pitch);
    EXPECT_EQ(0.f, roll);
}

TEST_F(CarOnRoadTest, JumpsLaunchByStrengthAndSpeedAndFallUnderGravity)
{
    struct Case
    {
        int jumpSection;
        float fromX, toX; // along z = 0, the loop's last side, into section 0
        float speed;      // km/h
        float vertSpeed;  // cm/ms at the launch, 0 none
    };
    const Case cases[] = {
        {0, -1200.f, -400.f, 300.f, 2.9f}, // just after the start line
        {0, -1200.f, -400.f, 165.f, 1.45f}, {0, -1200.f, -400.f, 400.f, 2.9f},
        {0, -1200.f, -400.f, 30.f, 0.f},    {79, -1200.f, -400.f, 300.f, 0.f}, // already behind the car
    };
    for (const Case& c : cases)
    {
        rig.context.jumps = {{40, 10}, {c.jumpSection, 100}};
        auto car = Car(Vector3d(c.fromX, 0.f, 0.f), kMain - 1);
        Heading(*car, 1.f, 0.f);
        car->m_speed = c.speed;
        StepTo(*car, car->m_pos);
        ASSERT_EQ(kMain - 1, car->m_nSection);
        StepTo(*car, Vector3d(c.toX, 0.f, 0.f));
        ASSERT_EQ(0, car->m_nSection);
        EXPECT_NEAR(c.vertSpeed, car->m_vertSpeed, 1e-5f) << c.speed;
    }

    // Flight: gravity takes 0.002 cm/ms per ms, the car lands and the dip recovers.
    rig.context.jumps = {{0, 100}};
    rig.context.frameTime = 20;
    auto car = Car(Vector3d(-1200.f, 0.f, 0.f), kMain - 1);
    Heading(*car, 1.f, 0.f);
    car->m_speed = 300.f;
    StepTo(*car, car->m_pos);
    StepTo(*car, Vector3d(-400.f, 0.f, 0.f));
    StepTo(*car, car->m_pos);
    EXPECT_NEAR(2.9f - 0.04f, car->m_vertSpeed, 1e-5f);
    EXPECT_NEAR(2.86f * 20.f, car->m_airHeight, 1e-3f);
    EXPECT_EQ(1, car->m_bBigAir);
    int frames = 0;
    while (car->m_airHeight > 0.f && frames < 1000)
    {
        StepTo(*car, car->m_pos);
        ++frames;
    }
    EXPECT_NEAR(2.9f / 0.04f * 2.f, static_cast<float>(frames), 3.f);
    float lowest = 0.f;
    for (int i = 0; i < 200; ++i)
    {
        StepTo(*car, car->m_pos);
        lowest = std::min(lowest, car->m_landingDip);
        EXPECT_GE(car->m_landingDip, -15.f);
        EXPECT_LE(car->m_landingDip, 0.f);
    }
    EXPECT_LT(lowest, 0.f);
    EXPECT_EQ(0.f, car->m_landingDip);
    EXPECT_EQ(0.f, car->m_vertSpeed);
}

TEST_F(CarOnRoadTest, DrivingAidsFollowTheStabilitySettingForTheHumanCarOnly)
{
    struct Case
    {
        int stability;
        float grip, rearDownforce;
    };
    const Case cases[] = {
        {-10, 1.05f, 1.f}, {0, 1.05f, 1.f}, {50, 1.1f, 1.1f}, {100, 1.15f, 1.2f}, {150, 1.15f, 1.2f}};
    for (const Case& c : cases)
    {
        rig.context.stabilityAid = c.stability;
        auto human = Car(Vector3d(0.f, 0.f, 400.f), 1, CCarBase::kFlagHuman);
        auto ai = Car(Vector3d(0.f, 0.f, 400.f), 1, CCarBase::kFlagAI);
        human->InitDrivingAids();
        ai->InitDrivingAids();
        EXPECT_FLOAT_EQ(c.grip, human->m_aidGrip[0]) << c.stability;
        EXPECT_FLOAT_EQ(c.grip, human->m_aidGrip[1]);
        EXPECT_FLOAT_EQ(1.f, human->m_aidDownforce[0]);
        EXPECT_FLOAT_EQ(c.rearDownforce, human->m_aidDownforce[1]);
        EXPECT_FLOAT_EQ(1.05f, ai->m_aidGrip[0]);
        EXPECT_FLOAT_EQ(1.f, ai->m_aidDownforce[1]);
    }
}

// ---- car against car ----

CCollisionBody Box(float x, float z, float yaw, float half1, float half2)
{
    // Quarter turns give exact axes, so that parallel axes tie exactly.
    auto exact = [](float v) { return std::fabs(v) < 1e-6f ? 0.f : v; };
    CCollisionBody b;
    const Vector3d axis1(exact(std::sin(yaw)), 0.f, exact(std::cos(yaw)));
    const Vector3d axis2(exact(std::cos(yaw)), 0.f, exact(-std::sin(yaw)));
    b.SetBox(Vector3d(x, 0.f, z), axis1, axis2, half1, half2);
    return b;
}

TEST(CarBodies, BoxTestsAndTheirContactFaces)
{
    struct Case
    {
        const char* what;
        float x, z, yaw; // body b; body a sits at the origin along +z, 200 x 100
        Vector3d va, vb;
        bool contact;
        int bitsA, bitsB;
    };
    const Case cases[] = {
        {"spheres overlap, boxes apart", 420.f, 150.f, 0.f, {}, {}, false, 0, 0},
        {"b ahead", 0.f, 380.f, 0.f, {}, {}, true, 1, 2 | 4},
        {"b behind", 0.f, -380.f, 0.f, {}, {}, true, 2, 1 | 4},
        {"b's front into a's plus side", 290.f, 0.f, -kPi / 2.f, {}, {}, true, 8, 1 | 4},
        {"b's front into a's minus side, moving",
         -290.f,
         0.f,
         kPi / 2.f,
         {},
         {20.f, 0.f, 0.f},
         true,
         4,
         1 | 4},
        {"turned b far apart", 0.f, 700.f, kPi / 4.f, {}, {}, false, 0, 0},
    };
    const CCollisionBody a = Box(0.f, 0.f, 0.f, 200.f, 100.f);
    for (const Case& c : cases)
    {
        const CCollisionBody b = Box(c.x, c.z, c.yaw, 200.f, 100.f);
        BodyContact out;
        const bool hit =
            CCollideCar::TestSpheres(a, b) && CCollideCar::CollideBodies(a, c.va, 0.5f, b, c.vb, 0.5f, out);
        EXPECT_EQ(c.contact, hit) << c.what;
        if (!hit)
            continue;
        EXPECT_EQ(c.bitsA, out.m_nBitsA) << c.what;
        EXPECT_EQ(c.bitsB, out.m_nBitsB) << c.what;
        // The push separates the two by the 8 cm margin.
        CCollisionBody a2 = a, b2 = b;
        a2.m_centre += out.m_pushA;
        b2.m_centre += out.m_pushB;
        BodyContact again;
        EXPECT_FALSE(CCollideCar::CollideBodies(a2, Vector3d(), 0.5f, b2, Vector3d(), 0.5f, again)) << c.what;
        EXPECT_FLOAT_EQ(out.m_pushA.Length(), out.m_pushB.Length()) << c.what;
    }
    EXPECT_TRUE(CCollideCar::TestSpheres(a, Box(420.f, 150.f, 0.f, 200.f, 100.f)));
}

TEST_F(CarOnRoadTest, CarsPushApartByMassRecordTheirContactAndImpulses)
{
    auto human = Car(Vector3d(0.f, 0.f, 2000.f), 2, CCarBase::kFlagHuman);
    auto other = Car(Vector3d(0.f, 0.f, 2380.f), 2, CCarBase::kFlagAI);
    human->m_vel = Vector3d(0.f, 0.f, 1200.f); // cm/s
    other->m_vel = Vector3d(0.f, 0.f, 600.f);
    const Vector3d humanBefore = human->m_pos, otherBefore = other->m_pos;
    ASSERT_TRUE(human->CollideWithCar(other.get()));
    const float pushHuman = (human->m_pos - humanBefore).Length();
    const float pushOther = (other->m_pos - otherBefore).Length();
    EXPECT_NEAR(1.25f, pushHuman / pushOther, 1e-4f); // the human car counts 1.25 times its mass
    EXPECT_LT(human->m_pos.z, humanBefore.z);
    EXPECT_GT(other->m_pos.z, otherBefore.z);
    EXPECT_EQ(1 | (2 | 4) << 4, human->m_nContact & 0xFF);
    EXPECT_EQ(2 | 4 | 1 << 4, other->m_nContact & 0xFF);
    EXPECT_EQ(other.get(), human->m_pCollidingCar);
    EXPECT_EQ(human.get(), other->m_pCollidingCar);
    EXPECT_TRUE(human->m_nFlags & CCarBase::kFlagCarContact);
    EXPECT_EQ(0, human->m_bBodyValid);
    // Front hit of the human car: 60 % of the momentum at its front.
    const float j = 60.f * 1200.f * (10.f - 20.f);
    EXPECT_NEAR(0.6f * j, human->m_impulseFront.z, 1.f);
    EXPECT_NEAR(0.4f * j, human->m_impulseRear.z, 1.f);
    EXPECT_NEAR(0.04f, human->m_wallValue, 1e-5f); // (10 cm/frame)^2 / 2500

    // No overlap is left; a second front contact in the frame keeps one bit.
    EXPECT_FALSE(human->CollideWithCar(other.get()));
    auto third = Car(human->m_pos + Vector3d(0.f, 0.f, 390.f), 2, CCarBase::kFlagAI);
    other->m_pos = Vector3d(0.f, 0.f, 5000.f);
    other->m_bBodyValid = 0;
    ASSERT_TRUE(human->CollideWithCar(third.get()));
    EXPECT_EQ(1, human->m_nContact & 0xF);

    // End of frame.
    human->ClearCollision();
    EXPECT_EQ(1 | 0x60, human->m_nPrevContact & 0xFF);
    EXPECT_EQ(0, human->m_nContact);
    EXPECT_EQ(third.get(), human->m_pLastCollidingCar);
    EXPECT_EQ(nullptr, human->m_pCollidingCar);
    EXPECT_EQ(0, human->m_nFramesSinceCarContact);
    EXPECT_EQ(Vector3d(), human->m_impulseFront);
    human->ClearCollision();
    EXPECT_EQ(1, human->m_nFramesSinceCarContact);

    // Forced shares: mode 1 leaves car a where it is, mode 3 tests nothing.
    auto a = Car(Vector3d(0.f, 0.f, 2000.f), 2);
    auto b = Car(Vector3d(0.f, 0.f, 2380.f), 2);
    const Vector3d aBefore = a->m_pos;
    EXPECT_FALSE(CCollideCar::CollideCars(*a, *b, 3));
    ASSERT_TRUE(CCollideCar::CollideCars(*a, *b, 1));
    EXPECT_EQ(aBefore, a->m_pos);
    EXPECT_NEAR(2380.f + 28.f, b->m_pos.z, 1e-3f);
}

// ---- walls ----

// One frame of the parts of the vehicle step around the wall test: the body
// velocity (m/s) gives the world velocity, the wall response runs, the car
// moves, turns by its wall spin and tracks its section. Returns how far the
// test corners still reach beyond either edge right after the response.
float WallFrame(CCar& car, float dtSeconds)
{
    const float s = std::sin(car.m_angles.y + kPi), c = std::cos(car.m_angles.y + kPi);
    const Vector3d& v = car.m_bodyVel;
    car.m_vel = Vector3d(s * v.z + c * v.x, 0.f, c * v.z - s * v.x);
    car.UpdateWallCollision();
    const RoadSection& sec = car.m_pRoad->GetSectionRef(car.m_nSection);
    const RoadSection& prev = car.m_pRoad->GetSectionRef(car.m_nPrevSection);
    const float beyond =
        std::max(CCollideCar::CollideCarWithPlane(car, prev.m_points[1], sec.m_points[1], 1),
                 CCollideCar::CollideCarWithPlane(car, prev.m_points[7], sec.m_points[7], 7));
    car.m_pos += car.m_vel * (100.f * dtSeconds);
    car.m_angles.y += car.m_extraYawRate * dtSeconds;
    car.UpdateDirectionVector();
    car.m_bBodyValid = 0;
    CarRoadSections sections = car.GetRoadSections();
    int section = sections.m_nCurrent;
    CCollideCar::UpdateSection(sections, car.m_pRoad, car.m_pos, section, true);
    car.SetRoadSections(sections);
    return beyond;
}

TEST_F(CarOnRoadTest, WallHitsKeepTheCarBetweenTheEdges)
{
    struct Case
    {
        float degrees;          // heading towards the point-7 edge (+x) from the road direction
        float keptMin, keptMax; // share of the speed the first hit leaves
    };
    // A glancing hit keeps most of the speed, a steep one little of it.
    const Case cases[] = {{10.f, 0.95f, 1.f}, {45.f, 0.5f, 0.9f}, {85.f, 0.f, 0.2f}};
    LoadMap(SquareLoop(0.f, kWideRoad));
    for (const Case& c : cases)
    {
        for (float side : {1.f, -1.f}) // towards point 7, then towards point 1
        {
            const float a = c.degrees * kPi / 180.f;
            auto car = Car(Vector3d(0.f, 0.f, 2000.f), 3);
            Heading(*car, side * std::sin(a), std::cos(a));
            car->m_bodyVel = Vector3d(0.f, 0.f, 27.f);
            const float dt = static_cast<float>(rig.context.frameTime) / 1000.f;
            bool touched = false;
            for (int frame = 0; frame < 150; ++frame)
            {
                const float before = std::hypot(car->m_vel.x, car->m_vel.z);
                const float beyond = WallFrame(*car, dt);
                if (car->m_nContact & 0x1000)
                {
                    if (!touched)
                    {
                        const float kept = std::hypot(car->m_vel.x, car->m_vel.z) / before;
                        EXPECT_GE(kept, c.keptMin) << c.degrees;
                        EXPECT_LE(kept, c.keptMax) << c.degrees;
                    }
                    touched = true;
                    EXPECT_TRUE(car->m_nFlags & CCarBase::kFlagWallPushedBack);
                    // Right after the push no test corner is more than 0.1 cm beyond an edge.
                    EXPECT_LE(beyond, 0.101f) << c.degrees << " frame " << frame;
                }
                car->m_nContact = 0;
                EXPECT_GT(car->m_pos.x, -kWideEdge) << c.degrees << " frame " << frame;
                EXPECT_LT(car->m_pos.x, kWideEdge) << c.degrees << " frame " << frame;
                EXPECT_TRUE(std::isfinite(car->m_extraYawRate));
            }
            EXPECT_TRUE(touched) << c.degrees;
            EXPECT_GE(car->m_vel.z, -1e-3f) << c.degrees << " side " << side; // never bounced backwards
        }
    }
}

TEST_F(CarOnRoadTest, WallTestCornersNormalsAndACollapsedEdge)
{
    // Driving +z with the point-1 edge at x = -300 and the point-7 edge at +300.
    RoadSection p2, p, s;
    for (int k : {1, 7})
    {
        const float x = k == 1 ? -kEdge : kEdge;
        p2.m_points[k] = Vector3d(x, 0.f, -800.f);
        p.m_points[k] = Vector3d(x, 0.f, 0.f);
        s.m_points[k] = Vector3d(x, 0.f, 800.f);
    }
    struct Case
    {
        float x;
        bool reverse;
        bool collapsed; // the edge before P has no length
        float depth;    // 0 no contact
        float normalX;  // onto the road
    };
    // Forward, the rear corners reach twice the half width (180 cm) to the side;
    // in reverse 1.1 times (99 cm), like the front corners.
    const Case cases[] = {
        {150.f, false, false, 30.f, -1.f}, {150.f, true, false, 0.f, 0.f},   {250.f, true, false, 49.f, -1.f},
        {-150.f, false, false, 30.f, 1.f}, {-150.f, false, true, 30.f, 1.f}, {0.f, false, false, 0.f, 0.f},
    };
    for (const Case& c : cases)
    {
        auto car = Car(Vector3d(c.x, 0.f, 400.f), 1);
        car->m_nControl = c.reverse ? CCarBase::kControlReverse : 0;
        RoadSection before = p2;
        if (c.collapsed)
            before.m_points[1] = before.m_points[7] = p.m_points[1];
        WallCollisionResult wall;
        const bool hit = CCollideCar::IsCarCollideWithWall(*car, s, p, before, wall);
        EXPECT_EQ(c.depth > 0.f, hit) << c.x;
        if (!hit)
            continue;
        EXPECT_NEAR(c.depth, wall.m_depth, 1e-3f) << c.x;
        EXPECT_NEAR(c.normalX, wall.m_normal.x, 1e-6f) << c.x;
        EXPECT_NEAR(0.f, wall.m_normal.z, 1e-6f) << c.x;
        EXPECT_NEAR(1.f, std::fabs(wall.m_direction.z), 1e-6f) << c.x;
        // The contact point lies half a rear track to the wall's side, raised.
        const float halfTrack = car->m_attrib[CCarBase::kAttrTrackRear] * 50.f;
        EXPECT_NEAR(c.x - c.normalX * halfTrack, wall.m_point.x, 1e-3f) << c.x;
        EXPECT_NEAR(car->m_attrib[2] * 50.f, wall.m_point.y, 1e-3f) << c.x;
    }
}

TEST_F(CarOnRoadTest, WallSpinDecaysWithTheFrameTimeAndNeverFlips)
{
    struct Case
    {
        int frameTime;
        float spin, expected;
    };
    const Case cases[] = {{16, 1.f, 1.f - 0.064f}, {250, -1.f, 0.f}, {500, 1.f, 0.f}, {16, 0.009f, 0.f}};
    for (const Case& c : cases)
    {
        rig.context.frameTime = c.frameTime;
        auto car = Car(Vector3d(0.f, 0.f, 2000.f), 3);
        car->m_extraYawRate = c.spin;
        car->UpdateWallCollision();
        EXPECT_NEAR(c.expected, car->m_extraYawRate, 1e-6f) << c.frameTime;
        EXPECT_EQ(0, car->m_nContact & 0x1000);
    }
}

TEST_F(CarOnRoadTest, StoppedCarAgainstTheWallIsOnlyPushedOut)
{
    auto car = Car(Vector3d(250.f, 0.f, 2000.f), 3);
    car->m_vel = Vector3d();
    car->m_bodyVel = Vector3d();
    car->UpdateWallCollision();
    EXPECT_TRUE(car->m_nContact & 0x1000);
    EXPECT_LT(car->m_pos.x, 250.f);
    EXPECT_EQ(Vector3d(), car->m_vel);
    EXPECT_EQ(0.f, car->m_wallImpact);
    EXPECT_NEAR(0.1f,
                CCollideCar::CollideCarWithPlane(*car, m_map->m_road.GetSectionRef(2).m_points[7],
                                                 m_map->m_road.GetSectionRef(3).m_points[7], 7),
                1e-3f);
}

// ---- pavement heights ----

TEST(CarPavement, HeightAtAFractionAndTheKerbSideOnRaisedSurfaces)
{
    // From a flat section at 100 cm to one whose points rise by 10 cm each,
    // point 0 raised to 50 cm.
    RoadSection from, to;
    for (int k = 0; k < RoadSection::kPointCount; ++k)
    {
        from.m_points[k] = Vector3d((k - 4) * 100.f, 100.f, 0.f);
        to.m_points[k] = Vector3d((k - 4) * 100.f, 10.f * k, 800.f);
    }
    to.m_points[0].y = 50.f;
    struct Case
    {
        int lane, surface, fraction;
        float toHeight; // the section's height of the lane in `to`
        int usedFraction;
    };
    const Case cases[] = {
        {2, 0, 0, 25.f, 0},        {2, 0, 2048, 25.f, 2048},
        {2, 0, 4095, 25.f, 4095},  {2, 0, 5000, 25.f, 4095},
        {2, 0, -3, 25.f, 0},       {6, 6, 2048, 65.f, 2048}, // the kerb code 6 is plain
        {2, 8, 2048, 50.f, 2048},                            // points 0..3: the raised point 0
        {1, 5, 1024, 50.f, 1024},                            // points 0..2
        {5, 9, 2048, 80.f, 2048},                            // points 5..8
        {4, 10, 3000, 80.f, 3000},                           // points 4..8
        {3, 2, 2048, 35.f, 2048},                            // grass: the lane's own edges
    };
    for (const Case& c : cases)
    {
        to.m_laneSurface[c.lane] = static_cast<uint8_t>(c.surface);
        const float expected = 100.f + (c.toHeight - 100.f) * static_cast<float>(c.usedFraction) / 4096.f;
        EXPECT_NEAR(expected, CCollideCar::FindPavementYSub(from, to, c.lane, c.fraction), 1e-3f)
            << "lane " << c.lane << " surface " << c.surface << " fraction " << c.fraction;
        to.m_laneSurface[c.lane] = 0;
    }
    // The surface of `from` plays no part; a bad lane is read as lane 1.
    from.m_laneSurface[2] = 8;
    EXPECT_NEAR(100.f + (25.f - 100.f) * 0.5f, CCollideCar::FindPavementYSub(from, to, 2, 2048), 1e-3f);
    testsupport::LogCapture log;
    EXPECT_NEAR(CCollideCar::FindPavementYSub(from, to, 1, 2048),
                CCollideCar::FindPavementYSub(from, to, 9, 2048), 1e-6f);
    EXPECT_TRUE(log.Contains(kLogTag, kFailedCheckText));
}

TEST_F(CarOnRoadTest, PavementUnderAPositionFindsItsLaneAndFraction)
{
    // Sections 12 and 13 lie at z = 9600 and 10400 on the slope: 80 and 120 cm.
    const RoadStruct& road = m_map->m_road;
    EXPECT_NEAR(100.f, CCollideCar::FindPavementY(road, Vector3d(-150.f, 0.f, 10000.f), 13), 1e-2f);
    EXPECT_NEAR(90.f, CCollideCar::FindPavementY(road, Vector3d(250.f, 0.f, 9800.f), 13), 1e-2f);
    EXPECT_NEAR(80.f, CCollideCar::FindPavementY(road, Vector3d(0.f, 0.f, 9000.f), 13), 1e-2f)
        << "before the quad";
    EXPECT_NEAR(120.f * 4095.f / 4096.f + 80.f / 4096.f,
                CCollideCar::FindPavementY(road, Vector3d(0.f, 0.f, 11000.f), 13), 1e-2f)
        << "past the quad: the last fraction";
    EXPECT_NEAR(100.f, CCollideCar::FindPavementY2(road, 13, 2, 2048), 1e-2f);

    // A raised point 0 of section 13 counts only for a raised surface of its lane.
    m_map->m_road.m_sections[13].m_points[0].y = 500.f;
    EXPECT_NEAR(100.f, CCollideCar::FindPavementY(road, Vector3d(-150.f, 0.f, 10000.f), 13), 1e-2f);
    m_map->m_road.m_sections[13].m_laneSurface[2] = 8;
    EXPECT_NEAR(80.f + (500.f - 80.f) * 0.5f,
                CCollideCar::FindPavementY(road, Vector3d(-150.f, 0.f, 10000.f), 13), 1e-2f);
    EXPECT_NEAR(80.f + (500.f - 80.f) * 0.5f, CCollideCar::FindPavementY2(road, 13, 2, 2048), 1e-2f);
    // Lane 5 of the same section lies on the other side of the centre.
    EXPECT_NEAR(100.f, CCollideCar::FindPavementY2(road, 13, 5, 2048), 1e-2f);
}

// ---- spheres and borders ----

TEST(CarBodies, SquaredOverlapOfTheBoundingSpheres)
{
    CCollisionBody a, b;
    a.SetBox(Vector3d(), Vector3d(0.f, 0.f, 1.f), Vector3d(1.f, 0.f, 0.f), 60.f, 80.f); // radius 100
    struct Case
    {
        Vector3d centre; // of b, radius 50
        int expected;
    };
    const Case cases[] = {
        {{200.f, 0.f, 0.f}, 0},       {{150.f, 0.f, 0.f}, 0},    {{100.f, 0.f, 0.f}, 2500},
        {{0.f, 0.f, 0.f}, 22500},     {{60.f, 0.f, 80.f}, 2500}, {{0.f, 120.f, 0.f}, 900}, // height counts
        {{-30.f, 0.f, -40.f}, 10000},
    };
    for (const Case& c : cases)
    {
        b.SetBox(c.centre, Vector3d(0.f, 0.f, 1.f), Vector3d(1.f, 0.f, 0.f), 30.f, 40.f);
        EXPECT_EQ(c.expected, CCollideCar::TestDistance2(a, b)) << c.centre.x << " " << c.centre.z;
        EXPECT_EQ(c.expected, CCollideCar::TestDistance2(b, a));
    }
    // Beyond what an int holds, and a centre that is not a number.
    b.SetBox(Vector3d(), Vector3d(0.f, 0.f, 1.f), Vector3d(1.f, 0.f, 0.f), 1e5f, 1e5f);
    EXPECT_EQ(INT_MAX, CCollideCar::TestDistance2(b, b));
    b.SetBox(Vector3d(std::nanf(""), 0.f, 0.f), Vector3d(0.f, 0.f, 1.f), Vector3d(1.f, 0.f, 0.f), 30.f, 40.f);
    EXPECT_EQ(0, CCollideCar::TestDistance2(a, b));
}

TEST_F(CarOnRoadTest, CarsArePushedBackInsideTheEdgesOfPoints1And7)
{
    // Driving +z with the point-1 edge at x = -304 and the point-7 edge at +304
    // (the map stores 8 cm units); forward the rear corners reach 180 cm to the
    // side, in reverse 99 cm: a touched edge leaves the car that far inside.
    const RoadSection& s = m_map->m_road.GetSectionRef(3);
    const RoadSection& p = m_map->m_road.GetSectionRef(2);
    ASSERT_EQ(304.f, s.m_points[7].x);
    ASSERT_EQ(-304.f, p.m_points[1].x);
    struct Case
    {
        float x;
        bool reverse;
        int edge;
        float xAfter;
    };
    const Case cases[] = {
        {0.f, false, CCollideCar::kBorderNone, 0.f},
        {150.f, false, CCollideCar::kBorderPoint7, 304.f - 180.f},
        {-150.f, false, CCollideCar::kBorderPoint1, -304.f + 180.f},
        {250.f, true, CCollideCar::kBorderPoint7, 304.f - 99.f},
        {150.f, true, CCollideCar::kBorderNone, 150.f},
    };
    for (const Case& c : cases)
    {
        auto car = Car(Vector3d(c.x, 0.f, 2000.f), 3);
        ASSERT_EQ(3, car->m_nSection);
        car->m_nControl = c.reverse ? CCarBase::kControlReverse : 0;
        car->ComputeCollisionBody();
        EXPECT_EQ(c.edge, CCollideCar::CollideCarWithBorders(*car)) << c.x;
        EXPECT_NEAR(c.xAfter, car->m_pos.x, 1e-3f) << c.x;
        EXPECT_EQ(2000.f, car->m_pos.z);
        if (c.edge != CCollideCar::kBorderNone)
            EXPECT_EQ(0, car->m_bBodyValid) << "the body follows the car";
        for (int edge : {1, 7})
            EXPECT_LE(CCollideCar::CollideCarWithPlane(*car, p.m_points[edge], s.m_points[edge], edge),
                      1e-3f);
    }
    auto lost = Car(Vector3d(250.f, 0.f, 2000.f), 3);
    lost->m_pRoad = nullptr;
    EXPECT_EQ(CCollideCar::kBorderNone, CCollideCar::CollideCarWithBorders(*lost));
    EXPECT_EQ(250.f, lost->m_pos.x);
}

TEST(CarBorders, SpheresAreKeptInsideTheEdgesOfTheirSection)
{
    RoadSection p, s;
    for (int k : {1, 7})
    {
        const float x = k == 1 ? -kEdge : kEdge;
        p.m_points[k] = Vector3d(x, 0.f, 0.f);
        s.m_points[k] = Vector3d(x, 0.f, 800.f);
    }
    struct Case
    {
        float x, radius;
        int edge;
        float xAfter;
    };
    const Case cases[] = {
        {0.f, 50.f, CCollideCar::kBorderNone, 0.f},
        {280.f, 50.f, CCollideCar::kBorderPoint7, 250.f},
        {-400.f, 50.f, CCollideCar::kBorderPoint1, -250.f},
        {250.f, 50.f, CCollideCar::kBorderNone, 250.f},
        // Wider than the road: pushed off edge 1, then back off edge 7.
        {0.f, 400.f, CCollideCar::kBorderPoint7, -100.f},
    };
    for (const Case& c : cases)
    {
        Vector3d centre(c.x, 33.f, 400.f);
        EXPECT_EQ(c.edge, CCollideCar::CollideSphereWithBorders(centre, c.radius, s, p)) << c.x;
        EXPECT_NEAR(c.xAfter, centre.x, 1e-3f) << c.x;
        EXPECT_EQ(33.f, centre.y);
        EXPECT_EQ(400.f, centre.z);
    }
    // A collapsed edge keeps nothing in.
    RoadSection flat = s;
    flat.m_points[7] = p.m_points[7];
    Vector3d centre(280.f, 0.f, 400.f);
    EXPECT_EQ(CCollideCar::kBorderNone, CCollideCar::CollideSphereWithBorders(centre, 50.f, flat, p));
    EXPECT_EQ(280.f, centre.x);
}

TEST_F(CarOnRoadTest, ASphereIsConstrainedByTheSectionItReaches)
{
    const RoadStruct& road = m_map->m_road;
    // On the first side, walked from section 2 to section 7 (z 4800..5600).
    int section = 2;
    Vector3d centre(350.f, 0.f, 5000.f);
    EXPECT_EQ(CCollideCar::kBorderPoint7, CCollideCar::ConstrainSphereToRoad(road, centre, 50.f, section));
    EXPECT_EQ(7, section);
    EXPECT_NEAR(304.f - 50.f, centre.x, 1e-3f); // the edge lies at 304 cm (8 cm units)

    // On the second side the road runs along -x at z = 16000: the same sphere
    // lies against the edge on its side of that road.
    section = 22;
    centre = Vector3d(-5000.f, 0.f, 16000.f + 350.f);
    const int edge = CCollideCar::ConstrainSphereToRoad(road, centre, 50.f, section);
    EXPECT_EQ(27, section);
    EXPECT_EQ(road.GetSectionRef(27).m_points[7].z > 16000.f ? 7 : 1, edge);
    EXPECT_NEAR(16000.f + 304.f - 50.f, centre.z, 1e-2f);
    EXPECT_EQ(-5000.f, centre.x);

    // Inside: untouched.
    section = 7;
    centre = Vector3d(0.f, 0.f, 5000.f);
    EXPECT_EQ(CCollideCar::kBorderNone, CCollideCar::ConstrainSphereToRoad(road, centre, 50.f, section));
    EXPECT_EQ(Vector3d(0.f, 0.f, 5000.f), centre);
}

// ---- trackside objects ----

TEST_F(CarOnRoadTest, AKnockedObjectFliesOnItsParabolaAndLies)
{
    CCollisionBody box; // a 40 x 40 cm cone standing 210 cm ahead of the car's centre
    box.SetBox(Vector3d(0.f, 10.f, 2210.f), Vector3d(0.f, 0.f, 1.f), Vector3d(1.f, 0.f, 0.f), 20.f, 20.f);
    CCollidableBody cone;
    cone.Place(box);

    auto far = Car(Vector3d(0.f, 0.f, 1900.f), 3);
    far->m_speed = 72.f;
    EXPECT_FALSE(cone.Collide(*far)) << "the body ends 90 cm short of the cone";
    EXPECT_EQ(CCollidableBody::kStanding, cone.GetState());
    cone.Update();
    EXPECT_EQ(0, cone.GetUpdates());

    auto car = Car(Vector3d(0.f, 0.f, 2000.f), 3);
    car->m_speed = 72.f; // 20 m/s: 20 cm per update
    car->m_vel = Vector3d(0.f, 0.f, 2000.f);
    ASSERT_TRUE(cone.Collide(*car));
    EXPECT_FLOAT_EQ(20.f, cone.GetLaunchSpeed());
    EXPECT_FALSE(cone.Collide(*car)) << "a flying object is not hit again";
    struct Step
    {
        int n;
        float height; // n x 20 - 5 n^2 / 2
    };
    const Step steps[] = {{1, 17.5f}, {2, 30.f}, {4, 40.f}, {7, 17.5f}};
    int n = 0;
    for (const Step& st : steps)
    {
        while (n < st.n)
        {
            cone.Update();
            ++n;
        }
        EXPECT_EQ(CCollidableBody::kFlying, cone.GetState()) << st.n;
        EXPECT_FLOAT_EQ(st.height, cone.GetHeight()) << st.n;
        EXPECT_FLOAT_EQ(10.f + st.height, cone.GetPosition().y) << st.n;
        EXPECT_FLOAT_EQ(2210.f + 20.f * st.n, cone.GetPosition().z) << "away from the car";
        EXPECT_FLOAT_EQ(0.f, cone.GetPosition().x);
    }
    cone.Update(); // n = 8: 160 - 160
    EXPECT_EQ(CCollidableBody::kLying, cone.GetState());
    EXPECT_EQ(0.f, cone.GetHeight());
    EXPECT_FLOAT_EQ(10.f, cone.GetPosition().y);
    EXPECT_FLOAT_EQ(2210.f + 160.f, cone.GetPosition().z);
    cone.Update();
    EXPECT_EQ(8, cone.GetUpdates());
    EXPECT_FLOAT_EQ(2370.f, cone.GetPosition().z);

    // Lying on the road it can be hit again, here by a car reversing from the
    // side at 36 km/h: it leaves sideways at 10 cm per update.
    auto other = Car(Vector3d(-200.f, 0.f, 2370.f), 3);
    Heading(*other, 1.f, 0.f);
    other->m_speed = -36.f;
    ASSERT_TRUE(cone.Collide(*other));
    EXPECT_FLOAT_EQ(10.f, cone.GetLaunchSpeed());
    cone.Update();
    EXPECT_FLOAT_EQ(10.f - 2.5f, cone.GetHeight());
    EXPECT_NEAR(10.f, cone.GetPosition().x, 1e-3f);
    EXPECT_NEAR(2370.f, cone.GetPosition().z, 1e-3f);
}

} // namespace

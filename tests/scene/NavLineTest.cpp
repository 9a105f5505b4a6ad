// Racing lines on a synthetic oval: a circle of radius 100 m cut into 32 road
// sections, with a line of 16 cubic segments along its centre that start half
// a section past every second section line. Samples, lengths, distances and
// lookups follow from the circle's geometry; corner speeds from its radius.
#include "scene/NavLine.h"
#include "Lib3D/MathConstants.h"

#include "Lib3D/CTrail.h"
#include "RacingLineWriter.h"
#include "SceneTestTrack.h"
#include "app/AppLog.h"
#include "car/CCar.h"
#include "career/CarSetup.h"
#include "game/MemoryFile.h"
#include "scene/NavLineGraphic.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr float kRadius = 10000.f; // cm
constexpr int kSections = 32;
constexpr int kSegments = 16;
constexpr float kHalfSection = kPi / kSections; // rad
constexpr float kGravity = 9.80665f;

// a - b on the loop of road positions, in -16 .. 16.
float RoadDelta(float a, float b)
{
    return std::fmod(a - b + 1.5f * kSections, static_cast<float>(kSections)) - 0.5f * kSections;
}

std::vector<tools::LineSegment> OvalLine()
{
    return tools::CircleRacingLine(0.f, 0.f, kRadius, 0.f, kSegments, true, kHalfSection);
}

class NavLineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        map = scenetest::CircleMap(kRadius, kSections);
        ASSERT_TRUE(map);
        MemoryFile file(tools::WriteRacingLine(OvalLine()));
        ASSERT_EQ(line.Load(&file, map.get()), 0);
        ASSERT_EQ(line.GetSegmentCount(), kSegments);
        sectionLength = map->m_road.GetSectionRef(0).m_length / 100.f;
    }
    // A car whose grip, brakes and mass give round numbers.
    static void SetAttributes(CCar& car)
    {
        for (int k = 36; k <= 48; ++k)
            car.m_attrib[k] = 1.f;
        car.m_attrib[8] = 1000.f; // kg
        car.m_attrib[13] = 0.3f;
        car.m_attrib[14] = 0.3f;
        car.m_attrib[22] = 1.f;
        car.m_attrib[23] = 1.2f;
        car.m_attrib[33] = 5000.f; // brake: 11000 with the factor 2.2
    }
    static float CornerSpeed(float grip, float surfaceGrip, float radius)
    {
        return std::sqrt(grip * kGravity * surfaceGrip * radius) * 3.6f * 1.1f;
    }

    std::unique_ptr<CMap> map;
    NavLine line;
    float sectionLength = 0.f; // m
};

TEST_F(NavLineTest, SamplesAreTiedToTheRoad)
{
    for (int k = 0; k < kSegments; ++k)
    {
        const gxBezierCurve3d& seg = *line.GetSegment(k);
        SCOPED_TRACE(k);
        EXPECT_NEAR(seg.m_fStartRoadPos, 2.f * k + 0.5f, 0.05f);
        EXPECT_EQ(seg.m_fStartRoadPos, seg.m_sampleRoadPos[0]);
        for (int j = 1; j < gxBezierCurve3d::kSamples; ++j)
        {
            EXPECT_NEAR(RoadDelta(seg.m_sampleRoadPos[j], 2.f * k + 0.5f + j * 0.1f), 0.f, 0.05f) << j;
            EXPECT_LE(seg.m_sampleRoadPos[j], static_cast<float>(kSections));
        }
        for (int j = 0; j < gxBezierCurve3d::kSamples; ++j)
        {
            EXPECT_FLOAT_EQ(seg.m_samples[j].z, NavLine::kSampleHeight); // flat road at height 0
            EXPECT_EQ(seg.m_sampleSurface[j], 0);                        // the middle lanes are plain road
            EXPECT_EQ(seg.m_sampleSpeeds[j], 0.f);
        }
        // The samples stay on the circle (the control points approximate it).
        const Vector3d& mid = seg.m_samples[10];
        EXPECT_NEAR(std::sqrt(mid.x * mid.x + mid.y * mid.y), kRadius, 5.f);
    }
}

TEST_F(NavLineTest, SegmentsKnowTheirTurnRadiusSlopeAndLength)
{
    const float phi = 2.f * kPi / kSegments;
    // Chord to the next segment's end over the inscribed angle: R cos^2(phi / 2).
    const float radius = kRadius / 100.f * std::cos(phi / 2.f) * std::cos(phi / 2.f);
    for (int k = 0; k < kSegments; ++k)
    {
        const gxBezierCurve3d& seg = *line.GetSegment(k);
        SCOPED_TRACE(k);
        EXPECT_NEAR(std::fabs(seg.m_fTurnAngle), phi, 1e-3f);
        EXPECT_EQ(seg.m_fTurnAngle < 0.f, line.GetSegment(0)->m_fTurnAngle < 0.f);
        EXPECT_NEAR(seg.m_fCornerRadius, radius, radius * 1e-3f);
        EXPECT_FLOAT_EQ(seg.m_fSlope, 0.f);
        EXPECT_FLOAT_EQ(seg.m_fSlopeCos, 1.f);
        // Two sections from the previous start, each whole section counted
        // once; segment 0 reaches back over the lap line.
        EXPECT_NEAR(seg.m_fLength, 2.f * sectionLength, 0.01f * sectionLength);
    }
    EXPECT_NEAR(line.GetTotalLength(), kSections * sectionLength, 0.1f * sectionLength);
}

TEST_F(NavLineTest, DistancesAlongTheLine)
{
    const float len = line.GetSegment(3)->m_fLength;
    const float total = line.GetTotalLength();
    struct Case
    {
        int a, sa, b, sb;
        float metres;
    };
    const Case cases[] = {
        {3, 5, 3, 15, len / 2.f},
        {3, 15, 3, 5, total - len / 2.f}, // once around
        {3, 10, 5, 4,
         (10.f * len + 4.f * line.GetSegment(5)->m_fLength) / 20.f + line.GetSegment(4)->m_fLength},
        {15, 0, 1, 0, line.GetSegment(15)->m_fLength + line.GetSegment(0)->m_fLength},
        {7, 7, 7, 7, 0.f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(line.GetDistanceBetween(c.a, c.sa, c.b, c.sb), c.metres, 1e-3f)
            << c.a << ":" << c.sa << " to " << c.b << ":" << c.sb;
}

TEST_F(NavLineTest, LookupsBySectionAndPosition)
{
    struct Case
    {
        float roadPos;
        int hint;
        int segment;
    };
    const Case cases[] = {
        {4.6f, -1, 2},  {4.6f, 0, 2},   {4.6f, 3, 2},
        {4.6f, 12, 2},  {31.2f, 5, 15}, // the segment over the lap line holds positions above its start ...
        {0.2f, 15, 15},                 // ... and below the next segment's start
        {0.6f, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(line.GetSegmentForColmapPosition(c.roadPos, c.hint), c.segment)
            << c.roadPos << " " << c.hint;
    EXPECT_EQ(line.GetSegment(2)->GetSampleForColmapPosition(5.0f), 5);
    EXPECT_EQ(line.GetSegment(2)->GetSampleForColmapPosition(-3.f), 0);

    // Level-axes points at the middle of section 5, on the road and far outside it.
    auto at = [](float section, float r)
    {
        const float a = 2.f * kPi * section / kSections;
        return Vector3d(-r * std::cos(a), r * std::sin(a), 0.f);
    };
    EXPECT_EQ(line.GetSegmentForPosition(at(5.5f, kRadius), -1), 2);
    EXPECT_EQ(line.GetSegmentForPosition(at(5.5f, kRadius), 9), 2);
    EXPECT_EQ(line.PtInsideSeg(at(5.5f, kRadius + 3000.f), 2, 0), 1);
    EXPECT_EQ(line.PtInsideSeg(at(5.5f, kRadius + 3000.f), 2, 1), 0);
    EXPECT_EQ(line.GetSegmentForPosition(at(5.5f, kRadius + 3000.f), -1), -1);
    EXPECT_EQ(line.GetSegmentForPosition(at(5.5f, kRadius + 3000.f), 2), 2); // the hint is tested loosely
    EXPECT_EQ(line.PtInsideSeg(at(5.5f, kRadius), 3, 0), 0);
}

TEST_F(NavLineTest, LoadRefusesBadRecords)
{
    testsupport::LogCapture log;
    const std::vector<tools::LineSegment> all = OvalLine();
    const std::vector<tools::LineSegment> two(all.begin(), all.begin() + 2);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool withMap;
        int result;
    };
    const Case cases[] = {
        {"negative count", tools::WriteRacingLine(-2, two), true, -1},
        {"count past the segments", tools::WriteRacingLine(3, two), true, -1},
        {"count cut short", {0x02}, true, -1},
        {"no map", tools::WriteRacingLine(two), false, -1},
        {"empty line", tools::WriteRacingLine({}), true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NavLine loaded = line;
        MemoryFile file(c.bytes);
        EXPECT_EQ(loaded.Load(&file, c.withMap ? map.get() : nullptr), c.result);
        EXPECT_EQ(loaded.GetSegmentCount(), 0);
        EXPECT_EQ(loaded.GetTotalLength(), 0.f);
        EXPECT_EQ(loaded.GetSegmentForColmapPosition(1.f, -1), -1);
    }
    // Without a scene the game's map is missing too.
    NavLine orphan;
    MemoryFile file(tools::WriteRacingLine(two));
    EXPECT_EQ(orphan.Load(&file), -1);
}

TEST_F(NavLineTest, CopiesAreWholeAndIndependent)
{
    NavLine copy;
    copy = line;
    ASSERT_EQ(copy.GetSegmentCount(), kSegments);
    EXPECT_EQ(copy.GetTotalLength(), line.GetTotalLength());
    EXPECT_EQ(copy.GetSegment(7)->m_samples[4], line.GetSegment(7)->m_samples[4]);
    EXPECT_EQ(copy.GetSegment(7)->m_fCornerRadius, line.GetSegment(7)->m_fCornerRadius);
    copy.GetSegment(7)->m_sampleSpeeds[4] = 77.f;
    EXPECT_EQ(line.GetSegment(7)->m_sampleSpeeds[4], 0.f);
    EXPECT_EQ(copy.GetSegmentForPosition(Vector3d(-kRadius, 0.f, 0.f), -1),
              line.GetSegmentForPosition(Vector3d(-kRadius, 0.f, 0.f), -1));
}

TEST_F(NavLineTest, CornerSpeedsFollowGripAndRadius)
{
    CCar car(nullptr);
    SetAttributes(car);
    line.SetupForCar(&car, 0);
    const float radius = line.GetSegment(0)->m_fCornerRadius;
    const float v = CornerSpeed(1.2f, 1.f, radius);
    for (int k = 0; k < kSegments; ++k)
    {
        const gxBezierCurve3d& seg = *line.GetSegment(k);
        EXPECT_NEAR(seg.m_fTargetSpeed, v, 0.01f * v);
        // Equal neighbours leave every sample at the corner speed.
        for (int j = 0; j < gxBezierCurve3d::kSamples; ++j)
            EXPECT_EQ(seg.m_sampleSpeeds[j], seg.m_fTargetSpeed);
    }
    car.m_attrib[35] = 0.5f;
    car.m_attrib[42] = 0.25f;
    line.SetupForCar(&car, 1);
    EXPECT_NEAR(line.GetSegment(3)->m_fTargetSpeed, CornerSpeed(1.2f * 0.5f, 1.f, radius), 0.01f * v);

    // The car's top speed caps the corner speed; surfaces out of the table are clamped.
    CarSetup setup{};
    setup.m_nTopSpeed = 90;
    car.m_pSetup = &setup;
    line.SetupForCar(&car, 0);
    EXPECT_EQ(line.GetSegment(0)->m_fTargetSpeed, 90.f);
    setup.m_nTopSpeed = -1;
    struct Surface
    {
        int code;
        float grip; // of the table entry it is clamped to
    };
    for (const Surface& s : {Surface{99, 0.8f}, Surface{-7, 1.f}, Surface{9, 0.8f}})
    {
        for (int k = 0; k < kSegments; ++k)
            line.GetSegment(k)->m_sampleSurface[0] = s.code;
        line.SetupForCar(&car, 0);
        EXPECT_NEAR(line.GetSegment(4)->m_fTargetSpeed, CornerSpeed(1.2f, s.grip, radius), 0.01f * v)
            << s.code;
    }

    testsupport::LogCapture log;
    line.SetupForCar(nullptr, 0);
    EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 1);
}

// Straight segments of radius 1000 m and one tight corner (segment 5, 10 m):
// the speeds before it fall by the braking step of 11 km/h per sample (brake
// force 11000 over 1000 kg) until the corner speed; after it they rise
// linearly over the next segment.
TEST_F(NavLineTest, BrakingWalkLowersTheSpeedsBeforeACorner)
{
    for (int k = 0; k < kSegments; ++k)
    {
        line.GetSegment(k)->m_fCornerRadius = k == 5 ? 10.f : 1000.f;
        line.GetSegment(k)->m_fTurnAngle = 0.f;
    }
    CCar car(nullptr);
    SetAttributes(car);
    line.SetupForCar(&car, 0);
    const float fast = CornerSpeed(1.2f, 1.f, 1000.f);
    const float slow = CornerSpeed(1.2f, 1.f, 10.f);
    const gxBezierCurve3d& before = *line.GetSegment(4);
    const gxBezierCurve3d& corner = *line.GetSegment(5);
    const gxBezierCurve3d& after = *line.GetSegment(6);
    const gxBezierCurve3d& earlier = *line.GetSegment(3);
    for (int j = 0; j < gxBezierCurve3d::kSamples; ++j)
    {
        SCOPED_TRACE(j);
        EXPECT_NEAR(corner.m_sampleSpeeds[j], slow, 1e-3f);
        EXPECT_NEAR(before.m_sampleSpeeds[j], slow + 11.f * (20 - j), 1e-2f);
        EXPECT_NEAR(after.m_sampleSpeeds[j], slow + j * (fast - slow) / 20.f, 1e-2f);
    }
    EXPECT_NEAR(before.m_fTargetSpeed, slow + 220.f, 1e-2f);
    // The excess runs out inside segment 3: the rest keeps the straight's speed.
    for (int j = 19; j > 0; --j)
        EXPECT_LE(earlier.m_sampleSpeeds[j], earlier.m_sampleSpeeds[j - 1] + 1e-3f);
    EXPECT_NEAR(earlier.m_sampleSpeeds[0], fast, 1e-2f);
    EXPECT_LT(earlier.m_sampleSpeeds[19], fast);
    EXPECT_NEAR(line.GetSegment(2)->m_sampleSpeeds[10], fast, 1e-2f);
}

TEST_F(NavLineTest, BrakingWalkOnASteepDescentEndsAfterOneLap)
{
    for (int k = 0; k < kSegments; ++k)
    {
        line.GetSegment(k)->m_fCornerRadius = k == 5 ? 10.f : 1000.f;
        line.GetSegment(k)->m_fTurnAngle = 0.f;
        line.GetSegment(k)->m_fSlope = 20.f; // the slope term beats the brakes: no excess is used up
    }
    CCar car(nullptr);
    SetAttributes(car);
    line.SetupForCar(&car, 0);
    for (int k = 0; k < kSegments; ++k)
        for (int j = 0; j < gxBezierCurve3d::kSamples; ++j)
        {
            const float v = line.GetSegment(k)->m_sampleSpeeds[j];
            EXPECT_TRUE(std::isfinite(v));
            EXPECT_GE(v, NavLine::kMinSpeed);
        }
}

TEST_F(NavLineTest, GraphicLineSpacesItsPoints)
{
    NavLineGraphic graphic;
    MemoryFile file(tools::WriteRacingLine(OvalLine()));
    ASSERT_EQ(graphic.Load(&file, map.get()), 0);
    graphic.SetupGraphicLine(512.f);
    // Samples lie 196 cm apart: every third one is 512 cm or more from the last point.
    const int samples = kSegments * gxBezierCurve3d::kSamples;
    ASSERT_EQ(graphic.GetGraphicPointCount(), 1 + (samples - 1) / 3);
    const float step = (graphic.GetSegment(0)->m_samples[3] - graphic.GetSegment(0)->m_samples[0]).Length();
    for (int i = 0; i < graphic.GetGraphicPointCount(); ++i)
    {
        const NavGraphicPoint& p = *graphic.GetGraphicPoint(i);
        EXPECT_EQ(p.m_nSegment * gxBezierCurve3d::kSamples + p.m_nSample, 3 * i);
        EXPECT_NEAR(p.m_fDistance, i * step / 512.f, 0.01f * (i + 1));
    }
    struct Case
    {
        int seg, sample, index;
    };
    const Case cases[] = {{0, 0, 0},     {0, 2, 0},  {0, 3, 1}, {0, 5, 1},
                          {15, 19, 106}, {8, 0, 53}, {0, 6, 2}, {-1, 0, 106}};
    for (const Case& c : cases)
        EXPECT_EQ(graphic.GetGraphicPointIndex(c.seg, c.sample), c.index) << c.seg << ":" << c.sample;

    CTrail trail;
    ASSERT_EQ(trail.Init(8, 0, CTrail::kNoTexture, 100, 30.f, CTrail::kNoTexture, 0), 1);
    const uint32_t colours[5] = {1, 2, 3, 4, 5};
    graphic.AddPointsToTrail(trail, 105, 5, colours); // wraps past the last point
    ASSERT_EQ(trail.GetPointCount(), 5);
    EXPECT_EQ(trail.GetPoints()[0].position, graphic.GetGraphicPointPosition(105));
    EXPECT_EQ(trail.GetPoints()[2].position, graphic.GetGraphicPointPosition(0));
    EXPECT_EQ(trail.GetPoints()[4].normal, Vector3d(0.f, 0.f, 1.f));
    EXPECT_EQ(trail.GetColor(), 5u);

    NavLineGraphic copy(graphic);
    EXPECT_EQ(copy.GetGraphicPointCount(), graphic.GetGraphicPointCount());
    EXPECT_EQ(copy.GetGraphicPointIndex(8, 0), 53);
}

} // namespace

// The race camera: view cycling and SetView, the 400 ms blend, the intro
// flight's duration and sweep, the front view's pitch, the follow camera's
// border pull-in on a straight and its smoothing at extreme frame times.
#include "Lib3D/CGameCamera.h"

#include "Lib3D/CCamAnim.h"
#include "Lib3D/CameraRaceContext.h"
#include "Lib3D/MathConstants.h"
#include "Lib3D/Matrix.h"
#include "car/CCar.h"
#include "car/RoadStruct.h"
#include "career/CGameSettings.h"
#include "game/CSingleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr float kHalfLength = 200.f; // cm, the test car's model

class TestRace : public CameraRaceContext
{
public:
    int GetRaceState() const override { return raceState; }
    int GetCarCount() const override { return static_cast<int>(grid.size()); }
    CCarBase* GetGridCar(int slot) override
    {
        return slot >= 1 && slot <= static_cast<int>(grid.size()) ? grid[slot - 1] : nullptr;
    }
    CCarBase* GetPlayerCar() override { return grid.empty() ? nullptr : grid[0]; }
    int GetOpponents() const override { return static_cast<int>(grid.size()) - 1; }
    bool IsReplayPlaying() const override { return replay; }
    bool IsReplayPaused() const override { return paused; }
    void SetIntroDone() override { introDone = true; }
    bool PlayerCarHasInterior() const override { return interior; }
    float GetCarHalfLength(const CCarBase&) const override { return kHalfLength; }
    void GetCarHoodPoint(const CCarBase&, float (&p)[3]) const override
    {
        p[0] = 0.f;
        p[1] = -100.f;
        p[2] = 110.f;
    }

    int raceState = 8;
    std::vector<CCarBase*> grid; // grid slot k + 1; slot 1 is the player
    bool replay = false;
    bool paused = false;
    bool introDone = false;
    bool interior = true;
};

class GameCameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedView = Settings().m_nCameraView;
        Settings().m_nCameraView = CGameCamera::kViewFollowNear;
        car.m_pos = Vector3d(200.f, 0.f, -4500.f);
        race.grid.push_back(&car);
        camera = std::make_unique<CGameCamera>(&race);
    }
    void TearDown() override { Settings().m_nCameraView = m_savedView; }

    static CGameSettings& Settings() { return *CSingleton<CGameSettings>::GetInstance(); }
    void Update(int dt, int command = 0, float factor = 1.f, const RoadStruct* road = nullptr)
    {
        camera->Update(dt, road, &car, command, factor, 0, 0);
    }

    CCar car{nullptr};
    TestRace race;
    std::unique_ptr<CGameCamera> camera;

private:
    int m_savedView = 0;
};

void ExpectNear(const Vector3d& a, const Vector3d& b, float eps, const std::string& label)
{
    EXPECT_NEAR(a.x, b.x, eps) << label;
    EXPECT_NEAR(a.y, b.y, eps) << label;
    EXPECT_NEAR(a.z, b.z, eps) << label;
}

float HorizontalDistance(const Vector3d& a, const Vector3d& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

TEST_F(GameCameraTest, ViewCommandsCycleThroughTheSixViewsAndBlendIntoTheFartherFollowViews)
{
    struct Case
    {
        int from;
        int command;
        int to;
        bool blends;
    };
    const Case cases[] = {
        {4, CGameCamera::kCommandNextView, 5, true},      {5, CGameCamera::kCommandNextView, 6, true},
        {6, CGameCamera::kCommandNextView, 1, false},     {1, CGameCamera::kCommandNextView, 2, false},
        {3, CGameCamera::kCommandNextView, 4, false},     {1, CGameCamera::kCommandPreviousView, 6, false},
        {6, CGameCamera::kCommandPreviousView, 5, true},  {5, CGameCamera::kCommandPreviousView, 4, true},
        {4, CGameCamera::kCommandPreviousView, 3, false}, {2, 0, 2, false},
    };
    for (const Case& c : cases)
    {
        camera = std::make_unique<CGameCamera>(&race);
        camera->SetView(c.from);
        Update(16); // settles: no blend runs
        ASSERT_LT(camera->m_nBlendTimer, 0);
        Update(16, c.command);
        const std::string label = std::to_string(c.from) + " command " + std::to_string(c.command);
        EXPECT_EQ(camera->m_nView, c.to) << label;
        EXPECT_EQ(camera->m_nBaseView, c.to) << label;
        EXPECT_EQ(camera->m_nBlendTimer, c.blends ? CGameCamera::kBlendTime - 16 : -1) << label;
        if (!c.blends)
            continue;
        // Refused while the blend runs.
        Update(16, c.command);
        EXPECT_EQ(camera->m_nView, c.to) << label;
    }
}

TEST_F(GameCameraTest, SetViewFallsBackFromAMissingInteriorAndLeavesTheBaseForIntroAndReplay)
{
    race.interior = false;
    race.raceState = 8;
    camera->SetView(2);
    camera->SetView(1);
    EXPECT_EQ(camera->m_nView, 6) << "from base view 2 the interior is skipped backwards";
    camera->SetView(4);
    camera->SetView(1);
    EXPECT_EQ(camera->m_nView, 2);
    EXPECT_EQ(Settings().m_nCameraView, 2) << "a race view in states 2..8 is stored";

    camera->SetView(CGameCamera::kViewReplay);
    EXPECT_EQ(camera->m_nView, CGameCamera::kViewReplay);
    EXPECT_EQ(camera->m_nBaseView, 2);
    EXPECT_EQ(Settings().m_nCameraView, 2);
    camera->RestoreBaseView();
    EXPECT_EQ(camera->m_nView, 2);

    race.raceState = 0;
    camera->SetView(5);
    EXPECT_EQ(camera->m_nBaseView, 5);
    EXPECT_EQ(Settings().m_nCameraView, 2) << "outside states 2..8 the settings keep their view";
}

TEST_F(GameCameraTest, TheBlendSlidesTheOldEyeOntoTheNewViewIn400Ms)
{
    camera->SetView(4);
    Update(100);
    const Vector3d oldEye = camera->m_vCamPos;
    // Each row: the output eye's share of the old eye after the frame.
    const float shares[] = {1.f, 0.75f, 0.5f, 0.25f, 0.f, 0.f};
    Update(100, CGameCamera::kCommandNextView);
    const Vector3d newEye = camera->m_eye;
    ASSERT_GT(HorizontalDistance(oldEye, newEye), 10.f) << "the far view stands farther back";
    for (size_t i = 0; i < std::size(shares); ++i)
    {
        if (i > 0)
            Update(100);
        ExpectNear(camera->m_vCamPos, newEye + (oldEye - newEye) * shares[i], 0.01f,
                   "frame " + std::to_string(i));
    }
    EXPECT_EQ(camera->m_nBlendTimer, -1);
}

TEST_F(GameCameraTest, TheIntroLastsOneShotPerPairOfGridPlacesAndASweep)
{
    struct Case
    {
        int cars;
        int shotsTime; // ms
    };
    const Case cases[] = {{1, 1800}, {2, 1800}, {7, 4 * 1800}, {8, 4 * 1800}, {12, 6 * 1800}};
    std::vector<std::unique_ptr<CCar>> others;
    for (const Case& c : cases)
    {
        race.grid.assign(1, &car);
        others.clear();
        for (int k = 1; k < c.cars; ++k)
        {
            others.push_back(std::make_unique<CCar>(nullptr));
            others.back()->m_pos = car.m_pos + Vector3d(k % 2 ? 400.f : 0.f, 0.f, 800.f * k);
            race.grid.push_back(others.back().get());
        }
        race.introDone = false;
        camera = std::make_unique<CGameCamera>(&race);
        camera->SetView(CGameCamera::kViewIntro);
        const std::string label = std::to_string(c.cars) + " cars";
        constexpr int kDt = 100;
        const int total = c.shotsTime + CGameCamera::kIntroSweepTime;
        Vector3d lastShotEye;
        for (int t = 0; t <= total; t += kDt)
        {
            if (t == c.shotsTime)
                lastShotEye = camera->m_eye;
            Update(kDt);
            if (t == c.shotsTime)
            {
                // The sweep starts where the last shot left the eye.
                EXPECT_EQ(camera->m_nIntroPhase, CGameCamera::kIntroSweep) << label;
                ExpectNear(camera->m_eye, lastShotEye, 0.01f, label + ": sweep start");
            }
        }
        EXPECT_FALSE(race.introDone) << label << ": still sweeping at " << total << " ms";
        EXPECT_EQ(camera->m_nIntroShot, 2 * ((c.cars + 1) / 2) - 1) << label;
        // The sweep ends 469 cm behind the player's car, 125 cm up.
        EXPECT_NEAR(HorizontalDistance(camera->m_eye, car.m_pos), 469.f, 0.5f) << label;
        EXPECT_NEAR(camera->m_eye.y, car.m_pos.y + 125.f, 0.01f) << label;
        Update(kDt);
        EXPECT_TRUE(race.introDone) << label;
        EXPECT_EQ(camera->m_nIntroPhase, CGameCamera::kIntroDone) << label;
    }
}

TEST_F(GameCameraTest, APausedReplayHoldsTheIntroClockAndASkipPutsTheEyeBehindThePlayer)
{
    camera->SetView(CGameCamera::kViewIntro);
    Update(100);
    Update(100);
    const int clock = camera->m_nIntroClock;
    race.replay = race.paused = true;
    Update(100);
    EXPECT_EQ(camera->m_nIntroClock, clock);

    car.m_angles.y = kPi / 2.f; // facing -x
    camera->UpdateCamera_SkipIntro();
    EXPECT_TRUE(race.introDone);
    EXPECT_EQ(camera->m_nIntroPhase, CGameCamera::kIntroDone);
    ExpectNear(camera->m_vCamPos, car.m_pos + Vector3d(469.f, 125.f, 0.f), 0.01f, "skip eye");
    ExpectNear(camera->m_vTarget, car.m_pos + Vector3d(-5000.f, 0.f, 0.f), 0.05f, "skip target");
}

TEST_F(GameCameraTest, TheFrontViewKeepsTheCarPitchAndLooksAlongTheBody)
{
    struct Case
    {
        float carPitch;
        float displayPitch;
        float expectedWorkingPitch;
    };
    const Case cases[] = {
        {0.2f, 2.f, 0.2f},           // the body tilt does not lift the working pitch
        {0.f, 0.f, 0.f},             //
        {4.f, 0.f, 4.f - 2.f * kPi}, // above pi it is reduced by 2 pi
    };
    for (const Case& c : cases)
    {
        camera->SetView(CGameCamera::kViewFront);
        car.m_angles = Vector3d(c.carPitch, 0.f, 0.f);
        car.m_displayPitch = c.displayPitch;
        Update(16);
        const std::string label = "pitch " + std::to_string(c.carPitch);
        EXPECT_NEAR(camera->m_angles.x, c.expectedWorkingPitch, 1e-5f) << label;
        // The view direction pitches by car pitch + body tilt about the car's x axis.
        Matrix m;
        m.DefRotateY(0.f);
        m.RotateZ(0.f);
        m.RotateX(c.carPitch + c.displayPitch);
        m.RotateX(0.f);
        const Vector3d forward(0.f, 0.f, -1.f);
        Vector3d d;
        m.RotateVector(&forward, &d);
        ExpectNear(camera->m_vTarget, car.m_pos + d * 10000.f, 0.1f, label + " target");
        ExpectNear(camera->m_eye, car.m_pos + d * 100.f + Vector3d(0.f, 120.f, 0.f), 0.01f, label + " eye");
    }
}

// A straight road along -z, 600 cm between the edges of points 1 (x = +300)
// and 7 (x = -300), sections every 1000 cm.
RoadStruct Straight(int sections)
{
    RoadStruct road;
    road.m_sections.resize(static_cast<size_t>(sections));
    for (int i = 0; i < sections; ++i)
    {
        RoadSection& s = road.m_sections[static_cast<size_t>(i)];
        for (int k = 0; k < RoadSection::kPointCount; ++k)
            s.m_points[k] = Vector3d(100.f * static_cast<float>(RoadSection::kCentrePoint - k), 0.f,
                                     -1000.f * static_cast<float>(i));
    }
    road.m_nMainSections = road.m_nSections = sections;
    return road;
}

TEST_F(GameCameraTest, AFollowEyeBeyondARoadBorderIsPulledIn50CmInsideIt)
{
    const RoadStruct road = Straight(10);
    struct Case
    {
        const char* name;
        float x;       // car position across the road (cm)
        float heading; // rad; positive swings the eye towards +x
        float borderX; // the border the eye crosses, 0 for none
        bool pulled;
    };
    const Case cases[] = {
        {"straight behind", 200.f, 0.f, 0.f, false},
        {"beyond the first edge", 200.f, 0.5f, 300.f, true},
        {"beyond the second edge", -200.f, -0.5f, -300.f, true},
        {"a car outside looking in", 400.f, -0.5f, 300.f, false},
    };
    const float free = kHalfLength + 269.f; // near view, factor 1
    for (const Case& c : cases)
    {
        camera = std::make_unique<CGameCamera>(&race);
        car.m_pos = Vector3d(c.x, 0.f, -4500.f);
        car.m_angles = Vector3d(0.f, c.heading, 0.f);
        car.m_nSection = 5;
        car.m_nPrevSection = 4;
        Update(16, 0, 1.f, &road);
        const float along = c.borderX != 0.f ? std::fabs((c.borderX - c.x) / std::sin(c.heading)) : 0.f;
        const float expected = c.pulled ? along - 50.f : free;
        EXPECT_NEAR(camera->m_followDistance, expected, 0.05f) << c.name;
        EXPECT_NEAR(HorizontalDistance(camera->m_eye, car.m_pos), expected, 0.05f) << c.name;
        if (c.pulled)
        {
            EXPECT_LT(std::fabs(camera->m_eye.x), 300.f) << c.name << ": the eye stays on the road";
        }
    }
}

TEST_F(GameCameraTest, FollowSmoothingNeverOvershootsAndHoldsStillAtZeroMs)
{
    struct Case
    {
        int dt;
        float yawShare;      // share of the heading change taken in one frame
        float distanceShare; // share of the distance change
    };
    const Case cases[] = {
        {1000, 1.f, 1.f},          // factors below 1 would extrapolate
        {640, 1.f, 1.f},           //
        {200, 1.f, 200.f / 640.f}, //
        {16, 16.f / 200.f, 16.f / 640.f},
        {1, 1.f / 200.f, 1.f / 640.f},
        {0, 0.f, 0.f}, // nothing moves in a frame of no time
    };
    for (const Case& c : cases)
    {
        camera = std::make_unique<CGameCamera>(&race);
        car.m_angles = Vector3d();
        Update(16, 0, 1.f);
        const float distance = camera->m_followDistance;
        const float newDistance = kHalfLength * 2.f + 269.f;
        car.m_angles.y = 1.f;
        Update(c.dt, 0, 2.f);
        const std::string label = "dt " + std::to_string(c.dt);
        EXPECT_NEAR(camera->m_followYaw, c.yawShare, 1e-5f) << label;
        EXPECT_NEAR(camera->m_followDistance, distance + (newDistance - distance) * c.distanceShare, 1e-3f)
            << label;
        for (int i = 0; i < 50; ++i)
            Update(c.dt, 0, 2.f);
        for (float v : {camera->m_vCamPos.x, camera->m_vCamPos.y, camera->m_vCamPos.z, camera->m_vTarget.x,
                        camera->m_vTarget.z, camera->m_smoothedCarAngle})
            EXPECT_TRUE(std::isfinite(v)) << label;
        EXPECT_LE(camera->m_followYaw, 1.f + 1e-5f) << label;
        EXPECT_LE(camera->m_followDistance, newDistance + 1e-3f) << label;
    }
}

TEST_F(GameCameraTest, ACameraAnimationPlacesTheEyeAroundTheCar)
{
    CCamAnim anim;
    anim.AddKeyFrame(0, 0, 1);
    anim.AddKeyFrame(1, 150, 1);
    anim.AddKeyFrame(2, 400, 1);
    anim.Update();
    car.m_angles = Vector3d(0.f, kPi / 2.f, 0.f);
    anim.GetCamera(camera.get(), &car);
    ExpectNear(camera->m_eye, anim.ComputeEye(car.m_pos, 0.f, kPi / 2.f, 0.f), 1e-3f, "eye");
    EXPECT_NEAR(camera->m_eye.y, car.m_pos.y + 150.f, 1e-3f);
    EXPECT_NEAR(HorizontalDistance(camera->m_eye, car.m_pos), 400.f, 1e-2f);
}

} // namespace

#include "Lib3D/CCamAnim.h"
#include "Lib3D/CCamera.h"
#include "Lib3D/IPARAM.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/MathConstants.h"
#include "Lib3D/Matrix.h"
#include "app/AppLog.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{

Vector3d Transform(const Matrix& m, const Vector3d& p)
{
    float v[3] = {p.x, p.y, p.z};
    m.TransformVector(v);
    return Vector3d(v[0], v[1], v[2]);
}

void ExpectNear(const Vector3d& a, const Vector3d& b, float eps, const std::string& label)
{
    EXPECT_NEAR(a.x, b.x, eps) << label;
    EXPECT_NEAR(a.y, b.y, eps) << label;
    EXPECT_NEAR(a.z, b.z, eps) << label;
}

void ExpectMatrixNear(const Matrix& a, const Matrix& b, float eps, const std::string& label)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], eps) << label << " element " << i;
}

// Rotation elements and translation elements (3, 7, 11) with their own margins.
void ExpectViewNear(const Matrix& a, const Matrix& b, float rotEps, float transEps, const std::string& label)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], (i % 4 == 3 && i < 12) ? transEps : rotEps) << label << " element " << i;
}

// ---------------------------------------------------------------------------
// IPARAM

TEST(IPARAMTest, GlidesInEqualStepsAndLandsOnTheTarget)
{
    struct Case
    {
        int steps;
        float target;
        float step;  // expected change per update
        int updates; // until the target is reached
    };
    const Case cases[] = {
        {0, 100.f, 6.25f, 16},          // the default of 64 steps: 1024 / 64 = 16 updates
        {64, -100.f, -6.25f, 16},       //
        {3, 100.f, 100.f / 341.f, 341}, // 1024 / 3 = 341 with integer division
        {512, 100.f, 50.f, 2},          //
        {1024, 100.f, 100.f, 1},        //
        {2048, 100.f, 100.f, 1},        // 1024 / 2048 = 0: one update, no division by zero
        {-5, 100.f, 6.25f, 16},         // no usable steps: the default
    };
    for (const Case& c : cases)
    {
        IPARAM p;
        p.set(c.target, IPARAM::kModeGlide, c.steps);
        EXPECT_EQ(p.m_fValue, 0.f) << c.steps;
        EXPECT_TRUE(p.m_bMoving) << c.steps;
        EXPECT_NEAR(p.m_fStep, c.step, 1e-6f) << c.steps;
        int n = 0;
        bool moving = true;
        while (moving && n < 2000)
        {
            const float before = p.m_fValue;
            moving = p.update();
            EXPECT_EQ(p.m_fPrevValue, before);
            ++n;
        }
        // 100 / 341 is inexact in float: its landing may come one update either way.
        EXPECT_NEAR(n, c.updates, c.steps == 3 ? 1 : 0) << c.steps;
        EXPECT_EQ(p.m_fValue, c.target) << c.steps;
        EXPECT_FALSE(p.update()) << c.steps;
        EXPECT_EQ(p.m_fValue, c.target) << c.steps;
    }
}

TEST(IPARAMTest, SixteenDefaultUpdatesReachTheTarget)
{
    IPARAM p;
    p.set(100.f, IPARAM::kModeGlide, 0);
    for (int i = 1; i <= 15; ++i)
    {
        EXPECT_TRUE(p.update()) << i;
        EXPECT_FLOAT_EQ(p.m_fValue, 6.25f * static_cast<float>(i)) << i;
    }
    EXPECT_FALSE(p.update());
    EXPECT_EQ(p.m_fValue, 100.f);
}

TEST(IPARAMTest, JumpsAndStillValues)
{
    IPARAM p;
    p.set(40.f, IPARAM::kModeJump, 0);
    EXPECT_EQ(p.m_fValue, 40.f);
    EXPECT_EQ(p.m_fPrevValue, 0.f);
    EXPECT_FALSE(p.m_bMoving);
    EXPECT_FALSE(p.update());
    EXPECT_EQ(p.m_fValue, 40.f);
    EXPECT_EQ(p.m_fPrevValue, 0.f); // a jump-mode update touches nothing

    p.set(100.f, IPARAM::kModeJump, 0);
    EXPECT_EQ(p.m_fPrevValue, 40.f);
    EXPECT_EQ(p.m_fStart, 100.f);
    EXPECT_EQ(p.m_fPrevStart, 40.f);

    // A glide set keeps the value and starts from it.
    p.set(0.f, IPARAM::kModeGlide, 512);
    EXPECT_EQ(p.m_fValue, 100.f);
    EXPECT_EQ(p.m_fStart, 100.f);
    EXPECT_EQ(p.m_fPrevStart, 100.f);
    EXPECT_EQ(p.m_fTarget, 0.f);
    EXPECT_EQ(p.m_fStep, -50.f);

    // Neither bit: the value stays, the coordinate keeps counting as moving.
    IPARAM still;
    still.set(5.f, 0, 0);
    EXPECT_TRUE(still.update());
    EXPECT_TRUE(still.update());
    EXPECT_EQ(still.m_fValue, 0.f);

    // A glide to the value it already has ends on the first update.
    IPARAM same;
    same.set(0.f, IPARAM::kModeGlide, 0);
    EXPECT_FALSE(same.update());
}

// ---------------------------------------------------------------------------
// CCamera

CCamera CameraAt(const Vector3d& eye)
{
    CCamera cam;
    cam.setPos(eye.x, eye.y, eye.z, IPARAM::kModeJump, 0);
    return cam;
}

TEST(CameraTest, LookAtFromBelowTheOriginLooksAlongPlusY)
{
    CCamera cam = CameraAt(Vector3d(0.f, -10.f, 0.f));
    cam.LookAt(0.f, 0.f, 0.f);
    cam.update();
    // Rows: side (1, 0, 0), up (0, 0, 1), back (0, -1, 0); the eye goes to the origin.
    const float expected[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, -10, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(cam.m_viewMatrix.m[i], expected[i], 1e-5f) << i;
    ExpectNear(cam.GetTarget(), Vector3d(0.f, 0.f, 0.f), 0.f, "target");
}

TEST(CameraTest, LookAtConvertsTheTargetFromYUpSpace)
{
    struct Case
    {
        Vector3d eye;    // render space
        Vector3d target; // y-up, as handed to LookAt
    };
    std::vector<Case> cases = {
        {Vector3d(0, -10, 0), Vector3d(0, 0, 0)},
        {Vector3d(-34731, 5085, 23047), Vector3d(0, 5085, 200)}, // the race start's camera
        {Vector3d(100, 200, 300), Vector3d(-100, 300, 250)},
        {Vector3d(5, 5, 5), Vector3d(-5, 5, 50)},
    };
    // Every heading around the eye, level and tilted, including the turns by
    // pi that a quaternion built from the matrix diagonal finds hardest.
    for (int h = 0; h < 360; h += 15)
        for (float pitch : {-1.2f, -0.3f, 0.f, 0.7f})
        {
            const float a = static_cast<float>(h) * kPi / 180.f;
            const Vector3d dir(std::cos(a) * std::cos(pitch), std::sin(a) * std::cos(pitch), std::sin(pitch));
            const Vector3d renderTarget = Vector3d(1, 2, 3) + dir * 50.f;
            cases.push_back({Vector3d(1, 2, 3), Vector3d(-renderTarget.x, renderTarget.z, renderTarget.y)});
        }
    for (const Case& c : cases)
    {
        CCamera cam = CameraAt(c.eye);
        cam.LookAt(c.target.x, c.target.y, c.target.z);
        cam.update();
        const Vector3d t(-c.target.x, c.target.z, c.target.y);
        ExpectNear(cam.GetTarget(), t, 0.f, "stored target");
        Matrix expected;
        expected.LookAt(c.eye.x, c.eye.y, c.eye.z, t.x, t.y, t.z, 0.f, 0.f, 1.f);
        const float scale = 1e-5f * (1.f + c.eye.Length());
        const std::string label = "eye (" + std::to_string(c.eye.x) + ", " + std::to_string(c.eye.y) + ", " +
                                  std::to_string(c.eye.z) + ") target (" + std::to_string(t.x) + ", " +
                                  std::to_string(t.y) + ", " + std::to_string(t.z) + ")";
        ExpectViewNear(cam.m_viewMatrix, expected, 2e-5f, scale * 4.f, label);
        // The target lies on the view axis (-z), the eye at the origin.
        const Vector3d seen = Transform(cam.m_viewMatrix, t);
        EXPECT_NEAR(seen.x, 0.f, scale * 10.f) << label;
        EXPECT_NEAR(seen.y, 0.f, scale * 10.f) << label;
        EXPECT_LT(seen.z, 0.f) << label;
        ExpectNear(Transform(cam.m_viewMatrix, c.eye), Vector3d(0, 0, 0), scale * 10.f, label + " eye");
        // The camera matrix undoes the view.
        Matrix both;
        both.SetMult(&cam.m_viewMatrix, &cam.m_cameraMatrix);
        Matrix identity;
        identity.LoadIdentity();
        ExpectViewNear(both, identity, 1e-4f, scale * 10.f, label + " view x camera");
    }
}

TEST(CameraTest, DegenerateLookAtsKeepThePreviousOrientation)
{
    struct Case
    {
        const char* name;
        Vector3d yUpTarget;
    };
    // Eye at (0, -10, 0) in render space = (0, 0, -10) in y-up space.
    const Case cases[] = {
        {"target on the eye", Vector3d(0.f, 0.f, -10.f)},
        {"straight up", Vector3d(0.f, 500.f, -10.f)},
        {"straight down", Vector3d(0.f, -500.f, -10.f)},
    };
    for (const Case& c : cases)
    {
        CCamera cam = CameraAt(Vector3d(0.f, -10.f, 0.f));
        cam.LookAt(0.f, 0.f, 0.f);
        const Quat before = cam.GetOrientation();
        cam.LookAt(c.yUpTarget.x, c.yUpTarget.y, c.yUpTarget.z);
        cam.update();
        EXPECT_EQ(cam.GetOrientation().x, before.x) << c.name;
        EXPECT_EQ(cam.GetOrientation().w, before.w) << c.name;
        for (float v : cam.m_viewMatrix.m)
            EXPECT_TRUE(std::isfinite(v)) << c.name;
        ExpectNear(cam.GetTarget(), Vector3d(-c.yUpTarget.x, c.yUpTarget.z, c.yUpTarget.y), 0.f, c.name);
    }

    // With an explicit up: parallel to the view, or no up at all.
    CCamera cam = CameraAt(Vector3d(0.f, -10.f, 0.f));
    cam.LookAt(0.f, 0.f, 0.f);
    const Quat before = cam.GetOrientation();
    Vector3d target(0.f, 0.f, 0.f);
    Vector3d alongView(0.f, 3.f, 0.f); // render space, like the view direction (0, 10, 0)
    cam.LookAt(target, alongView);
    EXPECT_EQ(cam.GetOrientation().x, before.x);
    Vector3d none(0.f, 0.f, 0.f);
    cam.LookAt(target, none);
    EXPECT_EQ(cam.GetOrientation().x, before.x);
}

TEST(CameraTest, LookAtWithAnUpVectorNormalisesIt)
{
    CCamera cam = CameraAt(Vector3d(0.f, -10.f, 0.f));
    Vector3d target(0.f, 0.f, 0.f);
    Vector3d up(4.f, 0.f, 0.f); // render-space x as up: the view rolls by 90 degrees
    cam.LookAt(target, up);
    EXPECT_FLOAT_EQ(up.x, 1.f);
    cam.update();
    Matrix expected;
    expected.LookAt(0.f, -10.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f);
    ExpectMatrixNear(cam.m_viewMatrix, expected, 1e-5f, "rolled view");
}

TEST(CameraTest, TheViewFollowsTheLookAtOnlyOnUpdate)
{
    CCamera cam = CameraAt(Vector3d(0.f, -10.f, 0.f));
    cam.update();
    const Matrix before = cam.m_viewMatrix;
    cam.LookAt(100.f, 0.f, 0.f);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(cam.m_viewMatrix.m[i], before.m[i]);
    cam.update();
    EXPECT_NE(cam.m_viewMatrix.m[0], before.m[0]);
}

TEST(CameraTest, UpdateGlidesEveryCoordinate)
{
    CCamera cam;
    cam.setPos(160.f, -320.f, 0.f, IPARAM::kModeGlide, 512); // 2 updates
    cam.setZ(64.f, IPARAM::kModeGlide, 1024);                // 1 update
    cam.update();
    EXPECT_TRUE(cam.IsMoving());
    ExpectNear(cam.GetPos(), Vector3d(80.f, -160.f, 64.f), 0.f, "first update");
    cam.update();
    EXPECT_FALSE(cam.IsMoving());
    ExpectNear(cam.GetPos(), Vector3d(160.f, -320.f, 64.f), 0.f, "second update");
    // The view translates by the eye.
    ExpectNear(Transform(cam.m_viewMatrix, cam.GetPos()), Vector3d(0, 0, 0), 1e-4f, "eye to origin");
}

TEST(CameraTest, FreeFlightMovesEyeAndTarget)
{
    struct Case
    {
        const char* name;
        void (*move)(CCamera&);
        Vector3d eye;
        Vector3d target;
    };
    // Start: eye (0, -10, 0) looking at the origin (along +y), up z.
    const Case cases[] = {
        {"forward", [](CCamera& c) { c.MoveFrontBack(4.f); }, Vector3d(0, -6, 0), Vector3d(0, 4, 0)},
        {"back", [](CCamera& c) { c.MoveFrontBack(-5.f); }, Vector3d(0, -15, 0), Vector3d(0, -5, 0)},
        {"strafe", [](CCamera& c) { c.Strafecamera(3.f); }, Vector3d(3, -10, 0), Vector3d(3, 0, 0)},
        {"axis",
         [](CCamera& c)
         {
             Vector3d axis(0.f, 0.f, 1.f);
             c.TranslateOnAxis(axis, 7.f);
         },
         Vector3d(0, -10, 7), Vector3d(0, 0, 7)},
        {"turn left", [](CCamera& c) { c.TurnLeftRight(kPi / 2.f); }, Vector3d(0, -10, 0),
         Vector3d(-10, -10, 0)},
        {"look up", [](CCamera& c) { c.LookUpDown(kPi / 2.f); }, Vector3d(0, -10, 0), Vector3d(0, -10, 10)},
        {"look half up", [](CCamera& c) { c.LookUpDown(kPi / 4.f); }, Vector3d(0, -10, 0),
         Vector3d(0, -10 + 10 * std::sqrt(0.5f), 10 * std::sqrt(0.5f))},
    };
    for (const Case& c : cases)
    {
        CCamera cam = CameraAt(Vector3d(0.f, -10.f, 0.f));
        cam.LookAt(0.f, 0.f, 0.f);
        c.move(cam);
        ExpectNear(cam.GetPos(), c.eye, 1e-4f, std::string(c.name) + " eye");
        ExpectNear(cam.GetTarget(), c.target, 1e-4f, std::string(c.name) + " target");
        EXPECT_EQ(cam.m_x.m_nMode, IPARAM::kModeJump) << c.name;
        cam.update();
        if (std::string(c.name) == "look up")
            continue; // looking along up: the orientation stays, by design
        const Vector3d seen = Transform(cam.m_viewMatrix, c.target);
        EXPECT_NEAR(seen.x, 0.f, 1e-4f) << c.name;
        EXPECT_NEAR(seen.y, 0.f, 1e-4f) << c.name;
        EXPECT_LT(seen.z, 0.f) << c.name;
    }
}

TEST(CameraTest, TheRenderCoreOwnsItsCamera)
{
    Lib3D core;
    ASSERT_NE(core.m_pCamera, nullptr);
    EXPECT_FALSE(core.m_pCamera->IsMoving());
    Matrix identity;
    identity.LoadIdentity();
    ExpectMatrixNear(*core.m_pCamera->GetViewMatrix(), identity, 0.f, "new camera view");
}

// ---------------------------------------------------------------------------
// CCamAnim

TEST(CamAnimTest, AChannelReachesItsKeyOnTimeAndConsumesIt)
{
    CCamAnim anim;
    anim.AddKeyFrame(0, 100, 4);
    const int expected[] = {25, 50, 75, 100};
    for (int i = 0; i < 4; ++i)
    {
        anim.Update();
        EXPECT_EQ(anim.GetValue(0), expected[i]) << "update " << i + 1;
        EXPECT_FALSE(anim.HasEnded()) << "update " << i + 1;
    }
    EXPECT_TRUE(anim.HasKeys(0));
    anim.Update(); // on the key frame: taken exactly and removed
    EXPECT_FALSE(anim.HasKeys(0));
    EXPECT_EQ(anim.GetValue(0), 100);
    EXPECT_TRUE(anim.HasEnded());
    const int frame = anim.GetFrame();
    anim.Update();
    EXPECT_EQ(anim.GetFrame(), frame); // nothing once ended
}

TEST(CamAnimTest, KeysAtOrBeforeTheCounterAreConsumed)
{
    CCamAnim anim;
    anim.AddKeyFrame(1, 1, 100); // keeps the animation running
    for (int i = 0; i < 5; ++i)
        anim.Update();
    anim.AddKeyFrame(0, -40, 2); // already behind the counter
    anim.AddKeyFrame(0, 60, 7);
    anim.Update(); // counter 5: the late key is taken at once
    EXPECT_EQ(anim.GetValue(0), -40);
    anim.Update(); // counter 6: one frame left to the next key
    EXPECT_EQ(anim.GetValue(0), 60);
    EXPECT_TRUE(anim.HasKeys(0));
    anim.Update(); // counter 7: on the key, consumed
    EXPECT_EQ(anim.GetValue(0), 60);
    EXPECT_FALSE(anim.HasKeys(0));
    EXPECT_FALSE(anim.HasEnded());
}

TEST(CamAnimTest, LoadAnimFillsTheEyeChannels)
{
    // A count followed by 16-byte keys {x, y, z, frame}.
    std::vector<int32_t> buffer = {2, 10, 20, 30, 2, -10, 0, 40, 6};
    static_assert(sizeof(CCamAnimKey) == 4 * sizeof(int32_t), "keys are four ints");
    const CCamAnimData* data = reinterpret_cast<const CCamAnimData*>(buffer.data());
    CCamAnim anim;
    anim.AddKeyFrame(5, 1, 1); // cleared by the load
    anim.LoadAnim(data);
    EXPECT_FALSE(anim.HasKeys(5));
    EXPECT_EQ(anim.GetLength(), 6);
    for (int i = 0; i < 3; ++i)
        anim.Update();
    EXPECT_EQ(anim.GetValue(0), 10);
    EXPECT_EQ(anim.GetValue(1), 20);
    EXPECT_EQ(anim.GetValue(2), 30);
    for (int i = 0; i < 3; ++i)
        anim.Update();
    EXPECT_TRUE(anim.HasEnded());     // the counter reached the length
    EXPECT_EQ(anim.GetValue(0), -10); // the second key's value, one frame before its frame
    anim.LoadAnim(nullptr);
    EXPECT_EQ(anim.GetLength(), 0);
    EXPECT_FALSE(anim.HasEnded());
}

TEST(CamAnimTest, ScaleOffsetAndChannelChecks)
{
    CCamAnim anim;
    anim.AddKeyFrame(10, 8, 1);
    anim.Update();
    anim.Update();
    anim.SetScale(10, 3);
    anim.SetOffset(10, -4);
    EXPECT_EQ(anim.GetValue(10), 20);

    testsupport::LogCapture log;
    anim.AddKeyFrame(11, 1, 1);
    anim.AddKeyFrame(-1, 1, 1);
    EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 2);
    EXPECT_EQ(anim.GetValue(11), 0);

    // Values far beyond the 20.12 range saturate instead of overflowing.
    CCamAnim big;
    big.AddKeyFrame(0, 2000000000, 1);
    big.Update();
    big.Update();
    EXPECT_EQ(big.GetValue(0), INT32_MAX >> CCamAnim::kFixedShift);

    anim.Reset();
    EXPECT_EQ(anim.GetValue(10), 0);
    EXPECT_EQ(anim.GetFrame(), 0);
}

TEST(CamAnimTest, TheEyeIsTurnedByTheCarAngles)
{
    CCamAnim anim;
    anim.AddKeyFrame(0, 100, 0);
    anim.AddKeyFrame(1, 20, 0);
    anim.AddKeyFrame(2, 300, 0);
    anim.Update();
    const Vector3d car(1000.f, 2000.f, 3000.f);
    struct Case
    {
        float pitch, heading, roll;
        Vector3d eye;
    };
    const Case cases[] = {
        {0.f, 0.f, 0.f, Vector3d(900.f, 2020.f, 2700.f)},         // heading + pi: x and z turn round
        {0.f, -kPi, 0.f, Vector3d(1100.f, 2020.f, 3300.f)},       // heading -pi: no turn
        {0.f, -kPi, kPi / 2.f, Vector3d(980.f, 2100.f, 3300.f)},  // roll turns x into y
        {kPi / 2.f, -kPi, 0.f, Vector3d(1100.f, 1700.f, 3020.f)}, // pitch turns y into z
    };
    for (const Case& c : cases)
        ExpectNear(anim.ComputeEye(car, c.pitch, c.heading, c.roll), c.eye, 1e-2f,
                   "angles " + std::to_string(c.pitch) + " " + std::to_string(c.heading) + " " +
                       std::to_string(c.roll));
}

} // namespace

// Animation curves and channels over records made by the animation writer:
// B-spline values against hand-worked tables (degrees 1 to 3, clamped knots,
// inner knots), the quaternion kinds, the quaternion operations, the blending
// evaluators, and the record's failure codes.
#include "Lib3D/gxCurve.h"
#include "AniObjRecordWriter.h"
#include "Lib3D/gxAnimation.h"
#include "Lib3D/gxQuatOps.h"
#include "app/AppLog.h"
#include "game/MemoryFile.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using tools::AnimationRecord;
using tools::ClampedKnots;
using tools::ConstCurve;
using tools::CurveRecord;
using tools::SplineCurve;

// Absolute tolerance per component. It is tight enough to tell a fast-normalised unit quaternion,
// off by about 4e-4, from an exact one.
constexpr float kTol = 1e-5f;

// Hands back load's result unchecked, so the tests of refused records can compare the error code
// themselves.
int Load(gxAnimation& anim, const AnimationRecord& record)
{
    MemoryFile file(tools::WriteAnimationRecord(record));
    return anim.load(&file);
}

// An animation of the given channels, loaded (the load must succeed).
std::unique_ptr<gxAnimation> Make(const std::vector<CurveRecord>& channels)
{
    // The load check is non-fatal because ASSERT cannot be used in a function that returns a
    // value. After a failure the caller still gets an animation object, and its later checks fail
    // too.
    AnimationRecord r;
    r.channels = channels;
    auto anim = std::make_unique<gxAnimation>();
    EXPECT_EQ(Load(*anim, r), static_cast<int>(channels.size()));
    return anim;
}

std::vector<float> Eval(gxAnimation& anim, int ch, float t, int n)
{
    // The filler 123 makes a component that eval leaves unwritten differ from one it sets to zero.
    std::vector<float> out(static_cast<size_t>(n), 123.f);
    anim.eval(ch, t, out.data(), n);
    return out;
}

void ExpectNear(const std::vector<float>& got, const std::vector<float>& want, float tol = kTol)
{
    // A size mismatch has to stop here, because the loop indexes both vectors by the size of the
    // first.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], tol) << "component " << i;
}

// Points are stored flat, with dimension floats for each control point. The knots number control
// points + degree + 1: two points of degree 1 need four knots, and five points of degree 3 need
// nine.
struct SplineCase
{
    const char* name;
    int degree;
    int dimension;
    std::vector<float> knots;
    std::vector<float> points;
    float t;
    std::vector<float> want;
};

TEST(gxCurveTest, BSplineValuesMatchHandWorkedTables)
{
    // Degree 1 over (0 0 1 1) is the straight line A..B; degree 2 and 3 over
    // clamped knots without inner knots are the Bernstein forms (quadratic:
    // (1-t)^2 P0 + 2t(1-t) P1 + t^2 P2); with the inner knot 0.5 the quadratic
    // basis at t = 0.25 on span 2 is (0.25, 0.625, 0.125).
    const std::vector<float> line = {1, 2, 3, 5, -2, 7};
    // At t = 0.25 the weights are 0.5625, 0.375 and 0.0625, giving 0.5625 + 1.125 + 0.125 =
    // 1.8125.
    const std::vector<float> quad = {1, 3, 2};
    // At t = 0.25 this gives 0.25 + 3.125 + 0.25 = 3.625. On the inner knot only the middle two
    // points count, equally, so (5 + 2) / 2 = 3.5. At 0.75 the weights are mirrored over 5, 2 and
    // 7.
    const std::vector<float> quadInner = {1, 5, 2, 7};
    const std::vector<float> cubic = {0, 1, 3, 0, -3, 2, 6, 4};
    // On the inner knot the three middle points weigh 0.25, 0.5 and 0.25, so 1 + 0.5 + 0.75 =
    // 2.25.
    const std::vector<float> cubicInner = {0, 4, 1, 3, 8};
    const std::vector<float> k1 = {0, 0, 1, 1};
    const std::vector<float> k2 = {0, 0, 0, 1, 1, 1};
    const std::vector<float> k2i = {0, 0, 0, 0.5f, 1, 1, 1};
    const std::vector<float> k3 = {0, 0, 0, 0, 1, 1, 1, 1};
    const std::vector<float> k3i = {0, 0, 0, 0, 0.5f, 1, 1, 1, 1};
    // The cases at t = 1 matter because a span that includes its start but not its end never
    // contains the last knot. The search has to settle on the last span of non-zero width, where
    // the curve meets its final control point.
    const SplineCase cases[] = {
        {"line t=0", 1, 3, k1, line, 0.f, {1, 2, 3}},
        {"line t=0.5", 1, 3, k1, line, 0.5f, {3, 0, 5}},
        {"line t=1 (last span)", 1, 3, k1, line, 1.f, {5, -2, 7}},
        {"line t<0 (first span)", 1, 3, k1, line, -0.0f, {1, 2, 3}},
        {"quadratic t=0.25", 2, 1, k2, quad, 0.25f, {1.8125f}},
        {"quadratic t=0.5", 2, 1, k2, quad, 0.5f, {2.25f}},
        {"quadratic t=1", 2, 1, k2, quad, 1.f, {2.f}},
        {"quadratic inner t=0.25", 2, 1, k2i, quadInner, 0.25f, {3.625f}},
        {"quadratic inner t=0.5 (on the knot)", 2, 1, k2i, quadInner, 0.5f, {3.5f}},
        {"quadratic inner t=0.75", 2, 1, k2i, quadInner, 0.75f, {3.625f}},
        {"quadratic inner t=1", 2, 1, k2i, quadInner, 1.f, {7.f}},
        {"cubic t=0.25", 3, 2, k3, cubic, 0.25f, {0.9375f, 0.765625f}},
        {"cubic t=0.5", 3, 2, k3, cubic, 0.5f, {0.75f, 1.375f}},
        {"cubic t=1", 3, 2, k3, cubic, 1.f, {6.f, 4.f}},
        {"cubic inner t=0.3", 3, 1, k3i, cubicInner, 0.3f, {2.718f}},
        {"cubic inner t=0.5", 3, 1, k3i, cubicInner, 0.5f, {2.25f}},
        {"cubic inner t=0.6", 3, 1, k3i, cubicInner, 0.6f, {2.272f}},
    };
    for (const SplineCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto anim = Make({SplineCurve(tools::kCurveBSpline, c.degree, c.dimension, c.knots, c.points)});
        ExpectNear(Eval(*anim, 0, c.t, c.dimension), c.want);
    }
}

TEST(gxCurveTest, ConstantsIgnoreTime)
{
    auto anim = Make({ConstCurve({4.f, -5.f, 6.f})});
    for (float t : {0.f, 0.5f, 1.f})
        ExpectNear(Eval(*anim, 0, t, 3), {4.f, -5.f, 6.f});
}

TEST(gxCurveTest, ClampedKnotsOfTheWriterAreUniform)
{
    // Each end value is repeated degree + 1 times and the rest are spaced evenly between them.
    // Five points of degree 2 need 8 knots, which leaves two inner ones, while two points of
    // degree 1 leave none.
    EXPECT_EQ(ClampedKnots(5, 2), (std::vector<float>{0, 0, 0, 1.f / 3, 2.f / 3, 1, 1, 1}));
    EXPECT_EQ(ClampedKnots(2, 1), (std::vector<float>{0, 0, 1, 1}));
}

TEST(gxQuatOpsTest, ProductsConjugatesAndClosest)
{
    // i j = k, j i = -k; conj(i) i = 1.
    const float i[4] = {1, 0, 0, 0}, j[4] = {0, 1, 0, 0};
    // Quaternions are stored as x, y, z, w, so the identity has its 1 in the last place.
    float out[4];
    qMulAB(out, i, j);
    ExpectNear({out[0], out[1], out[2], out[3]}, {0, 0, 1, 0});
    qMulAB(out, j, i);
    ExpectNear({out[0], out[1], out[2], out[3]}, {0, 0, -1, 0});
    qMulInvAB(out, i, i);
    ExpectNear({out[0], out[1], out[2], out[3]}, {0, 0, 0, 1});
    float q[4] = {1, 0, 0, 0};
    // This form writes the product over its first operand, so q becomes i j = k.
    qMul(q, j);
    ExpectNear({q[0], q[1], q[2], q[3]}, {0, 0, 1, 0});

    float a[4] = {0, 0, 0.6f, 0.8f};
    const float same[4] = {0, 0, 0, 1}, opposite[4] = {0, 0, 0, -1};
    // The dot product with the first target is 0.8, so the value must stay untouched, and the next
    // call relies on that. With the opposite target it is -0.8, so all four components are negated
    // in place. The rotation is the same either way.
    EXPECT_FALSE(qMakeClosest(a, same));
    EXPECT_TRUE(qMakeClosest(a, opposite));
    ExpectNear({a[0], a[1], a[2], a[3]}, {0, 0, -0.6f, -0.8f});
}

TEST(gxQuatOpsTest, FastNormalizeFollowsItsThreeBranches)
{
    // Squared lengths 0.9 (linear factor), 0.5 (squared), 0.25 (cubed), 1.
    const struct
    {
        // The factor is what the function multiplies by, an approximation of one over the length.
        // Even a unit quaternion is scaled by 0.9996371 rather than 1, and later tests include
        // that factor in their expected values.
        float lengthSq;
        float factor;
    } cases[] = {{0.9f, 1.0528887f}, {0.5f, 1.6024899f}, {0.25f, 2.7382640f}, {1.f, 0.9996371f}};
    for (const auto& c : cases)
    {
        // With a single non-zero component, output divided by input is exactly the applied factor.
        float q[4] = {0, std::sqrt(c.lengthSq), 0, 0};
        qFastNormalize(q);
        EXPECT_NEAR(q[1] / std::sqrt(c.lengthSq), c.factor, 1e-5f) << c.lengthSq;
    }
}

TEST(gxQuatOpsTest, LogAndExpInvertEachOther)
{
    // The logarithm keeps the half angle in the vector part, so 0.35 here stands for a turn of 0.7
    // rad about z.
    const float half = 0.35f;
    float q[4] = {0, 0, std::sin(half), std::cos(half)};
    qLog(q);
    ExpectNear({q[0], q[1], q[2], q[3]}, {0, 0, half, 0});
    qExp(q);
    ExpectNear({q[0], q[1], q[2], q[3]}, {0, 0, std::sin(half), std::cos(half)});
    // The identity has a zero vector part and so no axis to divide out. It must still give zeros,
    // and the exponential of zeros must restore w = 1.
    float id[4] = {0, 0, 0, 1};
    qLog(id);
    ExpectNear({id[0], id[1], id[2], id[3]}, {0, 0, 0, 0});
    qExp(id);
    ExpectNear({id[0], id[1], id[2], id[3]}, {0, 0, 0, 1});
}

TEST(gxCurveTest, QuaternionKindsMapOffsetAndAccumulate)
{
    const float fast1 = 0.9996371f; // qFastNormalize's factor for a unit quaternion
    const float s = std::sqrt(0.5f);
    // Kind 3 over h0 = (0 0 0 1), h1 = (s 0 0 s): h(0.5) = (s/2, 0, 0, (1+s)/2),
    // whose map is (2wx, ., ., x^2 - w^2) / |h|^2 = (s, 0, 0, -s).
    const std::vector<float> k1 = {0, 0, 1, 1};
    auto quat = Make({SplineCurve(tools::kCurveBSplineQuat, 1, 4, k1, {0, 0, 0, 1, s, 0, 0, s})});
    ExpectNear(Eval(*quat, 0, 0.f, 4), {0, 0, 0, -fast1});
    ExpectNear(Eval(*quat, 0, 0.5f, 4), {s * fast1, 0, 0, -s * fast1});
    // At t = 1, x and w are both s, so 2wx = 1 and x^2 - w^2 = 0, a half turn about x. At t = 0
    // the map gives the identity with its sign flipped, which is the same rotation.
    ExpectNear(Eval(*quat, 0, 1.f, 4), {fast1, 0, 0, 0});

    // Kind 4: conj(offset) x the mapped value; (0 0 -0.6 0.8)(0 0 0 -k) = (0 0 0.6k -0.8k).
    auto offset =
        Make({SplineCurve(tools::kCurveBSplineQuatOffset, 0, 4, {0, 1}, {0, 0, 0, 1}, {0, 0, 0.6f, 0.8f})});
    // A degree 0 curve with one control point is constant, so the time passed here has no effect.
    ExpectNear(Eval(*offset, 0, 0.3f, 4), {0, 0, 0.6f * fast1, -0.8f * fast1});

    // Kind 7 between the identity and a turn of 1 rad about z: half way is a
    // turn of 0.5 rad, (0 0 sin 0.25 cos 0.25).
    auto exp = Make({SplineCurve(tools::kCurveBSplineExpQuat, 1, 4, k1,
                                 {0, 0, 0, 1, 0, 0, std::sin(0.5f), std::cos(0.5f)})});
    // The expected values carry no fast-normalise factor: for this kind the result must be of unit
    // length to within the tolerance.
    ExpectNear(Eval(*exp, 0, 0.5f, 4), {0, 0, std::sin(0.25f), std::cos(0.25f)});
    ExpectNear(Eval(*exp, 0, 1.f, 4), {0, 0, std::sin(0.5f), std::cos(0.5f)});
    // Equal consecutive controls give that quaternion everywhere.
    const float q[4] = {0.5f, -0.5f, 0.5f, 0.5f};
    // Three copies of one unit quaternion, laid end to end as flat control points.
    std::vector<float> three;
    for (int i = 0; i < 3; ++i)
        three.insert(three.end(), q, q + 4);
    auto flat = Make({SplineCurve(tools::kCurveBSplineExpQuat, 2, 4, ClampedKnots(3, 2), three)});
    for (float t : {0.f, 0.4f, 1.f})
        ExpectNear(Eval(*flat, 0, t, 4), {q[0], q[1], q[2], q[3]});
}

TEST(gxAnimationTest, BlendingMixesTowardsTheSavedPoseAtEachChannelsOffset)
{
    // The channels lie back to back in the pose: the translation fills 0 to 2 and the quaternion 3
    // to 6. The offset one past the last channel, 7, is therefore the size of the whole pose.
    auto anim = Make({ConstCurve({10.f, 20.f, 30.f}), ConstCurve({0, 0, 0.6f, 0.8f})});
    EXPECT_EQ(anim->GetChannelOffset(1), 3);
    EXPECT_EQ(anim->GetChannelOffset(2), 7);
    const float saved[7] = {2.f, 4.f, 6.f, 0.f, 0.f, 0.f, -1.f};
    // The weight is the share of the curve value: 2 + 0.25 * (10 - 2) = 4 for the first component.
    anim->SetBlend(saved, 7, 0.25f);
    std::vector<float> v(3);
    anim->evalLerp(0, 0.f, v.data(), 3);
    ExpectNear(v, {4.f, 8.f, 12.f});
    // The curve value is on the far side of the saved (negated identity)
    // quaternion: it is negated first, (0 0 -0.3 -0.9) at weight 0.5, then
    // fast-normalised from squared length 0.9.
    anim->SetBlend(saved, 7, 0.5f);
    std::vector<float> q(4);
    anim->evalSlerp(1, 0.f, q.data(), 4);
    ExpectNear(q, {0, 0, -0.3f * 1.0528887f, -0.9f * 1.0528887f});
    // A blend source too short for the channel's span gives the plain value.
    anim->SetBlend(saved, 5, 0.5f);
    anim->evalSlerp(1, 0.f, q.data(), 4);
    ExpectNear(q, {0, 0, 0.6f, 0.8f});
    // The evaluators the player selects are the ones the pivots call.
    anim->SetBlend(saved, 7, 0.25f);
    // The evaluators are member function pointers held by the animation, and EvalTranslation calls
    // through the first of them. The result must match the direct call made earlier with the same
    // weight.
    anim->SetEvaluators(&gxAnimation::evalLerp, &gxAnimation::evalSlerp);
    anim->EvalTranslation(0, 0.f, v.data(), 3);
    ExpectNear(v, {4.f, 8.f, 12.f});
}

TEST(gxAnimationTest, SaveAnimatablesWritesEveryChannelAtItsOffset)
{
    auto anim =
        Make({ConstCurve({1, 2, 3}), ConstCurve({0, 0, 0, 1}), tools::CopyRotCurve(), ConstCurve({9.f})});
    // The copy-rotation channel takes no room in the pose, so the sizes add up to 3 + 4 + 0 + 1 =
    // 8 and the 9 lands at index 7.
    std::vector<float> pose(8, -7.f);
    anim->SaveAnimatables(1, 0.5f, pose.data(), 8);
    ExpectNear(pose,
               {
                   1,
                   2,
                   3,
                   0,
                   0,
                   0,
                   1,
                   9,
               },
               kTol);
    // A pose buffer too short for a channel skips it instead of overrunning.
    testsupport::LogCapture log;
    std::vector<float> shortPose(5, -7.f);
    anim->SaveAnimatables(1, 0.5f, shortPose.data(), 5);
    // The quaternion would need indices 3 to 6, so not even its first two floats are written and
    // the filler stays.
    ExpectNear(shortPose, {1, 2, 3, -7, -7});
    EXPECT_TRUE(log.Contains(kLogTag, kFailedCheckText));
}

TEST(gxAnimationTest, OutputsAreBoundedByTheCallersBuffer)
{
    auto anim = Make({ConstCurve({1, 2, 3, 4, 5}), tools::LookAtCurve(0, 2, 1, 1), tools::CopyRotCurve(),
                      ConstCurve({7.f})});
    testsupport::LogCapture log;
    // Wider than the caller's 3 floats: the first 3, nothing past them.
    std::vector<float> out = {0, 0, 0, 99.f};
    anim->eval(0, 0.f, out.data(), 3);
    ExpectNear(out, {1, 2, 3, 99.f});
    EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 1);
    // Narrower: the rest zeroed. Look-at and copy-rotation channels read as zero.
    ExpectNear(Eval(*anim, 3, 0.f, 3), {7.f, 0, 0});
    ExpectNear(Eval(*anim, 1, 0.f, 3), {0, 0, 0});
    ExpectNear(Eval(*anim, 2, 0.f, 3), {0, 0, 0});
    // Outside the channels: a failed check and zeros.
    log.Clear();
    ExpectNear(Eval(*anim, 4, 0.f, 2), {0, 0});
    ExpectNear(Eval(*anim, -1, 0.f, 2), {0, 0});
    EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 2);
}

TEST(gxAnimationTest, EachAnimationHasItsOwnChannelOffsets)
{
    // Both animations are alive together and the narrow one is loaded second. If offsets were
    // shared, its load would change the wide one's answer from 3 to 1.
    auto wide = Make({ConstCurve({1, 2, 3}), ConstCurve({0, 0, 0, 1})});
    auto narrow = Make({ConstCurve({1}), ConstCurve({0, 0, 0, 1})});
    EXPECT_EQ(wide->GetChannelOffset(1), 3);
    EXPECT_EQ(narrow->GetChannelOffset(1), 1);
    EXPECT_EQ(narrow->GetChannelOffset(2), 5);
}

TEST(gxAnimationTest, RecordReadsKindsHeadersAndPool)
{
    AnimationRecord r;
    r.frames = 45;
    r.channels = {ConstCurve({1, 2}), tools::LookAtCurve(5, 2, 1, 0), tools::CopyRotCurve(),
                  SplineCurve(tools::kCurveBSpline, 2, 1, ClampedKnots(3, 2), {1, 3, 2})};
    gxAnimation anim;
    ASSERT_EQ(Load(anim, r), 4);
    EXPECT_EQ(anim.GetFrameCount(), 45);
    // The constant puts 2 values in the pool and the spline 6 knots and 3 points, while the
    // look-at and copy-rotation channels put in none.
    EXPECT_EQ(anim.GetPoolSize(), 2 + 6 + 3);
    EXPECT_EQ(anim.GetChannelKind(1), gxCurve::kLookAt);
    EXPECT_EQ(anim.GetChannelKind(2), gxCurve::kCopyRot);
    // Only the constant's 2 floats and the spline's 1 take room in the pose, so the end offset is
    // 3.
    EXPECT_EQ(anim.GetChannelOffset(4), 3);
    ExpectNear(Eval(anim, 3, 0.5f, 1), {2.25f});
    // No channels: 0, which the object loader refuses.
    AnimationRecord empty;
    // The animation loaded above is reused, so an empty record also has to clear its four
    // channels.
    EXPECT_EQ(Load(anim, empty), 0);
    EXPECT_EQ(anim.GetChannelCount(), 0);
}

TEST(gxAnimationTest, EveryCutOfTheRecordIsRefused)
{
    AnimationRecord r;
    // Mixing the kinds makes the cuts fall inside each sort of header as well as in the shared
    // pool. Every one must be reported as truncation, not as a bad curve, and must leave no
    // channels behind.
    r.channels = {ConstCurve({1, 2}), tools::LookAtCurve(0, 2, 1, 1), tools::CopyRotCurve(),
                  SplineCurve(tools::kCurveBSplineQuat, 1, 4, {0, 0, 1, 1}, {0, 0, 0, 1, 0, 0, 0, 1})};
    const std::vector<uint8_t> bytes = tools::WriteAnimationRecord(r);
    testsupport::LogCapture log;
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        MemoryFile file(bytes.data(), cut);
        gxAnimation anim;
        const int rc = anim.load(&file);
        EXPECT_EQ(rc, gxAnimation::kErrTruncated) << "cut " << cut;
        EXPECT_EQ(anim.GetChannelCount(), 0);
    }
}

TEST(gxAnimationTest, HeadersTheCurvesCannotUseAreRefused)
{
    // Starts from a valid one-value constant and changes only its kind, so nothing else in the
    // record can be the reason for refusal.
    auto withKind = [](uint8_t kind)
    {
        CurveRecord c = ConstCurve({1.f});
        c.kind = kind;
        return c;
    };
    // Points and knots agree with the degree, 5 + 4 + 1 = 10 knots, so the degree alone is at
    // fault. The next curve likewise has 2 + 2 + 1 = 5 knots but lacks the third point that degree
    // 2 needs.
    CurveRecord degree4 = SplineCurve(tools::kCurveBSpline, 4, 1, ClampedKnots(5, 4), {1, 2, 3, 4, 5});
    CurveRecord fewPoints = SplineCurve(tools::kCurveBSpline, 2, 1, {0, 0, 0, 1, 1}, {1, 2});
    CurveRecord shortPool = ConstCurve({1, 2, 3});
    shortPool.data.pop_back(); // the header still claims 3 values
    // Two points of three values and four knots are consistent with each other, so only the
    // dimension is wrong for a quaternion.
    CurveRecord quat3 = SplineCurve(tools::kCurveBSplineQuat, 1, 3, {0, 0, 1, 1}, {0, 0, 1, 0, 0, 1});
    CurveRecord negativeDim = ConstCurve({});
    negativeDim.dimension = -2;
    const struct
    {
        const char* name;
        CurveRecord curve;
    } cases[] = {
        {"kind 0", withKind(0)},
        {"kind 8", withKind(8)},
        {"degree 4", degree4},
        {"fewer points than degree + 1", fewPoints},
        {"pool shorter than the curves", shortPool},
        {"quaternion of dimension 3", quat3},
        {"negative dimension", negativeDim},
        {"look-at aiming along its up axis", tools::LookAtCurve(0, 1, 1, 1)},
        {"look-at axis 3", tools::LookAtCurve(0, 3, 1, 1)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationRecord r;
        // The bad curve follows a good one, so a refusal must also discard the channel already
        // read. The null result from GetCurve(0) below confirms it.
        r.channels = {ConstCurve({1, 2, 3}), c.curve};
        gxAnimation anim;
        EXPECT_EQ(Load(anim, r), gxAnimation::kErrBadCurve);
        EXPECT_EQ(anim.GetChannelCount(), 0);
        EXPECT_EQ(anim.GetCurve(0), nullptr);
    }
    // Capturing begins after the table, so the message found must come from the load of kind 9.
    testsupport::LogCapture log;
    AnimationRecord r;
    r.channels = {withKind(9)};
    gxAnimation anim;
    EXPECT_EQ(Load(anim, r), gxAnimation::kErrBadCurve);
    EXPECT_TRUE(log.Contains(kLogTag, kFailedCheckText));
}

TEST(gxAnimationTest, CountsBeyondTheRecordAreRefusedBeforeAllocating)
{
    AnimationRecord hugePool;
    hugePool.channels = {ConstCurve({1.f})};
    // At four bytes a value this asks for about 8 GiB, and the byte count does not fit in 32 bits.
    // The loader has to compare the count with what the file still holds before it reserves
    // memory.
    hugePool.poolCount = 0x7FFFFFFF;
    AnimationRecord negativePool = hugePool;
    negativePool.poolCount = -5;
    gxAnimation anim;
    EXPECT_EQ(Load(anim, hugePool), gxAnimation::kErrTruncated);
    // A negative count is a bad header and not a short file, so it has its own code. The channel
    // count below follows the same rule.
    EXPECT_EQ(Load(anim, negativePool), gxAnimation::kErrBadCurve);
    AnimationRecord negativeChannels;
    negativeChannels.channelCount = -1;
    EXPECT_EQ(Load(anim, negativeChannels), gxAnimation::kErrBadCurve);
}

} // namespace

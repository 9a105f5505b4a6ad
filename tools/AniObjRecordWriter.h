// Writer of the records of animated objects, as far as the animation and
// material loaders read them: animation records (frame count, float pool,
// channel kinds, curve headers) and material records (chunk 2). The object
// record's other chunks build on these.
#pragma once

#include "ByteWriter.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tools
{

// Curve kinds as the animation record numbers them.
constexpr uint8_t kCurveConst = 1;
constexpr uint8_t kCurveBSpline = 2;
constexpr uint8_t kCurveBSplineQuat = 3;
constexpr uint8_t kCurveBSplineQuatOffset = 4;
constexpr uint8_t kCurveLookAt = 5;
constexpr uint8_t kCurveCopyRot = 6;
constexpr uint8_t kCurveBSplineExpQuat = 7;

// One channel: its kind, its header and the floats it adds to the pool (in
// pool order: values; or knots, control points and, for kind 4, the offset).
struct CurveRecord
{
    uint8_t kind = kCurveConst;
    int8_t degree = 0;
    int8_t dimension = 0;
    int16_t count = 0; // control points
    // look-at header
    uint8_t flags = 0;
    uint8_t aimAxis = 0;
    uint8_t upAxis = 1;
    uint8_t upSource = 1;
    std::vector<float> data;
};

struct AnimationRecord
{
    int16_t frames = 30;
    std::vector<CurveRecord> channels;
    // Written in place of the float and channel counts when set (for
    // malformed records); the data written stays the same.
    std::optional<int32_t> poolCount;
    std::optional<int16_t> channelCount;
};

// A constant of the given values.
CurveRecord ConstCurve(const std::vector<float>& values);
// A B-spline of `degree` (kind 2, or 3, 4 and 7 for quaternions) over points
// of `dimension` floats each (point after point) with the given knots, which
// must number points + degree + 1; the offset (4 floats) only for kind 4.
CurveRecord SplineCurve(uint8_t kind, int degree, int dimension, const std::vector<float>& knots,
                        const std::vector<float>& points, const std::vector<float>& offset = {});
// Clamped uniform knots for `points` control points of degree p: p + 1 zeros,
// the inner knots evenly between, p + 1 ones.
std::vector<float> ClampedKnots(int points, int degree);
CurveRecord LookAtCurve(uint8_t flags, uint8_t aimAxis, uint8_t upAxis, uint8_t upSource);
CurveRecord CopyRotCurve();

void AppendAnimationRecord(ByteWriter& out, const AnimationRecord& record);
std::vector<uint8_t> WriteAnimationRecord(const AnimationRecord& record);

// A material record of chunk 2: flags, preset, alpha, then the channels the
// flags name (alpha channel for bit 0; u channels of stages 0 and 1 for bit 1;
// v channels for bit 2).
struct MaterialRecord
{
    int16_t flags = 0;
    int16_t preset = 0;
    float alpha = 1.f;
    int16_t alphaChannel = -1;
    int16_t uChannels[2] = {-1, -1};
    int16_t vChannels[2] = {-1, -1};
};

void AppendMaterialRecord(ByteWriter& out, const MaterialRecord& record);
std::vector<uint8_t> WriteMaterialRecord(const MaterialRecord& record);

} // namespace tools

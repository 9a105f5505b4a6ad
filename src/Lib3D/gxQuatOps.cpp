/*
 * Multiplies, aligns, maps and normalises quaternions held as float arrays, with qLog and qExp
 * converting to and from logarithmic form. Products go through Quat values and are stored only
 * when complete, which is what lets an output share memory with an input.
 */
#include "Lib3D/gxQuatOps.h"

#include "Lib3D/Quat.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{

float FloatFromBits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

// The fast normalisation's polynomial: f = (s - kCentre) x kSlope + kBase for
// the squared length s, squared below kSquareBelow, cubed below kCubeBelow.
const float kCentre = FloatFromBits(0x3F758559u);      // 0.959066
const float kSlope = FloatFromBits(0xBF0852F1u);       // -0.5325156
const float kBase = FloatFromBits(0x3F82BE63u);        // 1.0214351
const float kSquareBelow = FloatFromBits(0x3F5496AAu); // 0.83042395
const float kCubeBelow = FloatFromBits(0x3E9A7E67u);   // 0.30174562

Quat ToQuat(const float* q)
{
    return Quat(q[0], q[1], q[2], q[3]);
}

void Store(float* out, const Quat& q)
{
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
}

} // namespace

void qMulAB(float* out, const float* a, const float* b)
{
    Store(out, ToQuat(a) * ToQuat(b));
}

void qMulInvAB(float* out, const float* a, const float* b)
{
    Store(out, ~ToQuat(a) * ToQuat(b));
}

void qMul(float* q, const float* r)
{
    qMulAB(q, q, r);
}

void qMul(float* q, float s)
{
    for (int i = 0; i < 4; ++i)
        q[i] *= s;
}

// q and -q are the same rotation; taking the one on ref's side makes a later blend go the short
// way round.
bool qMakeClosest(float* q, const float* ref)
{
    const float dot = q[0] * ref[0] + q[1] * ref[1] + q[2] * ref[2] + q[3] * ref[3];
    if (dot >= 0.f)
        return false;
    qMul(q, -1.f);
    return true;
}

void qMap(float* out, const float* h)
{
    const float x = h[0], y = h[1], z = h[2], w = h[3];
    const float e = x * x + y * y + z * z;
    const float len2 = e + w * w;
    if (len2 == 0.f)
    {
        Store(out, Quat(0.f, 0.f, 0.f, 1.f));
        return;
    }
    const float f = 1.f / len2;
    // 4 w^2 e + (e - w^2)^2 equals (e + w^2)^2, so the four results already have unit length up to
    // rounding.
    out[0] = 2.f * w * f * x;
    out[1] = 2.f * w * f * y;
    out[2] = 2.f * w * f * z;
    out[3] = (e - w * w) * f;
    qFastNormalize(out);
}

void qLog(float* q)
{
    const float v2 = q[0] * q[0] + q[1] * q[1] + q[2] * q[2];
    const float v = std::sqrt(v2);
    const float w = q[3];
    q[3] = 0.5f * std::log(w * w + v2);
    if (v > 0.f)
    {
        // atan2 covers angles up to pi, so a negative w works too; (1, 0, 0, 0) gives 1.5708 on x,
        // which qExp turns back into 1.
        const float s = std::atan2(v, w) / v;
        q[0] *= s;
        q[1] *= s;
        q[2] *= s;
    }
}

void qExp(float* q)
{
    const float theta = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    const float e = std::exp(q[3]);
    q[3] = e * std::cos(theta);
    const float s = theta > 0.f ? e * std::sin(theta) / theta : 0.f;
    q[0] *= s;
    q[1] *= s;
    q[2] *= s;
}

void qFastNormalize(float* q)
{
    const float s = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    // For s = 1 this gives about 0.9996, so a unit quaternion comes out slightly short.
    float f = (s - kCentre) * kSlope + kBase;
    if (s < kSquareBelow)
        f = s < kCubeBelow ? f * f * f : f * f;
    qMul(q, f);
}

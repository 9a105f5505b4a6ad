/*
 * Stateless curves between two values, and a limited step for closing a gap.
 */
#include "promotion/src/util/XPREasing.h"

namespace xpr
{
namespace
{
constexpr float kBlendDivisor = 3.f;
constexpr float kBlendLimit = 100.f;
} // namespace

float lineal(float a, float b, float c, float d)
{
    // Written as a negation so that a NaN range also returns d.
    if (!(b > 0.f))
        return d;
    float t = a > 0.f ? a : 0.f;
    if (t > b)
        t = b;
    return c + (d - c) * t / b;
}

float parabolic(float a, float b, float c, float d)
{
    const float t = a > 0.f ? a : 0.f;
    if (t >= b)
        return d;
    // At t = b / 2 the factor is 0.75. b is above 0 here, since t is at least 0 and below b.
    return c + (d - c) * t * (t - 2.f * b) / -(b * b);
}

float blendDif(float a, float b)
{
    const float step = (a - b) / kBlendDivisor;
    if (step > kBlendLimit)
        return kBlendLimit;
    if (step < -kBlendLimit)
        return -kBlendLimit;
    return step;
}

} // namespace xpr

/*
 * Computes the modulus, reciprocal and principal square root of a complex number.
 */
#include "Lib3D/gxComplex.h"

#include <cmath>

float gxComplex::Abs() const
{
    return std::hypot(re, im);
}

gxComplex gxComplex::Inverse() const
{
    const float d = AbsSq();
    return gxComplex(re / d, -im / d);
}

gxComplex gxComplex::Sqrt() const
{
    const float m = Abs();
    if (m == 0.f)
        return gxComplex(0.f, 0.f);
    // Adding |re| avoids cancellation; the other part follows by division: 3 + 4i gives r = 2,
    // then 4 / 4 = 1.
    const float r = std::sqrt(0.5f * (m + std::fabs(re)));
    if (re >= 0.f)
        return gxComplex(r, im / (2.f * r));
    return gxComplex(std::fabs(im) / (2.f * r), im >= 0.f ? r : -r);
}

// Angles brought into one turn, for headings that accumulate or arrive from
// recordings and other phones.
#pragma once

#include "Lib3D/MathConstants.h"

#include <cmath>

// a in [0, 2 pi) (radians); a non-finite angle becomes 0.
inline float WrapAngleTwoPi(float a)
{
    if (!std::isfinite(a))
        return 0.f;
    float r = std::fmod(a, kTwoPi);
    if (r < 0.f)
        r += kTwoPi;
    return r >= kTwoPi ? 0.f : r;
}

#include "Lib3D/ParticleRandom.h"

#include <cstdlib>

namespace
{
constexpr double kLrandScale = 1.0 / 2147483648.0; // 2^-31
} // namespace

double ParticleRand01()
{
    return static_cast<double>(lrand48()) * kLrandScale;
}

double ParticleUniform(double lo, double hi)
{
    return lo + (hi - lo) * ParticleRand01();
}

int ParticleUniformInt(int lo, int hi)
{
    return static_cast<int>(ParticleUniform(lo, hi));
}

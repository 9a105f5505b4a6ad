// The uniform draws of the particle systems: lrand48() x 2^-31, a value in
// [0, 1), scaled to a range. The stream is the C library's 48-bit one
// (srand48 seeds it); nothing else in the game draws from it.
#pragma once

// lrand48() x 2^-31, in [0, 1). Computed in double so that it never rounds up to 1.
double ParticleRand01();
// lo + (hi - lo) x ParticleRand01(): in [lo, hi) for lo < hi, lo when they are equal.
double ParticleUniform(double lo, double hi);
// The same truncated toward zero to an int (lo and hi are ints, so it fits).
int ParticleUniformInt(int lo, int hi);

// The bit pattern of an IEEE single float and back, for the records that the
// messages carry as little-endian 32-bit words.
#pragma once

#include <cstdint>
#include <cstring>

inline uint32_t FloatBits(float v)
{
    uint32_t u = 0;
    std::memcpy(&u, &v, sizeof(u));
    return u;
}

inline float BitsFloat(uint32_t u)
{
    float v = 0.f;
    std::memcpy(&v, &u, sizeof(v));
    return v;
}

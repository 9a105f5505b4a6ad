// One emitter description of a particle-system record (type 95): 51 signed
// 32-bit values, read and stored in record order. Plain data; emitters keep a
// copy of their own.
#pragma once

#include <cstdint>

class BaseFile;

struct ParticleParameters
{
    static constexpr int kCount = 51; // values per description
    static constexpr int kBytes = kCount * 4;

    // Indices of the values (units: cm, degrees, "age units" = ms of game time).
    enum Index
    {
        kSpawnRadius = 0, // cm; the visibility sphere has 10 times this radius
        kSpeedMin = 1,    // cm per step
        kSpeedMax = 2,
        kFollow = 3,  // non-zero: live particles move with the emitter
        kLifeMin = 4, // age units
        kLifeMax = 5,
        kHeading = 6,       // degrees
        kPitch = 7,         // degrees
        kHeadingSpread = 8, // degrees added, uniform in [0, spread)
        kPitchSpread = 9,
        kAlphaBirth = 10, // 0..255
        kAlphaMidMin = 11,
        kAlphaMidMax = 12,
        kAlphaMidTime = 13, // age units; 0: linear from birth to end
        kAlphaEnd = 14,
        kTextureId = 15,    // ".ba4" texture of the quads
        kColorBirth = 16,   // R, G, B at 16, 17, 18
        kColorEnd = 19,     // R, G, B
        kColorMidMin = 22,  // R, G, B
        kColorMidMax = 25,  // R, G, B
        kColorMidTime = 28, // age units; 0: linear from birth to end
        kBlendMode = 29,    // 1: preset 35, any other value: preset 15
        kOffset = 30,       // x, y, z added to the drawn position (cm)
        kSizeBirthMin = 33, // half-size of the quad (cm)
        kSizeBirthMax = 34,
        kSizeEndMin = 35,
        kSizeEndMax = 36,
        kRate = 37,           // particles per second at full intensity
        kRotationSpread = 38, // degrees
        kBudget = 39,         // particles per run; 0 unlimited
        kZJitter = 40,        // non-zero: the spawn radius also applies to z
        kAlign = 41,          // non-zero: quads turn with the particle's pitch
        kTurnTarget = 42,     // degrees; negative: no turn
        kTurnStartMax = 43,   // age units
        kTurnDurationMax = 44,
        kStartDelay = 45,     // steps after a start during which the emitter waits
        kStreamStep = 46,     // the bits of a float: cm added per step along the direction
        kDirection = 47,      // x, y, z; normalised as floats when not all 0
        kIntensityScale = 50, // the intensity value that means full rate
    };

    // Reads the 51 values little-endian. False on a short read (the values are
    // then partly filled and must not be used).
    bool Read(BaseFile& file);

    int operator[](int i) const { return m_values[i]; }
    int& operator[](int i) { return m_values[i]; }
    // Value 46 as the float it holds.
    float StreamStep() const;
    void SetStreamStep(float step);

    int32_t m_values[kCount] = {};
};

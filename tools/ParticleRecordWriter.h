// Writer of particle-system object records (".ba5" record type 95): the type
// word, an s8 emitter count, then 51 little-endian s32 per emitter in record
// order (value 46, the stream step, holds the bits of a float).
#pragma once

#include "ByteWriter.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tools
{

// One emitter description; the defaults make a steady, visible emitter of
// untextured white particles (texture id 0) that never turn.
struct ParticleEmitterRecord
{
    int32_t spawnRadius = 0;                              // 0
    int32_t speedMin = 0, speedMax = 0;                   // 1, 2
    int32_t follow = 0;                                   // 3
    int32_t lifeMin = 1000, lifeMax = 1000;               // 4, 5
    int32_t heading = 0, pitch = 0;                       // 6, 7
    int32_t headingSpread = 0, pitchSpread = 0;           // 8, 9
    int32_t alphaBirth = 255;                             // 10
    int32_t alphaMidMin = 255, alphaMidMax = 255;         // 11, 12
    int32_t alphaMidTime = 0;                             // 13
    int32_t alphaEnd = 255;                               // 14
    int32_t textureId = 0;                                // 15
    std::array<int32_t, 3> colorBirth = {255, 255, 255};  // 16..18
    std::array<int32_t, 3> colorEnd = {255, 255, 255};    // 19..21
    std::array<int32_t, 3> colorMidMin = {255, 255, 255}; // 22..24
    std::array<int32_t, 3> colorMidMax = {255, 255, 255}; // 25..27
    int32_t colorMidTime = 0;                             // 28
    int32_t blendMode = 0;                                // 29
    std::array<int32_t, 3> offset = {};                   // 30..32
    int32_t sizeBirthMin = 10, sizeBirthMax = 10;         // 33, 34
    int32_t sizeEndMin = 10, sizeEndMax = 10;             // 35, 36
    int32_t rate = 10;                                    // 37
    int32_t rotationSpread = 0;                           // 38
    int32_t budget = 0;                                   // 39
    int32_t zJitter = 0;                                  // 40
    int32_t align = 0;                                    // 41
    int32_t turnTarget = -1;                              // 42
    int32_t turnStartMax = 0;                             // 43
    int32_t turnDurationMax = 0;                          // 44
    int32_t startDelay = 0;                               // 45
    float streamStep = 0.f;                               // 46
    std::array<int32_t, 3> direction = {};                // 47..49
    int32_t intensityScale = 100;                         // 50
};

constexpr int kParticleRecordType = 95;

// The 51 values of one description (204 bytes).
void WriteParticleEmitter(ByteWriter& out, const ParticleEmitterRecord& e);
// A whole record with the emitters' count.
std::vector<uint8_t> WriteParticleRecord(const std::vector<ParticleEmitterRecord>& emitters);
// The same with any count byte in front of the given descriptions (for bad
// records: a count that does not match what follows).
std::vector<uint8_t> WriteParticleRecordWithCount(int8_t count,
                                                  const std::vector<ParticleEmitterRecord>& emitters);

} // namespace tools

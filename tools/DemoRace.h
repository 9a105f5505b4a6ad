// What a race of the demo data draws: the render-state presets of the game
// (every index the code names), the race textures (car, road, ground, sky,
// trackside, tyre marks, racing line, lens flare, rank digits) and the race
// objects (the car model, the road strip, the ground, the sky with its road
// reflection, trackside barriers and the particle systems of the cars).
#pragma once

#include "DemoCarModel.h"
#include "PresetFileWriter.h"

#include <cstdint>
#include <vector>

namespace tools
{

constexpr int kDemoPresetCount = 36;

// Object ids.
constexpr uint32_t kDemoRoadId = 4000;    // a ring strip along the demo track's circle
constexpr uint32_t kDemoGroundId = 4001;  // a square of grass under it
constexpr uint32_t kDemoSkyId = 4002;     // a box of sky and its reflective lower half
constexpr uint32_t kDemoBarrierId = 4003; // a trackside barrier block
constexpr uint32_t kDemoFireId = 30801;
constexpr uint32_t kDemoSmokeParticlesId = 30805;
constexpr uint32_t kDemoPlayerSmokeId = 30806;
constexpr uint32_t kDemoDustId = 30807;
constexpr uint32_t kDemoSparksId = 30808;

// Texture ids.
constexpr int16_t kDemoRoadTexture = 20910;
constexpr int16_t kDemoGroundTexture = 20911;
constexpr int16_t kDemoSkyTexture = 20912;
constexpr int16_t kDemoBarrierTexture = 20913;
constexpr int16_t kDemoRankTexture = 20806;
constexpr int16_t kDemoTyreMarkTexture = 40921;
constexpr int16_t kDemoRacingLineTexture = 40923;
constexpr int16_t kDemoLensFlareTexture = 40930;

// Flat colours of the track textures (0xRRGGBB).
constexpr uint32_t kDemoRoadColour = 0x505050;
constexpr uint32_t kDemoGroundColour = 0x30A030;
constexpr uint32_t kDemoSkyColour = 0x6090E0;
constexpr uint32_t kDemoBarrierColour = 0xE03030;

// Render presets the demo geometry uses besides the game's fixed ones.
constexpr int16_t kDemoTrackPreset = 0;
constexpr int16_t kDemoSkyPreset = 18;
constexpr int16_t kDemoSkyReflectionPreset = 17;

constexpr float kDemoRoadInner = 5600.f; // cm from the centre
constexpr float kDemoRoadOuter = 6400.f;
constexpr float kDemoGroundHalf = 14000.f;
constexpr float kDemoSkyHalf = 40000.f;

// The presets: opaque textured ones by default; the car, trail, particle,
// flare, sky, shadow and 2D presets as their users need them. No lighting, so
// that colours come out as the textures hold them.
std::vector<PresetRecord> DemoPresets();

// The race textures (the car model's set included).
TextureSet DemoRaceTextures();

// The ".ba5" of the race objects (the car model and its cockpit included).
std::vector<uint8_t> DemoRaceObjects();
// Single records, for tests that build their own archives.
std::vector<uint8_t> DemoRoadRecord();
std::vector<uint8_t> DemoGroundRecord();
std::vector<uint8_t> DemoSkyRecord();
std::vector<uint8_t> DemoBarrierRecord();

} // namespace tools

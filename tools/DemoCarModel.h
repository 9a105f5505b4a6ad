// The car model of the demo data: an animated object (record type 98) of a
// box body with a reflective roof, four box wheels on their own pivots, wheel
// discs, a ground shadow, brake lights, an exhaust pair, four tyre-contact
// placeholders and the hood camera's point, laid out by the car model's fixed
// mesh, pivot and placeholder indices; its cockpit (the steering wheel and
// gear stick of the interior view); and the textures they wear (body shading,
// its paint mask, wheels, reflection and the empty entries the paint is made
// under).
#pragma once

#include "AniObjWriter.h"

#include <cstdint>
#include <vector>

namespace tools
{

constexpr uint32_t kDemoCarModelId = 100;      // 1..798: each load is a private copy
constexpr int16_t kDemoCarBodyTexture = 20900; // grey shading; the next id is its paint mask
constexpr int16_t kDemoCarMaskTexture = 20901;
constexpr int16_t kDemoCarWheelTexture = 20902;
constexpr int16_t kDemoReflectionTexture = 20805; // also 20701 and 20700
constexpr int16_t kDemoPaintTextureBase = 20980;  // + colour slot 0..12
constexpr int kDemoPaintSlots = 13;
constexpr int kDemoCarMeshes = 17;
constexpr int kDemoCarPivots = 13;
constexpr int kDemoCarPlaceholders = 7;
constexpr uint32_t kDemoCockpitId = 4004; // in the race objects' archive
constexpr int kDemoCarTextureSide = 16; // pixels of the body, mask and wheel textures

// Body extents (model frame: x right, -y forward, z up; cm).
constexpr float kDemoCarHalfWidth = 85.f;
constexpr float kDemoCarFront = 210.f; // the nose at y = -210
constexpr float kDemoCarRear = 210.f;
constexpr float kDemoCarRoof = 130.f;
// The hood camera's eye point (placeholder 6): 1.2 m ahead, 1.2 m up.
constexpr float kDemoCarHoodPoint[3] = {0.f, -120.f, 120.f};

// Material presets of the model's groups.
constexpr int16_t kDemoCarPaintPreset = 22;
constexpr int16_t kDemoCarRoofPreset = 23;
constexpr int16_t kDemoCarWheelPreset = 1;
constexpr int16_t kDemoCarDiscPreset = 5;
constexpr int16_t kDemoCarShadowPreset = 20;
constexpr int16_t kDemoCarLightPreset = 9;

AniObjectRecord DemoCarModelObject();
// The channels after the pivots' of its animation: bounding sphere centre and
// radius, box minimum and maximum.
std::vector<std::vector<float>> DemoCarAnimationExtras();
std::vector<uint8_t> DemoCarModelRecord();
// The cockpit: a steering wheel (meshes 0 and 1) and a gear stick (mesh 2) in
// the plane the interior view looks at, with the idle (0) and shift (1)
// animations.
AniObjectRecord DemoCockpitObject();
std::vector<uint8_t> DemoCockpitRecord();

// The textures of the car model, ids and unpacked records in pairs: body
// shading (mid grey), paint mask (green: the paint's first colour), wheels,
// the three reflection textures and the 13 empty paint entries.
struct TextureSet
{
    std::vector<uint16_t> ids;
    std::vector<std::vector<uint8_t>> records;
};
TextureSet DemoCarTextures();

} // namespace tools

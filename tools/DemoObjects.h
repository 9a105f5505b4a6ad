// The 3D objects of the demo data, in one ".ba5" archive: a textured cube
// (a display-list mesh), a smoke puff (a particle system), a waving pennant
// (an animated mesh over three bones) and the garage backdrop of the car
// screens (a display-list floor and back wall behind the preview car).
#pragma once

#include <cstdint>
#include <vector>

namespace tools
{

constexpr uint32_t kDemoCubeId = 1000;
constexpr uint32_t kDemoSmokeId = 2000;
constexpr uint32_t kDemoPennantId = 3000;
constexpr uint32_t kDemoGarageId = 900; // the car screens' backdrop

std::vector<uint8_t> DemoCubeRecord(uint16_t textureId);
std::vector<uint8_t> DemoSmokeRecord(uint16_t textureId);
// A floor (z = -40 cm) and a back wall (y = -600 cm), 16 m wide, each face
// drawn from both sides, textured with textureId.
std::vector<uint8_t> DemoGarageRecord(uint16_t textureId);
struct AniObjectRecord;

std::vector<uint8_t> DemoPennantRecord();
// The pennant's record before it is written (tests add to it).
AniObjectRecord DemoPennantObject();
// The archive of the four, every one textured with textureId where it has a
// texture.
std::vector<uint8_t> DemoObjects(uint16_t textureId);

} // namespace tools

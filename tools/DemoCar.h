// The cars of the demo data, all of the demo brand (0) and on the demo car
// model: "demo_car.ba0", the listed class-C car with a flat torque curve and
// one paint colour that every profile starts with (not for sale); and two for
// sale at the dealer, "demo_coupe.ba0" (class B) and "demo_gt.ba0" (class C,
// dearer than a new profile's money). Only the first is offered in quick race
// without licences.
#pragma once

#include "CarArchiveWriter.h"

#include <cstdint>
#include <vector>

namespace tools
{

constexpr int32_t kDemoCoupeId = 9;
constexpr int32_t kDemoGtId = 10;
constexpr int32_t kDemoCoupePrice = 2000;
constexpr int32_t kDemoGtPrice = 9000;
// A part group's word of the demo car: levels 0..2 on sale (bits 0, 3 and 6).
constexpr int32_t kDemoPartsOnSale = 0x49;

CarArchiveSpec DemoCarSpec();
std::vector<uint8_t> DemoCar();
CarArchiveSpec DemoCoupeSpec();
CarArchiveSpec DemoGtSpec();

} // namespace tools

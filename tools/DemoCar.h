// The car of the demo data ("demo_car.ba0"): one listed class-C car with a flat
// torque curve, one paint colour and the demo car model as its model object.
#pragma once

#include "CarArchiveWriter.h"

#include <cstdint>
#include <vector>

namespace tools
{

CarArchiveSpec DemoCarSpec();
std::vector<uint8_t> DemoCar();

} // namespace tools

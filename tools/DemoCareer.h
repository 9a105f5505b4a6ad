// The career of the demo data: one event with one race on the demo track and
// one licence test on it, in the first licence of "License.bin".
#pragma once

#include "DemoTrack.h"

#include <cstdint>
#include <vector>

namespace tools
{

constexpr int32_t kDemoCarId = 8;   // the car of "demo_car.ba0"
constexpr int32_t kDemoEventId = 100;
constexpr int32_t kDemoTestId = 1;
constexpr int32_t kDemoEventLaps = 2;
constexpr int32_t kDemoGoldTime = 60000; // ms; silver and bronze follow in 15 s steps

// "demo_event.ba1": a class-C event of category 0, open from the start, one
// race of two laps against one opponent in the demo car.
std::vector<uint8_t> DemoEvent();
// "demo_test.ba3": reach the line on the demo track within the time limits,
// without touching a wall, brake assist off.
std::vector<uint8_t> DemoLicenceTest();
// "License.bin": licence C holds the demo test, the others none.
std::vector<uint8_t> DemoLicenseTable();

} // namespace tools

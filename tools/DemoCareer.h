// The career of the demo data: class-C events with races on the demo track
// (a cup, restricted, locked and points championships) and one licence test on
// it, in the first licence of "License.bin".
#pragma once

#include "DemoCar.h"
#include "DemoTrack.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tools
{

constexpr int32_t kDemoCarId = 8; // the car of "demo_car.ba0"
constexpr int32_t kDemoEventId = 100;
constexpr int32_t kDemoLimitedEventId = 101;
constexpr int32_t kDemoLockedEventId = 102;
constexpr int32_t kDemoChampionshipId = 103;
constexpr int32_t kDemoTestId = 1;
constexpr int32_t kDemoEventLaps = 2;       // the championships' races
constexpr int32_t kDemoCupLaps = 1;         // the demo cup's race: short, as the play driver drives slowly
constexpr int32_t kDemoLicencePrize = 2500; // licence C's cash prize
constexpr int32_t kDemoGoldTime = 60000; // ms; silver and bronze follow in 15 s steps

// "demo_event.ba1": a class-C event of category 0, open from the start, one
// race of one lap against one opponent in the demo car; the podium wins the
// demo GT.
std::vector<uint8_t> DemoEvent();
// The class-C championships after it, as archive name and bytes, in menu order:
// "Demo Sprint" (demo brand, power below 900, weight below 3000), "Demo
// Masters" (locked until a podium in the next one) and "Demo Championship"
// (points over two races against three opponents).
std::vector<std::pair<std::string, std::vector<uint8_t>>> DemoChampionshipEvents();
// "demo_test.ba3": from the start line to a line late in the lap of the demo
// track within the time limits, brake assist off. Walls may be touched: the
// play driver's slow line brushes them, and the test is one it passes.
std::vector<uint8_t> DemoLicenceTest();
// "License.bin": licence C holds the demo test and pays kDemoLicencePrize and
// a car (the demo roadster, with every test on gold the demo coupe); the
// others hold no test.
std::vector<uint8_t> DemoLicenseTable();

} // namespace tools

// The engine sound sets of the demo data ("EngineSoundSets.bin"): one set per
// engine family of the sound table, with evenly spread, overlapping windows.
#pragma once

#include "AITablesWriter.h"

#include <vector>

namespace tools
{

constexpr int kDemoSoundSets = 9; // the car database's engine types choose sets 0..8
constexpr int kDemoSoundSetMinRpm = 600;
constexpr int kDemoSoundSetMaxRpm = 7200; // window end of every set's last on-load sample

std::vector<SoundSetSpec> DemoEngineSoundSets();

} // namespace tools

// What the benchmarks of the played game share: the game started on the demo
// data as the host starts it, and the timing of its frames (the render call's
// wall and CPU time, the driver's rasterisation after it).
#pragma once

#include "support/TempFolders.h"

#include <benchmark/benchmark.h>

#include <string>

namespace bench
{

// Writes the demo data into the folders, points the game at them and starts
// it as GameRenderer.nativeInit does, on a width x height surface. An empty
// answer when the game runs, else why it does not. Needs TARMIQ_MAKE_DEMO_DATA.
std::string StartDemoGame(const testsupport::TempFolders& folders, int width, int height);

// The CPU time of the calling thread, in seconds.
double ThreadCpuSeconds();

// The frame times summed over a benchmark's iterations.
struct FrameTimes
{
    double gameSeconds = 0.0;    // the render call's wall time
    double gameCpuSeconds = 0.0; // the game thread's CPU time in it (llvmpipe rasterises in threads of its own)
    double rasterSeconds = 0.0;  // the driver's rasterisation after it (glFinish)
};

// One host render call per iteration, each timed (the iteration's time is the
// call and its glFinish).
FrameTimes TimeFrames(benchmark::State& state);

// "fps", "game_ms", "game_cpu_ms" and "raster_ms" of the timed frames.
void ReportFrameTimes(benchmark::State& state, const FrameTimes& times);

} // namespace bench

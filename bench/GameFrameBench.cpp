#include "GameFrameBench.h"

#include "app/AppShell.h"

#include <GLES/gl.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace bench
{

std::string StartDemoGame(const testsupport::TempFolders& folders, int width, int height)
{
    const std::string write =
        std::string(TARMIQ_MAKE_DEMO_DATA) + " " + folders.Assets() + " " + folders.Saves() + " > /dev/null";
    if (std::system(write.c_str()) != 0)
        return "the demo data cannot be written";
    setenv("TARMIQ_ASSET_DIR", folders.Assets().c_str(), 1);
    setenv("TARMIQ_SAVE_DIR", folders.Saves().c_str(), 1);
    const int started = appInit();
    g_appAlive = 1;
    if (started != 1)
        return "the game did not start";
    SetScreenSize(height, width);
    return {};
}

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

FrameTimes TimeFrames(benchmark::State& state)
{
    FrameTimes times;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = ThreadCpuSeconds();
        appUpdate();
        const double cpuEnd = ThreadCpuSeconds();
        const auto rendered = std::chrono::steady_clock::now();
        glFinish();
        const auto finished = std::chrono::steady_clock::now();
        times.gameSeconds += std::chrono::duration<double>(rendered - start).count();
        times.gameCpuSeconds += cpuEnd - cpu;
        times.rasterSeconds += std::chrono::duration<double>(finished - rendered).count();
        state.SetIterationTime(std::chrono::duration<double>(finished - start).count());
    }
    return times;
}

void ReportFrameTimes(benchmark::State& state, const FrameTimes& times)
{
    const double frames = static_cast<double>(state.iterations());
    state.counters["fps"] = frames > 0 ? frames / (times.gameSeconds + times.rasterSeconds) : 0.0;
    state.counters["game_ms"] = frames > 0 ? 1000.0 * times.gameSeconds / frames : 0.0;
    state.counters["game_cpu_ms"] = frames > 0 ? 1000.0 * times.gameCpuSeconds / frames : 0.0;
    state.counters["raster_ms"] = frames > 0 ? 1000.0 * times.rasterSeconds / frames : 0.0;
}

} // namespace bench

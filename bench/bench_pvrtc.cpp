// PVRTC decode throughput for a 1024 x 1024 texture, 4 bpp (and 2 bpp for
// comparison), reported in megapixels per second (counter "Mpixel", a rate),
// and against its floor: "ratio" is the decode time over the time of a memcpy
// of the decoded picture, the two timed in turns in the same iterations
// (goal: 10 or less).
#include "PvrtcWriter.h"
#include "platform/pvrtc/PVRTCDecompress.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr uint32_t kSide = 1024; // pixels

// Random colours, flags and modulation in every word, so every mode is exercised.
std::vector<uint8_t> MakeLevel(bool twoBpp)
{
    tools::PvrtcWriter writer(kSide, kSide, twoBpp);
    std::mt19937 random(7);
    for (uint32_t y = 0; y < writer.GridHeight(); ++y)
        for (uint32_t x = 0; x < writer.GridWidth(); ++x)
        {
            const uint32_t c = random();
            const tools::PvrtcColour a{(c & 1) != 0, static_cast<uint8_t>(c >> 1),
                                       static_cast<uint8_t>(c >> 6), static_cast<uint8_t>(c >> 11),
                                       static_cast<uint8_t>(c >> 15)};
            const tools::PvrtcColour b{(c & 2) != 0, static_cast<uint8_t>(c >> 18),
                                       static_cast<uint8_t>(c >> 23), static_cast<uint8_t>(c >> 27),
                                       static_cast<uint8_t>(c >> 29)};
            writer.SetWord(x, y, {a, b, (c >> 31) != 0, static_cast<uint32_t>(random())});
        }
    return writer.Data();
}

void Decode(benchmark::State& state, bool twoBpp)
{
    const std::vector<uint8_t> data = MakeLevel(twoBpp);
    std::vector<uint8_t> rgba(static_cast<size_t>(kSide) * kSide * 4);
    std::vector<uint8_t> copy(rgba.size());
    using Clock = std::chrono::steady_clock;
    double decodeSeconds = 0.0, copySeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        const size_t used =
            platform::PVRTCDecompress(data.data(), data.size(), twoBpp, kSide, kSide, rgba.data());
        benchmark::DoNotOptimize(used);
        benchmark::DoNotOptimize(rgba.data());
        benchmark::ClobberMemory();
        const auto decoded = Clock::now();
        std::memcpy(copy.data(), rgba.data(), rgba.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        const auto copied = Clock::now();
        const double decode = std::chrono::duration<double>(decoded - start).count();
        decodeSeconds += decode;
        copySeconds += std::chrono::duration<double>(copied - decoded).count();
        state.SetIterationTime(decode);
    }
    state.counters["ratio"] = copySeconds > 0.0 ? decodeSeconds / copySeconds : 0.0;
    state.counters["memcpy_ms"] =
        state.iterations() ? 1000.0 * copySeconds / static_cast<double>(state.iterations()) : 0.0;
    state.counters["Mpixel"] =
        benchmark::Counter(static_cast<double>(kSide) * kSide / 1e6 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_PvrtcDecode4Bpp1024(benchmark::State& state)
{
    Decode(state, false);
}
void BM_PvrtcDecode2Bpp1024(benchmark::State& state)
{
    Decode(state, true);
}
BENCHMARK(BM_PvrtcDecode4Bpp1024)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PvrtcDecode2Bpp1024)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

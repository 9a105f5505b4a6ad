// CPU skinning of a car body: 3000 vertices (position, normal, two texture
// sets) over a palette of 12 bones, each vertex blended from one matrix
// (matrix-index objects) or from two of 30 influence slots (objects with blend
// weights). Reported as vertices per microsecond, and against the floor of
// one core: "ratio" is the scalar peak (independent single-precision multiplies
// and adds, measured in the same iterations) over the skinning's own rate of
// floating-point operations (goal: 2 or less).
#include "Lib3D/CpuSkinning.h"
#include "Lib3D/Matrix.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace
{

constexpr int kVertices = 3000;
constexpr int kBones = 12;
constexpr int kStride = 40; // position, normal, texture sets 0 and 1
// Operations of one used influence: three rows of a point (3 multiplies,
// 3 adds, the weight's multiply and the sum's add) and of a normal (one add less).
constexpr double kFlopsPerInfluence = 3 * 8 + 3 * 7;

// Independent multiply-add chains: enough to fill every floating-point pipe
// of a core despite each operation's latency, few enough to stay in registers.
constexpr int kPeakChains = 12;
constexpr int kPeakSteps = 20000;

// Keeps a value in a register of its own, so the chains stay scalar (no
// vectorisation across them) and none is optimised away.
inline void KeepScalar(float& v)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("" : "+x"(v));
#elif defined(__aarch64__)
    asm volatile("" : "+w"(v));
#else
    benchmark::DoNotOptimize(v);
#endif
}

// Seconds for kPeakChains x kPeakSteps scalar multiply-adds (2 operations each).
double ScalarPeakSeconds()
{
    float scale = 0.999f, offset = 0.001f;
    benchmark::DoNotOptimize(scale);
    benchmark::DoNotOptimize(offset);
    float a0 = 0.f, a1 = 1.f, a2 = 2.f, a3 = 3.f, a4 = 4.f, a5 = 5.f;
    float a6 = 6.f, a7 = 7.f, a8 = 8.f, a9 = 9.f, a10 = 10.f, a11 = 11.f;
    const auto step = [&](float& a) {
        a = a * scale + offset;
        KeepScalar(a);
    };
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPeakSteps; ++i)
    {
        step(a0), step(a1), step(a2), step(a3), step(a4), step(a5);
        step(a6), step(a7), step(a8), step(a9), step(a10), step(a11);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (float a : {a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11})
        benchmark::DoNotOptimize(a);
    return seconds;
}

void BM_CpuSkinCarBody(benchmark::State& state)
{
    const int influences = static_cast<int>(state.range(0));
    std::vector<float> verts(static_cast<size_t>(kVertices) * kStride / 4);
    std::vector<uint8_t> slots(static_cast<size_t>(kVertices) * influences, 0);
    std::vector<float> weights(static_cast<size_t>(kVertices) * influences, 0.f);
    std::vector<uint16_t> ids(kVertices);
    for (int i = 0; i < kVertices; ++i)
    {
        float* v = &verts[static_cast<size_t>(i) * kStride / 4];
        v[0] = static_cast<float>(i % 100);
        v[1] = static_cast<float>(i / 100);
        v[2] = 1.f;
        v[3] = 0.f;
        v[4] = 0.f;
        v[5] = 1.f;
        ids[static_cast<size_t>(i)] = static_cast<uint16_t>(i);
        const size_t at = static_cast<size_t>(i) * influences;
        slots[at] = static_cast<uint8_t>(i % kBones);
        if (influences > 1)
        {
            slots[at + 1] = static_cast<uint8_t>((i + 1) % kBones);
            weights[at] = 0.75f;
            weights[at + 1] = 0.25f;
        }
        else
        {
            weights[at] = 1.f;
        }
    }
    Matrix palette[kBones];
    for (int b = 0; b < kBones; ++b)
    {
        palette[b].DefRotateZ(0.1f * static_cast<float>(b));
        palette[b].SetTranslation(static_cast<float>(b), 2.f, 3.f);
    }
    CpuSkinSource src;
    src.vertices = reinterpret_cast<const uint8_t*>(verts.data());
    src.stride = kStride;
    src.positionOffset = 0;
    src.normalOffset = 12;
    src.slots = slots.data();
    src.weights = weights.data();
    src.influences = influences;
    std::vector<float> outP(3 * kVertices);
    std::vector<float> outN(3 * kVertices);
    const int used = influences > 1 ? 2 : 1;
    double skinSeconds = 0.0, peakSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        CpuSkinVertices(src, palette, kBones, ids.data(), kVertices, outP.data(), outN.data());
        benchmark::DoNotOptimize(outP.data());
        benchmark::ClobberMemory();
        const double skin =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        skinSeconds += skin;
        state.SetIterationTime(skin);
        peakSeconds += ScalarPeakSeconds();
    }
    const double iterations = static_cast<double>(state.iterations());
    const double skinFlops = iterations * kVertices * used * kFlopsPerInfluence / skinSeconds;
    const double peakFlops = iterations * kPeakChains * kPeakSteps * 2.0 / peakSeconds;
    state.counters["verts_per_us"] = benchmark::Counter(iterations * kVertices / 1e6, benchmark::Counter::kIsRate);
    state.counters["skin_gflops"] = skinFlops / 1e9;
    state.counters["peak_gflops"] = peakFlops / 1e9;
    state.counters["ratio"] = peakFlops / skinFlops;
}

BENCHMARK(BM_CpuSkinCarBody)->Arg(1)->Arg(30)->UseManualTime();

} // namespace

BENCHMARK_MAIN();

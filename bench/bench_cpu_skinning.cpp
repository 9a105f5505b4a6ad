// CPU skinning of a car body: 3000 vertices (position, normal, two texture
// sets) over a palette of 12 bones, each vertex blended from one matrix
// (matrix-index objects) or from two of 30 influence slots (objects with blend
// weights). Reported as vertices per microsecond.
#include "Lib3D/CpuSkinning.h"
#include "Lib3D/Matrix.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{

constexpr int kVertices = 3000;
constexpr int kBones = 12;
constexpr int kStride = 40; // position, normal, texture sets 0 and 1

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
    for (auto _ : state)
    {
        CpuSkinVertices(src, palette, kBones, ids.data(), kVertices, outP.data(), outN.data());
        benchmark::DoNotOptimize(outP.data());
        benchmark::ClobberMemory();
    }
    state.counters["verts_per_us"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kVertices / 1e6, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_CpuSkinCarBody)->Arg(1)->Arg(30);

} // namespace

BENCHMARK_MAIN();

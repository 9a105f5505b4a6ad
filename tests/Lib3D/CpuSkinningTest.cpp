// The skinning function against a plain per-vertex, per-influence, per-row
// loop: the same float operations in the same order, so every result must
// match bit for bit, whatever path the function takes for a vertex.
#include "Lib3D/CpuSkinning.h"
#include "Lib3D/Matrix.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{

// Every influence in turn, each of the three rows of position and normal.
void SlowSkin(const CpuSkinSource& source, const Matrix* palette, int paletteCount, const uint16_t* ids,
              int idCount, float* outPositions, float* outNormals)
{
    const bool normals = source.normalOffset >= 0 && outNormals != nullptr;
    for (int i = 0; i < idCount; ++i)
    {
        const int id = ids[i];
        const uint8_t* vertex = source.vertices + static_cast<long>(id) * source.stride;
        float p[3];
        float n[3] = {0.f, 0.f, 0.f};
        std::memcpy(p, vertex + source.positionOffset, sizeof(p));
        if (normals)
            std::memcpy(n, vertex + source.normalOffset, sizeof(n));
        float sp[3] = {0.f, 0.f, 0.f};
        float sn[3] = {0.f, 0.f, 0.f};
        for (int k = 0; k < source.influences; ++k)
        {
            const float w = source.weights[id * source.influences + k];
            const int slot = source.slots[id * source.influences + k];
            if (w == 0.f || slot >= paletteCount)
                continue;
            for (int r = 0; r < 3; ++r)
            {
                const float* row = palette[slot].m + 4 * r;
                sp[r] += w * (row[0] * p[0] + row[1] * p[1] + row[2] * p[2] + row[3]);
                if (normals)
                    sn[r] += w * (row[0] * n[0] + row[1] * n[1] + row[2] * n[2]);
            }
        }
        std::memcpy(outPositions + 3 * id, sp, sizeof(sp));
        if (normals)
            std::memcpy(outNormals + 3 * id, sn, sizeof(sn));
    }
}

struct Skin
{
    static constexpr int kVertices = 600;
    static constexpr int kStride = 40; // position at 4, normal at 20, then padding
    static constexpr int kPalette = 12;

    explicit Skin(int influences, std::mt19937& random)
    {
        std::uniform_real_distribution<float> coordinate(-300.f, 300.f);
        std::uniform_real_distribution<float> unit(-1.f, 1.f);
        verts.resize(static_cast<size_t>(kVertices) * kStride / 4);
        for (float& v : verts)
            v = coordinate(random);
        slots.resize(static_cast<size_t>(kVertices) * influences);
        weights.resize(slots.size());
        for (size_t i = 0; i < slots.size(); ++i)
        {
            // Mostly palette slots, some past the palette (left out); a quarter
            // of the weights zero, some negative zero.
            slots[i] = static_cast<uint8_t>(random() % 16 == 0 ? kPalette + random() % 200 : random() % kPalette);
            const unsigned pick = random() % 8;
            weights[i] = pick < 2 ? 0.f : pick == 2 ? -0.f : unit(random);
        }
        for (int b = 0; b < kPalette; ++b)
        {
            palette[b].DefRotateZ(unit(random) * 3.f);
            palette[b].RotateX(unit(random) * 3.f);
            palette[b].SetTranslation(coordinate(random), coordinate(random), coordinate(random));
        }
        // Every vertex once, out of order, one left out.
        for (int i = 0; i < kVertices - 1; ++i)
            ids.push_back(static_cast<uint16_t>((i * 7) % kVertices));
        source = {reinterpret_cast<const uint8_t*>(verts.data()), kStride, 4, 20, slots.data(), weights.data(),
                  influences};
    }

    std::vector<float> verts;
    std::vector<uint8_t> slots;
    std::vector<float> weights;
    std::vector<uint16_t> ids;
    Matrix palette[kPalette];
    CpuSkinSource source;
};

TEST(CpuSkinning, MatchesTheInfluenceByInfluenceLoopBitForBit)
{
    std::mt19937 random(43);
    for (const int influences : {1, 2, 3, 4, 5, kCpuSkinMaxInfluences})
        for (const bool normals : {true, false})
            for (const int paletteCount : {Skin::kPalette, 5})
            {
                SCOPED_TRACE(std::to_string(influences) + " influences" + (normals ? ", normals" : "") +
                             ", palette " + std::to_string(paletteCount));
                Skin skin(influences, random);
                if (!normals)
                    skin.source.normalOffset = -1;
                const size_t floats = 3 * Skin::kVertices;
                std::vector<float> fastP(floats, -7.f), fastN(floats, -7.f);
                std::vector<float> slowP(floats, -7.f), slowN(floats, -7.f);
                CpuSkinVertices(skin.source, skin.palette, paletteCount, skin.ids.data(),
                                static_cast<int>(skin.ids.size()), fastP.data(), fastN.data());
                SlowSkin(skin.source, skin.palette, paletteCount, skin.ids.data(), static_cast<int>(skin.ids.size()),
                         slowP.data(), slowN.data());
                EXPECT_EQ(std::memcmp(fastP.data(), slowP.data(), floats * sizeof(float)), 0);
                EXPECT_EQ(std::memcmp(fastN.data(), slowN.data(), floats * sizeof(float)), 0);
            }
}

} // namespace

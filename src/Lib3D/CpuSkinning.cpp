// The three rows of a palette matrix are worked on together: each matrix is
// first laid out by columns, so that a point's three coordinates come out of
// one 4-lane vector (GCC and Clang vector extensions; SSE or NEON underneath).
// Every lane does the float operations of one row in the order a row-by-row
// loop does them ((m0 p0 + m1 p1) + m2 p2) + m3, times the weight, added to
// the sum), so the results are the same to the bit.
#include "Lib3D/CpuSkinning.h"

#include "Lib3D/Matrix.h"

#include <algorithm>
#include <cstring>

namespace
{

typedef float Floats4 __attribute__((vector_size(16)));
typedef int32_t Ints4 __attribute__((vector_size(16)));

constexpr int kSlotValues = 256; // a slot is a byte
constexpr int kWeightGroup = 4;  // weights tested for zero at once

// A palette matrix by columns: lanes 0..2 are rows 0..2, lane 3 is 0.
struct Columns
{
    Floats4 c[4];
};

Columns ColumnsOf(const Matrix& m)
{
    Columns out;
    for (int j = 0; j < 4; ++j)
        out.c[j] = Floats4{m.m[j], m.m[4 + j], m.m[8 + j], 0.f};
    return out;
}

Floats4 Splat(float v)
{
    return Floats4{v, v, v, v};
}

// Floats one by one, straight from and to memory: whole-vector copies would
// read or write past the third coordinate, and three-float copies are made
// through the stack.
float LoadFloat(const uint8_t* at)
{
    float v;
    std::memcpy(&v, at, sizeof(v));
    return v;
}

void StoreFloat(float* at, float v)
{
    std::memcpy(at, &v, sizeof(v));
}

// A vector's three coordinates, each in every lane.
struct Splats3
{
    explicit Splats3(const uint8_t* at)
        : x(Splat(LoadFloat(at))), y(Splat(LoadFloat(at + sizeof(float)))), z(Splat(LoadFloat(at + 2 * sizeof(float))))
    {
    }
    Floats4 x, y, z;
};

void Store3(float* at, Floats4 v)
{
    StoreFloat(at, v[0]);
    StoreFloat(at + 1, v[1]);
    StoreFloat(at + 2, v[2]);
}

bool AnyLane(Ints4 v)
{
    uint64_t halves[2];
    std::memcpy(halves, &v, sizeof(halves));
    return (halves[0] | halves[1]) != 0;
}

// Calls use(weight, slot) for each influence in order, leaving out zero
// weights and slots outside the palette. Weights are tested four at a time, so
// many unused slots cost little.
template <class Use>
void ForEachInfluence(const float* weights, const uint8_t* slots, int count, int paletteCount, Use use)
{
    const auto one = [&](int k) {
        const float w = weights[k];
        if (w != 0.f && slots[k] < paletteCount)
            use(w, slots[k]);
    };
    int k = 0;
    for (; k + kWeightGroup <= count; k += kWeightGroup)
    {
        Floats4 group;
        std::memcpy(&group, weights + k, sizeof(group));
        if (!AnyLane(group != 0.f))
            continue;
        for (int j = k; j < k + kWeightGroup; ++j)
            one(j);
    }
    for (; k < count; ++k)
        one(k);
}

template <bool Normals>
void SkinVertices(const CpuSkinSource& source, const Columns* palette, int paletteCount, int influences,
                  const uint16_t* ids, int idCount, float* outPositions, float* outNormals)
{
    for (int i = 0; i < idCount; ++i)
    {
        const int id = ids[i];
        const uint8_t* vertex = source.vertices + static_cast<long>(id) * source.stride;
        const Splats3 p(vertex + source.positionOffset);
        const Splats3 n(vertex + (Normals ? source.normalOffset : source.positionOffset));
        Floats4 sp = {0.f, 0.f, 0.f, 0.f};
        Floats4 sn = {0.f, 0.f, 0.f, 0.f};
        ForEachInfluence(source.weights + static_cast<long>(id) * influences,
                         source.slots + static_cast<long>(id) * influences, influences, paletteCount,
                         [&](float weight, int slot) {
                             const Columns& m = palette[slot];
                             const Floats4 w = Splat(weight);
                             sp += w * (m.c[0] * p.x + m.c[1] * p.y + m.c[2] * p.z + m.c[3]);
                             if (Normals)
                                 sn += w * (m.c[0] * n.x + m.c[1] * n.y + m.c[2] * n.z);
                         });
        Store3(outPositions + 3 * id, sp);
        if (Normals)
            Store3(outNormals + 3 * id, sn);
    }
}

} // namespace

void CpuSkinVertices(const CpuSkinSource& source, const Matrix* palette, int paletteCount,
                     const uint16_t* ids, int idCount, float* outPositions, float* outNormals)
{
    const bool normals = source.normalOffset >= 0 && outNormals != nullptr;
    const int influences = std::clamp(source.influences, 1, kCpuSkinMaxInfluences);
    // No slot reaches past the byte range, so no more matrices are laid out.
    const int used = std::clamp(paletteCount, 0, kSlotValues);
    Columns columns[kSlotValues];
    for (int j = 0; j < used; ++j)
        columns[j] = ColumnsOf(palette[j]);
    if (normals)
        SkinVertices<true>(source, columns, used, influences, ids, idCount, outPositions, outNormals);
    else
        SkinVertices<false>(source, columns, used, influences, ids, idCount, outPositions, outNormals);
}

// Vertex skinning on the CPU, for GL drivers without a matrix palette: each
// vertex is blended from up to kCpuSkinMaxInfluences palette matrices.
#pragma once

#include <cstdint>

struct Matrix;

constexpr int kCpuSkinMaxInfluences = 30; // palette slots and weights per vertex

// Where the vertices to skin live. Positions (3 f32) and, when normalOffset is
// 0 or more, normals (3 f32) sit at those byte offsets of each vertex of
// stride bytes. Per vertex, `influences` palette slots (bytes) and as many
// weights (f32) follow each other tightly in their own arrays.
struct CpuSkinSource
{
    const uint8_t* vertices = nullptr;
    int stride = 0;                 // bytes per vertex
    int positionOffset = 0;         // bytes
    int normalOffset = -1;          // bytes; negative: no normals
    const uint8_t* slots = nullptr; // influences bytes per vertex
    const float* weights = nullptr; // influences floats per vertex
    int influences = 1;             // 1..kCpuSkinMaxInfluences
};

// For each vertex id of ids: p' = sum of weight x palette[slot] x p (as a
// point) and n' = sum of weight x the 3 x 3 part of palette[slot] x n (not
// normalised), written at id x 3 floats of outPositions and outNormals
// (outNormals may be null; it is ignored without normals). Influences with a
// zero weight or a slot outside 0..paletteCount - 1 are left out. The caller
// guarantees that every id names a vertex of the source and of the outputs.
void CpuSkinVertices(const CpuSkinSource& source, const Matrix* palette, int paletteCount,
                     const uint16_t* ids, int idCount, float* outPositions, float* outNormals);

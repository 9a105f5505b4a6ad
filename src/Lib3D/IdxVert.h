// One welded vertex of a display-list mesh: the tuple of array indices a
// display-list vertex names. Equal tuples become one vertex of the built
// buffers; shared by the static mesh and the animated mesh.
#pragma once

#include <cstdint>

struct IdxVert
{
    static constexpr int kTexSets = 8;
    static constexpr int kPaletteEntries = 30;
    static constexpr float kWeightTolerance = 0.001f;

    // Position, colour, normal, binormal, tangent and matrix indices, all 30
    // palette indices and the eight texture indices equal, and every weight
    // within kWeightTolerance. The id and the list link are not compared.
    bool operator==(const IdxVert& o) const;
    bool operator!=(const IdxVert& o) const { return !(*this == o); }

    uint16_t m_nPosIdx = 0;
    uint16_t m_texIdx[kTexSets] = {};
    uint16_t m_nColorIdx = 0;
    uint16_t m_nNormalIdx = 0;
    uint16_t m_nBinormalIdx = 0;
    uint16_t m_nTangentIdx = 0;
    uint8_t m_nMtxIdx = 0;                       // position-matrix slot (the list stores 3 x slot)
    uint8_t m_palette[kPaletteEntries] = {};     // blend-matrix indices, animated mesh only
    float m_weights[kPaletteEntries] = {};       // blend weights, animated mesh only
    int m_nId = -1;                              // index in the built buffers, -1 until assigned
    IdxVert* m_pNext = nullptr;                  // next vertex of its VtxDataList, not owned by the vertex
};

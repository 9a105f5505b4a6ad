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

    // Index fields that a vertex's layout may lack (bits of m_nAbsent).
    enum Field : uint16_t
    {
        kFieldPos = 1u << 0,
        kFieldColor = 1u << 1,
        kFieldNormal = 1u << 2,
        kFieldBinormal = 1u << 3,
        kFieldTangent = 1u << 4,
        kFieldTex0 = 1u << 5, // texture set k is kFieldTex0 << k
    };

    // Position, colour, normal, binormal, tangent and matrix indices, all 30
    // palette indices and the eight texture indices equal, the same fields
    // absent, and every weight within kWeightTolerance. The id and the list
    // link are not compared.
    bool operator==(const IdxVert& o) const;
    bool operator!=(const IdxVert& o) const { return !(*this == o); }

    // The vertex's layout has the field (a Field bit, or kFieldTex0 << k).
    bool Has(unsigned field) const { return (m_nAbsent & field) == 0; }
    // Marks the field absent; its index stays 0.
    void SetAbsent(unsigned field) { m_nAbsent = static_cast<uint16_t>(m_nAbsent | field); }

    uint16_t m_nPosIdx = 0;
    uint16_t m_texIdx[kTexSets] = {};
    uint16_t m_nColorIdx = 0;
    uint16_t m_nNormalIdx = 0;
    uint16_t m_nBinormalIdx = 0;
    uint16_t m_nTangentIdx = 0;
    uint8_t m_nMtxIdx = 0;                   // position-matrix slot (the list stores 3 x slot)
    uint8_t m_palette[kPaletteEntries] = {}; // blend-matrix indices, animated mesh only
    float m_weights[kPaletteEntries] = {};   // blend weights, animated mesh only
    // Field bits absent from the vertex's layout. Used by the animated mesh,
    // whose meshes have layouts of their own; the static mesh's vertices
    // share one layout and keep 0 (an absent field reads index 0).
    uint16_t m_nAbsent = 0;
    int m_nId = -1;             // index in the built buffers, -1 until assigned
    IdxVert* m_pNext = nullptr; // next vertex of its VtxDataList, not owned by the vertex
};

// One display list of a material group of an animated mesh: the mesh pivots
// its vertices blend (the list's matrix palette) and, after the object's
// InitObj, its range of plain triangles in the object's merged index array.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class BaseFile;

class gxAniDList
{
public:
    static constexpr int kMaxPalette = 12; // matrices one draw can blend
    static constexpr int kDataAlign = 32;  // the list buffer is rounded up to this
    static constexpr int kModeTriangles = 4;
    static constexpr int kModeStrip = 5;

    // Reads s8 palette count P, P s16 mesh-pivot indices, s32 byte length B and
    // B bytes of list data (kept in a zero-filled buffer of B rounded up to 32).
    // 0; -1 for a palette count outside 0..12, a negative length, a length
    // past the end of the file, a short read or no memory.
    int load(BaseFile* file);

    // Turns the decoded commands (m_indices, m_offsets, m_modes) into one
    // triangle list: triangles are copied, a strip of n vertices gives n - 2
    // triangles with every odd one turned round; a command's vertices past
    // its last whole triangle are dropped. Afterwards one command, offsets
    // (0, 3 x triangles).
    void DeStripify();

    int8_t m_nPalette = 0;               // palette entries, 0..kMaxPalette
    int16_t m_palette[kMaxPalette] = {}; // mesh-pivot index of each palette entry
    std::unique_ptr<uint8_t[]> m_pData;  // owned list bytes
    int m_nDataLen = 0;                  // B, the bytes the walks read
    int m_nTris = 0;                     // statistics, from the list as read
    int m_nVerts = 0;
    std::vector<uint16_t> m_indices; // vertex ids per command, until the object merges them
    int m_nCommands = 0;
    std::vector<int32_t> m_offsets;  // m_nCommands + 1 entries; into the object's index array once merged
    std::vector<uint8_t> m_modes;    // kModeTriangles / kModeStrip per command, until DeStripify
    int m_nMode = kModeTriangles;    // mode of the last command; kModeTriangles after conversion
    std::vector<uint16_t> m_touched; // distinct vertex ids the list draws, ascending (CPU skinning)
};

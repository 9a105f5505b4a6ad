// One material group of a display-list mesh (CAniObjDLists): its texture
// stages, its render-state preset, the GX display list it was read from and,
// once the mesh is built, its range of triangles in the mesh's index buffer.
// Static render groups read it through the accessors below.
#pragma once

#include <cstdint>
#include <memory>

class CAniObjDLists;

struct gxGroup
{
    static constexpr int kMaxStages = 8;       // stage entries kept per group
    static constexpr int kModeTriangles = 4;   // GL_TRIANGLES
    static constexpr int kModeStrip = 5;       // GL_TRIANGLE_STRIP
    static constexpr uint16_t kClampBits = 3;  // stage flags bits 0-1: clamp to edge, else repeat

    gxGroup() = default;
    gxGroup(const gxGroup&) = delete;
    gxGroup& operator=(const gxGroup&) = delete;

    // Triangles over all commands, each by its own mode: count / 3 for a
    // triangles command, count - 2 for a strip (0 below 3).
    int CountNumPrimitives() const;
    // Turns the commands into one triangle list, each command converted by its
    // own mode; afterwards one command with starts {0, total}, mode 4. False
    // when the new array cannot be allocated (the group is then unchanged).
    bool DeStripify();

    // --- read by drawing and static render groups (valid after loading) ---
    // Texture id of a stage (<= 0: no texture); -1 outside the stages.
    int GetTextureId(int stage = 0) const;
    // Stage flags of a stage; 0xFFFF outside the stages.
    unsigned GetStageFlags(int stage = 0) const;
    bool IsClamped(int stage = 0) const { return (GetStageFlags(stage) & kClampBits) != 0; }
    int GetStageCount() const { return m_nStages; }
    int GetShader() const { return m_nShader; }  // validated render-state preset
    int GetPolyCount() const { return m_nTris; } // triangles, counted at load
    int GetVertexCount() const { return m_nVerts; } // display-list vertices, counted at load
    // Index ranges: after building, range k covers [GetRangeStart(k),
    // GetRangeEnd(k)) of the owner's index buffer (one range per group).
    int GetRangeCount() const { return m_nCommands; }
    int GetRangeStart(int k) const;
    int GetRangeEnd(int k) const;
    int GetIndexCount() const { return m_nCommands > 0 ? GetRangeEnd(m_nCommands - 1) - GetRangeStart(0) : 0; }

    CAniObjDLists* m_pOwner = nullptr; // the mesh, not owned
    int16_t m_texIds[kMaxStages] = {-1, -1, -1, -1, -1, -1, -1, -1}; // stage texture ids
    uint16_t m_stageFlags[kMaxStages] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    uint8_t m_nStages = 0;                 // texture stages, 0..CAniObjDLists::kStageSlots
    std::unique_ptr<uint8_t[]> m_pDList;   // the display list, zero-padded to m_nDListSize
    int m_nDListSize = 0;                  // bytes, a multiple of 32
    int m_nShader = 0;                     // preset index (presets number up to 1024)
    int m_nTris = 0;                       // from GetDListInfo, before conversion
    int m_nVerts = 0;
    int m_nPrimMode = kModeTriangles;      // 4, or 5 while a strip command is unconverted
    std::unique_ptr<uint16_t[]> m_pIndices; // the group's own indices while building; null after
    int m_nCommands = 0;                   // 1 after conversion
    std::unique_ptr<int[]> m_pCmdStarts;   // m_nCommands + 1 starts; the last is the end
    std::unique_ptr<uint8_t[]> m_pCmdModes; // mode of each command while building; null after
};

// A material group of an animated mesh: its material, up to four texture ids
// (the instance keeps four texture slots per group) and its display lists.
#pragma once

#include "Lib3D/gxAniDList.h"

#include <cstdint>
#include <memory>

class BaseFile;
class Texture;
class gxAniMesh;
class gxAniMtl;

// What one instance draws a group with in place of the shared group's own
// texture count and material (the car model's extra body texture); 0 / null
// keep the group's.
struct gxAniGroupOverride
{
    uint8_t textures = 0;
    gxAniMtl* mtl = nullptr; // not owned
};

class gxAniGroup
{
public:
    static constexpr int kMaxTextures = 4; // texture slots per group of an instance

    // Reads s16 display-list count, s8 material index, byte texture count T, T
    // s16 texture ids, the group float and the display lists. materialCount
    // bounds the material index. 0; -1 for a negative list count, a material
    // index outside 0..materialCount - 1, more than four textures, a bad list
    // or a short read.
    int loadTopology(BaseFile* file, int materialCount);

    // Draws the group with the instance's four texture slots of the group
    // (slots[0..3], each a library handle or null) and the instance's
    // override of the group (null: none). flags is not used.
    void render_v2(Texture** const* slots, unsigned flags, const gxAniGroupOverride* over = nullptr);
    // Draws display list i; an index outside the lists logs a failed check.
    void renderDList_v2(int i, unsigned flags);

    gxAniGroup* m_pNext = nullptr; // link of the mesh's opaque or translucent list
    gxAniMesh* m_pMesh = nullptr;  // back pointer, not owned
    gxAniMtl* m_pMtl = nullptr;    // the object's material, not owned
    int16_t m_nDLists = 0;
    std::unique_ptr<gxAniDList[]> m_pDLists; // owned, m_nDLists
    int8_t m_nMaterial = 0;                  // index into the object's materials (checked at load)
    uint8_t m_nTextures = 0;                 // 0..kMaxTextures
    int16_t m_texIds[kMaxTextures] = {};
    float m_fValue = 0.f;       // stored as read, not used by drawing
    uint8_t m_bTranslucent = 0; // the material preset blends
    uint8_t m_nIndex = 0;       // position of the group in its mesh
};

// Set by the owner of a draw to switch blending off after each group's
// material (for example while drawing a reflection); 0 normally.
extern bool gOverrideBlending;

// One mesh of an animated object: its material groups, its local pivots
// (bones: a global pivot with a bind offset) and its mesh pivots (weighted
// blends of local pivots, the matrices its display lists draw with).
#pragma once

#include "Lib3D/GXDisplayList.h"
#include "Lib3D/Matrix.h"
#include "Lib3D/gxAniGroup.h"

#include <cstdint>
#include <memory>
#include <vector>

class AniObj_v4;
class BaseFile;
class Texture;
class gxAnimation;

struct gxLocalPivot
{
    int16_t m_nGlobalPivot = 0; // index into the object's global pivots (checked at load)
    Matrix m_offset;            // bind offset: rotation of the quaternion, translation t (cm)
    Matrix m_result;            // global pivot matrix x offset, per evaluation
};

struct gxMeshPivot
{
    static constexpr int kMaxPairs = 30; // room of a record; at most 29 are accepted

    int8_t m_nPairs = 0;                   // 1..29
    int16_t m_localPivots[kMaxPairs] = {}; // indices into the mesh's local pivots (checked at load)
    float m_weights[kMaxPairs] = {};
    Matrix m_result; // weighted sum of the local pivots' results
};

class gxAniMesh
{
public:
    using MatricesEvaluator = void (gxAniMesh::*)(float t, gxAnimation& animation);
    using PivotEvaluator = void (gxAniMesh::*)(int i, float t, gxAnimation& animation);

    static constexpr int kMaxPairsAccepted = 29;

    explicit gxAniMesh(AniObj_v4* obj = nullptr) : m_pObj(obj) {}

    // Reads the mesh's topology (name for type 101, group count, mesh byte,
    // descriptor overrides, groups). Builds the mesh's descriptor list from
    // the object's (objectDesc, ended by 255) with the overrides applied. 0;
    // -1 for a bad count, an override attribute the object's list lacks, a bad
    // group or a short read.
    int loadTopology(BaseFile* file, int version, const std::vector<GXVtxDescList>& objectDesc,
                     int materialCount);
    // Reads the local pivots and mesh pivots (chunk 8). globalPivots bounds
    // the local pivots' global pivots. 0; -1 for no local pivot, a negative
    // count, an index outside its table, a mesh pivot of 0 or more than 29
    // pairs, or a short read. A mesh-pivot count of 0 gives one mesh pivot per
    // local pivot, each that pivot alone.
    int loadMatrices(BaseFile* file, int globalPivots);

    // Chooses the evaluators (one local and one mesh pivot: static, else
    // skinned) and picks the z pivot. 0; -1 when local pivot 0 or the z pivot
    // names no global pivot.
    int CheckSkinning(int globalPivots);

    void computeMatrices(float t, gxAnimation& animation) { (this->*m_pfnMatrices)(t, animation); }
    void computeMatrices_Static(float t, gxAnimation& animation);
    void computeMatrices_Skinned(float t, gxAnimation& animation);
    void computeMeshMtx(int i, float t, gxAnimation& animation) { (this->*m_pfnMeshPivot)(i, t, animation); }
    void computeMeshMtx_Static(int i, float t, gxAnimation& animation);
    void computeMeshMtx_Skinned(int i, float t, gxAnimation& animation);
    void computeLocalMtx(int i, float t, gxAnimation& animation)
    {
        (this->*m_pfnLocalPivot)(i, t, animation);
    }
    void computeLocalMtx_Static(int i, float t, gxAnimation& animation);
    void computeLocalMtx_Skinned(int i, float t, gxAnimation& animation);
    void ClearComputed();

    // Drawing with the instance's texture slots of this mesh (4 per group,
    // group g at 4 g). render(slots, unsigned): every group in load order;
    // render(slots, flags): groups whose flag byte is non-zero; renderOPA /
    // renderXLU: the opaque / translucent list. overrides: the instance's
    // override per group (null: none).
    void render(Texture** const* slots, unsigned flags, const gxAniGroupOverride* overrides = nullptr);
    void render(Texture** const* slots, const unsigned char* groupFlags,
                const gxAniGroupOverride* overrides = nullptr);
    void renderOPA(Texture** const* slots, const gxAniGroupOverride* overrides = nullptr);
    void renderXLU(Texture** const* slots, const gxAniGroupOverride* overrides = nullptr);

    // z translation (element 11) of the z pivot's matrix; 0 with a failed check
    // for a z pivot outside the object's pivots.
    float GetZ() const;
    int GetVersion() const;
    int GetGroupCount() const { return m_nGroups; }
    gxAniGroup* GetGroup(int g) { return (g >= 0 && g < m_nGroups) ? &m_pGroups[g] : nullptr; }
    const char* GetName() const { return m_pName ? m_pName.get() : ""; }

    MatricesEvaluator m_pfnMatrices = &gxAniMesh::computeMatrices_Static;
    PivotEvaluator m_pfnMeshPivot = &gxAniMesh::computeMeshMtx_Static;
    PivotEvaluator m_pfnLocalPivot = &gxAniMesh::computeLocalMtx_Static;
    AniObj_v4* m_pObj; // back pointer, not owned
    int16_t m_nGroups = 0;
    std::unique_ptr<gxAniGroup[]> m_pGroups; // owned
    gxAniGroup* m_pOpaque = nullptr;         // into m_pGroups, reverse load order
    gxAniGroup* m_pTranslucent = nullptr;
    uint8_t m_nMeshByte = 0; // stored as read
    int m_nLocalPivots = 0;
    std::unique_ptr<gxLocalPivot[]> m_pLocalPivots;
    std::unique_ptr<uint32_t[]> m_pLocalComputed; // (count >> 5) + 1 words
    int m_nMeshPivots = 0;
    std::unique_ptr<gxMeshPivot[]> m_pMeshPivots;
    std::unique_ptr<uint32_t[]> m_pMeshComputed;
    uint8_t m_bSkinned = 0;
    std::vector<GXVtxDescList> m_overrides; // {attribute, type} as read
    std::vector<GXVtxDescList> m_desc;      // the object's list with the overrides, ended by 255
    uint8_t m_bHasTranslucent = 0;
    int16_t m_nZPivot = 0;           // global pivot whose z sorts translucent meshes
    std::unique_ptr<char[]> m_pName; // owned, type 101; null: none
};

// The index type of attr in a descriptor list ended by 255; kGXIndexNone when
// the attribute is absent.
int GXDescType(const std::vector<GXVtxDescList>& desc, int attr);

// Reads a record name: s8 length L, then L + 1 bytes when L is not 0. 0 with
// name set (null for L = 0); -1 for a negative length or a short read.
int ReadAniName(BaseFile* file, std::unique_ptr<char[]>& name);

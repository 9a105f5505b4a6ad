// An animated skinned mesh object (record types 98 and 101; 94 and 96 read as
// 98): meshes of material groups of GX display lists, a hierarchy of global
// pivots driven by animations, placeholders, animated materials and morphs.
// Loaded once and shared by its instances (AniMgr_v4), which take turns
// evaluating its pivots, materials and morphs before they draw it.
//
// On this GL driver there is no matrix palette: a display list of a skinned
// object that blends more than one palette matrix is skinned on the CPU into
// the object's scratch arrays and drawn with an identity modelview.
#pragma once

#include "Lib3D/CAniObj.h"
#include "Lib3D/GXDisplayList.h"
#include "Lib3D/GXTypes.h"
#include "Lib3D/gxGlobalPivotSet.h"

#include <cstdint>
#include <memory>
#include <vector>

struct Matrix;
class gxAniDList;
class gxAniMesh;
class gxAniMtl;
class gxAnimation;
struct gxPCH__;

// Set by the car model while it loads a car's objects: those objects keep
// texture set 1 in a separate array and their data in GPU buffers, and their
// instances take the car body's extra textures. false otherwise.
extern bool bIsLoadingCar;

class AniObj_v4 : public CAniObj
{
public:
    // Load results (the first failing stage).
    static constexpr int kErrVtxFmt = -9; // chunk 1 has no terminator within 29 entries
    static constexpr int kErrMaterials = -11;
    static constexpr int kErrMeshes = -1;
    static constexpr int kErrSortArray = -111;
    static constexpr int kErrTopologies = -2;
    static constexpr int kErrAnimatables = -3;
    static constexpr int kErrGlobalPivots = -4;
    static constexpr int kErrPlaceholders = -41;
    static constexpr int kErrLocalPivots = -5;
    static constexpr int kErrGeometry = -6;
    static constexpr int kErrAnimations = -7;
    static constexpr int kErrInitObj = -8;
    // InitObj results.
    static constexpr int kErrInitIndexArrays = -1;
    static constexpr int kErrInitPalette = -40;
    static constexpr int kErrInitVertexData = -41;
    static constexpr int kErrInitBadData = -42; // an index outside its table, or more than 65536 vertices

    static constexpr int kMaxVertices = 65536; // 16-bit indices
    static constexpr int kTexSets = 8;         // texture-coordinate sets of the record
    static constexpr int kStoredTexSets = 2;   // sets kept
    static constexpr int kMaxInfluences = 30;  // palette slots and weights per vertex (attributes 26, 27)
    // Animatable runs in record order.
    enum AnimatableKind
    {
        kAnimPosition = 0,
        kAnimColour = 1,
        kAnimTexSet0 = 2, // .. kAnimTexSet0 + 7
        kAnimNormal = 10,
        kAnimTangentSpace = 11,
        kAnimKinds = 12
    };

    AniObj_v4();
    ~AniObj_v4() override;

    // Reads the record after its type word (the record type must have been
    // set); the other arguments are not used. 0, or the code of the first
    // failing stage with a log line; a failed object is deleted by its caller.
    int Load(BaseFile* file, unsigned short* texRemap, unsigned short texRemapCount, short* a, short aCount,
             short* b, short bCount, bool flag) override;
    int LoadMinimal(BaseFile*) override { return 0; }
    int GetFrmCount(int anim) override;
    int GetType() override { return m_nRecordType; }
    int GetMeshGroupCount(int mesh) override;
    int GetMeshGroupShader(int mesh, int group) override;
    int GetMeshGroupVerts(int mesh, int group) override;
    int GetMeshGroupFaces(int mesh, int group) override;
    void UnbindObject() override {}
    // After a context loss: the lost context's buffer names are forgotten (not
    // deleted), new ones are made and the index array and (car models) the
    // vertex data uploaded again. InitObj binds car models the first time.
    void BindObject() override;

    // The load's stages (public for the tools and tests; each returns 0 or -1).
    int LoadMaterials(BaseFile* file);
    int LoadTopologies(BaseFile* file);
    int LoadAnimatables(BaseFile* file);
    int LoadGlobalPivots(BaseFile* file);
    int LoadPlaceholders(BaseFile* file);
    int LoadLocalPivots(BaseFile* file);
    int LoadGeomBuffers(BaseFile* file);
    int LoadAnimations(BaseFile* file);
    // Interleaved vertices, palette block and merged u16 indices: 0 or an
    // kErrInit code.
    int InitObj();

    // Array set-up of one instance draw (stageOnly false), or re-pointing of
    // units 0 and 1 to sets set0 / set1 (stageOnly true; -1 leaves a unit).
    void SendBuffersToGPU(bool stageOnly, int set0, int set1);
    void ClearBuffersFromGPU();
    // Draws display list `list` of mesh `mesh` with the palette loaded from
    // the mesh pivots (CPU-skinned when the object is skinned and the list
    // blends more than one matrix).
    void DrawDList(gxAniMesh& mesh, gxAniDList& list);

    // Pivots at animation time t.
    void computeGlobalPivot(int g, float t, gxAnimation& animation);
    void getLocalPivotMtx(int l, float t, gxAnimation& animation, Matrix& out);
    void SaveAnimatables(float t, gxAnimation& animation, float* out, int outFloats);
    // Clears the computed bits of the global pivots and of every mesh's local
    // and mesh pivots.
    void ClearComputedPivots();

    void EvalMtls(gxAnimation& animation, float t);
    // Morph targets into the geometry tables; SendBuffersToGPU copies them
    // into the vertices.
    void EvalMorphs(gxAnimation& animation, float t);
    // Copies the animated table entries into the vertex data; a vertex buffer
    // gets the changed byte range again.
    void RunAnimatableCmds();
    bool IsVtxAnimated(int e) const { return IsAnimated(kAnimPosition, e); }
    bool IsVClrAnimated(int e) const { return IsAnimated(kAnimColour, e); }
    bool IsTexAnimated(int set, int e) const;
    bool IsNrmAnimated(int e) const { return IsAnimated(kAnimNormal, e); }
    bool IsTgtAnimated(int e) const { return IsAnimated(kAnimTangentSpace, e); }

    // Spherical environment coordinates in texture set 1 (car bodies).
    void InitSphericalTexCoord();
    void AddSphericalTexCoord(int mesh);
    void UpdateSphericalTexCoord(Matrix* modelView, float unused);

    int GetMeshCount() const { return m_nMeshes; }
    gxAniMesh* GetMesh(int m);
    int GetAnimCount() const { return m_nAnims; }
    gxAnimation* GetAnim(int a);
    int GetMaterialCount() const { return m_nMaterials; }
    gxAniMtl* GetMaterial(int i);
    int GetChannelCount() const { return m_nChannels; }
    int GetPlaceholderCount() const { return m_nPlaceholders; }
    const gxPCH__* GetPlaceholder(int p) const;
    gxGlobalPivotSet& GetPivots() { return m_pivots; }
    // Floats of the largest pose among the animations (the blend buffer's size).
    int GetPoseFloats() const;

    struct SortEntry
    {
        float z;
        int mesh;
    };
    struct AnimatableRecord
    {
        int16_t element;
        int16_t channel;
    };
    struct CopyCommand
    {
        uint8_t* dst;       // into m_pVertexData or m_pTexSet1
        const uint8_t* src; // into a geometry table
        int bytes;
    };

    uint8_t m_bSkinned = 0;                   // any mesh skinned
    uint8_t m_bWeights = 0;                   // attribute 27 present
    int m_nStride = 0;                        // bytes per interleaved vertex
    std::unique_ptr<uint8_t[]> m_pVertexData; // owned, m_nVertices x m_nStride
    int m_nVertexDataSize = 0;                // bytes
    int m_nVertices = 0;                      // distinct vertices, at most kMaxVertices
    unsigned m_nVertexBuffer = 0;             // GL name, 0 = client arrays
    std::unique_ptr<float[]> m_pTexSet1; // car models: set 1 packed, 2 floats per vertex; null = interleaved
    std::unique_ptr<uint8_t[]> m_pPaletteBlock; // owned: slots then weights
    int m_nPaletteSlotsOffset = 0;              // bytes into the block
    int m_nPaletteWeightsOffset = 0;            // bytes into the block, 4-aligned
    int m_nInfluences = 1;                      // 30 with attribute 26, else 1
    int m_nPosOffset = -1;                      // byte offsets in the vertex, -1 absent
    int m_nNrmOffset = -1;
    int m_nBinOffset = -1;
    int m_nTanOffset = -1;
    int m_nClrOffset = -1;
    int m_nTexOffset[kStoredTexSets] = {-1, -1};
    std::unique_ptr<uint16_t[]> m_pIndices; // merged triangle lists
    int m_nIndices = 0;
    unsigned m_nIndexBuffer = 0;   // GL name, 0 = none
    int m_nBoundSet[2] = {-1, -1}; // sets pointed at on units 0, 1; -1 none
    std::vector<CopyCommand> m_cmds;
    std::vector<int> m_sphereVerts;            // byte offsets of the marked vertices
    std::unique_ptr<uint8_t[]> m_pSphereMarks; // one byte per merged index entry
    std::unique_ptr<float[]> m_pSkinPositions; // scratch, 3 floats per vertex (skinned objects)
    std::unique_ptr<float[]> m_pSkinNormals;
    bool m_bPointsAtSkin = false; // vertex and normal arrays point at the scratch

private:
    bool IsAnimated(int kind, int e) const;
    // Texture set `set` (0 or 1) on client unit `unit`.
    void PointTexSet(int unit, int set);
    // Vertex and normal arrays at the object's data, or at the skinning scratch.
    void PointPositions(bool skinned);
    // Texture set 0 or 1 is kept (interleaved or, set 1 of a car model, apart).
    bool HasTexSet(int set) const;
    int StoredSetCount() const;
    void FreeGPU();
    int ReadFormats(BaseFile* file);
    void ComputeBounds();
    int Fail(int code, const char* what);

    std::vector<GXVtxAttrFmtList> m_formats; // chunk 1, terminator included
    int m_nMeshes = 0;
    std::unique_ptr<gxAniMesh[]> m_pMeshes;
    std::unique_ptr<SortEntry[]> m_pSort; // m_nMeshes entries
    int m_nSorted = 0;
    int m_nMaterials = 0;
    std::unique_ptr<gxAniMtl[]> m_pMaterials;
    std::vector<GXVtxDescList> m_desc; // object's descriptor list, ended by 255
    gxGlobalPivotSet m_pivots;
    int m_nPlaceholders = 0;
    std::unique_ptr<gxPCH__[]> m_pPlaceholders;
    int m_nAnims = 0;
    std::unique_ptr<gxAnimation[]> m_pAnims;
    int m_nChannels = 0; // in use: largest channel referred to + 1, at least 2 x pivots
    int m_nLastAnimChannels = 0;
    std::vector<float> m_positions;                 // 3 per entry (cm)
    std::vector<uint8_t> m_colours;                 // 3 per entry
    std::vector<float> m_texCoords[kStoredTexSets]; // 2 per entry
    int m_nNormals = 0;                             // NN
    std::vector<float> m_normals;                   // 3 per entry: NN normals, then NT tangent-space vectors
    int m_animCounts[kAnimKinds] = {};
    std::vector<AnimatableRecord> m_animatables; // runs in AnimatableKind order
    bool m_bCarModel = false;                    // loaded while bIsLoadingCar was set

    friend class AniMgr_v4;
    friend class gxAniMesh;
};

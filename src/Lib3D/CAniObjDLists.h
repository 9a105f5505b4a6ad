// A static display-list mesh object (record type 97): track pieces, buildings,
// sky and other scenery that does not animate. Loading reads the GX-style
// arrays and per-group display lists and builds what GL ES 1.1 draws: one
// planar vertex buffer of welded index tuples and one 16-bit index buffer in
// which every group is a single triangle range. The object is shared between
// instances (each drawn through a CAniMgrDLists); static render groups copy
// its built arrays into their own buffer.
#pragma once

#include "Lib3D/CAniObj.h"
#include "Lib3D/GXDisplayList.h"
#include "Lib3D/GXTypes.h"
#include "Lib3D/gxGroup.h"

#include <cstdint>
#include <memory>

struct IdxVert;
class Shader;
class Texture;
struct Matrix;

class CAniObjDLists : public CAniObj
{
public:
    static constexpr int kStageSlots = 4; // texture slots per group in the manager; more stages are refused
    static constexpr int kMaxTexSets = 8; // texture-coordinate sets (attributes 13-20)
    static constexpr int kMaxFmtEntries = 29;     // attribute format entries, terminator included
    static constexpr int kMaxWeldedVerts = 65536; // vertices a 16-bit index can reach
    static constexpr int kMaxDescEntries = kGXMaxDescEntries - 1; // stored descriptor entries
    static constexpr int kDListAlign = 32; // display lists are enlarged to a multiple of this
    static constexpr int kFlagColors = 2;
    static constexpr int kFlagNormals = 4;
    static constexpr int kFlagNBT = 8; // normal/binormal/tangent array
    static constexpr int kPosComponents = 3;
    static constexpr int kTexComponents = 2;
    static constexpr int kStaticVertexBytes = 24; // record of CopyVBufferAndIdxBuffer
    static constexpr int kPresetDot3 = 6;
    static constexpr int kPresetSky = 17;
    static constexpr int kPresetSphereMapA = 23;
    static constexpr int kPresetSphereMapB = 29;
    static constexpr float kDot3Sweep = 66.f; // the DOT3 light turns back beyond +-66
    static constexpr float kDot3Height = 100.f;

    // Results of Load: allocation failures of each part, -232 when building fails.
    // Malformed records (short reads, counts or lengths past the data, too
    // many format entries, texture sets, stages or descriptor entries) give the
    // code of the part they are found in.
    static constexpr int kErrPositions = -1;
    static constexpr int kErrNormals = -11;
    static constexpr int kErrTexCoords = -2;
    static constexpr int kErrColors = -3;
    static constexpr int kErrGroups = -4;
    static constexpr int kErrDescriptor = -12;
    static constexpr int kErrDList = -6;
    static constexpr int kErrBuild = -232;
    // Results of BuildDisplayLists: allocation failures, and kErrBuildData for
    // a list that is malformed, names an array entry that does not exist or
    // welds more than kMaxWeldedVerts vertices.
    static constexpr int kErrBuildStarts = -111;
    static constexpr int kErrBuildIndices = -1;
    static constexpr int kErrBuildBuckets = -33;
    static constexpr int kErrBuildVertex = -2;
    static constexpr int kErrBuildVertexBuffer = -40;
    static constexpr int kErrBuildIndexBuffer = -55;
    static constexpr int kErrBuildData = -70;

    // Planes of the built vertex buffer, in buffer order.
    enum Plane
    {
        kPlaneMatrix = 0,
        kPlanePosition,
        kPlaneNormal,
        kPlaneBinormal,
        kPlaneTangent,
        kPlaneColor,
        kPlaneTex0, // kPlaneTex0 + k for set k
        kPlaneCount = kPlaneTex0 + kMaxTexSets,
    };

    // An empty object of a record type (97, or 93 for the older version).
    explicit CAniObjDLists(int type = kObjTypeDLists);
    // Frees every array, the groups and the scratch; deletes GL buffer names
    // that are set.
    ~CAniObjDLists() override;

    // Reads the record after its type word and builds the buffers (results
    // above). Type 93 records are read like type 97 ones, descriptor list
    // included. A failure leaves the object to be deleted.
    int Load(BaseFile* file, unsigned short* texRemap, unsigned short texRemapCount, short* a, short aCount,
             short* b, short bCount, bool flag) override;
    // Reads the vertex count and the second count only; 0.
    int LoadMinimal(BaseFile* file) override;
    int GetFrmCount(int) override { return 1; }
    int GetType() override { return m_nRecordType; }
    int GetMeshGroupCount(int) override { return m_nGroups; }
    int GetMeshGroupShader(int mesh, int group) override;
    int GetMeshGroupVerts(int mesh, int group) override;
    int GetMeshGroupFaces(int mesh, int group) override;
    void UnbindObject() override {}
    void BindObject() override {}

    // Welds the groups' display lists into the vertex and index buffers (codes
    // above). Needs the arrays and groups of Load.
    int BuildDisplayLists();
    // Frees the built vertex and index buffers (static render groups call it
    // after copying them). While more instances use the object than have asked
    // for the clearing (see AddUser), the buffers stay: some instance still
    // draws from them. Afterwards the object draws nothing by itself.
    void ClearGLBuffers();

    // --- drawing (game thread, current GL context, g_pLib3D set) ---
    // all false: points the vertex, colour and first two texture-coordinate
    // arrays at the built planes and enables them; all true: re-points unit 0
    // / 1 at set set0 / set1 where that differs from the current set (-1, or a
    // set the mesh does not have, keeps the current one).
    void SendBuffersToGPU(bool all, int set0, int set1);
    void ClearBuffersFromGPU();
    // Draws every group (sky-pass filter, forced preset, presets 23 / 29 and 6)
    // with slots[g * kStageSlots + s] the texture slot of stage s of group g
    // (null entries allowed). The arrays of SendBuffersToGPU stay enabled.
    void Render(Texture*** slots, unsigned int flags);
    // Draws the groups whose byte in mask (one per group) is non-zero, with
    // the current position matrix loaded into GL.
    void RenderGroups(Texture*** slots, unsigned char* mask);
    // Sphere-map coordinates of a group's vertices from the matrix, into
    // texture set 1; once per vertex per draw (the scratch marks). Nothing
    // without built buffers, normals, two texture sets or the scratch.
    void UpdateSphericalTexCoord(Matrix* m, gxGroup* group);

    // --- static render groups ---
    // 1, + 4 with colours, + 8 with texture coordinates.
    int GetRenderFlagsEx() const;
    // Writes one kStaticVertexBytes record per welded vertex at dst (position,
    // transformed by m when m is set; colour, white without colours; texture
    // set 0, zero without sets), then copies the index buffer to indexDst with
    // base added to each index. No GL call: the static render group uploads
    // the whole copy at once. dst must hold
    // GetWeldedVertexCount() records, indexDst GetIndexCount() indices; nothing
    // without built buffers.
    void CopyVBufferAndIdxBuffer(unsigned char* dst, unsigned short* indexDst, Matrix* m, int base);
    // Positions (3 floats per welded vertex), transformed by m when set.
    void CopyVBuffer(float* dst, Matrix* m);
    void CopyIdxBuffer(unsigned short* dst);

    // --- instances ---
    // Each manager drawing the object counts itself as a user for as long as
    // it lives; ClearGLBuffers frees the buffers only once every user's
    // clearing has been asked for.
    void AddUser() { ++m_nUsers; }
    void RemoveUser()
    {
        if (m_nUsers > 0)
            --m_nUsers;
    }
    int GetUserCount() const { return m_nUsers; }

    // --- read access ---
    gxGroup* GetGroup(int g) { return (g >= 0 && g < m_nGroups) ? &m_pGroups[g] : nullptr; }
    const gxGroup* GetGroup(int g) const { return (g >= 0 && g < m_nGroups) ? &m_pGroups[g] : nullptr; }
    int GetGroupCount() const { return m_nGroups; }
    int GetVertexCount() const { return m_nVertexCount; } // entries of the position array
    int GetSecondCount() const { return m_nSecondCount; }
    int GetFlags() const { return m_nFlags; }
    int GetTexSetCount() const { return m_nTexSets; }
    int GetColorSize() const { return m_nColorSize; }
    bool HasColors() const { return (m_nFlags & kFlagColors) != 0; }
    bool HasNormals() const { return (m_nFlags & (kFlagNormals | kFlagNBT)) != 0; }
    bool HasBuiltBuffers() const { return m_bBuilt; }
    int GetWeldedVertexCount() const { return m_bBuilt ? m_nWelded : 0; }
    int GetIndexCount() const { return m_bBuilt ? m_nIndices : 0; }
    const uint16_t* GetIndexBuffer() const { return m_bBuilt ? m_pIndexBuf.get() : nullptr; }
    const uint8_t* GetVertexBuffer() const { return m_bBuilt ? m_pVtxBuf.get() : nullptr; }
    int GetVertexSize() const { return m_nVertexSize; } // bytes of one vertex over all planes
    // Byte offset of a plane in the vertex buffer, -1 when the mesh has none.
    int GetPlaneOffset(int plane) const
    {
        return (plane >= 0 && plane < kPlaneCount) ? m_planeOffset[plane] : -1;
    }
    const GXVtxDescList* GetDescList() const { return m_pDesc.get(); }
    int GetCurrentSet(int unit) const { return (unit == 0 || unit == 1) ? m_crtSet[unit] : -1; }
    const uint8_t* GetSphereMapScratch() const { return m_pSphereMarks.get(); }

    // Class-wide state of the DOT3 preset: the light sweeps between -66 and 66.
    static float s_fDot3LightX;
    static float s_fDot3LightY;
    static float s_fDot3StepX;
    static float s_fDot3StepY;
    static void ResetDot3Light();

private:
    int ReadFormatList(BaseFile* file);
    int ReadArrays(BaseFile* file);
    int ReadDescList(BaseFile* file);
    int ReadGroup(BaseFile* file, gxGroup& group);
    // Every index of the tuple names an entry of the array its plane reads.
    bool TupleInRange(const IdxVert& t) const;
    void FreeBuilt();
    const uint8_t* Plane(int plane) const;
    void BindStage(int unit, Texture** slot, unsigned stageFlags);
    void DrawGroupRange(const gxGroup& group);
    void FollowVertexColor(const Shader* shader);

    int m_nVertexCount = 0; // V: positions
    int m_nSecondCount = 0; // stored only
    int m_nGroups = 0;
    int m_nFlags = 0;                            // kFlag* bits from the format list
    int m_nTexSets = 0;                          // texture-coordinate sets, 0..kMaxTexSets
    int m_nColorSize = 3;                        // bytes per colour entry: 3 RGB or 4 RGBA
    GXVtxAttrFmtList m_fmt[kMaxFmtEntries] = {}; // as read, terminator included
    std::unique_ptr<float[]> m_pPositions;       // V x 3
    std::unique_ptr<float[]> m_pNormals;         // m_nNormals x 3
    int m_nNormals = 0;
    std::unique_ptr<float[]> m_pNBT; // m_nNBT x 3 (normal, binormal, tangent vectors)
    int m_nNBT = 0;
    std::unique_ptr<float[]> m_pTexCoords[kMaxTexSets]; // m_texCount[k] x 2
    int m_texCount[kMaxTexSets] = {};
    std::unique_ptr<uint8_t[]> m_pColors; // m_nColors x m_nColorSize
    int m_nColors = 0;
    std::unique_ptr<GXVtxDescList[]> m_pDesc; // with its terminator
    std::unique_ptr<gxGroup[]> m_pGroups;     // m_nGroups

    bool m_bBuilt = false;                   // the built buffers exist
    std::unique_ptr<uint8_t[]> m_pVtxBuf;    // planar, m_nWelded x m_nVertexSize bytes
    std::unique_ptr<uint16_t[]> m_pIndexBuf; // m_nIndices
    int m_nWelded = 0;                       // N
    int m_nIndices = 0;
    int m_planeOffset[kPlaneCount] = {}; // bytes, -1 for an absent plane
    int m_nVertexSize = 0;
    std::unique_ptr<uint8_t[]> m_pSphereMarks; // N bytes, 1: computed this draw; made on first use
    unsigned m_nVtxBufName = 0;                // GL buffer names; 0: client-side arrays
    unsigned m_nIdxBufName = 0;
    int m_crtSet[2] = {-1, -1}; // texture-coordinate set on units 0 and 1, -1 none
    int m_nUsers = 0;           // managers alive (AddUser)
    int m_nClearRequests = 0;   // ClearGLBuffers calls
};

// Animated objects on OpenGL ES 1.1: InitObj's conversion of the display lists
// into one interleaved vertex array and one u16 triangle index array, the
// array set-up and drawing of an instance (CPU skinning in place of a matrix
// palette), morph copies and spherical environment coordinates.
#include "Lib3D/AniObj_v4.h"

#include "Lib3D/CpuSkinning.h"
#include "Lib3D/IdxVert.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/VtxDataList.h"
#include "Lib3D/gxAniMesh.h"
#include "Lib3D/gxAnimation.h"
#include "app/AppLog.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{

constexpr int kPositionBytes = 12;
constexpr int kNormalBytes = 12;
constexpr int kColourBytes = 4;
constexpr int kTexCoordBytes = 8;
constexpr int kAttrPosition = 9;
constexpr int kAttrNormal = 10;
constexpr int kAttrColour = 11;
constexpr int kAttrTex0 = 13;

static_assert(AniObj_v4::kMaxInfluences == IdxVert::kPaletteEntries, "a welded vertex keeps every influence");
static_assert(AniObj_v4::kTexSets == IdxVert::kTexSets, "a welded vertex keeps every texture index");

// Index-field widths of a mesh's vertices, in decoding order; 0 absent.
struct VertexLayout
{
    int mtx, pos, nrm, nbt, clr;
    bool blend; // attributes 26 and 27
    int tex[AniObj_v4::kTexSets];

    explicit VertexLayout(const std::vector<GXVtxDescList>& desc)
    {
        mtx = GXDescType(desc, kGXAttrPosMtx) != kGXIndexNone ? 1 : 0;
        pos = GXIndexFieldSize(GXDescType(desc, kAttrPosition));
        nrm = GXIndexFieldSize(GXDescType(desc, kAttrNormal));
        nbt = GXIndexFieldSize(GXDescType(desc, kGXAttrNBT));
        clr = GXIndexFieldSize(GXDescType(desc, kAttrColour));
        blend = GXDescType(desc, kGXAttrBlendIndices) != kGXIndexNone;
        for (int k = 0; k < AniObj_v4::kTexSets; ++k)
            tex[k] = GXIndexFieldSize(GXDescType(desc, kAttrTex0 + k));
    }
};

uint32_t ReadU32(const unsigned char*& p)
{
    const uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    p += 4;
    return v;
}

} // namespace

int AniObj_v4::InitObj()
{
    const int pivots = m_pivots.GetCount();
    for (int m = 0; m < m_nMeshes; ++m)
    {
        if (m_pMeshes[m].CheckSkinning(pivots) < 0)
            return kErrInitBadData;
        if (m_pMeshes[m].m_bSkinned)
            m_bSkinned = 1;
    }
    m_bWeights = GXDescType(m_desc, kGXAttrBlendWeights) != kGXIndexNone ? 1 : 0;
    const bool blend = GXDescType(m_desc, kGXAttrBlendIndices) != kGXIndexNone;
    m_nInfluences = blend ? kMaxInfluences : 1;

    const int posCount = static_cast<int>(m_positions.size() / 3);
    const int clrCount = static_cast<int>(m_colours.size() / 3);
    const int nrmCount = static_cast<int>(m_normals.size() / 3);
    const int texCount[kStoredTexSets] = {static_cast<int>(m_texCoords[0].size() / 2),
                                          static_cast<int>(m_texCoords[1].size() / 2)};

    // Steps 2 and 3: decode every list into vertex ids, welding equal vertices
    // through one bucket per position index. The buckets own the vertices;
    // byId names them in id order until InitObj returns.
    std::unique_ptr<VtxDataList[]> buckets(new (std::nothrow) VtxDataList[static_cast<size_t>(posCount) + 1]);
    if (!buckets)
        return kErrInitVertexData;
    std::vector<const IdxVert*> byId;
    int welded = 0;
    bool bad = false;
    bool outOfMemory = false;
    for (int m = 0; m < m_nMeshes && !bad; ++m)
    {
        gxAniMesh& mesh = m_pMeshes[m];
        const VertexLayout layout(mesh.m_desc);
        const int vsize = GetDListVtxSize(mesh.m_desc.data());
        for (int g = 0; g < mesh.m_nGroups && !bad; ++g)
        {
            gxAniGroup& group = mesh.m_pGroups[g];
            for (int d = 0; d < group.m_nDLists && !bad; ++d)
            {
                gxAniDList& list = group.m_pDLists[d];
                const int P = list.m_nPalette;
                for (int j = 0; j < P; ++j)
                {
                    const int e = list.m_palette[j];
                    if (e < 0 || e >= mesh.m_nMeshPivots || (m_bWeights && e >= mesh.m_nLocalPivots))
                        bad = true;
                }
                const int commands = CountDListCommands(list.m_pData.get(), list.m_nDataLen, vsize);
                const int verts = CountDListVerts(list.m_pData.get(), list.m_nDataLen, vsize);
                if (bad || commands < 0 || verts < 0 || (verts > 0 && P < 1))
                {
                    bad = true;
                    break;
                }
                list.m_indices.clear();
                list.m_indices.reserve(static_cast<size_t>(verts));
                list.m_offsets.assign(1, 0);
                list.m_offsets.reserve(static_cast<size_t>(commands) + 1);
                list.m_modes.clear();
                list.m_nCommands = 0;
                auto visit = [&](const GXDListCommand& cmd)
                {
                    const uint8_t kind = cmd.code & kGXCommandMask;
                    list.m_nMode = kind == kGXDrawStrip ? gxAniDList::kModeStrip : gxAniDList::kModeTriangles;
                    list.m_modes.push_back(static_cast<uint8_t>(list.m_nMode));
                    const unsigned char* p = cmd.verts;
                    for (int v = 0; v < cmd.count; ++v)
                    {
                        IdxVert key;
                        // An index of `width` bytes, or the field marked absent.
                        auto read = [&](int width, unsigned field) -> uint16_t
                        {
                            if (!width)
                            {
                                key.SetAbsent(field);
                                return 0;
                            }
                            return static_cast<uint16_t>(readIdx(p, width));
                        };
                        key.m_nMtxIdx = static_cast<uint8_t>(layout.mtx ? readIdx(p, 1) / 3 : 0);
                        key.m_nPosIdx = read(layout.pos, IdxVert::kFieldPos);
                        key.m_nNormalIdx = read(layout.nbt ? layout.nbt : layout.nrm, IdxVert::kFieldNormal);
                        key.m_nBinormalIdx = read(layout.nbt, IdxVert::kFieldBinormal);
                        key.m_nTangentIdx = read(layout.nbt, IdxVert::kFieldTangent);
                        key.m_nColorIdx = read(layout.clr, IdxVert::kFieldColor);
                        if (layout.blend)
                        {
                            for (uint8_t& s : key.m_palette)
                                s = static_cast<uint8_t>(*p++ / 3);
                            float sum = 0.f;
                            for (float& w : key.m_weights)
                            {
                                w = static_cast<float>(ReadU32(p) & 0xFFFF);
                                if (w < 0.f || w > 1.f)
                                    LogFailedCheck();
                                sum += w;
                            }
                            if (std::fabs(sum - 1.f) > IdxVert::kWeightTolerance)
                                LogFailedCheck();
                            for (int k = 0; k < kMaxInfluences; ++k)
                            {
                                if (key.m_weights[k] != 0.f && key.m_palette[k] >= P)
                                    return false;
                                if (key.m_weights[k] == 0.f)
                                    key.m_palette[k] = 0;
                            }
                        }
                        else
                        {
                            key.m_palette[0] = key.m_nMtxIdx;
                            key.m_weights[0] = 1.f;
                        }
                        for (int k = 0; k < kTexSets; ++k)
                            key.m_texIdx[k] = read(layout.tex[k], IdxVert::kFieldTex0 << k);
                        // Every present index names an entry of its table.
                        auto beyond = [&key](unsigned field, int entry, int count)
                        { return key.Has(field) && entry >= count; };
                        if (key.m_nMtxIdx >= P || beyond(IdxVert::kFieldPos, key.m_nPosIdx, posCount) ||
                            beyond(IdxVert::kFieldColor, key.m_nColorIdx, clrCount) ||
                            beyond(IdxVert::kFieldNormal, key.m_nNormalIdx, nrmCount) ||
                            beyond(IdxVert::kFieldBinormal, key.m_nBinormalIdx + 1, nrmCount) ||
                            beyond(IdxVert::kFieldTangent, key.m_nTangentIdx + 2, nrmCount))
                            return false;
                        for (int k = 0; k < kStoredTexSets; ++k)
                        {
                            if (beyond(IdxVert::kFieldTex0 << k, key.m_texIdx[k], texCount[k]))
                                return false;
                        }
                        // An absent position reads 0: such vertices share bucket 0
                        // and never equal a vertex that has one.
                        const IdxVert* same = buckets[key.m_nPosIdx].Weld(key, welded, kMaxVertices);
                        if (!same)
                        {
                            outOfMemory = welded < kMaxVertices;
                            return false;
                        }
                        if (same->m_nId == static_cast<int>(byId.size()))
                            byId.push_back(same); // a new vertex
                        list.m_indices.push_back(static_cast<uint16_t>(same->m_nId));
                    }
                    list.m_offsets.push_back(list.m_offsets.back() + cmd.count);
                    ++list.m_nCommands;
                    return true;
                };
                if (!WalkDList(list.m_pData.get(), list.m_nDataLen, vsize, visit))
                    bad = true;
            }
        }
    }
    if (outOfMemory)
        return kErrInitVertexData;
    if (bad)
        return kErrInitBadData;
    m_nVertices = static_cast<int>(byId.size());

    // Step 4: the interleaved layout from the object's descriptor list.
    m_nStride = 0;
    auto field = [&](bool present, int bytes)
    {
        if (!present)
            return -1;
        const int at = m_nStride;
        m_nStride += bytes;
        return at;
    };
    m_nPosOffset = field(GXDescType(m_desc, kAttrPosition) != kGXIndexNone, kPositionBytes);
    const bool nbt = GXDescType(m_desc, kGXAttrNBT) != kGXIndexNone;
    m_nNrmOffset = field(nbt || GXDescType(m_desc, kAttrNormal) != kGXIndexNone, kNormalBytes);
    m_nBinOffset = field(nbt, kNormalBytes);
    m_nTanOffset = field(nbt, kNormalBytes);
    m_nClrOffset = field(GXDescType(m_desc, kAttrColour) != kGXIndexNone, kColourBytes);
    const bool hasSet[kStoredTexSets] = {GXDescType(m_desc, kAttrTex0) != kGXIndexNone,
                                         GXDescType(m_desc, kAttrTex0 + 1) != kGXIndexNone};
    // A car model keeps set 1 apart and so needs it; every object needs positions.
    if (m_nPosOffset < 0 || (m_bCarModel && !(hasSet[0] && hasSet[1])))
        return kErrInitBadData;
    m_nTexOffset[0] = field(hasSet[0], kTexCoordBytes);
    m_nTexOffset[1] = field(hasSet[1] && !m_bCarModel, kTexCoordBytes);

    const long slotBytes = (static_cast<long>(m_nVertices) * m_nInfluences + 3) / 4 * 4;
    const long blockBytes = slotBytes + static_cast<long>(m_nVertices) * m_nInfluences * 4;
    m_pPaletteBlock.reset(new (std::nothrow) uint8_t[blockBytes > 0 ? blockBytes : 1]());
    if (!m_pPaletteBlock)
        return kErrInitPalette;
    m_nPaletteSlotsOffset = 0;
    m_nPaletteWeightsOffset = static_cast<int>(slotBytes);
    m_nVertexDataSize = m_nVertices * m_nStride;
    m_pVertexData.reset(new (std::nothrow) uint8_t[m_nVertexDataSize > 0 ? m_nVertexDataSize : 1]());
    if (!m_pVertexData)
        return kErrInitVertexData;
    if (m_bCarModel)
    {
        m_pTexSet1.reset(
            new (std::nothrow) float[2 * static_cast<size_t>(m_nVertices > 0 ? m_nVertices : 1)]());
        if (!m_pTexSet1)
            return kErrInitVertexData;
    }

    // Step 5: the vertices and the copy commands of their animated entries.
    m_cmds.clear();
    uint8_t* slots = m_pPaletteBlock.get() + m_nPaletteSlotsOffset;
    float* weights = reinterpret_cast<float*>(m_pPaletteBlock.get() + m_nPaletteWeightsOffset);
    auto copy = [&](uint8_t* dst, const void* src, int bytes, bool animated)
    {
        std::memcpy(dst, src, static_cast<size_t>(bytes));
        if (animated)
            m_cmds.push_back(CopyCommand{dst, static_cast<const uint8_t*>(src), bytes});
    };
    for (int id = 0; id < m_nVertices; ++id)
    {
        const IdxVert& k = *byId[static_cast<size_t>(id)];
        std::memcpy(slots + static_cast<long>(id) * m_nInfluences, k.m_palette,
                    static_cast<size_t>(m_nInfluences));
        std::memcpy(weights + static_cast<long>(id) * m_nInfluences, k.m_weights,
                    sizeof(float) * static_cast<size_t>(m_nInfluences));
        uint8_t* v = m_pVertexData.get() + static_cast<long>(id) * m_nStride;
        if (k.Has(IdxVert::kFieldPos))
            copy(v + m_nPosOffset, &m_positions[3 * static_cast<size_t>(k.m_nPosIdx)], kPositionBytes,
                 IsVtxAnimated(k.m_nPosIdx));
        if (m_nNrmOffset >= 0 && k.Has(IdxVert::kFieldNormal))
            copy(v + m_nNrmOffset, &m_normals[3 * static_cast<size_t>(k.m_nNormalIdx)], kNormalBytes,
                 IsNrmAnimated(k.m_nNormalIdx));
        if (m_nBinOffset >= 0 && k.Has(IdxVert::kFieldBinormal))
            copy(v + m_nBinOffset, &m_normals[3 * static_cast<size_t>(k.m_nBinormalIdx + 1)], kNormalBytes,
                 IsTgtAnimated(k.m_nBinormalIdx + 1));
        if (m_nTanOffset >= 0 && k.Has(IdxVert::kFieldTangent))
            copy(v + m_nTanOffset, &m_normals[3 * static_cast<size_t>(k.m_nTangentIdx + 2)], kNormalBytes,
                 IsTgtAnimated(k.m_nTangentIdx + 2));
        if (m_nClrOffset >= 0)
        {
            uint8_t* c = v + m_nClrOffset;
            c[0] = c[1] = c[2] = c[3] = 255;
            if (k.Has(IdxVert::kFieldColor))
                copy(c, &m_colours[3 * static_cast<size_t>(k.m_nColorIdx)], 3, IsVClrAnimated(k.m_nColorIdx));
        }
        for (int s = 0; s < kStoredTexSets; ++s)
        {
            if (!hasSet[s] || !k.Has(IdxVert::kFieldTex0 << s))
                continue;
            uint8_t* dst = (s == 1 && m_pTexSet1) ? reinterpret_cast<uint8_t*>(m_pTexSet1.get() + 2 * id)
                                                  : v + m_nTexOffset[s];
            copy(dst, &m_texCoords[s][2 * static_cast<size_t>(k.m_texIdx[s])], kTexCoordBytes,
                 IsTexAnimated(s, k.m_texIdx[s]));
        }
    }

    // Steps 7 and 8: triangle lists, merged in mesh, group, list order.
    long total = 0;
    for (int m = 0; m < m_nMeshes; ++m)
    {
        for (int g = 0; g < m_pMeshes[m].m_nGroups; ++g)
        {
            gxAniGroup& group = m_pMeshes[m].m_pGroups[g];
            for (int d = 0; d < group.m_nDLists; ++d)
            {
                group.m_pDLists[d].DeStripify();
                total += static_cast<long>(group.m_pDLists[d].m_indices.size());
            }
        }
    }
    m_pIndices.reset(new (std::nothrow) uint16_t[total > 0 ? total : 1]);
    if (!m_pIndices)
        return kErrInitIndexArrays;
    m_nIndices = static_cast<int>(total);
    int start = 0;
    for (int m = 0; m < m_nMeshes; ++m)
    {
        for (int g = 0; g < m_pMeshes[m].m_nGroups; ++g)
        {
            gxAniGroup& group = m_pMeshes[m].m_pGroups[g];
            for (int d = 0; d < group.m_nDLists; ++d)
            {
                gxAniDList& list = group.m_pDLists[d];
                const int n = static_cast<int>(list.m_indices.size());
                std::copy(list.m_indices.begin(), list.m_indices.end(), m_pIndices.get() + start);
                if (m_bSkinned && list.m_nPalette > 1)
                {
                    list.m_touched = list.m_indices;
                    std::sort(list.m_touched.begin(), list.m_touched.end());
                    list.m_touched.erase(std::unique(list.m_touched.begin(), list.m_touched.end()),
                                         list.m_touched.end());
                }
                list.m_offsets = {start, start + n};
                start += n;
                std::vector<uint16_t>().swap(list.m_indices);
                std::vector<uint8_t>().swap(list.m_modes);
            }
        }
    }
    if (m_bSkinned)
    {
        const size_t floats = 3 * static_cast<size_t>(m_nVertices > 0 ? m_nVertices : 1);
        m_pSkinPositions.reset(new (std::nothrow) float[floats]());
        m_pSkinNormals.reset(new (std::nothrow) float[floats]());
        if (!m_pSkinPositions || !m_pSkinNormals)
            return kErrInitVertexData;
    }
    if (m_bCarModel)
        BindObject();
    return 0;
}

void AniObj_v4::FreeGPU()
{
    if (m_nVertexBuffer)
    {
        GLuint name = m_nVertexBuffer;
        glDeleteBuffers(1, &name);
        m_nVertexBuffer = 0;
    }
    if (m_nIndexBuffer)
    {
        GLuint name = m_nIndexBuffer;
        glDeleteBuffers(1, &name);
        m_nIndexBuffer = 0;
    }
}

void AniObj_v4::BindObject()
{
    if (!m_bCarModel || !m_pIndices)
        return;
    // The names of the lost context are given up, never deleted: the new
    // context may already have handed the same numbers to other buffers.
    m_nVertexBuffer = 0;
    m_nIndexBuffer = 0;
    GLuint names[2] = {0, 0};
    glGenBuffers(2, names);
    m_nVertexBuffer = names[0];
    m_nIndexBuffer = names[1];
    glBindBuffer(GL_ARRAY_BUFFER, m_nVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, m_nVertexDataSize, m_pVertexData.get(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_nIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_nIndices) * 2, m_pIndices.get(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

namespace
{

// Vertex field pointer: an offset into the bound vertex buffer, else a
// client address.
const void* FieldPointer(const AniObj_v4& obj, int offset)
{
    if (obj.m_nVertexBuffer)
        return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
    return obj.m_pVertexData.get() + offset;
}

} // namespace

void AniObj_v4::PointTexSet(int unit, int set)
{
    Lib3D* core = g_pLib3D;
    core->SetClientActiveTextureARB(unit);
    core->EnableClientStateTextureCoordArray(true);
    if (set == 1 && m_pTexSet1)
    {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glTexCoordPointer(2, GL_FLOAT, 0, m_pTexSet1.get());
    }
    else
    {
        glBindBuffer(GL_ARRAY_BUFFER, m_nVertexBuffer);
        glTexCoordPointer(2, GL_FLOAT, m_nStride, FieldPointer(*this, m_nTexOffset[set]));
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    m_nBoundSet[unit] = set;
}

void AniObj_v4::PointPositions(bool skinned)
{
    if (skinned)
    {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexPointer(3, GL_FLOAT, 0, m_pSkinPositions.get());
        if (m_nNrmOffset >= 0)
            glNormalPointer(GL_FLOAT, 0, m_pSkinNormals.get());
    }
    else
    {
        glBindBuffer(GL_ARRAY_BUFFER, m_nVertexBuffer);
        glVertexPointer(3, GL_FLOAT, m_nStride, FieldPointer(*this, m_nPosOffset));
        if (m_nNrmOffset >= 0)
            glNormalPointer(GL_FLOAT, m_nStride, FieldPointer(*this, m_nNrmOffset));
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    m_bPointsAtSkin = skinned;
}

bool AniObj_v4::HasTexSet(int set) const
{
    if (set == 1 && m_pTexSet1)
        return true;
    return set >= 0 && set < kStoredTexSets && m_nTexOffset[set] >= 0;
}

int AniObj_v4::StoredSetCount() const
{
    return (HasTexSet(0) ? 1 : 0) + (HasTexSet(1) ? 1 : 0);
}

void AniObj_v4::SendBuffersToGPU(bool stageOnly, int set0, int set1)
{
    Lib3D* core = g_pLib3D;
    if (!core || !m_pVertexData)
        return;
    const int sets = StoredSetCount();
    if (stageOnly)
    {
        if (set0 != -1 && set0 != m_nBoundSet[0] && HasTexSet(set0))
            PointTexSet(0, set0);
        if (sets == 2 && set1 != -1 && set1 != m_nBoundSet[1] && HasTexSet(set1))
            PointTexSet(1, set1);
        return;
    }
    m_nBoundSet[0] = m_nBoundSet[1] = -1;
    RunAnimatableCmds();
    core->EnableClientStateVertexArray(true);
    core->EnableClientStateNormalArray(m_nNrmOffset >= 0);
    PointPositions(false);
    core->EnableClientStateColorArray(m_nClrOffset >= 0);
    if (m_nClrOffset >= 0)
    {
        glBindBuffer(GL_ARRAY_BUFFER, m_nVertexBuffer);
        glColorPointer(4, GL_UNSIGNED_BYTE, m_nStride, FieldPointer(*this, m_nClrOffset));
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    for (int u = 0; u < kStoredTexSets; ++u)
    {
        if (HasTexSet(u))
            PointTexSet(u, u);
    }
}

void AniObj_v4::ClearBuffersFromGPU()
{
    Lib3D* core = g_pLib3D;
    if (!core)
        return;
    core->EnableClientStateVertexArray(false);
    core->EnableClientStateNormalArray(false);
    core->EnableClientStateColorArray(false);
    for (int u = kStoredTexSets - 1; u >= 0; --u)
    {
        if (!HasTexSet(u))
            continue;
        core->SetClientActiveTextureARB(u);
        core->EnableClientStateTextureCoordArray(false);
    }
    m_nBoundSet[0] = m_nBoundSet[1] = -1;
}

void AniObj_v4::DrawDList(gxAniMesh& mesh, gxAniDList& list)
{
    Lib3D* core = g_pLib3D;
    if (!core || !m_pIndices)
        return;
    // Without a matrix palette a list that blends several matrices is skinned
    // here; a list of one matrix draws with it as the modelview.
    const bool cpuSkin = m_bSkinned && list.m_nPalette > 1;
    for (int j = 0; j < list.m_nPalette; ++j)
    {
        const int e = list.m_palette[j];
        if (e < 0 || e >= mesh.m_nMeshPivots)
        {
            LogFailedCheck();
            continue;
        }
        core->SetPaletteMtx(j, &mesh.m_pMeshPivots[e].m_result, cpuSkin);
    }
    if (core->m_pShaderMgr)
        core->m_pShaderMgr->SetTexGens();
    core->m_nPolys += list.m_nTris;
    core->m_nVerts += list.m_nVerts;
    if (cpuSkin)
    {
        CpuSkinSource source;
        source.vertices = m_pVertexData.get();
        source.stride = m_nStride;
        source.positionOffset = m_nPosOffset;
        source.normalOffset = m_nNrmOffset;
        source.slots = m_pPaletteBlock.get() + m_nPaletteSlotsOffset;
        source.weights = reinterpret_cast<const float*>(m_pPaletteBlock.get() + m_nPaletteWeightsOffset);
        source.influences = m_nInfluences;
        CpuSkinVertices(source, core->GetPaletteMtx(0), list.m_nPalette, list.m_touched.data(),
                        static_cast<int>(list.m_touched.size()), m_pSkinPositions.get(),
                        m_pSkinNormals.get());
        Matrix identity;
        identity.LoadIdentity();
        core->SetPaletteMtx(0, &identity, false);
        if (!m_bPointsAtSkin)
            PointPositions(true);
        if (m_nNrmOffset >= 0)
            glEnable(GL_NORMALIZE);
    }
    else if (m_bPointsAtSkin)
    {
        PointPositions(false);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_nIndexBuffer);
    for (int c = 0; c < list.m_nCommands; ++c)
    {
        const int first = list.m_offsets[static_cast<size_t>(c)];
        const int count = list.m_offsets[static_cast<size_t>(c) + 1] - first;
        if (count <= 0)
            continue;
        const void* at = m_nIndexBuffer ? reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * 2)
                                        : static_cast<const void*>(m_pIndices.get() + first);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, at);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (cpuSkin && m_nNrmOffset >= 0)
        glDisable(GL_NORMALIZE);
    if (core->m_pShaderMgr)
        core->m_pShaderMgr->ClearTexGens();
}

void AniObj_v4::EvalMorphs(gxAnimation& animation, float t)
{
    size_t r = 0;
    for (int kind = 0; kind < kAnimKinds; ++kind)
    {
        for (int i = 0; i < m_animCounts[kind]; ++i, ++r)
        {
            const AnimatableRecord& rec = m_animatables[r];
            const size_t e = static_cast<size_t>(rec.element);
            float v[3] = {0.f, 0.f, 0.f};
            switch (kind)
            {
            case kAnimPosition:
                animation.EvalTranslation(rec.channel, t, &m_positions[3 * e], 3);
                break;
            case kAnimColour:
                animation.EvalTranslation(rec.channel, t, v, 3);
                for (int c = 0; c < 3; ++c)
                {
                    // NaN counts as 0.
                    const float clamped = !(v[c] > 0.f) ? 0.f : v[c] > 255.f ? 255.f : v[c];
                    m_colours[3 * e + c] = static_cast<uint8_t>(clamped);
                }
                break;
            case kAnimNormal:
                animation.EvalTranslation(rec.channel, t, &m_normals[3 * e], 3);
                break;
            case kAnimTangentSpace:
                animation.EvalTranslation(rec.channel, t,
                                          &m_normals[3 * (static_cast<size_t>(m_nNormals) + e)], 3);
                break;
            default:
                // Texture sets: only sets 0 and 1 are kept.
                if (kind - kAnimTexSet0 < kStoredTexSets)
                    animation.EvalTranslation(rec.channel, t, &m_texCoords[kind - kAnimTexSet0][2 * e], 2);
                break;
            }
        }
    }
}

void AniObj_v4::RunAnimatableCmds()
{
    if (m_cmds.empty())
        return;
    const uint8_t* base = m_pVertexData.get();
    long lo = m_nVertexDataSize;
    long hi = 0;
    for (const CopyCommand& c : m_cmds)
    {
        std::memcpy(c.dst, c.src, static_cast<size_t>(c.bytes));
        if (c.dst >= base && c.dst < base + m_nVertexDataSize)
        {
            lo = std::min(lo, static_cast<long>(c.dst - base));
            hi = std::max(hi, static_cast<long>(c.dst - base) + c.bytes);
        }
    }
    // A vertex buffer gets the changed range again.
    if (m_nVertexBuffer && hi > lo)
    {
        glBindBuffer(GL_ARRAY_BUFFER, m_nVertexBuffer);
        glBufferSubData(GL_ARRAY_BUFFER, lo, hi - lo, base + lo);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

void AniObj_v4::InitSphericalTexCoord()
{
    m_sphereVerts.clear();
    if (!m_pSphereMarks)
        m_pSphereMarks.reset(new (std::nothrow) uint8_t[m_nIndices > 0 ? m_nIndices : 1]);
    if (m_pSphereMarks)
        std::memset(m_pSphereMarks.get(), 0, static_cast<size_t>(m_nIndices > 0 ? m_nIndices : 1));
    // Each marked vertex is listed once and the marks cover m_nIndices ids: the
    // list never outgrows this, so marking again (a level-of-detail change in
    // a race) allocates nothing.
    m_sphereVerts.reserve(static_cast<size_t>(m_nIndices > 0 ? m_nIndices : 1));
}

void AniObj_v4::AddSphericalTexCoord(int mesh)
{
    gxAniMesh* m = GetMesh(mesh);
    if (!m || !m_pSphereMarks || !m_pIndices)
        return;
    for (int g = 0; g < m->m_nGroups; ++g)
    {
        const gxAniGroup& group = m->m_pGroups[g];
        for (int d = 0; d < group.m_nDLists; ++d)
        {
            const gxAniDList& list = group.m_pDLists[d];
            for (int i = list.m_offsets.front(); i < list.m_offsets.back(); ++i)
            {
                const int id = m_pIndices[i];
                if (id >= m_nIndices)
                {
                    LogFailedCheck();
                    continue;
                }
                if (m_pSphereMarks[id])
                    continue;
                m_pSphereMarks[id] = 1;
                m_sphereVerts.push_back(id * m_nStride);
            }
        }
    }
}

void AniObj_v4::UpdateSphericalTexCoord(Matrix* modelView, float)
{
    if (!modelView || m_sphereVerts.empty() || !m_pVertexData || !m_pIndices || !HasTexSet(0) ||
        !HasTexSet(1) || m_nNrmOffset < 0)
        return;
    Matrix n = *modelView;
    n.SetTranslation(0.f, 0.f, 0.f);
    for (int offset : m_sphereVerts)
    {
        const uint8_t* v = m_pVertexData.get() + offset;
        float e[3];
        float nrm[3];
        std::memcpy(e, v + m_nPosOffset, sizeof(e));
        std::memcpy(nrm, v + m_nNrmOffset, sizeof(nrm));
        modelView->TransformVector(e);
        const float len = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
        if (len > 0.f)
        {
            e[0] /= len;
            e[1] /= len;
            e[2] /= len;
        }
        n.RotateVector(nrm);
        const float d = 2.f * (nrm[0] * e[0] + nrm[1] * e[1] + nrm[2] * e[2]);
        const float uv[2] = {(e[0] - d * nrm[0]) * 0.5f + 0.5f, (e[1] - d * nrm[1]) * 0.5f + 0.5f};
        uint8_t* dst = m_pTexSet1 ? reinterpret_cast<uint8_t*>(m_pTexSet1.get() + 2 * (offset / m_nStride))
                                  : m_pVertexData.get() + offset + m_nTexOffset[1];
        std::memcpy(dst, uv, sizeof(uv));
    }
    // Client-side data is read at the draw; a vertex buffer holds set 1 only
    // when there is no separate array, which car models always have.
}

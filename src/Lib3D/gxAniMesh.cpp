#include "Lib3D/gxAniMesh.h"

#include "Lib3D/AniObj_v4.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/gxAniMtl.h"
#include "Lib3D/gxGlobalPivot.h"
#include "app/AppLog.h"
#include "game/BaseFile.h"

#include <cstring>
#include <new>

namespace
{

constexpr int kNamedRecordType = 101;

// Combinations the vertex decoding cannot read: a position always, one normal
// kind at most, palette indices and weights together and never with a matrix
// index.
bool DecodableDesc(const std::vector<GXVtxDescList>& desc)
{
    const bool normal = GXDescType(desc, 10) != kGXIndexNone;
    const bool nbt = GXDescType(desc, kGXAttrNBT) != kGXIndexNone;
    const bool slots = GXDescType(desc, kGXAttrBlendIndices) != kGXIndexNone;
    const bool weights = GXDescType(desc, kGXAttrBlendWeights) != kGXIndexNone;
    const bool matrix = GXDescType(desc, kGXAttrPosMtx) != kGXIndexNone;
    // Every vertex has a position, so a list never holds more vertices than bytes.
    const bool position = GXDescType(desc, 9) != kGXIndexNone;
    return position && !(normal && nbt) && slots == weights && !(slots && matrix);
}

void ReadQuatOffset(BaseFile* file, Matrix& out)
{
    float t[3];
    float q[4];
    for (float& v : t)
        v = file->readFloat();
    for (float& v : q)
        v = file->readFloat();
    out.LoadIdentity();
    out.SetQuaternion(q[0], q[1], q[2], q[3]);
    out.SetTranslation(t[0], t[1], t[2]);
}

bool TestBit(const uint32_t* bits, int i)
{
    return (bits[i >> 5] >> (i & 31)) & 1u;
}

void SetBit(uint32_t* bits, int i)
{
    bits[i >> 5] |= 1u << (i & 31);
}

} // namespace

int GXDescType(const std::vector<GXVtxDescList>& desc, int attr)
{
    for (const GXVtxDescList& d : desc)
    {
        if (d.attr == kGXDescEnd)
            break;
        if (d.attr == attr)
            return d.type;
    }
    return kGXIndexNone;
}

int ReadAniName(BaseFile* file, std::unique_ptr<char[]>& name)
{
    // The pivots' name reader serves every record name.
    gxGlobalPivot reader;
    if (reader.LoadName(file) < 0)
        return -1;
    name = std::move(reader.m_pName);
    return 0;
}

int gxAniMesh::loadTopology(BaseFile* file, int version, const std::vector<GXVtxDescList>& objectDesc,
                            int materialCount)
{
    if (version == kNamedRecordType && ReadAniName(file, m_pName) < 0)
        return -1;
    file->ClearShortRead();
    const int groups = static_cast<int16_t>(file->readShort());
    m_nMeshByte = static_cast<uint8_t>(file->readUChar());
    const int overrides = static_cast<int8_t>(file->readChar());
    if (file->HasShortRead() || groups < 0 || overrides < 0)
        return -1;
    m_desc = objectDesc;
    m_overrides.clear();
    for (int i = 0; i < overrides; ++i)
    {
        GXVtxDescList o;
        o.attr = static_cast<int8_t>(file->readChar());
        o.type = static_cast<int8_t>(file->readChar());
        bool found = false;
        for (GXVtxDescList& d : m_desc)
        {
            if (d.attr == kGXDescEnd)
                break;
            if (d.attr == o.attr)
            {
                d.type = o.type;
                found = true;
                break;
            }
        }
        if (!found)
            return -1;
        m_overrides.push_back(o);
    }
    if (file->HasShortRead() || !DecodableDesc(m_desc))
        return -1;
    if (GXDescType(m_desc, kGXAttrPosMtx) != kGXIndexNone && GXDescType(m_desc, kGXAttrPosMtx) != 1)
        LogFailedCheck(); // a matrix index is always a direct byte

    m_pGroups.reset(new (std::nothrow) gxAniGroup[groups > 0 ? groups : 1]);
    if (!m_pGroups)
        return -1;
    m_nGroups = static_cast<int16_t>(groups);
    const int slot = m_pObj ? (m_pObj->m_nVtxFmt & kGXSlotMask) : 0;
    ShaderMgr* presets = g_pLib3D ? g_pLib3D->m_pShaderMgr : nullptr;
    for (int g = 0; g < groups; ++g)
    {
        gxAniGroup& group = m_pGroups[g];
        group.m_pMesh = this;
        group.m_nIndex = static_cast<uint8_t>(g);
        if (group.loadTopology(file, materialCount) < 0)
            return -1;
        group.m_pMtl = m_pObj ? m_pObj->GetMaterial(group.m_nMaterial) : nullptr;
        for (int d = 0; d < group.m_nDLists; ++d)
        {
            gxAniDList& list = group.m_pDLists[d];
            if (!SetupDList(list.m_pData.get(), list.m_nDataLen, m_desc.data(), slot) ||
                !GetDListInfo(list.m_pData.get(), list.m_nDataLen, m_desc.data(), list.m_nTris,
                              list.m_nVerts))
                return -1;
        }
        const Shader* preset = (presets && group.m_pMtl && group.m_pMtl->m_nPreset >= 0 &&
                                group.m_pMtl->m_nPreset < presets->GetShaderCount())
                                   ? presets->GetShader(group.m_pMtl->m_nPreset)
                                   : nullptr;
        group.m_bTranslucent = (preset && preset->HasBlending()) ? 1 : 0;
        gxAniGroup*& head = group.m_bTranslucent ? m_pTranslucent : m_pOpaque;
        group.m_pNext = head;
        head = &group;
        if (group.m_bTranslucent)
            m_bHasTranslucent = 1;
    }
    return 0;
}

int gxAniMesh::loadMatrices(BaseFile* file, int globalPivots)
{
    file->ClearShortRead();
    const int locals = static_cast<int16_t>(file->readShort());
    // Every mesh draws at least through local pivot 0.
    if (file->HasShortRead() || locals < 1)
        return -1;
    m_pLocalPivots.reset(new (std::nothrow) gxLocalPivot[locals]);
    m_pLocalComputed.reset(new (std::nothrow) uint32_t[(locals >> 5) + 1]());
    if (!m_pLocalPivots || !m_pLocalComputed)
        return -1;
    m_nLocalPivots = locals;
    for (int l = 0; l < locals; ++l)
    {
        gxLocalPivot& p = m_pLocalPivots[l];
        p.m_nGlobalPivot = static_cast<int16_t>(file->readShort());
        ReadQuatOffset(file, p.m_offset);
        p.m_result.LoadIdentity();
        if (file->HasShortRead() || p.m_nGlobalPivot < 0 || p.m_nGlobalPivot >= globalPivots)
            return -1;
    }
    const int count = static_cast<int16_t>(file->readShort());
    if (file->HasShortRead() || count < 0)
        return -1;
    const int meshPivots = count == 0 ? locals : count;
    m_pMeshPivots.reset(new (std::nothrow) gxMeshPivot[meshPivots]);
    m_pMeshComputed.reset(new (std::nothrow) uint32_t[(meshPivots >> 5) + 1]());
    if (!m_pMeshPivots || !m_pMeshComputed)
        return -1;
    m_nMeshPivots = meshPivots;
    for (int i = 0; i < meshPivots; ++i)
    {
        gxMeshPivot& p = m_pMeshPivots[i];
        p.m_result.LoadIdentity();
        if (count == 0)
        {
            // No records: mesh pivot i is local pivot i alone.
            p.m_nPairs = 1;
            p.m_localPivots[0] = static_cast<int16_t>(i);
            p.m_weights[0] = 1.f;
            continue;
        }
        const int pairs = static_cast<int8_t>(file->readChar());
        if (file->HasShortRead() || pairs < 1)
            return -1;
        if (pairs > kMaxPairsAccepted)
        {
            LogFailedCheck(); // a record has room for 30 pairs, 29 are used
            return -1;
        }
        p.m_nPairs = static_cast<int8_t>(pairs);
        for (int k = 0; k < pairs; ++k)
        {
            p.m_localPivots[k] = static_cast<int16_t>(file->readShort());
            p.m_weights[k] = file->readFloat();
            if (p.m_localPivots[k] < 0 || p.m_localPivots[k] >= locals)
                return -1;
        }
        if (file->HasShortRead())
            return -1;
    }
    return 0;
}

int gxAniMesh::CheckSkinning(int globalPivots)
{
    if (m_nLocalPivots == 1 && m_nMeshPivots == 1)
    {
        m_bSkinned = 0;
        m_pfnMatrices = &gxAniMesh::computeMatrices_Static;
        m_pfnMeshPivot = &gxAniMesh::computeMeshMtx_Static;
        m_pfnLocalPivot = &gxAniMesh::computeLocalMtx_Static;
    }
    else
    {
        m_bSkinned = 1;
        m_pfnMatrices = &gxAniMesh::computeMatrices_Skinned;
        m_pfnMeshPivot = &gxAniMesh::computeMeshMtx_Skinned;
        m_pfnLocalPivot = &gxAniMesh::computeLocalMtx_Skinned;
    }
    if (m_nLocalPivots < 1 || !m_pObj)
        return -1;
    const int first = m_pLocalPivots[0].m_nGlobalPivot;
    if (first < 0 || first >= globalPivots)
        return -1;
    const gxGlobalPivotSet& pivots = m_pObj->GetPivots();
    m_nZPivot = 0;
    for (int l = 0; l < m_nLocalPivots; ++l)
    {
        const gxGlobalPivot& g = pivots[m_pLocalPivots[l].m_nGlobalPivot];
        if (g.m_nRotParent == 0 || g.m_nTransParent == 0)
        {
            m_nZPivot = m_pLocalPivots[l].m_nGlobalPivot;
            break;
        }
    }
    return (m_nZPivot >= 0 && m_nZPivot < globalPivots) ? 0 : -1;
}

void gxAniMesh::computeMatrices_Static(float t, gxAnimation& animation)
{
    const int g = m_pLocalPivots[0].m_nGlobalPivot;
    m_pObj->computeGlobalPivot(g, t, animation);
    m_pMeshPivots[0].m_result = m_pObj->GetPivots()[g].m_matrix;
}

void gxAniMesh::computeMatrices_Skinned(float t, gxAnimation& animation)
{
    for (int g = 0; g < m_nGroups; ++g)
    {
        const gxAniGroup& group = m_pGroups[g];
        for (int d = 0; d < group.m_nDLists; ++d)
        {
            const gxAniDList& list = group.m_pDLists[d];
            for (int e = 0; e < list.m_nPalette; ++e)
                computeMeshMtx(list.m_palette[e], t, animation);
        }
    }
}

void gxAniMesh::computeMeshMtx_Static(int, float, gxAnimation&)
{
    LogFailedCheck();
}

void gxAniMesh::computeMeshMtx_Skinned(int i, float t, gxAnimation& animation)
{
    if (i < 0 || i >= m_nMeshPivots || TestBit(m_pMeshComputed.get(), i))
        return;
    gxMeshPivot& p = m_pMeshPivots[i];
    if (m_pObj->m_bWeights)
    {
        // Palette entries of a weighted object are local pivots themselves
        // (InitObj checked that they exist).
        computeLocalMtx(i, t, animation);
        p.m_result = m_pLocalPivots[i].m_result;
    }
    else
    {
        computeLocalMtx(p.m_localPivots[0], t, animation);
        if (p.m_nPairs == 1)
        {
            p.m_result = m_pLocalPivots[p.m_localPivots[0]].m_result;
        }
        else
        {
            p.m_result.SetWeighted(&m_pLocalPivots[p.m_localPivots[0]].m_result, p.m_weights[0]);
            for (int k = 1; k < p.m_nPairs; ++k)
            {
                computeLocalMtx(p.m_localPivots[k], t, animation);
                p.m_result.AddWeighted(&m_pLocalPivots[p.m_localPivots[k]].m_result, p.m_weights[k]);
            }
        }
    }
    SetBit(m_pMeshComputed.get(), i);
}

void gxAniMesh::computeLocalMtx_Static(int, float, gxAnimation&)
{
    LogFailedCheck();
}

void gxAniMesh::computeLocalMtx_Skinned(int i, float t, gxAnimation& animation)
{
    if (i < 0 || i >= m_nLocalPivots || TestBit(m_pLocalComputed.get(), i))
        return;
    gxLocalPivot& p = m_pLocalPivots[i];
    m_pObj->computeGlobalPivot(p.m_nGlobalPivot, t, animation);
    p.m_result.SetMult(&m_pObj->GetPivots()[p.m_nGlobalPivot].m_matrix, &p.m_offset);
    SetBit(m_pLocalComputed.get(), i);
}

void gxAniMesh::ClearComputed()
{
    if (m_pLocalComputed)
        std::memset(m_pLocalComputed.get(), 0,
                    sizeof(uint32_t) * static_cast<size_t>((m_nLocalPivots >> 5) + 1));
    if (m_pMeshComputed)
        std::memset(m_pMeshComputed.get(), 0,
                    sizeof(uint32_t) * static_cast<size_t>((m_nMeshPivots >> 5) + 1));
}

void gxAniMesh::render(Texture** const* slots, unsigned flags, const gxAniGroupOverride* overrides)
{
    for (int g = 0; g < m_nGroups; ++g)
        m_pGroups[g].render_v2(slots + gxAniGroup::kMaxTextures * g, flags,
                               overrides ? overrides + g : nullptr);
}

void gxAniMesh::render(Texture** const* slots, const unsigned char* groupFlags,
                       const gxAniGroupOverride* overrides)
{
    for (int g = 0; g < m_nGroups; ++g)
    {
        if (groupFlags[g])
            m_pGroups[g].render_v2(slots + gxAniGroup::kMaxTextures * g, 0,
                                   overrides ? overrides + g : nullptr);
    }
}

void gxAniMesh::renderOPA(Texture** const* slots, const gxAniGroupOverride* overrides)
{
    for (gxAniGroup* g = m_pOpaque; g; g = g->m_pNext)
        g->render_v2(slots + gxAniGroup::kMaxTextures * g->m_nIndex, 0,
                     overrides ? overrides + g->m_nIndex : nullptr);
}

void gxAniMesh::renderXLU(Texture** const* slots, const gxAniGroupOverride* overrides)
{
    for (gxAniGroup* g = m_pTranslucent; g; g = g->m_pNext)
        g->render_v2(slots + gxAniGroup::kMaxTextures * g->m_nIndex, 0,
                     overrides ? overrides + g->m_nIndex : nullptr);
}

float gxAniMesh::GetZ() const
{
    const gxGlobalPivotSet& pivots = m_pObj->GetPivots();
    if (m_nZPivot < 0 || m_nZPivot >= pivots.GetCount())
    {
        LogFailedCheck();
        return 0.f;
    }
    return pivots[m_nZPivot].m_matrix.m[11];
}

int gxAniMesh::GetVersion() const
{
    return m_pObj ? m_pObj->GetType() : -1;
}

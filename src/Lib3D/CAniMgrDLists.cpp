/*
 * Ties one drawn instance of a display-list mesh to library textures and forwards the drawing to
 * the shared mesh. Init must succeed first: it creates two parallel tables indexed by group * 4 +
 * stage, one with library slot addresses and one with the entry index of each reference held.
 * SetTextures fills both, SetTexMap overrides the first alone, and the render calls hand the first
 * to the mesh. The destructor walks the second to give the references back, so the mesh must
 * outlive its managers.
 */
#include "Lib3D/CAniMgrDLists.h"

#include "Lib3D/CAniObjDLists.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Matrix.h"
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"
#include "Lib3D/Vector3d.h"
#include "game/Game.h"

#include <new>

static_assert(CAniMgrDLists::kStageSlots == CAniObjDLists::kStageSlots, "one slot per loaded stage");

namespace
{
constexpr unsigned char kPreloadMark = 8; // TexturesLibrary::SetTextureFlags: join the preload batch
} // namespace

CAniMgrDLists::~CAniMgrDLists()
{
    // The table is missing when Init was not run or failed, and the library may already be gone;
    // in both cases there is nothing to give back.
    if (m_pTaken && g_pTexLib)
    {
        for (int i = 0; i < SlotCount(); ++i)
        {
            if (m_pTaken[i] >= 0)
                g_pTexLib->FreeTextureIdx(m_pTaken[i]);
        }
    }
    // Set by Init once the tables exist, so a manager whose Init failed does not remove a user it
    // never added.
    if (m_bUser && m_pObj)
        m_pObj->RemoveUser();
}

int CAniMgrDLists::SlotCount() const
{
    return m_pObj ? kStageSlots * m_pObj->GetGroupCount() : 0;
}

int CAniMgrDLists::Init()
{
    if (!m_pObj)
        return -2;
    const int count = SlotCount();
    // The trailing () zeroes the entries, so each slot starts empty. The extra element keeps the
    // array non-empty for a mesh without groups.
    m_pSlots.reset(new (std::nothrow) Texture**[static_cast<size_t>(count) + 1]());
    m_pTaken.reset(new (std::nothrow) int[static_cast<size_t>(count) + 1]);
    if (!m_pSlots || !m_pTaken)
        return -2;
    // -1 stands for no reference because 0 is a valid entry index: the destructor releases
    // everything from 0 up.
    for (int i = 0; i <= count; ++i)
        m_pTaken[i] = -1;
    if (!m_bUser)
    {
        m_pObj->AddUser();
        m_bUser = true;
    }
    return 0;
}

bool CAniMgrDLists::IsVisible(Matrix* mtx)
{
    if (!m_pObj || !mtx || !g_pLib3D)
        return false;
    // Transformed in a copy, since the centre belongs to the object that other instances share.
    float c[3] = {m_pObj->m_center[0], m_pObj->m_center[1], m_pObj->m_center[2]};
    mtx->TransformVector(c);
    Vector3d centre(c[0], c[1], c[2]);
    return g_pLib3D->SphereInFrustum(centre, m_pObj->m_fRadius);
}

void CAniMgrDLists::SendBuffersToGPU(bool all, int set0, int set1)
{
    if (m_pObj)
        m_pObj->SendBuffersToGPU(all, set0, set1);
}

void CAniMgrDLists::ClearBuffersFromGPU()
{
    if (m_pObj)
        m_pObj->ClearBuffersFromGPU();
}

void CAniMgrDLists::RenderMesh(int, unsigned int flags)
{
    if (m_pObj && m_pSlots)
        m_pObj->Render(m_pSlots.get(), flags);
}

void CAniMgrDLists::RenderMeshRange(int, int, bool)
{
    if (m_pObj && m_pSlots)
        m_pObj->Render(m_pSlots.get(), 0);
}

void CAniMgrDLists::RenderMeshGroups(int, unsigned char* groups)
{
    if (m_pObj && m_pSlots)
        m_pObj->RenderGroups(m_pSlots.get(), groups);
}

void CAniMgrDLists::SetTextures(bool load, int flags)
{
    if (!m_pObj || !m_pSlots)
        return;
    const bool flush = g_pMainGameClass && g_pMainGameClass->m_bFlushTexturesToVRam;
    for (int g = 0; g < m_pObj->GetGroupCount(); ++g)
    {
        const gxGroup* group = m_pObj->GetGroup(g);
        for (int s = 0; s < group->GetStageCount() && s < kStageSlots; ++s)
        {
            // Group 2, stage 1 lands in slot 2 * 4 + 1 = 9.
            const int slot = g * kStageSlots + s;
            const int id = group->GetTextureId(s);
            if (id <= 0 || !g_pTexLib)
            {
                m_pSlots[slot] = nullptr;
                continue;
            }
            const unsigned short texId = static_cast<unsigned short>(id);
            if (load)
            {
                // One reference per slot, released by the destructor; a load
                // that fails counts nothing and is not released.
                if (m_pTaken[slot] < 0)
                {
                    const int index = g_pTexLib->GetTexIdx(id);
                    if (g_pTexLib->LoadTextureIdx(index, flush, flags) == 0)
                        m_pTaken[slot] = index;
                }
            }
            else
            {
                g_pTexLib->SetTextureFlags(texId, static_cast<unsigned char>(flags | kPreloadMark));
            }
            // The table keeps the address of the library's slot, not the texture in it. The
            // texture is looked up when drawing, so one that appears in that slot later is picked
            // up without another call here.
            m_pSlots[slot] = g_pTexLib->GetTextureType(texId);
        }
    }
}

void CAniMgrDLists::SetTexMap(int stage, Texture** slot)
{
    if (!m_pObj || !m_pSlots || stage < 0 || stage >= kStageSlots)
        return;
    // This changes what is drawn, not what is held: references recorded in m_pTaken stay until
    // destruction.
    for (int g = 0; g < m_pObj->GetGroupCount(); ++g)
        m_pSlots[g * kStageSlots + stage] = slot;
}

bool CAniMgrDLists::AnyGroupPreset(bool (Shader::*test)() const) const
{
    if (!m_pObj || !g_pLib3D || !g_pLib3D->m_pShaderMgr)
        return false;
    ShaderMgr& presets = *g_pLib3D->m_pShaderMgr;
    for (int g = 0; g < m_pObj->GetGroupCount(); ++g)
    {
        const int p = m_pObj->GetGroup(g)->GetShader();
        if (p < presets.GetShaderCount())
        {
            const Shader* shader = presets.GetShader(p);
            // test points to a const query of Shader, which lets HasAlpha and HasVertexColor share
            // this loop; the first group that answers true ends it.
            if (shader && (shader->*test)())
                return true;
        }
    }
    return false;
}

bool CAniMgrDLists::HasAlpha()
{
    return AnyGroupPreset(&Shader::HasBlending);
}

bool CAniMgrDLists::HasVertexColor()
{
    return m_pObj && m_pObj->HasColors() && AnyGroupPreset(&Shader::HasVertexColor);
}

CAniObj* CAniMgrDLists::GetAniObj()
{
    return m_pObj;
}

Texture** CAniMgrDLists::GetGroupStageSlot(int group, int stage) const
{
    if (!m_pSlots || !m_pObj || group < 0 || group >= m_pObj->GetGroupCount() || stage < 0 ||
        stage >= kStageSlots)
        return nullptr;
    return m_pSlots[group * kStageSlots + stage];
}

Texture* CAniMgrDLists::GetGroupStageTex(int group, int stage) const
{
    Texture** slot = GetGroupStageSlot(group, stage);
    return slot ? *slot : nullptr;
}

int CAniMgrDLists::GetTakenIndex(int group, int stage) const
{
    if (!m_pTaken || !m_pObj || group < 0 || group >= m_pObj->GetGroupCount() || stage < 0 ||
        stage >= kStageSlots)
        return -1;
    return m_pTaken[group * kStageSlots + stage];
}

#include "Lib3D/ParticleManager.h"

#include "Lib3D/GenericMtxStack.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ParticleEmitter.h"
#include "Lib3D/ParticleEmitterGroup.h"
#include "Lib3D/ParticleRenderGroup.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/TexturesLibrary.h"
#include "app/AppLog.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cstddef>
#include <new>

ParticleManager* ParticleManager::_this = nullptr;

namespace
{
constexpr int kMaxTextureId = 0xFFFF;
constexpr GLsizei kStride = sizeof(ParticleVertex);
} // namespace

ParticleManager::ParticleManager()
{
    m_groups.reserve(kInitialGroups);
    m_renderGroups.reserve(kInitialRenderGroups);
    _this = this;
}

ParticleManager::~ParticleManager()
{
    for (ParticleEmitterGroup* g : m_groups)
        delete g;
    m_groups.clear();
    m_renderGroups.clear();
    if (_this == this)
        _this = nullptr;
}

ParticleEmitterGroup* ParticleManager::GetGroup(int i) const
{
    return i >= 0 && i < GetGroupCount() ? m_groups[static_cast<size_t>(i)] : nullptr;
}

ParticleRenderGroup* ParticleManager::GetRenderGroup(int i) const
{
    return i >= 0 && i < GetRenderGroupCount() ? m_renderGroups[static_cast<size_t>(i)].get() : nullptr;
}

ParticleEmitterGroup* ParticleManager::Append(ParticleEmitterGroup* group)
{
    m_groups.push_back(group);
    return group;
}

ParticleEmitterGroup* ParticleManager::AddEmitter(int id, SceneObject* object, int placeholder)
{
    auto* group = new (std::nothrow) ParticleEmitterGroup();
    if (!group)
    {
        LogFailedCheck();
        return nullptr;
    }
    group->m_pObject = object;
    group->m_nPlaceholder = placeholder;
    group->LoadEmitter(id);
    return Append(group);
}

ParticleEmitterGroup* ParticleManager::AddEmitter(int id, Vector3d pos)
{
    auto* group = new (std::nothrow) ParticleEmitterGroup();
    if (!group)
    {
        LogFailedCheck();
        return nullptr;
    }
    group->m_pos = pos;
    group->LoadEmitter(id);
    return Append(group);
}

ParticleEmitterGroup* ParticleManager::AddEmitter(ParticleParameters* params, Vector3d pos)
{
    auto* group = new (std::nothrow) ParticleEmitterGroup();
    if (!group)
    {
        LogFailedCheck();
        return nullptr;
    }
    group->m_pos = pos;
    group->BuildEmitters(params, params ? 1 : 0);
    return Append(group);
}

void ParticleManager::RemoveEmitter(ParticleEmitterGroup* group)
{
    const auto it = std::find(m_groups.begin(), m_groups.end(), group);
    if (it != m_groups.end())
        m_groups.erase(it);
}

void ParticleManager::DetachObject(const SceneObject* object)
{
    if (!object)
        return;
    for (ParticleEmitterGroup* g : m_groups)
    {
        bool moved = false;
        for (const auto& e : g->m_emitters)
        {
            if (e->m_pObject != object)
                continue;
            e->m_pObject = nullptr;
            e->m_nPlaceholder = -1;
            // The group's position, which its emitters take from now on,
            // becomes where the object last put them.
            if (!moved && g->m_pObject == object)
            {
                g->m_pos = e->m_pos;
                moved = true;
            }
        }
        if (g->m_pObject == object)
        {
            g->m_pObject = nullptr;
            g->m_nPlaceholder = -1;
        }
    }
}

void ParticleManager::SetupRenderGroups()
{
    CleanRenderGroups();
    for (ParticleEmitterGroup* g : m_groups)
    {
        for (const auto& e : g->m_emitters)
        {
            const int tex = e->GetTextureId(), blend = e->GetBlendMode();
            int index = -1;
            for (int i = 0; i < GetRenderGroupCount(); ++i)
            {
                if (m_renderGroups[static_cast<size_t>(i)]->Matches(tex, blend))
                {
                    index = i;
                    break;
                }
            }
            if (index < 0)
            {
                std::unique_ptr<ParticleRenderGroup> rg(new (std::nothrow) ParticleRenderGroup(tex, blend));
                if (!rg)
                {
                    LogFailedCheck();
                    continue; // the emitter stays without a group and draws nothing
                }
                m_renderGroups.push_back(std::move(rg));
                index = GetRenderGroupCount() - 1;
            }
            m_renderGroups[static_cast<size_t>(index)]->AddEmitter();
            e->m_nRenderGroup = index;
        }
    }
    for (const auto& rg : m_renderGroups)
        rg->Allocate();
}

void ParticleManager::CleanRenderGroups()
{
    for (ParticleEmitterGroup* g : m_groups)
        for (const auto& e : g->m_emitters)
            e->m_nRenderGroup = -1;
    m_renderGroups.clear();
}

void ParticleManager::Update()
{
    if (m_groups.empty())
        return;
    for (const auto& rg : m_renderGroups)
        rg->Clear();
    for (ParticleEmitterGroup* g : m_groups)
    {
        for (const auto& e : g->m_emitters)
        {
            e->m_dirOffset = g->m_dir;
            e->m_pos = g->m_pos;
            e->updateSystem(g->m_nIntensity, GetRenderGroup(e->m_nRenderGroup));
        }
        if (g->m_emitters.empty())
            g->m_bAlive = false;
    }
}

void ParticleManager::Render()
{
    if (m_groups.empty() || !g_pLib3D)
        return;
    Lib3D& core = *g_pLib3D;
    if (core.m_pCrtMtxStack)
        core.m_pCrtMtxStack->LoadCrtMtxInGPU();
    m_nStatistic = 0;
    core.SetCulling(0);
    core.SetDepthTest(1, GL_LEQUAL, 0);
    core.DisableFog();
    // The texture-coordinate array and its pointer belong to the client unit
    // selected, so unit 0 is selected first.
    core.SetClientActiveTextureARB(0);
    core.EnableClientStateTextureCoordArray(true);
    core.EnableClientStateVertexArray(true);
    core.EnableClientStateColorArray(true);
    core.EnableClientStateNormalArray(false);
    for (const auto& rg : m_renderGroups)
    {
        ++core.m_nDrawCalls;
        const int verts = rg->GetVertexCount();
        const ParticleVertex* data = rg->GetVertices();
        if (verts <= 0 || !data)
            continue;
        int preset = rg->GetBlendMode() == kBlendAdditive ? kPresetAdditive : kPresetDefault;
        if (core.m_nForcedShader >= 0)
            preset = core.m_nForcedShader;
        if (core.m_pShaderMgr)
            core.m_pShaderMgr->SetShader(preset);
        // A missing texture binds 0, so the quads draw untextured rather than
        // with the previous group's texture.
        Texture* tex = nullptr;
        const int id = rg->GetTextureId();
        if (g_pTexLib && id >= 0 && id <= kMaxTextureId)
        {
            Texture** slot = g_pTexLib->GetTextureType(static_cast<unsigned short>(id));
            tex = slot ? *slot : nullptr;
        }
        core.EnableTexMap(0, tex, 0);
        glVertexPointer(3, GL_FLOAT, kStride, data->pos);
        glTexCoordPointer(2, GL_FLOAT, kStride, data->uv);
        glColorPointer(4, GL_UNSIGNED_BYTE, kStride, data->rgba);
        m_nStatistic += verts * 6 / 4;
        glDrawArrays(GL_TRIANGLES, 0, verts);
    }
    core.m_nVerts += m_nStatistic;
    core.m_nPolys += m_nStatistic / 3;
    core.SetCulling(1);
    core.EnableFog();
}

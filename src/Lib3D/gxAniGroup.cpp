#include "Lib3D/gxAniGroup.h"

#include "Lib3D/AniObj_v4.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/gxAniMesh.h"
#include "Lib3D/gxAniMtl.h"
#include "app/AppLog.h"
#include "game/BaseFile.h"

#include <GLES/gl.h>

#include <algorithm>
#include <new>

bool gOverrideBlending = false;

int gxAniGroup::loadTopology(BaseFile* file, int materialCount)
{
    file->ClearShortRead();
    const int lists = static_cast<int16_t>(file->readShort());
    const int material = static_cast<int8_t>(file->readChar());
    const int textures = file->readUChar() & 0xFF;
    if (file->HasShortRead() || lists < 0)
        return -1;
    if (material < 0 || material >= materialCount || textures > kMaxTextures)
    {
        LogFailedCheck(); // a group draws with a material of the object and four slots at most
        return -1;
    }
    m_nMaterial = static_cast<int8_t>(material);
    m_nTextures = static_cast<uint8_t>(textures);
    for (int k = 0; k < textures; ++k)
        m_texIds[k] = static_cast<int16_t>(file->readShort());
    m_fValue = file->readFloat();
    if (file->HasShortRead())
        return -1;
    m_pDLists.reset(new (std::nothrow) gxAniDList[lists > 0 ? lists : 1]);
    if (!m_pDLists)
        return -1;
    m_nDLists = static_cast<int16_t>(lists);
    for (int d = 0; d < lists; ++d)
    {
        if (m_pDLists[d].load(file) < 0)
            return -1;
    }
    return 0;
}

void gxAniGroup::render_v2(Texture** const* slots, unsigned flags, const gxAniGroupOverride* over)
{
    Lib3D* core = g_pLib3D;
    ShaderMgr* presets = core ? core->m_pShaderMgr : nullptr;
    gxAniMtl* mtl = (over && over->mtl) ? over->mtl : m_pMtl;
    const int textures = (over && over->textures) ? over->textures : m_nTextures;
    if (!presets || !mtl || !m_pMesh || !m_pMesh->m_pObj)
        return;
    AniObj_v4* obj = m_pMesh->m_pObj;
    const int presetId = core->m_nForcedShader >= 0 ? core->m_nForcedShader : mtl->m_nPreset;
    const Shader* preset = presets->GetShader(presetId);
    if (!preset)
        return;
    const int stages = std::min<int>(preset->GetTexMapNum(), textures);
    for (int i = 0; i < stages; ++i)
    {
        Texture* tex = i < Lib3D::kOverrideTextures ? core->m_pOverrideTex[i] : nullptr;
        if (!tex)
        {
            const int slot = preset->GetTexMap(i, textures);
            Texture** handle = (slot >= 0 && slot < kMaxTextures) ? slots[slot] : nullptr;
            tex = handle ? *handle : nullptr;
        }
        // An empty slot or a texture that is not loaded draws the stage untextured.
        if (tex)
            core->EnableTexMap(i, tex, 0);
        else
            core->DisableTexMap(i);
    }
    core->DisableUnusedTexMap(stages);
    obj->SendBuffersToGPU(true, preset->GetTexCoord(0, stages), preset->GetTexCoord(1, stages));
    mtl->Set();
    if (gOverrideBlending)
        core->SetBlending(GX_BM_NONE, 0, GL_ZERO);
    for (int d = 0; d < m_nDLists; ++d)
        renderDList_v2(d, flags);
    presets->ClearShader();
    mtl->ResetTextureMatrix();
    for (int u = textures - 1; u >= 0; --u)
        core->DisableTexMap(u);
}

void gxAniGroup::renderDList_v2(int i, unsigned)
{
    if (i < 0 || i >= m_nDLists || !m_pMesh || !m_pMesh->m_pObj)
    {
        LogFailedCheck();
        return;
    }
    m_pMesh->m_pObj->DrawDList(*m_pMesh, m_pDLists[i]);
}

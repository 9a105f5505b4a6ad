#include "scene/StaticSceneObject.h"

#include "Lib3D/AniObj_v4.h"
#include "Lib3D/CAniMgr.h"
#include "Lib3D/CAniMgrDLists.h"
#include "Lib3D/CAniObj.h"
#include "Lib3D/CAniObjDLists.h"
#include "Lib3D/CCamera.h"
#include "Lib3D/DListStaticMesh.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ObjectsLibrary.h"
#include "app/AppLog.h"
#include "career/DeviceConfig.h"

namespace
{
constexpr int kNoModel = -1;
constexpr int kFirstAnim = 0;
constexpr int kAnimSpeed = 100; // percent
constexpr int kFrontRowTextureFlags = 2;
constexpr int kTextureFlags = 0;
} // namespace

StaticSceneObject::StaticSceneObject(int model, int index) : SceneObject(model, index)
{
    m_nModelId = model;
    m_lodModels[0] = model;
    m_nLODCount = model != kNoModel ? 1 : 0;
}

StaticSceneObject::~StaticSceneObject()
{
    ReleaseLevels();
}

void StaticSceneObject::ReleaseLevels()
{
    // The active manager is one of the four: it is dropped, never deleted on its own.
    m_pAniMgr = nullptr;
    for (int i = 0; i < kMaxLOD; ++i)
    {
        m_lodMeshes[i].reset();
        delete m_lodManagers[i];
        m_lodManagers[i] = nullptr;
        if (m_lodHeld[i] && g_pObjLib)
            g_pObjLib->FreeObject(m_lodModels[i]);
        m_lodHeld[i] = false;
    }
}

int StaticSceneObject::Load(int /*flags*/)
{
    ReleaseLevels();
    for (int i = 0; i < m_nLODCount && i < kMaxLOD; ++i)
    {
        CAniObj* model = g_pObjLib ? g_pObjLib->LoadObject(m_lodModels[i]) : nullptr;
        if (model)
            m_lodHeld[i] = true;
        else
        {
            appPrint("Scene object model %d (detail level %d) missing", m_lodModels[i], i);
            LogFailedCheck();
        }
        CAniMgr* mgr = CAniMgr::LoadAni(model);
        if (!mgr)
            return kErrorLoad;
        m_lodManagers[i] = mgr;
        mgr->SetAnim(kFirstAnim, true, kAnimSpeed);
        mgr->SetTextures(false, m_nType == kTypeFrontRow ? kFrontRowTextureFlags : kTextureFlags);
        if (model->GetType() == kObjTypeDLists || model->GetType() == kObjTypeDListsOld)
            m_lodMeshes[i] = std::make_unique<DListStaticMesh>(static_cast<CAniObjDLists*>(model),
                                                               static_cast<CAniMgrDLists*>(mgr));
    }
    SetLOD(0);
    if (m_pAniMgr)
    {
        const CAniObj* model = m_pAniMgr->GetAniObj();
        if (model)
        {
            m_fBoundingSphereRadius = model->m_fRadius;
            m_pBoundingBox = model->m_bbox;
        }
    }
    return 0;
}

void StaticSceneObject::SetLOD(int level)
{
    if (level == 0 && m_nType == SceneObject::kTypeAnimated && !DeviceConfig::s_EnableAnimatedObjects)
        level = 1;
    if (level > m_nLODCount - 1)
        level = m_nLODCount - 1;
    if (level < 0)
        level = 0;
    m_nLOD = level;
    m_pAniMgr = m_nLODCount > 0 ? m_lodManagers[level] : nullptr;
}

int StaticSceneObject::MeshCount() const
{
    CAniObj* model = m_pAniMgr ? m_pAniMgr->GetAniObj() : nullptr;
    if (!model)
        return 0;
    const int type = model->GetType();
    if (type == kObjTypeAni || type == kObjTypeAniV101)
        return static_cast<AniObj_v4*>(model)->GetMeshCount();
    return 1; // a display-list mesh draws all its groups at once
}

void StaticSceneObject::Render(unsigned flags)
{
    const int meshes = MeshCount();
    RenderMeshRange(0, meshes - 1, flags);
}

void StaticSceneObject::RenderMeshRange(int first, int last, unsigned flags)
{
    if (!m_pAniMgr || !g_pLib3D || last < first)
        return;
    Lib3D& core = *g_pLib3D;
    core.SetMatrixMode(0);
    PosMtxStack& modelview = core.GetPosStack(0);
    modelview.PushMatrix(&m_viewMatrix, 0);
    modelview.LoadCrtMtxInGPU();
    CAniMgr& mgr = *m_pAniMgr;
    mgr.ClearComputedPivots();
    mgr.ComputeBasePivot();
    mgr.EvalMorphs();
    mgr.SendBuffersToGPU(false, 0, 1);
    for (int m = first; m <= last; ++m)
        mgr.RenderMesh(m, flags);
    mgr.ClearBuffersFromGPU();
    modelview.PopMatrix();
    modelview.LoadCrtMtxInGPU();
}

void StaticSceneObject::SetFrame(float frame)
{
    if (m_pAniMgr)
        m_pAniMgr->SetFrame(frame);
}

int StaticSceneObject::GetCrtFrame()
{
    return m_pAniMgr ? m_pAniMgr->GetCrtFrame() : 0;
}

void StaticSceneObject::SetTexMap(int stage, Texture** slot)
{
    if (m_pAniMgr)
        m_pAniMgr->SetTexMap(stage, slot);
}

int StaticSceneObject::RayIntersect(Vector3d* origin, Vector3d* direction, Vector3d* hit, float* distance,
                                    Texture** texture, float* u, float* v)
{
    if (!m_pAniMgr || !origin || !direction)
        return 0;
    const Matrix inverse = m_worldMatrix.Inverse();
    float o[3] = {origin->x, origin->y, origin->z};
    inverse.TransformVector(o);
    Vector3d localOrigin(o[0], o[1], o[2]);
    Vector3d localDirection;
    inverse.RotateVector(direction, &localDirection);
    Vector3d localHit;
    const int result =
        m_pAniMgr->RayIntersect(-1, &localOrigin, &localDirection, &localHit, distance, texture, u, v);
    if (result && hit)
    {
        float h[3] = {localHit.x, localHit.y, localHit.z};
        m_worldMatrix.TransformVector(h);
        *hit = Vector3d(h[0], h[1], h[2]);
    }
    return result;
}

StaticMeshSource* StaticSceneObject::GetModelMesh(int model)
{
    return model >= 0 && model < kMaxLOD ? m_lodMeshes[model].get() : nullptr;
}

bool StaticSceneObject::HasAlpha()
{
    return m_pAniMgr && m_pAniMgr->HasAlpha();
}

void StaticSceneObject::RenderSelf()
{
    const CCamera* camera = g_pLib3D ? g_pLib3D->m_pCamera : nullptr;
    if (camera)
        m_viewMatrix.SetMult(camera->GetViewMatrix(), &m_worldMatrix);
    else
        m_viewMatrix = m_worldMatrix;
    Render(0);
}

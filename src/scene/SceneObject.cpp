/*
 * Keeps one scene node's matrices, camera distance, animation and child list current. Update reads
 * the camera held by g_pLib3D and the node's world matrix, so the matrix has to be set beforehand;
 * it then lets the animation manager advance. The constructor hands ParticleEmitter two callbacks
 * that look up an object's matrix or placeholder through its pointer, which is why the destructor
 * detaches the object from the particle manager before that pointer dies.
 */
#include "scene/SceneObject.h"

#include "Lib3D/AniMgr_v4.h"
#include "Lib3D/AniObj_v4.h"
#include "Lib3D/CCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ParticleEmitter.h"
#include "Lib3D/ParticleManager.h"

#include <new>

namespace
{
const Matrix* AttachedObjectMatrix(SceneObject* object)
{
    return object ? &object->m_worldMatrix : nullptr;
}

// The placeholder's offset of the object's animated model; false when the
// object's manager is not an animated one or has no such placeholder.
bool AttachedPlaceholderMatrix(SceneObject* object, int index, Matrix& out)
{
    // A null object, a missing manager and a manager of another kind all end as a null model, so
    // one test covers them and out stays untouched on failure.
    AniMgr_v4* mgr = object ? dynamic_cast<AniMgr_v4*>(object->m_pAniMgr) : nullptr;
    const AniObj_v4* model = mgr ? static_cast<const AniObj_v4*>(mgr->GetAniObj()) : nullptr;
    if (!model || !model->GetPlaceholder(index))
        return false;
    mgr->ComputeRelativePCH(index, &out);
    return true;
}
} // namespace

SceneObject::SceneObject(int /*model*/, int /*index*/)
{
    m_worldMatrix.LoadIdentity();
    m_viewMatrix.LoadIdentity();
    ParticleEmitter::s_attachHooks.objectMatrix = &AttachedObjectMatrix;
    ParticleEmitter::s_attachHooks.placeholderMatrix = &AttachedPlaceholderMatrix;
}

SceneObject::~SceneObject()
{
    if (ParticleManager::_this)
        ParticleManager::_this->DetachObject(this);
}

void SceneObject::SetAnim(int anim, bool loop, int speed)
{
    if (m_pAniMgr)
        m_pAniMgr->SetAnim(anim, loop, speed);
}

int SceneObject::GetNumAnims()
{
    const AniMgr_v4* mgr = dynamic_cast<AniMgr_v4*>(m_pAniMgr);
    const AniObj_v4* model = mgr ? static_cast<const AniObj_v4*>(m_pAniMgr->GetAniObj()) : nullptr;
    return model ? model->GetAnimCount() : 0;
}

int SceneObject::GetCrtAnim()
{
    return m_pAniMgr ? m_pAniMgr->GetCrtAnim() : 0;
}

void SceneObject::Update()
{
    const CCamera* camera = g_pLib3D ? g_pLib3D->m_pCamera : nullptr;
    if (m_bTrackObject)
    {
        const Vector3d eye = camera ? camera->GetPos() : Vector3d();
        const Vector3d d = Vector3d(m_worldMatrix.m[3], m_worldMatrix.m[7], m_worldMatrix.m[11]) - eye;
        m_fCameraDistance = d.LengthSq();
    }
    else
    {
        if (camera)
            m_viewMatrix.SetMult(camera->GetViewMatrix(), &m_worldMatrix);
        else
            m_viewMatrix = m_worldMatrix;
        // The camera is the origin of view space, so the length of this translation column is
        // already the camera distance.
        const Vector3d t(m_viewMatrix.m[3], m_viewMatrix.m[7], m_viewMatrix.m[11]);
        m_fCameraDistance = t.LengthSq();
    }
    if (m_pAniMgr)
        m_pAniMgr->UpdateAnim();
}

void SceneObject::CreateChildList(int n)
{
    if (n <= 0)
        return;
    // The trailing () nulls the entries. A failed allocation leaves no list and capacity 0, and
    // AddChildObject then ignores its calls.
    m_pChildren.reset(new (std::nothrow) SceneObject*[static_cast<size_t>(n)]());
    m_nChildCapacity = m_pChildren ? n : 0;
    m_nChildCount = 0;
}

void SceneObject::AddChildObject(SceneObject* child)
{
    if (!m_pChildren || m_nChildCount >= m_nChildCapacity)
        return;
    m_pChildren[m_nChildCount++] = child;
}

void SceneObject::UpdatePositionFromMatrix()
{
    m_pos = Vector3d(m_worldMatrix.m[3], m_worldMatrix.m[7], m_worldMatrix.m[11]);
}

#include "Lib3D/ParticleEmitterGroup.h"

#include "Lib3D/CAniObj.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/ParticleEmitter.h"
#include "Lib3D/ParticleSystem.h"
#include "app/AppLog.h"

#include <new>

ParticleEmitterGroup::ParticleEmitterGroup()
{
    m_emitters.reserve(kInitialEmitters);
}

ParticleEmitterGroup::~ParticleEmitterGroup()
{
    m_emitters.clear();
    ReleaseSystem();
}

ParticleEmitter* ParticleEmitterGroup::GetEmitter(int i) const
{
    return i >= 0 && i < GetEmitterCount() ? m_emitters[static_cast<size_t>(i)].get() : nullptr;
}

void ParticleEmitterGroup::ReleaseSystem()
{
    if (m_bHoldsSystem && g_pObjLib)
        g_pObjLib->FreeObject(m_nSystemId);
    m_bHoldsSystem = false;
    m_nSystemId = -1;
}

int ParticleEmitterGroup::LoadEmitter(int id)
{
    if (id == -1)
        return 0;
    CAniObj* obj = g_pObjLib ? g_pObjLib->LoadObject(id) : nullptr;
    // The pointer LoadObject gives is the one held: for ids with private
    // copies it is not the object GetObjAnim would find.
    ParticleSystem* system = nullptr;
    if (obj && obj->GetType() == kObjTypeParticles)
        system = static_cast<ParticleSystem*>(obj);
    else if (obj)
    {
        LogFailedCheck();
        g_pObjLib->FreeObject(id);
    }
    if (!system)
    {
        m_emitters.clear();
        ReleaseSystem();
        return -1;
    }
    BuildEmitters(system->GetParameters(), system->GetEmitterCount());
    ReleaseSystem();
    m_bHoldsSystem = true;
    m_nSystemId = id;
    return 0;
}

void ParticleEmitterGroup::BuildEmitters(const ParticleParameters* params, int count)
{
    if (count < 0 || !params)
        count = 0;
    for (int i = 0; i < count; ++i)
    {
        if (i < GetEmitterCount())
        {
            ParticleEmitter& e = *m_emitters[static_cast<size_t>(i)];
            e.stopSystem();
            e.startSystem(&params[i], m_pos);
            continue;
        }
        std::unique_ptr<ParticleEmitter> e(new (std::nothrow) ParticleEmitter());
        if (!e)
        {
            LogFailedCheck();
            count = i;
            break;
        }
        const Vector3d dir(static_cast<float>(params[i][ParticleParameters::kDirection]),
                           static_cast<float>(params[i][ParticleParameters::kDirection + 1]),
                           static_cast<float>(params[i][ParticleParameters::kDirection + 2]));
        if (dir.x != 0.f || dir.y != 0.f || dir.z != 0.f)
            m_dir = dir.Normalized();
        e->Init(params[i], m_pos, m_pObject, m_nPlaceholder);
        m_emitters.push_back(std::move(e));
    }
    while (GetEmitterCount() > count)
        m_emitters.pop_back();
}

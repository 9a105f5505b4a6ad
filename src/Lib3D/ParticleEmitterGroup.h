// One particle effect in the scene: the emitters built from a particle-system
// object (one per emitter description), their shared position, direction and
// emission strength, and optionally the scene object they are attached to.
// Created by ParticleManager::AddEmitter; owned by the manager until
// RemoveEmitter hands it back to the caller.
#pragma once

#include "Lib3D/Vector3d.h"

#include <memory>
#include <vector>

class ParticleEmitter;
class SceneObject;
struct ParticleParameters;

class ParticleEmitterGroup
{
public:
    static constexpr int kInitialEmitters = 5;
    static constexpr int kFullIntensity = 100;

    ParticleEmitterGroup();
    // Deletes its emitters and releases the particle-system object it holds
    // (ObjectsLibrary::FreeObject of its id).
    ~ParticleEmitterGroup();
    ParticleEmitterGroup(const ParticleEmitterGroup&) = delete;
    ParticleEmitterGroup& operator=(const ParticleEmitterGroup&) = delete;

    // (Re)builds the emitters from the particle-system object of an id, loaded
    // through g_pObjLib (nothing for -1). Existing emitters are restarted with
    // the new descriptions, missing ones created, extra ones deleted. The
    // object held before is released once the new one is held. An id whose
    // object does not load or is not a particle system leaves the group with
    // no object (id -1) and no emitters (0 then, else -1 for the failure).
    int LoadEmitter(int id);
    // Builds the emitters from count descriptions (the same rules; no object
    // is loaded or released).
    void BuildEmitters(const ParticleParameters* params, int count);

    int GetEmitterCount() const { return static_cast<int>(m_emitters.size()); }
    ParticleEmitter* GetEmitter(int i) const; // null outside 0 .. count - 1
    bool HoldsSystem() const { return m_bHoldsSystem; }

    bool m_bAlive = true;              // cleared by the first manager step that finds no emitter
    int m_nSystemId = -1;              // object id of the particle system held, -1 none
    int m_nIntensity = kFullIntensity; // emission strength; the record's intensity scale is full rate
    std::vector<std::unique_ptr<ParticleEmitter>> m_emitters; // owned, one per description
    Vector3d m_pos = Vector3d(0.f, 0.f, 0.f);                 // world space (cm)
    Vector3d m_dir = Vector3d(0.f, 0.f, 0.f);                 // from parameters 47..49, normalised
    SceneObject* m_pObject = nullptr;                         // not owned; null when unattached
    int m_nPlaceholder = -1;                                  // placeholder index of the object, -1 none

private:
    void ReleaseSystem();

    // One reference to m_nSystemId is held. Only the parameters are read from
    // the object, while loading: private copies of an id are released lowest
    // slot first, so the copy released may be another holder's.
    bool m_bHoldsSystem = false;
};

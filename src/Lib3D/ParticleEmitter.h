// One emitter of a particle-system group: its own copy of an emitter
// description, a fixed pool of 50 particles and the run state (start delay,
// emission carry, budget, restart countdown). Stepped by the ParticleManager
// every 100 ms of game time; owned by its ParticleEmitterGroup.
#pragma once

#include "Lib3D/Matrix.h"
#include "Lib3D/Particle.h"
#include "Lib3D/ParticleParameters.h"
#include "Lib3D/Vector3d.h"

class ParticleRenderGroup;
class SceneObject;

// How an emitter attached to a scene object finds where it is. The scene-object
// code installs these; while objectMatrix is null an attached emitter stays at
// the position its group gives it, like an unattached one.
struct ParticleAttachHooks
{
    // The object's world matrix (object to world); null when it has none.
    const Matrix* (*objectMatrix)(SceneObject* object) = nullptr;
    // The placeholder's matrix relative to the object (its animation manager's
    // AniMgr_v4::ComputeRelativePCH(index, out, false)); false when the object
    // has no such placeholder, the emitter then uses the object's own matrix.
    bool (*placeholderMatrix)(SceneObject* object, int index, Matrix& out) = nullptr;
};

class ParticleEmitter
{
public:
    static constexpr int kSlots = 50;              // particles per emitter
    static constexpr int kLimitProductMax = 51000; // rate x life max below this gives rate x life / 1000
    static constexpr int kRestartCountdown = 100;  // steps
    static constexpr int kRestartWait = 100;       // steps, minimum and maximum

    ParticleEmitter() = default;
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    // A new emitter of a group: copies params and starts at pos, attached to
    // object (not owned; null none) at placeholder (-1 none).
    void Init(const ParticleParameters& params, const Vector3d& pos, SceneObject* object, int placeholder);
    // Only when not running: emitted count and steps since start 0, running;
    // with params (null: keep the current copy) copies them and takes pos.
    // The particle limit follows from the rate and the life maximum.
    void startSystem(const ParticleParameters* params, const Vector3d& pos);
    void stopSystem() { m_bRunning = false; }
    // One step at intensity (the group's m_nIntensity). Live particles write
    // their quads into out; null (no render group assigned) writes nothing.
    void updateSystem(int intensity, ParticleRenderGroup* out);

    // Emission of one step before the carry: min(intensity, scale) x rate /
    // (scale x max(fps, 1)). An intensity scale of 0 emits nothing.
    static double EmissionPerStep(const ParticleParameters& params, int intensity, int fps);

    int GetTextureId() const { return m_params[ParticleParameters::kTextureId]; }
    int GetBlendMode() const { return m_params[ParticleParameters::kBlendMode]; }
    int CountAlive() const;

    // Set by the hooks' owner (the scene-object code), game thread only.
    static ParticleAttachHooks s_attachHooks;

    int m_nRenderGroup = -1;                        // index into the manager's render groups, -1 none
    bool m_bVisible = true;                         // result of the last visibility test
    Vector3d m_pos = Vector3d(0.f, 0.f, 0.f);       // world space (cm)
    Vector3d m_dirOffset = Vector3d(0.f, 0.f, 0.f); // the group's direction, copied each step
    Particle m_particles[kSlots];
    int m_nLimit = 0; // slots in use, 0..50
    bool m_bRunning = false;
    float m_fCarry = 0.f;                        // fraction of a particle carried to the next step
    int m_nSteps = 0;                            // steps since the last start
    int m_nEmitted = 0;                          // particles emitted since the last start
    int m_nRestartCountdown = kRestartCountdown; // steps while stopped before a restart
    int m_nRestartWaitMin = kRestartWait;
    int m_nRestartWaitMax = kRestartWait;
    ParticleParameters m_params;                 // own copy; particles point at it
    SceneObject* m_pObject = nullptr;            // not owned; null when unattached
    int m_nPlaceholder = -1;                     // placeholder index of the object, -1 none
    Vector3d m_stream = Vector3d(0.f, 0.f, 0.f); // direction offset in world space (follow mode)
    bool m_bHasStream = false;                   // only attached emitters with a direction offset have one

private:
    void UpdatePosition();
    bool IsVisible() const;
    void EmitParticles(int count, const Matrix& cameraRotation, ParticleRenderGroup* out);
};

// One particle of an emitter's fixed pool: born at the emitter, moved, faded,
// recoloured and resized at every manager step (ages advance by 100 per step),
// and written as a camera-facing quad into its emitter's render group.
#pragma once

#include "Lib3D/Matrix.h"
#include "Lib3D/Vector3d.h"

class ParticleEmitter;
class ParticleRenderGroup;
struct ParticleParameters;

class Particle
{
public:
    static constexpr int kAgeStep = 100; // age units (ms of game time) per step

    // Gives the slot a new particle at emitter position p with the values of
    // params (kept by pointer: the emitter's own copy). Draws from the particle
    // random stream (ParticleRandom.h) in a fixed order.
    void Create(const Vector3d& p, ParticleEmitter* emitter, const ParticleParameters* params);
    // One step of a live particle: ages, dies past its life (the slot is then
    // free and no quad is written), turns, moves and interpolates alpha, colour
    // and size, then writes its quad into out (null: nothing written). While
    // paused only the quad is written.
    void Advance(bool paused, const Matrix& cameraRotation, ParticleRenderGroup* out);
    // The quad around position + offset + drift, facing the camera whose
    // camera-to-world rotation (no translation) is given.
    void WriteQuad(const Matrix& cameraRotation, ParticleRenderGroup* out);

    Vector3d m_pos = Vector3d(0.f, 0.f, 0.f);      // world space (cm)
    Vector3d m_spawn = Vector3d(0.f, 0.f, 0.f);    // where it was born
    Vector3d m_drift = Vector3d(0.f, 0.f, 0.f);    // emitter movement since birth (follow mode)
    ParticleEmitter* m_pEmitter = nullptr;         // not owned
    const ParticleParameters* m_pParams = nullptr; // the emitter's copy; not owned
    float m_fSpeed = 0.f;                          // cm per step
    int m_nAge = 0;                                // age units
    int m_nHeading = 0;                            // degrees, -359..359
    float m_fPitch = 0.f;                          // degrees
    float m_fSinHeading = 0.f;
    float m_fCosHeading = 1.f;
    float m_fSinPitch = 0.f;
    float m_fCosPitch = 1.f;
    int m_nAlpha = 0; // 0..255
    int m_nMidAlpha = 0;
    int m_color[3] = {}; // R, G, B 0..255
    int m_midColor[3] = {};
    int m_nTextureId = 0;
    int m_nLife = 0; // age units
    bool m_bAlive = false;
    int m_offset[3] = {}; // cm, parameters 30..32
    float m_fSize = 0.f;  // half-size of the quad (cm)
    float m_fBirthSize = 0.f;
    float m_fEndSize = 0.f;
    float m_fRotation = 0.f;    // degrees about the view axis
    int m_nTurnRate = 0;        // degrees of pitch per step
    int m_nTurnDuration = 0;    // age units
    int m_nTurnStart = 0;       // age units
    float m_fStreamStep = 10.f; // cm added to the stream distance per step
    float m_fStreamDist = 0.f;  // cm along the emitter's stream vector
    Matrix m_billboard = {};    // rotation of the last quad written

private:
    void UpdateTrig();
    void UpdateAlpha();
    void UpdateColor();
};

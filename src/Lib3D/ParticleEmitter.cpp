#include "Lib3D/ParticleEmitter.h"

#include "Lib3D/CCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ParticleRandom.h"
#include "game/Game.h"

#include <climits>
#include <cmath>
#include <cstdint>

ParticleAttachHooks ParticleEmitter::s_attachHooks;

namespace
{

using P = ParticleParameters;

constexpr float kVisibilityRadiusFactor = 10.f; // visibility sphere / spawn radius
constexpr int64_t kLimitDivisor = 1000;         // rate per second x life in ms

void Saturating(int& counter)
{
    if (counter < INT_MAX)
        ++counter;
}

} // namespace

void ParticleEmitter::Init(const ParticleParameters& params, const Vector3d& pos, SceneObject* object,
                           int placeholder)
{
    m_pObject = object;
    m_nPlaceholder = placeholder;
    m_bRunning = false;
    startSystem(&params, pos);
}

void ParticleEmitter::startSystem(const ParticleParameters* params, const Vector3d& pos)
{
    if (m_bRunning)
        return;
    m_nEmitted = 0;
    m_nSteps = 0;
    m_bRunning = true;
    if (params)
    {
        m_params = *params;
        m_pos = pos;
    }
    const int64_t product = static_cast<int64_t>(m_params[P::kRate]) * m_params[P::kLifeMax];
    if (product < kLimitProductMax)
        m_nLimit = product > 0 ? static_cast<int>(product / kLimitDivisor) : 0;
    else
        m_nLimit = kSlots;
}

double ParticleEmitter::EmissionPerStep(const ParticleParameters& params, int intensity, int fps)
{
    const int scale = params[P::kIntensityScale];
    if (scale == 0)
        return 0.0;
    const double capped = intensity < scale ? intensity : scale;
    const double frames = fps > 1 ? fps : 1;
    return capped * static_cast<double>(params[P::kRate]) / (static_cast<double>(scale) * frames);
}

int ParticleEmitter::CountAlive() const
{
    int n = 0;
    for (const Particle& p : m_particles)
        n += p.m_bAlive ? 1 : 0;
    return n;
}

void ParticleEmitter::UpdatePosition()
{
    m_bHasStream = false;
    if (!m_pObject || !s_attachHooks.objectMatrix)
        return;
    const Matrix* world = s_attachHooks.objectMatrix(m_pObject);
    if (!world)
        return;
    Matrix where = *world;
    Matrix placeholder;
    if (m_nPlaceholder >= 0 && s_attachHooks.placeholderMatrix &&
        s_attachHooks.placeholderMatrix(m_pObject, m_nPlaceholder, placeholder))
    {
        placeholder.PreMult(world);
        where = placeholder;
    }
    m_pos = Vector3d(where.m[3], where.m[7], where.m[11]);
    if (m_dirOffset.x != 0.f || m_dirOffset.y != 0.f || m_dirOffset.z != 0.f)
    {
        world->RotateVector(&m_dirOffset, &m_stream);
        m_bHasStream = true;
    }
}

// Without a render core or its camera there is nothing to test against: the
// emitter counts as visible.
bool ParticleEmitter::IsVisible() const
{
    if (!g_pLib3D || !g_pLib3D->m_pCamera)
        return true;
    const Vector3d eye = g_pLib3D->m_pCamera->GetPos();
    const float far = g_pLib3D->m_fFarClip;
    if (std::fabs(eye.x - m_pos.x) > far || std::fabs(eye.y - m_pos.y) > far)
        return false;
    float p[3] = {m_pos.x, m_pos.y, m_pos.z};
    g_pLib3D->m_pCamera->GetViewMatrix()->TransformVector(p);
    Vector3d view(p[0], p[1], p[2]);
    return g_pLib3D->SphereInFrustum(view,
                                     static_cast<float>(m_params[P::kSpawnRadius]) * kVisibilityRadiusFactor);
}

void ParticleEmitter::updateSystem(int intensity, ParticleRenderGroup* out)
{
    if (!m_bRunning)
    {
        if (GetTextureId() > 0 && m_nRestartCountdown >= 0)
        {
            if (m_nRestartCountdown-- == 1)
            {
                m_nRestartCountdown = ParticleUniformInt(m_nRestartWaitMin, m_nRestartWaitMax);
                startSystem(nullptr, m_pos);
            }
        }
        return;
    }

    UpdatePosition();
    m_bVisible = IsVisible();
    if (!m_bVisible)
        return;

    Saturating(m_nSteps);
    if (m_nSteps < m_params[P::kStartDelay])
        return;
    m_bRunning = false;

    const int fps = g_pMainGameClass ? g_pMainGameClass->m_nFPS : 1;
    const double e = EmissionPerStep(m_params, intensity, fps) + static_cast<double>(m_fCarry);
    const double whole = std::trunc(e);
    m_fCarry = static_cast<float>(e - whole);
    // Only the fraction is carried, so counts beyond the pool change nothing.
    const int n = whole >= kSlots ? kSlots : (whole <= 0.0 ? 0 : static_cast<int>(whole));

    Matrix cameraRotation;
    if (g_pLib3D && g_pLib3D->m_pCamera)
        cameraRotation = g_pLib3D->m_pCamera->GetCameraMatrix();
    else
        cameraRotation.LoadIdentity();
    cameraRotation.m[3] = cameraRotation.m[7] = cameraRotation.m[11] = 0.f;
    EmitParticles(n, cameraRotation, out);
}

void ParticleEmitter::EmitParticles(int count, const Matrix& cameraRotation, ParticleRenderGroup* out)
{
    const bool paused = g_pMainGameClass && g_pMainGameClass->m_bReplayPaused;
    const bool follow = m_params[P::kFollow] != 0;
    const int budget = m_params[P::kBudget];
    int metAlive = 0;
    for (int i = 0; i < m_nLimit; ++i)
    {
        Particle& p = m_particles[i];
        if (follow)
        {
            if (m_bHasStream)
            {
                if (p.m_fStreamStep == 0.f)
                    p.m_pos = m_pos + m_stream;
                else
                {
                    p.m_pos = m_pos + m_stream * p.m_fStreamDist;
                    p.m_fStreamDist += p.m_fStreamStep;
                }
            }
            else
                p.m_drift = m_pos - p.m_spawn;
        }
        if (p.m_bAlive)
        {
            m_bRunning = true;
            ++metAlive;
            p.Advance(paused, cameraRotation, out);
            continue;
        }
        if (budget != 0 && m_nEmitted >= budget)
            continue;
        m_bRunning = true;
        if (count > 0)
        {
            p.Create(m_pos, this, &m_params);
            Saturating(m_nEmitted);
            --count;
        }
        else if (metAlive >= m_nEmitted)
            break; // every particle of this run was met: the rest of the pool is free
    }
}

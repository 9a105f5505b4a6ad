// The car model's effects: the particle emitters it adds to the scene, their
// intensities from the car's state, and the tyre-mark trails.
#include "scene/CarSceneObject.h"

#include "Lib3D/AniMgr_v4.h"
#include "Lib3D/AniObj_v4.h"
#include "Lib3D/CTrail.h"
#include "Lib3D/CTrailManager.h"
#include "Lib3D/ParticleEmitterGroup.h"
#include "Lib3D/ParticleManager.h"
#include "car/CCarBase.h"
#include "career/DeviceConfig.h"
#include "game/Game.h"
#include "game/Random.h"
#include "game/TrailPools.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kBackfireMinRpm = 3000;
constexpr int kBackfireMaxRpm = 6500;
constexpr int kBackfireMinMs = 500;
constexpr int kBackfireMaxMs = 1500;
constexpr int kSmokeMaxLOD = 3;      // above it no smoke or dust
constexpr int kFireMaxLOD = 3;       // backfires only below it
constexpr float kDriftFloor = 0.25f; // drift intensities count from here
constexpr float kPercent = 100.f;
constexpr float kDustSpeed = 10.f;      // km/h below which no dust rises
constexpr float kDustSpeedRange = 60.f; // km/h from no dust to full dust
constexpr float kSparkFullSpeed = 50.f; // km/h of full sparks
constexpr int kSandSurface = 9;         // surfaces that raise dust and lay light marks
constexpr int kGravelSurface = 3;
constexpr int kGrassSurface = 8; // surfaces that lay faint marks
constexpr int kDirtSurface = 4;
constexpr int kAlphaBurnout = 255;
constexpr int kAlphaSand = 50;
constexpr int kAlphaGrass = 25;
constexpr int kWallContactBit = 0x1000; // CCarBase::m_nContact
constexpr uint32_t kTrailWhite = 0xFFFFFF;

// Half the load difference of a wheel pair over their sum; 0 when neither
// wheel carries a load.
float LoadRatio(float first, float second)
{
    const float sum = first + second;
    return sum != 0.f ? (second - first) / sum * 0.5f : 0.f;
}

int Percent(float v)
{
    return std::clamp(static_cast<int>(v), 0, CarSceneObject::kFullIntensity);
}
} // namespace

bool CarSceneObject::GetHoodPoint(float (&point)[3]) const
{
    if (!m_pCarMgr || !m_pCarObj || m_pCarObj->GetPlaceholderCount() <= kHoodPlaceholder)
        return false;
    Matrix offset;
    m_pCarMgr->ComputeRelativePCH(kHoodPlaceholder, &offset);
    point[0] = offset.m[3];
    point[1] = offset.m[7];
    point[2] = offset.m[11];
    return true;
}

void CarSceneObject::AddEmitters()
{
    ParticleManager* particles = ParticleManager::_this;
    if (!particles || !m_pCarObj)
        return;
    m_pParticles = particles;
    const int placeholders = m_pCarObj->GetPlaceholderCount();
    auto add = [&](int id, int placeholder) -> ParticleEmitterGroup*
    {
        if (placeholder >= placeholders)
            return nullptr; // a model without the point has no such effect
        ParticleEmitterGroup* g = particles->AddEmitter(id, this, placeholder);
        if (g)
            g->m_nIntensity = 0;
        return g;
    };
    if (DeviceConfig::s_EnableFireParticles)
    {
        for (int p = 0; p < kFirePlaceholders; ++p)
            m_fireGroups[p] = add(kFireParticles, p);
    }
    const bool player = (m_nRoleFlags & kRolePlayer) != 0;
    if (DeviceConfig::s_EnableSmokeParticles)
    {
        const int id = player ? DeviceConfig::s_SmokePlayerParticlesAnimObject
                              : DeviceConfig::s_SmokeParticlesAnimObject;
        for (int w = 0; w < kWheels; ++w)
            m_smokeGroups[w] = add(id, kWheelPlaceholder0 + w);
    }
    if (DeviceConfig::s_EnableDustParticles)
    {
        for (int w = 0; w < kWheels; ++w)
            m_dustGroups[w] = add(DeviceConfig::s_DustParticlesAnimObject, kWheelPlaceholder0 + w);
    }
    if (player && DeviceConfig::s_EnableSparkParticles)
    {
        // Sparks fly from the contact point, wherever on the body it is.
        m_sparkGroup = particles->AddEmitter(DeviceConfig::s_SparkParticlesAnimObject, m_sparkPos);
        if (m_sparkGroup)
            m_sparkGroup->m_nIntensity = 0;
    }
}

void CarSceneObject::RemoveEmitters()
{
    // A manager that is gone deleted the groups it held.
    ParticleManager* particles = m_pParticles == ParticleManager::_this ? m_pParticles : nullptr;
    auto remove = [&](ParticleEmitterGroup*& g)
    {
        if (g && particles)
        {
            particles->RemoveEmitter(g);
            delete g;
        }
        g = nullptr;
    };
    for (ParticleEmitterGroup*& g : m_fireGroups)
        remove(g);
    for (int w = 0; w < kWheels; ++w)
    {
        remove(m_smokeGroups[w]);
        remove(m_dustGroups[w]);
    }
    remove(m_sparkGroup);
    m_pParticles = nullptr;
}

void CarSceneObject::UpdateParamsFromCar(CCarBase* car)
{
    if (!car)
        return;
    const int dt = g_pMainGameClass ? g_pMainGameClass->m_nFrameTime : 0;
    m_nBackfireTimer -= dt;
    if (car->m_nFlags & CCarBase::kFlagOut)
    {
        m_nFireIntensity = 0;
        m_nSparkIntensity = 0;
        std::fill(std::begin(m_smokeIntensity), std::end(m_smokeIntensity), 0);
        std::fill(std::begin(m_dustIntensity), std::end(m_dustIntensity), 0);
        return;
    }

    if (m_nLOD < kFireMaxLOD && m_nBackfireTimer < 0 && car->m_throttle == 0.f &&
        car->m_nRPM >= kBackfireMinRpm && car->m_nRPM <= kBackfireMaxRpm)
    {
        m_nFireIntensity = kFullIntensity;
        m_nBackfireTimer = getRand(kBackfireMinMs, kBackfireMaxMs);
    }
    else
    {
        m_nFireIntensity = std::max(0, m_nFireIntensity - dt);
    }

    if (m_nLOD > kSmokeMaxLOD)
    {
        std::fill(std::begin(m_smokeIntensity), std::end(m_smokeIntensity), 0);
        std::fill(std::begin(m_dustIntensity), std::end(m_dustIntensity), 0);
    }
    else
    {
        const float frontDrift = car->GetDriftIntensityFront();
        const float rearDrift = car->GetDriftIntensityRear();
        const float front = frontDrift >= kDriftFloor ? frontDrift * kPercent : 0.f;
        const float rear = rearDrift >= kDriftFloor ? rearDrift * kPercent : 0.f;
        const float d = LoadRatio(car->m_wheelLoad[0], car->m_wheelLoad[1]);
        const float f = LoadRatio(car->m_wheelLoad[2], car->m_wheelLoad[3]);
        const float speed = std::fabs(car->m_speed);
        const int dust = speed > kDustSpeed ? Percent((speed - kDustSpeed) * kPercent / kDustSpeedRange) : 0;
        const float smoke[kWheels] = {front * (1.f - d), front * (1.f + d), rear * (1.f - f),
                                      rear * (1.f + f)};
        for (int w = 0; w < kWheels; ++w)
        {
            const int surface = car->m_wheelSurface[w];
            const bool loose = surface == kSandSurface || surface == kGravelSurface;
            m_dustIntensity[w] = loose ? dust : 0;
            m_smokeIntensity[w] = loose ? 0 : Percent(smoke[w]);
        }
    }

    if (car->m_nContact & kWallContactBit)
    {
        m_nSparkIntensity = Percent(std::fabs(car->m_speed) * kPercent / kSparkFullSpeed);
        // The contact point is in the road frame; the emitter works in the track frame.
        m_sparkPos = Vector3d(-car->m_wallPoint.x, car->m_wallPoint.z, car->m_wallPoint.y);
    }
    else
    {
        m_nSparkIntensity = std::max(0, m_nSparkIntensity - dt);
    }
}

void CarSceneObject::UpdateCarTireTrails(CCarBase* car, float /*speed*/, int, int burnout)
{
    if (!car || !m_pCarMgr || !m_pCarObj)
        return;
    CTrailManager* pool = libTrails(kTyreMarkPool);
    const float frontDrift = car->GetDriftIntensityFront();
    for (int w = kWheels - 1; w >= 0; --w)
    {
        const bool rearWheel = w >= 2;
        const int surface = car->m_wheelSurface[w];
        int alpha = 0;
        if (rearWheel && burnout)
            alpha = kAlphaBurnout;
        else if (surface == kSandSurface || surface == kGravelSurface)
            alpha = kAlphaSand;
        else if (surface == kGrassSurface || surface == kDirtSurface)
            alpha = kAlphaGrass;
        else if ((!rearWheel && (car->m_nFlags & CCarBase::kFlagFrontSliding)) ||
                 (rearWheel && (car->m_nFlags & CCarBase::kFlagRearSliding)))
            alpha = std::min(kAlphaBurnout, static_cast<int>(frontDrift * 3.f * kAlphaBurnout));
        if (!m_trails[w] && pool)
            m_trails[w] = pool->AllocTrail();
        // A wheel the pool had no trail for lays no mark.
        const int placeholder = kWheelPlaceholder0 + w;
        if (!m_trails[w] || placeholder >= m_pCarObj->GetPlaceholderCount())
            continue;
        Matrix offset;
        m_pCarMgr->ComputeRelativePCH(placeholder, &offset);
        Matrix at;
        at.SetMult(&m_worldMatrix, &offset);
        m_trails[w]->SetColor(static_cast<uint32_t>(std::clamp(alpha, 0, kAlphaBurnout)) << 24 | kTrailWhite);
        m_trails[w]->Update(Vector3d(at.m[3], at.m[7], at.m[11]), Vector3d(0.f, 0.f, 1.f), false);
    }
}

void CarSceneObject::ResetCarTireTrails()
{
    for (CTrail* t : m_trails)
    {
        if (t)
            t->Reset();
    }
}

void CarSceneObject::ReleaseTrails()
{
    CTrailManager* pool = libTrails(kTyreMarkPool);
    for (CTrail*& t : m_trails)
    {
        if (t && pool)
            pool->FreeTrail(t);
        t = nullptr;
    }
}

// The sounds of the local player's car: the engine sound model's set-up and
// feed, the nearest opponent's engine loop, impacts, the landing, the wall
// grind, the rough-surface loops and the tyre skid, through the sound manager.
#include "car/CCar.h"

#include "app/AppLog.h"
#include "car/CarRaceContext.h"
#include "career/CGameSettings.h"
#include "career/CarManager.h"
#include "career/CarSetup.h"
#include "game/CSingleton.h"
#include "game/Game.h"
#include "game/Memory.h"
#include "game/Random.h"
#include "sound/CarSounds.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
// Sound ids of the game's sound table.
constexpr int kSkid = 0;
constexpr int kJumpOnRoad = 1;
constexpr int kGrass = 3;
constexpr int kSand = 4;
constexpr int kSnow = 5;
constexpr int kConcrete = 6;
constexpr int kVibration = 7;
constexpr int kLightImpact = 8; // 8, 9; 8 also lands off the road
constexpr int kMediumImpact = 10;
constexpr int kStrongImpact = 12;
constexpr int kGrind = 14;
constexpr int kPassBy4 = 138;
constexpr int kPassByV6 = 140;
constexpr int kPassByV8 = 141;
constexpr int kPassByV12 = 142;

constexpr int kEngineStartRpm = 2000;
constexpr float kRpmFilterCutoff = 0.1f;
constexpr int kRecordInts = CarManager::kSoundRecordInts; // sound id, window start, reference, window end

constexpr int kPassByDelay = 5000; // ms after the set-up
constexpr int kPassByFull = 6999;  // ms from which the loop is at full volume
constexpr float kPassByFade = 2000.f;
constexpr float kPassByRange = 2000.f; // cm
constexpr float kPassByGain = 0.5f;
constexpr float kPassByNominalRpm = 3500.f;
constexpr float kPassByNominalRedline = 5000.f;

constexpr int kCarContactBits = 0xF;
constexpr int kWallContactBit = 0x1000;
constexpr float kMinImpact = 0.00001f;
constexpr float kMediumFrom = 0.3f;
constexpr float kStrongFrom = 0.6f;

constexpr float kGrindFullSpeed = 50.f;    // km/h
constexpr float kSurfaceFullSpeed = 200.f; // km/h
constexpr float kSkidGain = 3.f;
constexpr float kSkidRate = 0.001f; // per ms
constexpr float kVolumeScale = 0.0001f;

// Every sound the car stops when it changes what it plays.
void StopAll(SoundManager& sm, std::initializer_list<int> ids)
{
    for (int id : ids)
        sm.stop(id, -1, 0);
}

float EffectVolume()
{
    const CGameSettings& s = *CSingleton<CGameSettings>::GetInstance();
    return static_cast<float>(s.m_nSfxVolume) * static_cast<float>(s.m_nMasterVolume) * kVolumeScale;
}

// The gain of an impact of severity h and the first id of its pair.
void ImpactSound(float h, int& first, float& gain)
{
    if (h < kMediumFrom)
    {
        first = kLightImpact;
        gain = h < kMinImpact ? 0.1f : 0.1f + (h - kMinImpact) * 0.9f / 0.29999f;
    }
    else if (h < kStrongFrom)
    {
        first = kMediumImpact;
        gain = 0.4f + (h - kMediumFrom) * 0.6f / 0.3f;
    }
    else
    {
        first = kStrongImpact;
        gain = h > 1.f ? 1.f : 0.6f + (h - kStrongFrom) * 0.4f / 0.4f;
    }
}

// One surface loop: the flags that select it, the sounds stopped first, the
// loop and whether it is the kerb loop.
struct SurfaceLoop
{
    uint32_t flags;
    int stopped[6];
    int loop;
    bool kerb;
};

constexpr SurfaceLoop kSurfaceLoops[] = {
    {CCarBase::kFlagSurface2, {kSkid, kVibration, kSand, kSnow, kConcrete, kGrind}, kGrass, false},
    {CCarBase::kFlagSurface10, {kSkid, kSand, kGrass, kSnow, kConcrete, kGrind}, kVibration, false},
    {CCarBase::kFlagSurface3 | CCarBase::kFlagSurface9Or10,
     {kSkid, kVibration, kGrass, kSnow, kConcrete, kGrind},
     kSand,
     false},
    {CCarBase::kFlagSurface4 | CCarBase::kFlagSurface8 | CCarBase::kFlagSurface5,
     {kSkid, kVibration, kGrass, kSand, kConcrete, kGrind},
     kSnow,
     false},
    {CCarBase::kFlagSurface1, {kSkid, kVibration, kGrass, kSnow, kSand, kGrind}, kConcrete, false},
    {CCarBase::kFlagKerbFirst | CCarBase::kFlagKerbSecond,
     {kSkid, kGrass, kSand, kSnow, kConcrete, kGrind},
     kVibration,
     true},
};
} // namespace

SoundManager* CCar::Sounds() const
{
    if (m_pGame && m_pGame->m_pSoundManager)
        return m_pGame->m_pSoundManager;
    return SoundManager::s_soundManager;
}

void CCar::InitPlayerSounds()
{
    delete m_pSounds;
    delete m_pSoundParams;
    m_pSounds = nullptr;
    m_pSoundParams = nullptr;
    m_pSounds = new (std::nothrow) CarSounds();
    m_pSoundParams = new (std::nothrow) CarSoundParameters();
    if (!m_pSounds || !m_pSoundParams)
    {
        LogFailedCheck();
        delete m_pSounds;
        delete m_pSoundParams;
        m_pSounds = nullptr;
        m_pSoundParams = nullptr;
        return;
    }
    m_nSoundCommand = CarSounds::COMMAND_UPDATE;
    m_pSoundParams->m_nOnLoad = 0;

    int* on = nullptr;
    int* off = nullptr;
    int nOn = 0;
    int nOff = 0;
    const int car = m_pSetup ? m_pSetup->m_nCarIndex : -1;
    const int set = g_pCarManager ? g_pCarManager->GetCarSoundSetIndex(car) : -1;
    if (set >= 0)
        g_pCarManager->GetCarSoundSet(set, on, nOn, off, nOff);
    InitCarSounds(nOn, on, nOff, off);
    Dealloc(on);
    Dealloc(off);
}

void CCar::InitCarSounds(int nOn, const int* on, int nOff, const int* off)
{
    if (!on)
        nOn = 0;
    if (!off)
        nOff = 0;
    m_nKerbInstance = m_nSurfaceInstance = m_nSkidInstance = -1;
    m_nPassByCar = m_nPassByInstance = m_nPassBySound = -1;
    m_bPassByPlaying = 0;
    m_nPassByTimer = 0;
    m_skidLevel = 0.f;
    if (!m_pSounds)
        return;
    // Without on-load samples there is no engine to voice.
    if (nOn <= 0)
    {
        delete m_pSounds;
        m_pSounds = nullptr;
        return;
    }

    CarSoundSettings settings;
    settings.m_nInitialOnLoad = 0;
    settings.m_nMaxRpm = on[(nOn - 1) * kRecordInts + 3];
    settings.m_nStartRpm = kEngineStartRpm;
    settings.m_nInitialGear = m_nGear;
    settings.m_noClutchGears[0] = 0;
    settings.m_noClutchGears[1] = -1;
    const float volume = static_cast<float>(CSingleton<CGameSettings>::GetInstance()->m_nSfxVolume);
    SoundManager* sm = Sounds();
    auto fill = [&](CarSoundSampleSet& group, int n, const int* records)
    {
        group.Resize(n);
        group.m_fVolume = volume;
        for (int i = 0; i < n; ++i)
        {
            const int* r = records + i * kRecordInts;
            group.m_soundIds[i] = r[0];
            group.m_windowStart[i] = r[1];
            group.m_referenceRpm[i] = r[2];
            group.m_windowEnd[i] = r[3];
            if (sm)
                sm->MarkSoundToLoad(r[0]);
        }
    };
    fill(settings.m_onLoad, nOn, on);
    fill(settings.m_offLoad, nOff, off);
    settings.m_bRumble = settings.m_bStartup = settings.m_bClutch = settings.m_bTurbo = 0;
    settings.m_bRpmFilter = 1;
    settings.m_fRpmFilterCutoff = kRpmFilterCutoff;

    // The engine-speed scale is the second-to-last sample's window end; a set
    // of one sample uses its only one.
    m_nSoundRPMRange = on[(nOn >= 2 ? nOn - 2 : 0) * kRecordInts + 3];
    if (!m_pSounds->Init(&settings))
    {
        delete m_pSounds;
        m_pSounds = nullptr;
    }
}

float CCar::GetEngineTypePassByNominalRPM(int rpm)
{
    return static_cast<float>(static_cast<double>(rpm) * kPassByNominalRpm / kPassByNominalRedline);
}

int CCar::GetEngineTypeSoundID()
{
    int type = -1;
    const int index = m_pSetup ? m_pSetup->m_nCarIndex : -1;
    if (g_pCarManager && index >= 0 && index < g_pCarManager->GetCarCount())
        type = g_pCarManager->m_cars[static_cast<size_t>(index)].m_desc[CarDesc::kEngineType];
    if (type >= 0 && type <= 3)
        return kPassBy4;
    if (type >= 4 && type <= 6)
        return kPassByV6;
    if (type == 7)
        return kPassByV8;
    return kPassByV12;
}

void CCar::StopPassBy()
{
    if (SoundManager* sm = Sounds())
        sm->stop(m_nPassBySound, m_nPassByInstance, 0);
    m_bPassByPlaying = 0;
    m_nPassByCar = m_nPassBySound = m_nPassByInstance = -1;
}

void CCar::StopAllCarSounds()
{
    if (m_pSounds)
        m_pSounds->StopAllSounds();
    if (m_bPassByPlaying)
        StopPassBy();
    if (SoundManager* sm = Sounds())
        StopAll(*sm, {kSkid, kVibration, kGrass, kSand, kSnow, kConcrete, 8, 9, 10, 11, 12, 13, kGrind});
}

void CCar::UpdateEngineSound()
{
    if (!m_pSounds || !m_pSoundParams)
        return;
    CarSoundParameters& p = *m_pSoundParams;
    p.m_nCommand = m_nSoundCommand;
    if (m_nSoundCommand == CarSounds::COMMAND_UPDATE)
    {
        const int redline = m_attribInt[kAttrRedline];
        const int rpm =
            redline > 0 ? static_cast<int>(static_cast<int64_t>(m_nSoundRPMRange) * m_nRPM / redline) : 0;
        p.m_nRpm = rpm;
        p.m_nGear = m_nGear;
        p.m_nOnLoad = m_nShiftTimer != 0 ? 0 : static_cast<int>(m_throttle);
        p.m_fVolume = 1.f;
        p.m_nTurboRpm = rpm;
        p.m_nBlowOffRpm = rpm;
        m_pSounds->Update(&p);
    }
    else if (m_nSoundCommand == CarSounds::COMMAND_STOP_ALL)
    {
        m_pSounds->Update(&p);
        m_nSoundCommand = 0;
    }
}

void CCar::UpdatePassBySound(int dt, SoundManager& sm, float effects)
{
    m_nPassByTimer += dt;
    if (m_nPassByTimer <= kPassByDelay)
        return;
    const float fade =
        m_nPassByTimer > kPassByFull ? 1.f : static_cast<float>(m_nPassByTimer - kPassByDelay) / kPassByFade;
    const CarRaceContext* context = GetContext();
    CCarBase* nearest = nullptr;
    int nearestIndex = -1;
    float best = kPassByRange;
    const int count = context ? context->GetCarCount() : 0;
    for (int i = 0; i < count; ++i)
    {
        CCarBase* other = context->GetCar(i);
        if (!other || other == this || other->IsPlayerCar() || (other->m_nFlags & kFlagOut))
            continue;
        const float d = (other->m_pos - m_pos).Length();
        if (other->m_speed > -1.f && d < best)
        {
            best = d;
            nearest = other;
            nearestIndex = i;
        }
    }
    sm.setListenerOrientation(m_dir, Vector3d(0.f, 1.f, 0.f));
    if (!nearest)
    {
        if (m_bPassByPlaying)
            StopPassBy();
        return;
    }
    if (nearestIndex != m_nPassByCar)
    {
        m_nPassByCar = nearestIndex;
        const int id = nearest->GetEngineTypeSoundID();
        if (m_bPassByPlaying && id != m_nPassBySound)
            sm.stop(m_nPassBySound, m_nPassByInstance, 0);
        if (id != m_nPassBySound || !m_bPassByPlaying)
        {
            const int instance = sm.play(id, true);
            m_nPassBySound = id;
            m_nPassByInstance = instance;
            if (instance < 0)
            {
                m_bPassByPlaying = 0;
                m_nPassBySound = -1;
                return;
            }
            m_bPassByPlaying = 1;
        }
    }
    if (!m_bPassByPlaying)
        return;
    const float v = effects * kPassByGain * fade;
    sm.setVolume(m_nPassBySound, m_nPassByInstance, v - v * best / kPassByRange);
    sm.setSourcePos(m_nPassBySound, m_nPassByInstance, nearest->m_pos - m_pos);
    const float nominal = GetEngineTypePassByNominalRPM(static_cast<int>(nearest->m_attrib[kAttrRedline]));
    if (nominal > 0.f)
        sm.setPitch(m_nPassBySound, m_nPassByInstance, static_cast<float>(nearest->m_nRPM) / nominal);
}

void CCar::UpdateCarSounds(int dt)
{
    UpdateEngineSound();
    SoundManager* manager = Sounds();
    if (!manager)
        return;
    SoundManager& sm = *manager;
    const float e = EffectVolume();
    UpdatePassBySound(dt, sm, e);

    // Impacts.
    const bool playing = m_nImpactSound != -1 && sm.isSoundPlaying(m_nImpactSound);
    const bool carHit = (m_nContact & kCarContactBits) != 0;
    const bool wallHit =
        (m_nContact & kWallContactBit) && !(m_nPrevContact & kWallContactBit) && m_wallValue > kMinImpact;
    if (carHit || wallHit)
    {
        int first = kLightImpact;
        float gain = 0.f;
        ImpactSound(m_wallValue, first, gain);
        const int id = getRand(first, first + 1);
        if (playing)
            return;
        const int instance = sm.play(id, false);
        sm.setVolume(id, instance, e * gain);
        m_nImpactSound = id;
    }
    else if (playing)
    {
        return;
    }

    // Landing after a big jump.
    if (m_nFlags & kFlagBigLanding)
    {
        StopAll(sm, {kSkid, kGrass, kSand, kSnow, kConcrete, kVibration, kGrind});
        m_nFlags &= ~kFlagBigLanding;
        sm.play((m_nFlags & kFlagOnRoad) ? kJumpOnRoad : kLightImpact, false);
        return;
    }

    // Wall grind.
    if (m_nContact & kWallContactBit)
    {
        StopAll(sm, {kSkid, kGrass, kSand, kSnow, kConcrete, kVibration});
        const float g = m_speed < 0.f ? 0.f : (m_speed > kGrindFullSpeed ? 1.f : m_speed / kGrindFullSpeed);
        const float v = g * e;
        if (v > 0.f)
        {
            // The manager keeps one instance per sound: slot 0 while it plays.
            int instance = 0;
            if (!sm.isSoundPlaying(kGrind))
                instance = sm.play(kGrind, true);
            sm.setVolume(kGrind, instance, v);
        }
        else
        {
            sm.stop(kGrind, -1, 0);
        }
        return;
    }

    // Rough-surface loops.
    for (const SurfaceLoop& row : kSurfaceLoops)
    {
        if (!(m_nFlags & row.flags))
            continue;
        for (int id : row.stopped)
            sm.stop(id, -1, 0);
        const float v = std::clamp(std::fabs(m_speed) / kSurfaceFullSpeed, 0.f, 1.f) * e;
        int& instance = row.kerb ? m_nKerbInstance : m_nSurfaceInstance;
        if (v > 0.f)
        {
            if (!sm.isSoundPlaying(row.loop, instance))
            {
                instance = sm.play(row.loop, true);
                sm.setVolume(row.loop, instance, v);
            }
            else if (!row.kerb)
            {
                sm.setVolume(row.loop, instance, v);
            }
        }
        else
        {
            sm.stop(row.loop, -1, 0);
        }
        return;
    }

    // Tyre skid.
    if (m_nFlags & (kFlagFrontSliding | kFlagRearSliding))
    {
        StopAll(sm, {kGrass, kSand, kSnow, kConcrete, kVibration, kGrind});
        const float target = std::min(1.f, kSkidGain * (m_driftFront + m_driftRear));
        const float step = kSkidRate * static_cast<float>(dt);
        m_skidLevel += std::clamp(target - m_skidLevel, -step, step);
        const float v = m_skidLevel * e;
        if (v > 0.f)
        {
            if (m_nSkidInstance == -1 || !sm.isSoundPlaying(kSkid, m_nSkidInstance))
                m_nSkidInstance = sm.play(kSkid, true);
            sm.setVolume(kSkid, m_nSkidInstance, v);
        }
        else
        {
            sm.stop(kSkid, -1, 0);
        }
        return;
    }

    StopAll(sm, {kSkid, kGrass, kSand, kSnow, kConcrete, kVibration, kGrind});
}

#include "car/CCar.h"

#include "app/AppLog.h"
#include "car/CCarSettings.h"
#include "car/CarControlBase.h"
#include "car/CarRaceContext.h"
#include "sound/CarSounds.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
constexpr float kSecondsPerMinute = 60.f;
constexpr float kHalf = 0.5f;
constexpr float kYawInertiaDivisor = 12.f;
constexpr float kGripCurveStep = 0.05f;
constexpr float kStraightWheelAngle = CCarBase::kPi / 2.f;

// Exponent attribute of each surface's grip curve; -1: the curve stays zero.
constexpr int kGripExponent[CCar::kSurfaceCodes] = {24, 27, 25, 26, 28, 29, 24, 26, -1, 30, 30};

constexpr float kDraftMinSpeed = 50.f;       // km/h of the car ahead
constexpr float kDraftRangeSq = 9000000.f;   // cm^2, 30 m
constexpr float kDraftMaxAngle = 0.5235988f; // rad, 30 degrees
constexpr float kDraftGain = 0.5f;
constexpr int kLastLapWithNext = CCarBase::kLapRecords - 2; // lap + 1 must be a record
} // namespace

CCar::CCar(CarRaceContext* context) : CCarBase(context) {}

CCar::~CCar()
{
    delete m_pSounds;
    delete m_pSoundParams;
}

void CCar::RegisterCarSoundsCallbacks()
{
    CarSoundCallbacks* callbacks = new (std::nothrow) CarSoundCallbacks();
    if (!callbacks)
    {
        LogFailedCheck();
        return;
    }
    callbacks->isPlaying = SoundManager::isSoundPlayingCallback;
    callbacks->play = SoundManager::playSoundCallback;
    callbacks->stop = SoundManager::stopSoundCallback;
    callbacks->setPitch = SoundManager::setPitchCallback;
    callbacks->setVolume = SoundManager::setVolumeCallback;
    CarSounds::RegisterCallbacks(callbacks);
}

void CCar::UnRegisterCarSoundsCallbacks()
{
    CarSounds::UnRegisterCallbacks();
}

void CCar::InitCar(const CCarSettings& settings, int flags)
{
    CCarBase::InitCar(settings, flags);
    if (m_nFlags & kFlagHuman)
        InitPlayerSounds();
    m_nRacingLine = settings.m_nRacingLine;
}

void CCar::InitCarPhysic()
{
    const float* a = m_attrib;
    const float mass = a[kAttrMass];
    const float wheelRadius = a[kAttrWheelRadius];

    for (int g = 0; g < kGearSlots; ++g)
    {
        const float ratio = a[kAttrFinalDrive] * a[kAttrFirstGearRatio + g];
        m_torqueRatio[g] = ratio * a[kAttrTorqueFactor];
        m_rpmPerSpeed[g] = ratio * kSecondsPerMinute / (2.f * kPi * wheelRadius);
    }

    const float frontShare = a[kAttrFrontShare];
    m_wheelLoad[0] = m_wheelLoad[1] = mass * frontShare * kHalf;
    m_wheelLoad[2] = m_wheelLoad[3] = (mass - mass * frontShare) * kHalf;
    m_normalMass = mass;

    const float wheelbase = a[kAttrWheelbase];
    m_axleFront = (1.f - frontShare) * wheelbase;
    m_axleRear = frontShare * wheelbase;
    m_halfTrackFront = a[kAttrTrackFront] * kHalf;
    m_halfTrackRear = a[kAttrTrackRear] * kHalf;
    m_halfTrackDiff = m_halfTrackRear - m_halfTrackFront;
    m_loadRear = m_normalMass * m_axleRear;
    m_loadFront = m_normalMass * m_axleFront;
    m_loadRoll = m_normalMass * (m_axleFront * m_halfTrackRear + m_axleRear * m_halfTrackFront);
    m_invWheelbase = 1.f / wheelbase;

    m_yawInertia =
        (a[kAttrLength] * a[kAttrLength] + a[kAttrWidth] * a[kAttrWidth]) * mass / kYawInertiaDivisor;
    m_wheelInertia = a[kAttrWheelInertia] * wheelRadius * wheelRadius;

    for (int s = 0; s < kSurfaceCodes; ++s)
    {
        for (int j = 0; j < kGripCurvePoints; ++j)
        {
            float v = 0.f;
            if (kGripExponent[s] >= 0)
                v = std::pow(kGripCurveStep * static_cast<float>(j), a[kGripExponent[s]]);
            // A negative exponent at x = 0 would give infinity.
            m_gripCurves[s][j] = std::isfinite(v) ? v : 0.f;
        }
    }

    m_throttle = m_brake = 0.f;
    m_nRPM = kStartRpm;
    m_nGear = kGearNotStarted;
    m_nPrevGear = 1;
    m_nShiftTimer = 0;
    m_nLimiterTimer = 0;
    m_nEngineTorque = 0;
    m_driveSpeed = m_frontWheelSpeed = m_rearWheelSpeed = 0.f;
    m_bodyVel = Vector3d();
    m_forceFront = m_forceRear = Vector3d();
    m_tyreLatFront = m_tyreLatRear = Vector3d();
    m_tractionFront = m_tractionRear = Vector3d();
    m_rollFront = m_rollRear = Vector3d();
    m_surfaceSideFront = m_surfaceSideRear = Vector3d();
    m_downforce = m_airDrag = m_damping = Vector3d();
    m_gravLat = m_gravLong = 0.f;
    m_drafting = 0.f;
    m_steer = 0.f;
    m_yawRate = 0.f;
    m_wheelAngle = kStraightWheelAngle;
    m_displayPitch = m_displayRoll = 0.f;
    m_accLong = m_accLat = m_jerkLong = 0.f;
    m_pitchState = m_rollState = 0.f;
    m_shakePitch = m_shakeRoll = 0.f;
    m_nShakeTimer = 0;
    m_nImpactSound = -1;

    // Controllers.
    CarRaceContext* context = GetContext();
    const bool rolling = context && context->IsRollingStart();
    auto make = [&](CarControlBase*& slot, CarControlKind kind)
    {
        if (!slot && context)
            slot = context->CreateCarControl(kind, this);
    };
    auto setupAI = [&]()
    {
        make(m_pAIControl, CarControlKind::AI);
        if (m_pAIControl)
        {
            m_pAIControl->SetInitialRacingLine(m_nRacingLine);
            m_pAIControl->Setup(rolling);
        }
    };
    if (m_nFlags & (kFlagHuman | kFlagNetwork))
    {
        const bool human = (m_nFlags & kFlagHuman) != 0;
        make(m_pUserControl, human ? CarControlKind::Human : CarControlKind::Network);
        if (m_pUserControl)
            m_pUserControl->Setup(rolling);
        setupAI();
        m_pActiveControl = (human && rolling) ? m_pAIControl : m_pUserControl;
    }
    else
    {
        delete m_pUserControl;
        m_pUserControl = nullptr;
        setupAI();
        m_pActiveControl = m_pAIControl;
    }

    m_nProgressSection = m_nSection;
    m_nLastLapTime = m_nLapTime = m_nBestLapTime = m_nRaceTime = 0;
    m_nLap = 0;
    m_nMaxLap = 1;
}

void CCar::CheckDrafting(const CCarBase& other)
{
    if (&other == this || other.m_speed < kDraftMinSpeed)
        return;
    const float dx = other.m_pos.x - m_pos.x;
    const float dz = other.m_pos.z - m_pos.z;
    const float distSq = dx * dx + dz * dz;
    // Two cars on the same spot have no direction between them.
    if (!(distSq > 0.f) || distSq >= kDraftRangeSq)
        return;
    const float dirLen = std::sqrt(m_dir.x * m_dir.x + m_dir.z * m_dir.z);
    if (!(dirLen > 0.f))
        return;
    const float cosine = (m_dir.x * dx + m_dir.z * dz) / (dirLen * std::sqrt(distSq));
    const float angle = cosine > 1.f ? 0.f : std::acos(std::max(cosine, -1.f));
    if (angle > kDraftMaxAngle)
        return;
    m_drafting = std::min(kDraftingMax, m_drafting + kDraftGain * (1.f - distSq / kDraftRangeSq));
}

int CCar::GetCheckPointTimeDiff(int lap, int checkpoint) const
{
    const int lastLap = checkpoint == 0 ? kLastLapWithNext : kLapRecords - 1;
    if (lap < 0 || checkpoint < 0 || lap > lastLap || checkpoint >= kCheckpoints)
    {
        LogFailedCheck();
        return 0;
    }
    const int* record = m_lapRecords[lap];
    if (checkpoint == 0)
        return m_lapRecords[lap + 1][1] - record[1];
    return record[1 + checkpoint] - record[1];
}

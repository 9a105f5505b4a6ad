// The vehicle step of a driven car: controller, gravity and loads, resistance,
// turning, traction aid, grip limits, yaw, integration and the move along the
// road.
#include "car/CCar.h"

#include "Lib3D/MathConstants.h"
#include "app/AppLog.h"
#include "car/CarControlBase.h"
#include "car/CarRaceContext.h"
#include "car/RoadSection.h"
#include "car/RoadStruct.h"
#include "scene/CarSceneObject.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kGravity = 9.80665f;
constexpr float kQuarterPi = 0.7853982f;
constexpr float kThreeDegrees = 0.05235988f;
constexpr float kTwoDegrees = 0.034906585f;
constexpr float kKmhPerMs = 3.6f;
constexpr float kMsPerKmh = 0.2777778f;
constexpr int kRaceStartState = 6; // race states 0..5 are before the start
constexpr float kHighSpeedTurn = 5.f;
constexpr float kHighSpeedTurnVelSq = 4.f;
constexpr float kLateralGripScale = 1.25f;
constexpr float kFpsBase = 60.f;
constexpr float kCorneringLowSpeed = 50.f; // km/h
constexpr float kCorneringFloorSpeed = 5.f;
constexpr float kCorneringFloor = -5.f;
constexpr float kGripCurveStep = 0.05f;
constexpr float kSlideRise = 0.025f;   // per ms of frame time
constexpr float kSlideFall = 0.00001f; // per ms of frame time
constexpr float kSlideTorqueScale = 20.f;
constexpr float kSurfaceSideMax = 300.f;
constexpr float kSurfaceSideScale = 0.1f;
constexpr float kFrontUseLatScale = 0.85f;
constexpr float kDriftStart = 0.2f;
constexpr float kDriftEnd = 0.02f;
constexpr float kSlipDriftAssist = 0.1f;
constexpr float kYawLimitPerSecond = 3.f;
constexpr float kSpinDecayPerSecond = 0.75f;
constexpr float kSpinDecayMin = 0.1f;
constexpr int kStandstillForward = 499;   // ms of braking at rest before the byte is set
constexpr int kStandstillBackward = 1499; // ms of braking while rolling backwards
constexpr float kCmPerM = 100.f;
constexpr float kImpulseScale = 0.01f;
constexpr float kTinyDivisor = 1e-6f;
constexpr int kAttrCornerFront = 20;
constexpr int kAttrCornerRear = 21;
constexpr int kAttrDragFactor = 9;
constexpr int kAttrRolling = 10;
constexpr int kAttrDownforceFront = 13;
constexpr int kAttrDownforceRear = 14;
constexpr int kAttrTransferLong = 31;
constexpr int kAttrTransferLat = 32;
constexpr uint32_t kFlagsClearedInAir =
    0x3FCu | CCarBase::kFlagSurface5 | CCarBase::kFlagSurface9Or10 | CCarBase::kFlagOnRoad;

float Sign(float v)
{
    return v > 0.f ? 1.f : (v < 0.f ? -1.f : 0.f);
}

// x / d, 0 when d is (nearly) 0.
float SafeDiv(float x, float d)
{
    return std::fabs(d) > kTinyDivisor ? x / d : 0.f;
}

bool Finite(const Vector3d& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

void CCar::UpdatePhysics(int dt, int /*weather*/)
{
    if (m_nFlags & kFlagOut)
        return;
    if (dt <= 0)
        return;
    const float dts = static_cast<float>(dt) / 1000.f;
    if (m_pActiveControl)
        m_pActiveControl->UpdateCarControl(dt);

    // Race clock.
    const int raceState = m_pContext ? m_pContext->GetRaceState() : kRaceStartState;
    if (raceState < kRaceStartState)
    {
        m_nGear = kGearNotStarted;
        m_nShiftTimer = 0;
        m_nPrevGear = kGearNotStarted;
    }
    else
    {
        if (m_nGear == kGearNotStarted)
            m_nGear = 1;
        if (!m_bFinished)
        {
            m_nLapTime += dt;
            m_nRaceTime += dt;
        }
        m_nPrevGear = m_nGear;
    }

    // Driver inputs.
    int c = m_nControl;
    m_nFlags &= ~kFlagCarContact;
    if (c & kControlBrake)
        c &= ~kControlAccelerate;
    m_nFlags = (m_nFlags & ~(kFlagReverse | kFlagBraking)) | ((c & kControlReverse) ? kFlagReverse : 0u) |
               ((c & kControlBrake) ? kFlagBraking : 0u);

    ComputeWheelPositionAndLanes();
    m_steer *= m_attrib[kAttrMaxSteer];
    m_steerSin = std::sin(m_steer);
    m_steerCos = std::cos(m_steer);

    UpdateGravity(c);
    UpdateRoadSurface(0, 0);
    UpdateThrottle(c, dt);
    UpdateResistance();
    UpdateTraction(dts);

    if (std::max(std::fabs(m_speed), std::fabs(m_driveSpeed)) >= kHighSpeedTurn ||
        (m_nFlags & (kFlagFrontSliding | kFlagRearSliding)))
    {
        if (m_bodyVel.LengthSq() >= kHighSpeedTurnVelSq)
            UpdateTurning_HighSpeed();
        else
            UpdateTurning_LowSpeed();
    }
    else
    {
        UpdateTurning_LowSpeed();
    }

    // Force sums.
    m_forceFront = Vector3d(m_tractionFront.x + m_tyreLatFront.x - m_rollFront.x + m_gravLat * 0.5f +
                                m_surfaceSideFront.x,
                            0.f, m_tractionFront.z + m_tyreLatFront.z - m_rollFront.z + m_gravLong * 0.5f);
    m_forceRear =
        Vector3d(m_tractionRear.x + m_tyreLatRear.x - m_rollRear.x + m_gravLat * 0.5f + m_surfaceSideRear.x,
                 0.f, m_tractionRear.z + m_tyreLatRear.z - m_rollRear.z + m_gravLong * 0.5f);

    UpdateDrivingAids();
    UpdateGrip();

    // Collision impulses, world frame into the body frame.
    const float yaw = m_angles.y;
    const float s = std::sin(yaw + kPi);
    const float co = std::cos(yaw + kPi);
    auto toBody = [s, co](const Vector3d& w)
    { return Vector3d(-s * w.z + co * w.x, w.y, co * w.z + s * w.x) * kImpulseScale; };
    m_forceFront += toBody(m_impulseFront);
    m_forceRear += toBody(m_impulseRear);

    // Resistances never push the car past standstill within the step.
    const float n = m_normalMass;
    const Vector3d stop = m_bodyVel * (n * 0.5f / dts);
    const Vector3d half = (m_airDrag + m_damping) * 0.5f;
    for (Vector3d* f : {&m_forceFront, &m_forceRear})
    {
        const float tx = f->x + stop.x;
        f->x -= Sign(tx) * std::min(std::fabs(tx), std::fabs(half.x));
        const float tz = f->z + stop.z;
        f->z -= Sign(tz) * std::min(std::fabs(tz), std::fabs(half.z));
        f->y -= half.y;
    }

    // Yaw.
    float w = SafeDiv(m_forceFront.x * m_axleFront - m_forceRear.x * m_axleRear, m_yawInertia) * dts;
    if (m_nFlags & kFlagOnRoad)
    {
        m_yawRate += w;
    }
    else
    {
        const float slip = m_rearSlipAngle;
        const float k = std::max(1.f - kSpinDecayPerSecond * dts, kSpinDecayMin);
        if (slip > kSlipDriftAssist)
        {
            if (m_steer > kThreeDegrees)
            {
                w += kYawLimitPerSecond * dts;
            }
            else if (m_steer > -kTwoDegrees && m_steer < kThreeDegrees)
            {
                m_yawRate *= k;
                w = 0.f;
            }
        }
        else if (slip < -kSlipDriftAssist)
        {
            if (m_steer < -kThreeDegrees)
            {
                w -= kYawLimitPerSecond * dts;
            }
            else if (m_steer > -kThreeDegrees && m_steer < kTwoDegrees)
            {
                m_yawRate *= k;
                w = 0.f;
            }
        }
        const float limit = kYawLimitPerSecond * dts;
        m_yawRate += std::clamp(w, -limit, limit);
    }
    if ((m_nFlags & kFlagDrift) && std::fabs(m_rearSlipAngle) < kDriftEnd && std::fabs(m_yawRate) < kDriftEnd)
    {
        m_nFlags &= ~kFlagDrift;
        m_rearSlipAngle = 0.f;
        m_prevRearSlipAngle = 0.f;
    }
    if (m_speed == 0.f)
        m_yawRate = 0.f;
    m_yawStep = dts * m_yawRate;

    // Accelerations.
    const float invN = n > kTinyDivisor ? 1.f / n : 0.f;
    m_forceFront *= invN;
    m_forceRear *= invN;
    float dvz = dts * (m_forceFront.z + m_forceRear.z) * m_groundPitchCos;
    float dvx = dts * (m_forceFront.x + m_forceRear.x) * m_groundRollCos;
    float dvy = dts * (m_forceFront.y + m_forceRear.y);

    // Braking never turns into reversing.
    Vector3d& v = m_bodyVel;
    if (m_nGear > kGearReverse && dvz < 0.f)
    {
        if (v.z >= 0.f)
        {
            if (-dvz > v.z)
            {
                dvz = -v.z;
                v.x = 0.f;
                dvx = 0.f;
            }
        }
        else
        {
            dvz = dvx = dvy = 0.f;
        }
    }
    else if (m_nGear == kGearReverse && dvz >= 0.f)
    {
        if (v.z >= 0.f)
        {
            dvz = dvx = dvy = 0.f;
        }
        else if (dvz > std::fabs(v.z))
        {
            dvz = std::fabs(v.z);
            v.x = 0.f;
            dvx = 0.f;
        }
    }
    v += Vector3d(dvx, dvy, dvz);
    m_vel = Vector3d(s * v.z + co * v.x, v.y, co * v.z - s * v.x);
    const float stepSin = std::sin(m_yawStep);
    const float stepCos = std::cos(m_yawStep);
    const float turnedZ = stepCos * v.z + stepSin * v.x;
    v.x = -stepSin * v.z + stepCos * v.x;
    v.z = turnedZ;

    UpdateWallCollision();

    m_vel *= kCmPerM;
    m_speed = v.z * kKmhPerMs;
    if (raceState < kRaceStartState && !(m_pContext && m_pContext->IsRollingStart()))
    {
        v = Vector3d();
        m_speed = 0.f;
        m_vel = Vector3d();
    }

    // Standstill timer (the human driver switches between forward and reverse on it).
    const bool braking = (m_nFlags & kFlagBraking) != 0;
    const bool reverse = (m_nFlags & kFlagReverse) != 0;
    if ((m_driveSpeed < 1.f && std::fabs(m_speed) < 1.f && braking) || (reverse && m_throttle > 0.f))
    {
        m_nStandstillTimer += dt;
        if (m_nStandstillTimer > kStandstillForward)
            m_bStandstill = 1;
    }
    else if (m_driveSpeed < 0.f && m_speed < 0.f && braking)
    {
        m_nStandstillTimer += dt;
        if (m_nStandstillTimer > kStandstillBackward)
            m_bStandstill = 1;
    }
    else
    {
        m_bStandstill = 0;
        m_nStandstillTimer = 0;
    }

    // Move.
    m_prevPos = m_pos;
    const Vector3d move = m_vel * dts;
    const float turn = (m_yawRate + m_extraYawRate) * dts;
    m_pos += move;
    m_angles.y += turn;
    m_targetPos += move;
    m_targetAngles.y += turn;
    if (reverse ? m_speed <= 0.f : m_speed >= 0.f)
        m_nFlags &= ~kFlagWallPushedBack;
    m_angles.y = std::fmod(m_angles.y, kTwoPi);
    if (m_angles.y < 0.f)
        m_angles.y += kTwoPi;
    if (m_angles.y >= kTwoPi)
        m_angles.y = 0.f;
    PutBackOnRoadIfBroken();

    UpdateDirectionVector();
    m_bBodyValid = 0;
    m_nLastSection = m_nSection;
    m_nLastPrevSection = m_nPrevSection;
    m_nLastNextSection = m_nNextSection;
    UpdateSectionAndGroundY();
    m_pos.y = static_cast<float>(m_nGroundY);
    m_prevPos.y = m_pos.y;
    if (m_nSection != m_nLastSection)
        UpdateLap();
    if (m_pModel)
        m_pModel->SetCarMotion(m_speed, m_angles);
}

void CCar::PutBackOnRoadIfBroken()
{
    const float work[] = {m_yawRate, m_yawStep, m_extraYawRate, m_speed, m_slide, m_rearSlipAngle};
    bool broken = !Finite(m_pos) || !Finite(m_vel) || !Finite(m_bodyVel) || !Finite(m_angles) ||
                  !Finite(m_forceFront) || !Finite(m_forceRear);
    for (float f : work)
        broken = broken || !std::isfinite(f);
    if (!broken)
        return;
    LogFailedCheck();
    PutBackOnRoad();
}

void CCar::PutBackOnRoad()
{
    if (m_pRoad && m_pRoad->IsValidIndex(m_nSection))
    {
        const RoadSection& section = m_pRoad->GetSectionRef(m_nSection);
        m_pos = section.Centre();
        m_angles = Vector3d(0.f, std::isfinite(section.m_yaw) ? section.m_yaw : 0.f, 0.f);
    }
    else
    {
        m_pos = Finite(m_prevPos) ? m_prevPos : Vector3d();
        m_angles = Vector3d();
    }
    UpdateDirectionVector();
    m_prevPos = m_pos;
    m_targetPos = m_pos;
    m_targetAngles = m_angles;
    m_vel = m_bodyVel = m_forceFront = m_forceRear = Vector3d();
    m_yawRate = m_yawStep = m_extraYawRate = m_speed = 0.f;
    m_slide = m_slideTorque = m_rearSlipAngle = m_prevRearSlipAngle = 0.f;
    m_driveSpeed = m_frontWheelSpeed = m_rearWheelSpeed = 0.f;
}

void CCar::UpdateGravity(int control)
{
    const float* a = m_attrib;
    const float mass = a[kAttrMass];
    m_groundPitchSin = std::sin(m_groundPitch);
    m_groundPitchCos = std::cos(m_groundPitch);
    m_groundRollSin = std::sin(m_groundRoll);
    m_groundRollCos = std::cos(m_groundRoll);
    m_gravLong = m_groundPitchSin * mass * kGravity;
    m_gravLat = std::fabs(m_groundPitchCos * mass) * m_groundRollSin;
    const float n = mass * m_groundPitchCos * m_groundRollCos;
    m_normalMass = n;
    m_loadRear = n * m_axleRear;
    m_loadFront = n * m_axleFront;
    m_loadRoll = n * (m_axleFront * m_halfTrackRear + m_axleRear * m_halfTrackFront);

    float u = n * (m_forceFront.z + m_forceRear.z) / kGravity * a[kAttrTransferLong];
    if (control & kControlReverse)
        u = -u;
    const float lat = n * (m_forceFront.x + m_forceRear.x) / kGravity * a[kAttrTransferLat];
    m_transferLong = u;
    m_transferLat = lat;

    const float h = a[kAttrCogHeight];
    const float o = SafeDiv(lat * h, m_loadRoll + u * h * (m_halfTrackRear - m_halfTrackFront));
    const float front = m_invWheelbase + o;
    const float back = m_invWheelbase - o;
    const float hf = (m_loadRear - u * h) * 0.5f;
    const float hr = (m_loadFront + u * h) * 0.5f;
    m_wheelLoad[0] = front * hf;
    m_wheelLoad[1] = back * hf;
    m_wheelLoad[2] = front * hr;
    m_wheelLoad[3] = back * hr;

    const float vz2 = m_bodyVel.z * m_bodyVel.z;
    const float downFront = vz2 * a[kAttrDownforceFront] * m_aidDownforce[0];
    const float downRear = vz2 * a[kAttrDownforceRear] * m_aidDownforce[1];
    m_wheelLoad[0] += downFront * 0.5f;
    m_wheelLoad[1] += downFront * 0.5f;
    m_wheelLoad[2] += downRear * 0.5f;
    m_wheelLoad[3] += downRear * 0.5f;
    m_downforce = Vector3d(0.f, 0.f, downFront + downRear);
}

void CCar::UpdateResistance()
{
    const float f = m_attrib[kAttrDragFactor];
    const float k = 1.f - m_drafting;
    const Vector3d& v = m_bodyVel;
    m_airDrag.z = Sign(v.z) * (f * v.z * v.z + m_downforce.z) * k;
    m_airDrag.y = (f * v.y * v.y + m_downforce.y) * k;
    m_airDrag.x = Sign(v.x) * (f * v.x * v.x + m_downforce.x) * k;

    const float l = m_airHeight <= 0.f ? v.z * m_attrib[kAttrRolling] * 0.5f : 0.f;
    m_rollFront = Vector3d(-l * m_steerSin, 0.f, l * m_steerCos);
    m_rollRear = Vector3d(0.f, 0.f, l);

    m_damping = v * m_surfaceDrag;

    auto side = [&](int first)
    {
        const float d = m_wheelDrag[first] - m_wheelDrag[first + 1];
        const float factor = std::min(std::fabs(d), kSurfaceSideMax) * kSurfaceSideScale / kSurfaceSideMax;
        return Vector3d(Sign(d) * factor * v.z * (m_wheelLoad[first] + m_wheelLoad[first + 1]), 0.f, 0.f);
    };
    m_surfaceSideFront = side(0);
    m_surfaceSideRear = side(2);
}

void CCar::UpdateTurning_LowSpeed()
{
    m_slideTorque = 0.f;
    m_slide = 0.f;
    m_rearSlipAngle = 0.f;
    m_yawStep = 0.f;
    m_yawRate = 0.f;
    m_bodyVel.x = 0.f;
    m_tyreLatFront = Vector3d();
    m_tyreLatRear = Vector3d();
    if (m_steer != 0.f)
        m_yawRate = SafeDiv(m_speed * kMsPerKmh * m_steerSin, m_attrib[kAttrWheelbase]);
}

void CCar::UpdateTurning_HighSpeed()
{
    const Vector3d& v = m_bodyVel;
    float front = 0.f;
    float rear = 0.f;
    if (v.z != 0.f)
    {
        const float vz = std::fabs(v.z);
        front = std::atan((v.x + m_axleFront * m_yawRate) / vz) - Sign(v.z) * m_steer;
        rear = std::atan((v.x - m_axleRear * m_yawRate) / vz);
    }
    m_prevRearSlipAngle = m_rearSlipAngle;
    m_rearSlipAngle = rear;

    // Front slide beyond the steering limit.
    float g = 0.f;
    m_slideTorque = 0.f;
    const float h = m_maxSteer;
    if (!(m_nFlags & kFlagOnRoad) && std::fabs(front) > h)
    {
        if (std::fabs(front) > kQuarterPi)
            g = 1.f;
        else
            g = SafeDiv(std::fabs(front) - h, kQuarterPi - h);
        m_slideTorque = h == kQuarterPi ? 0.f : kSlideTorqueScale * m_yawInertia * g;
    }
    const float frameTime = m_pContext ? static_cast<float>(m_pContext->GetFrameTime()) : 0.f;
    m_slide += std::clamp(g - m_slide, -kSlideFall * frameTime, kSlideRise * frameTime);

    // Cornering coefficients, faded in below 50 km/h.
    float cornerFront = m_attrib[kAttrCornerFront];
    float cornerRear = m_attrib[kAttrCornerRear];
    const float speed = std::fabs(m_speed);
    if (speed < kCorneringLowSpeed)
    {
        const float t = (speed - kCorneringFloorSpeed) / (kCorneringLowSpeed - kCorneringFloorSpeed);
        cornerFront = kCorneringFloor + (cornerFront - kCorneringFloor) * t;
        cornerRear = kCorneringFloor + (cornerRear - kCorneringFloor) * t;
    }
    const float loadFront = (m_wheelLoad[0] + m_wheelLoad[1]) * kGravity;
    const float loadRear = (m_wheelLoad[2] + m_wheelLoad[3]) * kGravity;
    const float fps = m_pContext ? static_cast<float>(m_pContext->GetFPS()) : kFpsBase;

    const float ef = fps * cornerFront / kFpsBase * front * loadFront;
    const float magFront = Sign(ef) * std::min(loadFront * kLateralGripScale * m_gripFront, std::fabs(ef));
    m_tyreLatFront = Vector3d(m_steerCos * magFront, 0.f, -m_steerSin * magFront);
    const float er = fps * cornerRear / kFpsBase * rear * loadRear;
    m_tyreLatRear =
        Vector3d(Sign(er) * std::min(std::fabs(er), loadRear * kLateralGripScale * m_gripRear), 0.f, 0.f);
}

void CCar::UpdateDrivingAids()
{
    if (!m_pActiveControl || (m_nFlags & kFlagDrift))
        return;
    const int level = m_pActiveControl == m_pAIControl ? 100 : m_pActiveControl->GetAssistLevel();
    if (level <= 0)
        return;
    const float share = static_cast<float>(std::min(level, 100)) / 100.f;
    auto limit = [share](Vector3d& f, float grip, float load)
    {
        if (f.z <= 0.f)
            return;
        const float x = grip * load * kGravity;
        const float x2 = x * x;
        const float allowed = std::sqrt(std::max(0.f, x2 - std::min(f.x * f.x, x2) * share));
        if (std::fabs(f.z) > allowed)
            f.z = allowed;
    };
    limit(m_forceFront, m_gripFront, m_wheelLoad[0] + m_wheelLoad[1]);
    limit(m_forceRear, m_gripRear, m_wheelLoad[2] + m_wheelLoad[3]);
}

float CCar::GripCurveFactor(float ratio, int wheelA, int wheelB) const
{
    int index = static_cast<int>(ratio / kGripCurveStep);
    if (index < 0 || index >= kGripCurvePoints)
    {
        LogFailedCheck();
        index = std::clamp(index, 0, kGripCurvePoints - 1);
    }
    const int code =
        std::clamp(std::max(m_wheelSurface[wheelA], m_wheelSurface[wheelB]), 0, kSurfaceCodes - 1);
    return m_gripCurves[code][index];
}

void CCar::UpdateGrip()
{
    m_nFlags &= ~(kFlagFrontSliding | kFlagRearSliding);
    m_driftFront = 0.f;
    m_driftRear = 0.f;
    auto ratio = [](const Vector3d& f, float grip, float load)
    {
        const float use = Vector3d(kFrontUseLatScale * f.x, f.y, f.z).Length();
        if (use == 0.f)
            return 1.f;
        const float r = grip / (use / (load * kGravity));
        return std::isfinite(r) ? std::max(r, 0.f) : 0.f;
    };
    const float r = ratio(m_forceFront, m_gripFront, m_wheelLoad[0] + m_wheelLoad[1]);
    if (r < 1.f)
    {
        m_driftFront = 1.f - r;
        m_forceFront *= GripCurveFactor(r, 0, 1);
        m_nFlags |= kFlagFrontSliding;
    }
    const float t = ratio(m_forceRear, m_gripRear, m_wheelLoad[2] + m_wheelLoad[3]);
    if (t < 1.f)
    {
        m_driftRear = 1.f - t;
        m_forceRear *= GripCurveFactor(t, 2, 3);
        m_nFlags |= kFlagRearSliding;
        const bool localHuman = (m_nFlags & kFlagHuman) && !(m_nFlags & kFlagOnRoad);
        if (localHuman && m_airHeight <= 0.f && !(m_nFlags & kFlagDrift) && m_driftRear > kDriftStart)
            m_nFlags |= kFlagDrift | kFlagRearSliding;
    }
    if (m_airHeight > 0.f)
    {
        m_nFlags &= ~kFlagsClearedInAir;
        m_driftFront = 0.f;
        m_driftRear = 0.f;
    }
}

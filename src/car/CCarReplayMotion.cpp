// The car's replay step (placed between two recorded samples), its network
// step (simulated, then drawn towards the last state received over 500 ms),
// the reception of a network state, and the display angles the car model
// shows: body pitch and roll from the load transfer, rough-surface shake and
// the height offset of jumps and landings.
#include "car/CCar.h"

#include "Lib3D/AngleWrap.h"
#include "Lib3D/MathConstants.h"
#include "car/CarRaceContext.h"
#include "car/RoadStruct.h"
#include "game/Random.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kReplayInterval = 250;    // ms between two recorder samples
constexpr int kNetCorrectionTime = 500; // ms a received state is blended in
constexpr float kNetCorrectionRate = 1.f / kNetCorrectionTime;
constexpr float kOffMapMargin = 5000.f; // cm beyond the map's extent a received car may stand

// Display angles.
constexpr float kTransferKeep = 0.8f;
constexpr float kTransferTake = 0.2f;
constexpr float kJerkKeep = 0.9f;
constexpr float kJerkTake = 0.1f;
constexpr float kPitchPerLoad = 0.31415927f; // 18 degrees at a load transfer of 1
constexpr float kRollPerLoad = 0.27925268f;  // 16 degrees
constexpr float kJerkStart = 0.0002f;
constexpr float kJerkSpan = 0.0098f;
constexpr float kJerkPitchMax = 0.05235988f; // 3 degrees
constexpr float kLatStart = 0.0001f;
constexpr float kLatSpan = 0.0099f;
constexpr float kLatRollMax = 0.034906585f; // 2 degrees
constexpr float kLowCog = 0.2f;             // attribute 7 at and below which the factor is 0.2
constexpr float kHighCog = 0.6f;            // attribute 7 above which the factor is 1
constexpr float kPitchRate = 0.0010471976f; // rad per ms the body pitch follows
constexpr float kRollRate = 0.00069813174f; // rad per ms the body roll follows
constexpr int kShakeInterval = 40;          // ms between two shake draws
constexpr float kTiltStart = 0.08726647f;   // 5 degrees: the height offset starts
constexpr float kTiltSpan = 0.17453292f;    // ... and is whole at 15 degrees
constexpr float kPitchLift = 7.5f;          // cm at a whole pitch
constexpr float kRollLift = 15.f;           // cm at a whole roll

// Shake draws.
constexpr float kShakeMinSpeed = 5.f;    // km/h below which no random shake shows
constexpr float kShakeFullSpeed = 200.f; // km/h from which the whole shake shows
constexpr float kOneDegree = 0.017453292f;
constexpr float kKerbShake = 0.08726647f;
constexpr float kSurfaceTilt = 0.08726647f; // 5 degrees of roll or pitch on a rough surface
constexpr float kTiltWithRoll = 0.25f;
constexpr float kTiltAlone = 0.5f;
constexpr uint32_t kRoughFlags = CCarBase::kFlagSurface2 | CCarBase::kFlagSurface3 | CCarBase::kFlagSurface4 |
                                 CCarBase::kFlagSurface8 | CCarBase::kFlagSurface9Or10;

float Sign(float v)
{
    return v < 0.f ? -1.f : 1.f;
}

// Moves v towards goal by at most step.
float Approach(float v, float goal, float step)
{
    const float diff = goal - v;
    return v + Sign(diff) * std::min(std::fabs(diff), step);
}

// 0 below 5 degrees, 1 above 15, linear between.
float TiltLift(float angle)
{
    const float a = std::fabs(angle);
    if (a < kTiltStart)
        return 0.f;
    if (a > kTiltStart + kTiltSpan)
        return 1.f;
    return (a - kTiltStart) / kTiltSpan;
}

bool IsFinite(const Vector3d& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Whether (x, z) lies within the map's extent widened by the margin.
bool IsOnMap(const RoadStruct& road, const Vector3d& p)
{
    if (road.m_sections.empty())
        return false;
    float minX = road.m_sections[0].Centre().x;
    float maxX = minX;
    float minZ = road.m_sections[0].Centre().z;
    float maxZ = minZ;
    for (const RoadSection& s : road.m_sections)
    {
        for (const Vector3d& q : s.m_points)
        {
            minX = std::min(minX, q.x);
            maxX = std::max(maxX, q.x);
            minZ = std::min(minZ, q.z);
            maxZ = std::max(maxZ, q.z);
        }
    }
    return p.x >= minX - kOffMapMargin && p.x <= maxX + kOffMapMargin && p.z >= minZ - kOffMapMargin &&
           p.z <= maxZ + kOffMapMargin;
}
} // namespace

int CCar::ReplayPhase() const
{
    const int t = m_pContext ? m_pContext->GetReplayPhase() : 0;
    return std::clamp(t, 0, kReplayInterval);
}

void CCar::UpdateReplayPhysics(int /*dt*/, int /*weather*/)
{
    const float t = static_cast<float>(ReplayPhase());
    auto lerp = [t](float a, float b) { return a + t * (b - a) / kReplayInterval; };

    m_speed = lerp(m_replaySpeed[0], m_replaySpeed[1]);
    m_prevPos = m_pos;
    m_pos = m_fromPos + (m_targetPos - m_fromPos) * (t / kReplayInterval);

    // The short way round between the two headings.
    const float to = WrapAngleTwoPi(m_targetAngles.y);
    float from = WrapAngleTwoPi(m_fromAngles.y);
    const float d = from - to;
    if (d > kPi)
        from -= kTwoPi;
    else if (d < -kPi)
        from += kTwoPi;
    m_angles.y = WrapAngleTwoPi(from + t * (to - from) / kReplayInterval);

    m_wheelAngle = lerp(m_replayWheelAngle[0], m_replayWheelAngle[1]);
    m_driftFront = lerp(m_replayDrift[0], m_replayDrift[2]);
    m_driftRear = lerp(m_replayDrift[1], m_replayDrift[3]);
    const float rpm = lerp(m_replayRPM[0], m_replayRPM[1]);
    m_nRPM = std::isfinite(rpm) ? static_cast<int>(std::clamp(rpm, -1e9f, 1e9f)) : 0;
    m_throttle = lerp(static_cast<float>(m_nReplayThrottle[0]), static_cast<float>(m_nReplayThrottle[1]));

    // A recorded gear change shows as a shift timer of 1 for one step.
    m_nPrevGear = m_nGear;
    if (m_nReplayGear[0] == m_nReplayGear[1])
        m_bGearArmed = 1;
    else if (m_nShiftTimer == 0 && m_bGearArmed)
    {
        m_bGearArmed = 0;
        m_nShiftTimer = 1;
    }
    else
        m_nShiftTimer = 0;
    m_nGear = m_nReplayGear[1];

    ComputeWheelPositionAndLanes();
    UpdateDirectionVector();
    UpdateRoadSurface(0, 0);
    m_nLastSection = m_nSection;
    m_nLastPrevSection = m_nPrevSection;
    m_nLastNextSection = m_nNextSection;
    UpdateSectionAndGroundY();
    m_pos.y = m_prevPos.y = static_cast<float>(m_nGroundY);
}

bool CCar::ReceiveNetworkState(const Vector3d& pos, const Vector3d& bodyVel, float yaw, float yawRate)
{
    // A state that is not finite or stands off the map would reach the
    // collision map's indexing through the next step: it is refused whole.
    if (!IsFinite(pos) || !IsFinite(bodyVel) || !std::isfinite(yaw) || !std::isfinite(yawRate))
        return false;
    if (m_pRoad && !IsOnMap(*m_pRoad, pos))
        return false;

    m_targetPos = pos;
    m_bodyVel = bodyVel;
    m_yawRate = yawRate;
    m_targetAngles.y = yaw;
    m_nNetTimer = kNetCorrectionTime;
    const Vector3d gap = m_targetPos - m_pos;
    m_netVel = gap.LengthSq() > 0.f ? gap * kNetCorrectionRate : Vector3d();

    float to = yaw;
    if (to >= kTwoPi)
        to -= kTwoPi;
    else if (to < 0.f)
        to += kTwoPi;
    float from = m_angles.y;
    if (from - to > kPi)
        from -= kTwoPi;
    else if (from - to < -kPi)
        from += kTwoPi;
    m_netYawRate = (to - from) * kNetCorrectionRate;
    return true;
}

void CCar::UpdateNetworkPhysics(int dt, int weather)
{
    UpdatePhysics(dt, weather);
    // The correction runs for the time left of its 500 ms, so the car lands on
    // the received state when they end, whatever the frame time; afterwards a
    // car within one correction step of the state snaps onto it.
    const int timeLeft = m_nNetTimer;
    m_nNetTimer -= dt;
    const float span = static_cast<float>(timeLeft > 0 ? std::min(dt, timeLeft) : dt);
    const Vector3d s = m_netVel * span;
    const float w = m_netYawRate * span;
    const bool posSnap = (m_targetPos - m_pos).LengthSq() <= s.LengthSq();
    const bool yawSnap = std::fabs(m_targetAngles.y - m_angles.y) <= std::fabs(w);
    if (posSnap)
        m_pos = m_targetPos;
    else if (timeLeft > 0)
        m_pos += s;
    if (yawSnap)
        m_angles.y = m_targetAngles.y;
    else if (timeLeft > 0)
        m_angles.y += w;
}

float CCar::ShakeScale(float x) const
{
    const float v = std::fabs(m_speed);
    if (v < kShakeMinSpeed)
        return 0.f;
    if (v < kShakeFullSpeed)
        return x * v / kShakeFullSpeed;
    return x;
}

void CCar::DrawDisplayShakes(bool scaleKerb)
{
    if (m_nFlags & kRoughFlags)
    {
        float mr = 0.f;
        float mp = 0.f;
        ComputeDisplaySurfaceModifierCarAngle(mr, mp);
        m_shakeRoll = ShakeScale(getRand(-kOneDegree, kOneDegree)) + mr;
        m_shakePitch = ShakeScale(getRand(-kOneDegree, kOneDegree)) + mp;
    }
    else if (m_nFlags & kFlagKerbFirst)
    {
        const float r = getRand(-kKerbShake, 0.f);
        m_shakeRoll = scaleKerb ? ShakeScale(r) : r;
        m_shakePitch = 0.f;
    }
    else if (m_nFlags & kFlagKerbSecond)
    {
        const float r = getRand(0.f, kKerbShake);
        m_shakeRoll = scaleKerb ? ShakeScale(r) : r;
        m_shakePitch = 0.f;
    }
    else
        m_shakeRoll = m_shakePitch = 0.f;
}

void CCar::UpdateDisplayShakeTimer(bool scaleKerb)
{
    const int frameTime = m_pContext ? m_pContext->GetFrameTime() : 0;
    m_nShakeTimer -= frameTime;
    if (m_nShakeTimer <= 0)
    {
        DrawDisplayShakes(scaleKerb);
        m_nShakeTimer = kShakeInterval;
    }
}

void CCar::ComputeDisplayCarAngle(float& pitch, float& yaw, float& roll, Vector3d& /*unused*/, float& height,
                                  bool /*flag*/)
{
    const float mass = m_attrib[kAttrMass];
    const float inverseMass = mass > 0.f ? 1.f / mass : 0.f;
    const float oldLong = m_accLong;
    const float l = kTransferKeep * m_accLong + kTransferTake * m_transferLong * inverseMass;
    const float a = kTransferKeep * m_accLat + kTransferTake * m_transferLat * inverseMass;
    m_jerkLong = kJerkKeep * m_jerkLong + kJerkTake * (l - oldLong);
    m_accLong = l;
    m_accLat = a;

    float p = std::clamp(l, -1.f, 1.f) * kPitchPerLoad;
    const float jerk = std::fabs(m_jerkLong);
    if (jerk >= kJerkStart)
        p += Sign(m_jerkLong) * std::min(kJerkPitchMax, (jerk - kJerkStart) * kJerkPitchMax / kJerkSpan);
    float r = -std::clamp(a, -1.f, 1.f) * kRollPerLoad;
    if (std::fabs(a) >= kLatStart)
        r -= Sign(a) * std::min(kLatRollMax, (std::fabs(a) - kLatStart) * kLatRollMax / kLatSpan);

    const float cog = m_attrib[kAttrCogHeight];
    float h = 1.f;
    if (cog < kLowCog)
        h = kLowCog;
    else if (cog <= kHighCog)
        h = kLowCog + (cog - kLowCog) * (1.f - kLowCog) / (kHighCog - kLowCog);
    p *= h;
    r *= h;

    UpdateDisplayShakeTimer(true);
    const float frameTime = static_cast<float>(m_pContext ? m_pContext->GetFrameTime() : 0);
    m_pitchState = Approach(m_pitchState, p + m_shakePitch, kPitchRate * frameTime);
    m_rollState = Approach(m_rollState, r + m_shakeRoll, kRollRate * frameTime);

    pitch = m_displayPitch = (1.f - m_attrib[kAttrPitchDamping]) * m_pitchState;
    roll = m_displayRoll = (1.f - m_attrib[kAttrRollDamping]) * m_rollState;
    yaw = m_angles.y;
    height = m_airHeight > 0.f ? m_airHeight : m_landingDip;
    height += kPitchLift * TiltLift(pitch) + kRollLift * TiltLift(roll);
}

void CCar::ComputeDisplayReplayCarAngle(float& pitch, float& yaw, float& roll, Vector3d& /*unused*/,
                                        float& height, bool /*flag*/)
{
    const float t = static_cast<float>(ReplayPhase()) / kReplayInterval;
    m_displayPitch = m_replayDisplay[0] + t * (m_replayDisplay[2] - m_replayDisplay[0]);
    m_displayRoll = m_replayDisplay[1] + t * (m_replayDisplay[3] - m_replayDisplay[1]);
    UpdateDisplayShakeTimer(false);
    pitch = (1.f - m_attrib[kAttrPitchDamping]) * m_shakePitch + m_displayPitch;
    roll = (1.f - m_attrib[kAttrRollDamping]) * m_shakeRoll + m_displayRoll;
    yaw = m_angles.y;
    height = m_airHeight + kPitchLift * TiltLift(pitch) + kRollLift * TiltLift(roll);
}

void CCar::ComputeDisplaySurfaceModifierCarAngle(float& roll, float& pitch)
{
    int surface = -1;
    if (m_nFlags & kFlagSurface3)
        surface = 3;
    else if (m_nFlags & kFlagSurface2)
        surface = 2;
    else if (m_nFlags & kFlagSurface9Or10)
        surface = 9;
    else if (m_nFlags & kFlagSurface8)
        surface = 8;
    else if (m_nFlags & kFlagSurface4)
        surface = 4;
    else
        return;
    auto on = [&](int a, int b) { return m_wheelSurface[a] == surface && m_wheelSurface[b] == surface; };
    const bool minusSide = on(0, 2);
    const bool plusSide = on(1, 3);
    const bool front = on(0, 1);
    const bool rear = on(2, 3);
    bool rolled = false;
    if (minusSide != plusSide)
    {
        roll = minusSide ? kSurfaceTilt : -kSurfaceTilt;
        rolled = true;
    }
    if (front != rear)
        pitch = (rear ? kSurfaceTilt : -kSurfaceTilt) * (rolled ? kTiltWithRoll : kTiltAlone);
}

// The AI driver's set-up, line following, prediction, driving state, gears and
// the controls it writes into the car. The skills and the line choice are in
// CarControlAISkills.cpp.
#include "car/CarControlAI.h"

#include "Lib3D/MathConstants.h"
#include "app/AppLog.h"
#include "car/CCar.h"
#include "car/CarRaceContext.h"
#include "career/CarSetup.h"
#include "career/MissionManager.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kStraightWheel = kPi / 2.f;
constexpr int kRollingStartState = 7; // race states above it end the rolling start
constexpr int kRacingState = 8;
constexpr float kRollingSpeed = 80.f;           // km/h
constexpr float kRollingVelocity = 2222.2224f;  // cm/s, 80 km/h
constexpr float kRollingBodySpeed = 22.222223f; // m/s, 80 km/h
constexpr float kSpeedTracking = 15.f;          // km/h of error for full throttle or brake
constexpr float kBackOutSpeed = 30.f;           // km/h at which the back-out throttle is 0
constexpr float kDriftThrottleFrom = 0.1f;      // front + rear slide from which throttle is cut
// The throttle factor falls in a line from 0.95 at a slide of 0.1 to 0.1 at a slide of 1, and
// reaches 0 at about 1.106.
constexpr float kDriftThrottleSlope = 0.84999996f / 0.9f;
constexpr float kDriftThrottleFloor = 0.1f;
constexpr float kMaxSteerStep = 0.043633234f;  // rad per update, 2.5 degrees
constexpr float kLookAheadMultiplier = 1.75f;  // for lines the car is not following
constexpr float kPredictionFrom = 33.333332f;  // ms
constexpr float kPredictionRange = 966.6667f;  // ms
constexpr float kWallAngleLimit = 0.87266463f; // rad, 50 degrees
constexpr int kWallUpdates = 24;               // updates against a wall before backing out
constexpr int kBackOutUpdates = 40;
constexpr int kSandSurface = 3;
constexpr int kRearContactBit = 2;
constexpr int kWallContactBit = 0x1000;
constexpr float kMinGearSpeed = 1.f; // km/h from which reverse gear gives way to gear 1
constexpr int kMinShiftDownRpm = 2000;
constexpr int kShiftDownMargin = 800; // rpm
constexpr int kAttrShiftUpRpm = 56;
constexpr int kFirstForwardRatio = CCarBase::kAttrFirstGearRatio + 1;
constexpr float kMinRatio = 1e-6f;

float Clamp(float v, float lo, float hi)
{
    return std::min(std::max(v, lo), hi);
}

// Look-ahead distance (m) for the car's speed (km/h).
float LookAheadDistance(float v)
{
    if (v < 0.f)
        return 10.f;
    // The pieces meet without a jump: 10 m at standstill, 20 m at 150 km/h and 100 m at 400 km/h.
    // For example, 75 km/h gives 15 m and 275 km/h gives 60 m.
    if (v < 150.f)
        return 10.f + 10.f * v / 150.f;
    if (v <= 400.f)
        return 20.f + 80.f * (v - 150.f) / 250.f;
    return 100.f;
}

// A racing-line point (level axes) in the road frame.
Vector3d RoadFrame(const Vector3d& p)
{
    // Swapping y and z and negating x is its own inverse, so the same mapping also leads back.
    return Vector3d(-p.x, p.z, p.y);
}

// A licence test that is over and asks the AI to bring the car to a stop.
bool MissionStopsCar()
{
    const MissionManager* m = g_pMissionManager;
    return m && m->m_bMissionLoaded && m->m_bAIStopsCar && (m->m_bMissionEnded || m->m_bMissionPassed);
}
} // namespace

CarControlAI::CarControlAI(CCar* car) : CarControlBase(car) {}

// Null without a car as well as without a context, so one test in Setup covers both.
CarRaceContext* CarControlAI::Context() const
{
    return m_pCar ? m_pCar->GetContext() : nullptr;
}

// Needs a car, which Setup and UpdateCarControl make sure of before they get here. Previous
// section 41 with fraction 0.25 gives 41.25.
float CarControlAI::RoadPosition() const
{
    // The racing lines' positions count from the section line behind a point
    // (the map's search); the car's section is the one whose line lies ahead,
    // and its fraction runs from the line of the section before it.
    return static_cast<float>(m_pCar->m_nPrevSection) + m_pCar->m_sectionFraction;
}

void CarControlAI::Setup(bool rollingStart)
{
    CarRaceContext* context = Context();
    if (!context)
    {
        LogFailedCheck();
        return;
    }
    const NavLine* first = context->GetRacingLine(0);
    if (!first || first->GetSegmentCount() <= 0)
        return;
    CCar& car = *m_pCar;

    const int wet = context->GetWeather() != 0 ? 1 : 0;
    for (int k = 0; k < kLines; ++k)
    {
        const NavLine* line = context->GetRacingLine(k);
        // Each driver works on its own copies, because SetupForCar adapts a line to this car and
        // the weather. A missing line becomes an empty one, so loops over kLines need no special
        // case.
        m_lines[k] = line ? *line : NavLine();
        m_lines[k].SetupForCar(&car, wet);
        m_segmentHint[k] = 0;
        m_sample[k] = 0;
    }
    // A restart is a new race: nothing of the previous one carries over.
    m_nPreviousLine = -1;
    m_nLineBlendTimer = 0;
    m_nState = kStateNormal;
    m_nWallCounter = 0;
    m_nBackOutTimer = 0;
    m_morale = 0.f;
    m_aim = 0.f;
    m_targetSpeed = 0.f;
    for (Obstacle& o : m_obstacles)
        o = Obstacle();

    InitAIFromProfile(car.m_pSetup ? car.m_pSetup->m_nAIProfile : 0);
    const int count = std::max(1, context->GetCarCount());
    // Spreads the skill updates of the field over time. With 4 cars, rank 2 waits one and a half
    // periods before its first timed update and rank 0 waits one. The count is at least 1, so the
    // division holds.
    m_nSkillTimer = (kSkillPeriod / count) * car.m_nRank + kSkillPeriod;

    m_bRollingStart = rollingStart ? 1 : 0;
    m_nCurrentLine = 0;
    if (rollingStart)
    {
        m_nCurrentLine = ValidLine(m_nPreferredLine);
        // The speed must be set before the aim is computed, because it decides the look-ahead
        // distance: 80 km/h looks 15.3 m ahead.
        car.m_speed = kRollingSpeed;
        const float pos = RoadPosition();
        for (int k = 0; k < kLines; ++k)
            ComputeSegment(k, pos);
        m_aim = ComputeAimAngle(m_nCurrentLine, car.m_pos, &m_targetSpeed);
        // Turns the car onto its aim point. The direction vector has to be refreshed before the
        // velocity is built from it, or the car would start off along its old heading.
        car.m_angles.y -= m_aim;
        car.UpdateDirectionVector();
        car.SetInitialVelocity(car.m_dir * kRollingVelocity);
        car.m_bodyVel = Vector3d(0.f, 0.f, kRollingBodySpeed);
    }

    // The timer first runs out a full period or more from now, so the skills are worked out once
    // here.
    UpdateAISkills();

    const int* ai = car.m_attribInt;
    // Halfway between the shift-up attribute and the redline: 6000 and 7000 give 6500 rpm.
    m_nShiftUpRpm = (ai[kAttrShiftUpRpm] + ai[CCarBase::kAttrRedline]) / 2;
    const int gears = std::clamp(ai[CCarBase::kAttrGearCount], 1, kShiftGears);
    // Entry i is the rpm at or below which gear i + 2 drops to gear i + 1. It is the rpm expected
    // just after shifting up into that gear, less a margin that keeps the box from shifting back
    // at once. Shifting up at 6500 from ratio 3 to ratio 2 lands at 4333, so the entry is 3533.
    // Entries beyond the top gear, or with a ratio near zero, stay at 2000.
    for (int i = 0; i < kShiftGears; ++i)
    {
        m_shiftDownRpm[i] = kMinShiftDownRpm;
        if (i > gears - 2)
            continue;
        const float from = car.m_attrib[kFirstForwardRatio + i];
        const float to = car.m_attrib[kFirstForwardRatio + i + 1];
        if (std::fabs(from) > kMinRatio)
        {
            const float rpm = static_cast<float>(m_nShiftUpRpm) * to / from - kShiftDownMargin;
            m_shiftDownRpm[i] =
                std::isfinite(rpm) ? std::max(kMinShiftDownRpm, static_cast<int>(rpm)) : kMinShiftDownRpm;
        }
    }
}

void CarControlAI::ComputeSegment(int line, float roadPos)
{
    const NavLine& l = m_lines[line];
    // The last segment found serves as the search hint. When no segment is found, both the hint
    // and the sample keep their previous values.
    const int seg = l.GetSegmentForColmapPosition(roadPos, m_segmentHint[line]);
    if (seg < 0)
        return;
    m_segmentHint[line] = seg;
    m_sample[line] = l.GetSegment(seg)->GetSampleForColmapPosition(roadPos);
}

void CarControlAI::GetSampleAtDistance(int line, int seg, int sample, float distance, int& outSeg,
                                       int& outSample) const
{
    const NavLine& l = m_lines[line];
    const int n = l.GetSegmentCount();
    constexpr int kSamples = NavLine::kSamples;
    outSeg = seg;
    outSample = sample;
    // An index outside the line is logged and clamped; an empty line yields segment 0.
    if (n <= 0 || seg < 0 || seg >= n)
    {
        LogFailedCheck();
        outSeg = std::clamp(seg, 0, std::max(0, n - 1));
        outSample = std::clamp(sample, 0, kSamples - 1);
        return;
    }
    auto length = [&](int s) { return l.GetSegment(s)->m_fLength; };
    auto next = [&](int s) { return s + 1 < n ? s + 1 : 0; };
    // Length left in this segment from the sample to its end; a sample halfway along an 8 m
    // segment leaves 4 m.
    const float rest = static_cast<float>(kSamples - sample) * length(seg) / kSamples;
    int s = seg;
    int j = sample;
    // Walks whole segments until the one holding the distance. With 4 m left here, then segments
    // of 5 m and 10 m, a distance of 10 m ends 1 m into the 10 m segment, a tenth of its samples.
    // After the last segment the walk wraps to the first.
    if (distance >= rest)
    {
        float total = rest;
        s = next(seg);
        // At most one lap: a line shorter than the distance ends where the lap does.
        for (int k = 0; k < n && distance > total + length(s); ++k)
        {
            total += length(s);
            s = next(s);
        }
        const float len = length(s);
        j = len > 0.f ? static_cast<int>((distance - total) * kSamples / len) : 0;
    }
    else
    {
        // A segment of length zero has rest 0 and took the branch above, so rest is not zero here
        // for a distance of 0 or more.
        j = static_cast<int>(static_cast<float>(sample) +
                             static_cast<float>(kSamples - sample) * distance / rest);
        // Moves on by at least one sample, so that a short distance or coarse samples still give a
        // point ahead. Past the last sample this is the first one of the next segment.
        if (j == sample)
        {
            j = sample + 1;
            if (j >= kSamples)
            {
                j = 0;
                s = next(seg);
            }
        }
    }
    if (j < 0 || j >= kSamples)
    {
        LogFailedCheck();
        j = std::clamp(j, 0, kSamples - 1);
    }
    outSeg = s;
    outSample = j;
}

// Returns the steering angle towards a point further along the line, limited to the car's steering
// lock. It also stores that point's segment and sample in the look-ahead members, so a later call
// overwrites them. A null targetSpeed leaves the target speed alone; otherwise it gets the speed
// at the current sample, not at the point ahead.
float CarControlAI::ComputeAimAngle(int line, const Vector3d& from, float* targetSpeed)
{
    const NavLine& l = m_lines[line];
    const gxBezierCurve3d* own = l.GetSegment(m_segmentHint[line]);
    if (!own)
        return m_aim;
    const CCar& car = *m_pCar;
    const int sample = std::clamp(m_sample[line], 0, NavLine::kSamples - 1);
    if (targetSpeed)
        *targetSpeed = own->m_sampleSpeeds[sample];

    // While a previous line is set, that one counts as followed. The others look 1.75 times as
    // far, for example 26.25 m instead of 15 m at 75 km/h.
    const int followed = m_nPreviousLine >= 0 ? m_nPreviousLine : m_nCurrentLine;
    float distance = LookAheadDistance(car.m_speed);
    if (line != followed)
        distance *= kLookAheadMultiplier;
    GetSampleAtDistance(line, m_segmentHint[line], sample, distance, m_nLookAheadSegment, m_nLookAheadSample);

    const Vector3d point = RoadFrame(l.GetSegment(m_nLookAheadSegment)->m_samples[m_nLookAheadSample]);
    float wx = from.x - point.x;
    float wz = from.z - point.z;
    const float len = std::sqrt(wx * wx + wz * wz);
    // Standing on the aim point gives no direction: keep the aim.
    if (!(len > 0.f))
        return m_aim;
    wx /= len;
    wz /= len;
    const Vector3d& h = car.m_dir;
    // The vector runs from the aim point back to the car, so a point straight ahead gives an angle
    // of pi either way. Taking the size from pi and keeping the sign turns it forward: 3.0 becomes
    // 0.14, -3.0 becomes -0.14 and pi becomes 0.
    const float theta = std::atan2(wx * h.z - wz * h.x, wx * h.x + wz * h.z);
    const float aim = theta < 0.f ? -(kPi - std::fabs(theta)) : kPi - std::fabs(theta);
    const float lock = car.m_attrib[CCarBase::kAttrMaxSteer];
    return Clamp(aim, -lock, lock);
}

float CarControlAI::InterpolatePredictionParam(float a, float b, int dt)
{
    // The weight of b is 0 up to 33.3 ms and 1 from 1000 ms on; a 500 ms step gives about 0.48.
    const float k = Clamp((static_cast<float>(dt) - kPredictionFrom) / kPredictionRange, 0.f, 1.f);
    return a * (1.f - k) + b * k;
}

void CarControlAI::UpdatePrediction(int dt)
{
    // Short steps need no correction: 33 ms leaves the aim as it is, 34 ms is the first to change
    // it.
    if (static_cast<float>(dt) < kPredictionFrom)
        return;
    const CCar& car = *m_pCar;
    const Vector3d& h = car.m_dir;
    const float c = std::cos(m_aim), s = std::sin(m_aim);
    // The heading turned so that its own aim angle is the aim.
    const Vector3d turned(h.x * c - h.z * s, h.y, h.z * c + h.x * s);
    const Vector3d predicted = car.m_pos + turned * (m_targetSpeed / static_cast<float>(dt));
    // The null pointer keeps m_targetSpeed as the real position gave it; only the aim is blended.
    const float aim2 = ComputeAimAngle(m_nCurrentLine, predicted, nullptr);
    m_aim = InterpolatePredictionParam(m_aim, aim2, dt);
}

void CarControlAI::UpdateNavLineLaunchedStart(int dt)
{
    m_nState = kStateNormal;
    m_nCurrentLine = ValidLine(m_nPreferredLine);
    m_nPreviousLine = -1;
    // All lines are followed, not just the current one, so their segment hints stay close to the
    // car for later searches.
    const float pos = RoadPosition();
    for (int k = 0; k < kLines; ++k)
        ComputeSegment(k, pos);
    m_aim = ComputeAimAngle(m_nCurrentLine, m_pCar->m_pos, &m_targetSpeed);
    // Replaces the line's speed with the fixed 80 km/h, and must come before the prediction, which
    // reads it.
    m_targetSpeed = kRollingSpeed;
    UpdatePrediction(dt);
}

void CarControlAI::UpdateState()
{
    const CCar& car = *m_pCar;
    // Backing out runs its 40 further updates whatever the car touches; after that the state is
    // judged afresh.
    if (m_nState == kStateBackOut && m_nBackOutTimer > 0)
    {
        --m_nBackOutTimer;
        return;
    }
    m_nState = kStateNormal;
    if (car.m_nPrevContact & kWallContactBit)
    {
        // Only updates within 50 degrees of the wall angle are counted, and the 25th starts the
        // back-out. A larger angle leaves the count as it is; it clears on an update that reaches
        // this test without wall contact.
        if (std::fabs(car.m_wallAngle[0]) <= kWallAngleLimit && ++m_nWallCounter > kWallUpdates)
        {
            m_nState = kStateBackOut;
            m_nBackOutTimer = kBackOutUpdates;
        }
        // Wall contact ends the check here, so sand and rear contact are not looked at in the same
        // update.
        return;
    }
    m_nWallCounter = 0;
    // One wheel off the sand is enough to stay out of the off-road state. With all of them on it,
    // off-road takes precedence over a rear hit.
    bool sand = true;
    for (int w = 0; w < CCarBase::kWheels; ++w)
        sand = sand && car.m_wheelSurface[w] == kSandSurface;
    if (sand)
        m_nState = kStateOffRoad;
    else if (car.m_nContact & kRearContactBit)
        m_nState = kStateRearHit;
}

void CarControlAI::UpdateGearChange()
{
    CCar& car = *m_pCar;
    // Waits while a shift is running or the gear has just changed, so no shift is started on top
    // of another.
    if (car.m_nShiftTimer != 0 || car.m_nGear != car.m_nPrevGear)
        return;
    if (m_nState == kStateBackOut)
    {
        car.m_nGear = CCar::kGearReverse;
        return;
    }
    const int shiftTime = car.m_attribInt[CCarBase::kAttrShiftTime];
    const int top = car.m_attribInt[CCarBase::kAttrGearCount];
    if (car.m_nGear == CCar::kGearReverse)
    {
        if (std::fabs(car.m_speed) >= kMinGearSpeed)
        {
            car.m_nGear = 1;
            car.m_nShiftTimer = 0;
        }
        return;
    }
    // Forward shifts only start the timer, negative for down and positive for up; the gear itself
    // is not changed here. Gear 3 reads entry 1 of the shift-down table. The throttle tested is
    // the one from the previous update, since this runs before the new controls are written.
    if (car.m_nGear > 1 && car.m_nGear - 2 < kShiftGears && car.m_nRPM <= m_shiftDownRpm[car.m_nGear - 2])
        car.m_nShiftTimer = -shiftTime;
    else if (car.m_nGear >= 1 && car.m_nGear < top && car.m_throttle > 0.f && car.m_nRPM >= m_nShiftUpRpm)
        car.m_nShiftTimer = shiftTime;
}

void CarControlAI::UpdateCarControl(int dt)
{
    if (!m_pCar || m_lines[0].GetSegmentCount() <= 0)
        return;
    CCar& car = *m_pCar;
    CarRaceContext* context = Context();
    // Without a context the race counts as running, which ends a rolling start.
    const int raceState = context ? context->GetRaceState() : kRacingState;
    if (raceState > kRollingStartState)
        m_bRollingStart = 0;
    if (m_bRollingStart)
    {
        UpdateNavLineLaunchedStart(dt);
    }
    else
    {
        // Morale and the skill timer advance only in this branch, so both stand still during a
        // rolling start.
        UpdateNavLine(dt);
        UpdateState();
        const int count = context ? context->GetCarCount() : 0;
        m_morale = Clamp(m_morale + static_cast<float>(dt) * k_MORALE_BOOSTS[RankStep(car.m_nRank, count)],
                         -1.f, 1.f);
        m_nSkillTimer -= dt;
        if (m_nSkillTimer <= 0)
        {
            // Adding the period instead of setting it carries the overshoot over, so the average
            // interval stays the same whatever the step length.
            m_nSkillTimer += kSkillPeriod;
            UpdateAISkills();
        }
    }
    // The gear comes before the pedals, because the branches below choose them by gear and must
    // see a switch to reverse in the same update.
    UpdateGearChange();

    // Works on copies, so the factors below do not pile up in m_targetSpeed and m_aim from one
    // update to the next.
    float target = m_targetSpeed;
    float aim = m_aim;
    switch (m_nState)
    {
    case kStateOffRoad:
        aim *= m_offRoadAimFactor;
        target = std::min(target, m_offRoadSpeedCap);
        break;
    case kStateRearHit:
        target *= m_speedFactor;
        aim *= m_rearHitAimFactor;
        break;
    case kStateBackOut:
        // In reverse the wheels must turn the other way to swing the nose towards the aim.
        aim = -aim;
        break;
    default:
        target *= m_speedFactor;
        break;
    }
    // The cap and the mission stop come after the state's factors, so no factor can raise the
    // target above them.
    target = std::min(target, m_speedCap);
    if (MissionStopsCar())
        target = 0.f;

    const float speed = car.m_speed;
    int control = 0;
    float throttle = 0.f;
    float brake = 0.f;
    if (car.m_nGear == CCar::kGearNotStarted)
    {
        control = CCarBase::kControlAccelerate;
        throttle = m_reverseThrottle;
    }
    else if (car.m_nGear >= 1)
    {
        if (speed < target)
        {
            control = CCarBase::kControlAccelerate;
            // Throttle grows with the shortfall: 6 km/h too slow gives 40 percent and 15 or more
            // gives 100, then the driver's factor applies. Braking below mirrors this without the
            // factor, and at exactly the target speed neither pedal is used.
            throttle = std::min(100.f, (target - speed) * 100.f / kSpeedTracking) * m_throttleFactor;
        }
        else if (speed > target)
        {
            control = CCarBase::kControlBrake;
            brake = std::min(100.f, (speed - target) * 100.f / kSpeedTracking);
        }
    }
    else if (m_nState == kStateBackOut)
    {
        control = CCarBase::kControlAccelerate | CCarBase::kControlReverse;
        // Full throttle at standstill, half at 15 km/h and none from 30 km/h, which limits the
        // reversing speed.
        throttle = Clamp((kBackOutSpeed - std::fabs(speed)) * 100.f / kBackOutSpeed, 0.f, 100.f);
    }
    else
    {
        // Still in reverse after the back-out has ended: brake fully.
        control = CCarBase::kControlBrake | CCarBase::kControlReverse;
        brake = 100.f;
    }

    // The steering limit is asked for the side of the aim. The sign is flipped because the car's
    // steering runs opposite to the aim: an aim of 0.3 with a limit of 0.2 asks for -0.2.
    const float limit = GetMaxSteeringAngle(aim >= 0.f ? 1 : -1);
    const float wanted = -Clamp(aim, -limit, limit);

    const float drift = car.GetDriftIntensityFront() + car.GetDriftIntensityRear();
    if (drift >= kDriftThrottleFrom)
    {
        // Both axles sliding hard would make the factor negative: no throttle then.
        throttle = std::max(0.f, throttle * ((1.f - drift) * kDriftThrottleSlope + kDriftThrottleFloor));
    }

    car.m_nControl = control;
    car.m_throttle = throttle;
    car.m_brake = brake;
    const float old = car.m_steer;
    const float angle = old + Clamp(wanted - old, -kMaxSteerStep, kMaxSteerStep);
    const float lock = car.m_attrib[CCarBase::kAttrMaxSteer];
    // A car with no steering lock gets 0, which avoids dividing by zero.
    car.m_steer = lock > 0.f ? angle / lock : 0.f;
    car.m_wheelAngle = kStraightWheel;
}

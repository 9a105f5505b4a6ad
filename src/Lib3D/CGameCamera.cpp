#include "Lib3D/CGameCamera.h"

#include "Lib3D/AngleWrap.h"
#include "Lib3D/CameraRaceContext.h"
#include "Lib3D/MathConstants.h"
#include "Lib3D/Matrix.h"
#include "car/CCar.h"
#include "car/CCollideCar.h"
#include "car/RoadStruct.h"
#include "career/CGameSettings.h"
#include "game/CSingleton.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{

// Views 1..3 look this far ahead; the follow views and the intro 5000.
constexpr float kInCarTargetDistance = 10000.f;
constexpr float kTargetDistance = 5000.f;
constexpr float kInteriorPitch = 0.08726647f; // rad the interior view looks down
constexpr float kInteriorHeight = 130.f;      // cm above the car position
constexpr float kFrontAhead = 100.f;          // cm ahead of the car
constexpr float kFrontHeight = 120.f;

// Follow views: eye height above the car and distance extra per view (cm).
constexpr float kFollowBaseDistance = 269.f;
constexpr float kGroundPitchShare = 0.7f;
constexpr float kDistanceSmoothing = 640.f; // ms: the follow distance and tilt factor is 640 / dt
constexpr float kAngleSmoothing = 200.f;    // ms: the follow pitch and yaw factor is 200 / dt
constexpr float kBorderMargin = 50.f;       // cm the eye stays inside a crossed border

// Intro.
constexpr float kSideOffset = 170.f; // cm beside the shot car
constexpr float kShotEndAhead = 650.f;
constexpr float kFirstShotStartAhead = 1500.f;
constexpr float kShotHeight = 150.f;
constexpr float kSweepStartDistance = 569.f;
constexpr float kSweepCloseIn = 100.f;
constexpr float kSweepStartHeight = 100.f;
constexpr float kSweepHeightDrop = 75.f;
constexpr float kSweepBaseHeight = 100.f;
constexpr float kSkipDistance = 469.f; // cm behind the car after a skip
constexpr float kSkipHeight = 125.f;

constexpr float kGroundBlendWeight = 8.f; // the stored ground height is the mean of old and new
constexpr float kGroundBlendScale = 0.0625f;

float WrapAbovePi(float a)
{
    return a > kPi ? a - kTwoPi : a;
}

// The rotations a view lists after DefRotateY(heading), each multiplied on
// the right, applied to (0, 0, -1).
struct Turn
{
    char axis; // 'x' or 'z'
    float angle;
};

Vector3d Direction(float heading, std::initializer_list<Turn> turns)
{
    Matrix m;
    m.DefRotateY(heading);
    for (const Turn& t : turns)
    {
        if (t.axis == 'x')
            m.RotateX(t.angle);
        else
            m.RotateZ(t.angle);
    }
    const Vector3d forward(0.f, 0.f, -1.f);
    Vector3d d;
    m.RotateVector(&forward, &d);
    return d;
}

// The direction of the intro shots, the sweep and the skip.
Vector3d CarViewDirection(float heading, const Vector3d& angles, float groundPitch)
{
    return Direction(heading, {{'z', angles.z}, {'x', angles.x}, {'x', -groundPitch}});
}

// Display pitch and roll offsets (body tilt) of a car; 0 for a car without them.
void DisplayOffsets(const CCarBase& car, float& pitch, float& roll)
{
    const CCar* c = dynamic_cast<const CCar*>(&car);
    pitch = c ? c->m_displayPitch : 0.f;
    roll = c ? c->m_displayRoll : 0.f;
}

float SmoothingFactor(float period, int dt)
{
    return std::max(1.f, period / static_cast<float>(dt));
}

// Every view but the intro and the three in-car views follows the car.
bool IsFollowView(int view)
{
    return view < CGameCamera::kViewIntro || view > CGameCamera::kViewFront;
}
} // namespace

CGameCamera::CGameCamera(CameraRaceContext* race) : m_pRace(race)
{
    m_nView = m_nBaseView = CSingleton<CGameSettings>::GetInstance()->m_nCameraView;
}

void CGameCamera::SetView(int view)
{
    if (view == kViewInterior)
    {
        const bool interior = !m_pRace || m_pRace->PlayerCarHasInterior();
        if (!interior)
            view = m_nBaseView == kViewHood ? kViewFollowFar : kViewHood;
    }
    m_nView = view;
    if (view >= kFirstRaceView && view <= kLastRaceView)
    {
        m_nBaseView = view;
        const int state = m_pRace ? m_pRace->GetRaceState() : 0;
        if (state >= 2 && state <= 8)
            CSingleton<CGameSettings>::GetInstance()->m_nCameraView = view;
    }
    m_nGroundSection = -1;
}

void CGameCamera::Update(int dt, const RoadStruct* road, CCarBase* car, int command, float distanceFactor,
                         int /*unused*/, int extraHeading)
{
    if (!car)
        return;
    dt = std::max(dt, 0);

    m_prevFollowPitch = m_followPitch;
    m_prevFollowYaw = m_followYaw;
    m_prevFollowDistance = m_followDistance;
    m_prevEyeHeight = m_eye.y;

    if (m_nLookBackRequest == kLookBackHold)
    {
        m_nLookBackSide = 1;
        m_nLookBackTimer = kLookBackTime;
        m_lookBackFraction = 1.f;
    }
    else if (m_nLookBackRequest == kLookBackCancel)
    {
        m_nLookBackSide = 0;
        m_nLookBackTimer = 0;
        m_lookBackFraction = 0.f;
        m_nLookBackRequest = 0;
    }
    UpdateLookBackSide(road, *car);

    if (m_nBlendTimer < 0)
    {
        if (command == kCommandNextView)
        {
            const int v = m_nView + 1 > kLastRaceView ? kFirstRaceView : m_nView + 1;
            SetView(v);
            if (v == kViewFollowMiddle || v == kViewFollowFar)
                m_nBlendTimer = kBlendTime;
        }
        else if (command == kCommandPreviousView)
        {
            const int v = m_nView - 1 < kFirstRaceView ? kLastRaceView : m_nView - 1;
            SetView(v);
            if (v == kViewFollowNear || v == kViewFollowMiddle)
                m_nBlendTimer = kBlendTime;
        }
    }

    m_nFollowedSection = car->m_nSection;
    const float heading = car->m_angles.y + m_headingOffset + static_cast<float>(extraHeading);
    m_headingVector = Direction(heading, {});
    if (IsFollowView(m_nView))
    {
        m_followPitch = 0.f;
        m_followYaw = car->m_angles.y;
    }

    if (m_nView == kViewIntro)
        UpdateCamera_Intro(dt, road, car);
    else if (m_nView >= kViewInterior && m_nView <= kViewFront)
    {
        if (m_nPrevView != m_nView && road && road->IsValidIndex(car->m_nSection))
            m_smoothedCarAngle = WrapAbovePi(road->GetSectionRef(car->m_nSection).m_dirAngle);
        UpdateCamera_Interior(dt, car);
    }
    else
        UpdateCamera_Follow(dt, road, car, distanceFactor);

    if (m_nPrevView == kViewIntro && m_nView != kViewIntro)
        m_nBlendTimer = kBlendTime;

    UpdateGroundHeight(road, *car);

    if (m_nView == kViewFront)
        m_angles.x = std::clamp(m_angles.x, car->m_angles.x, car->m_angles.x + kFrontPitchRange);
    m_angles.x = WrapAbovePi(m_angles.x);

    UpdateBlend(dt, *car);
    m_nPrevView = m_nView;
}

void CGameCamera::UpdateLookBackSide(const RoadStruct* road, const CCarBase& car)
{
    const bool reverse = (car.m_nFlags & CCarBase::kFlagReverse) != 0;
    if ((reverse || m_nView == kViewIntro) && m_nLookBackSide == 0)
    {
        if (m_nView == kViewIntro)
        {
            const int cars = m_pRace ? m_pRace->GetCarCount() : 1;
            m_nLookBackSide = cars % 2 != 0 ? -1 : 1;
        }
        else
        {
            // Turn away from the road's centre as seen along the view.
            m_nLookBackSide = 1;
            if (road && road->IsValidIndex(car.m_nSection))
            {
                const Vector3d& centre = road->GetSectionRef(car.m_nSection).Centre();
                Vector2d n(m_vTarget.z - m_eye.z, m_eye.x - m_vTarget.x);
                n.Normalize();
                const Vector2d toCentre(centre.x - m_eye.x, centre.z - m_eye.z);
                if (toCentre.Dot(n) > 0.f)
                    m_nLookBackSide = -1;
            }
        }
        m_nLookBackTimer = 0;
    }
    else if (!reverse && m_nView != kViewIntro && m_lookBackFraction == 0.f)
    {
        m_nLookBackTimer = 0;
        m_nLookBackSide = 0;
    }
}

void CGameCamera::UpdateCamera_Interior(int dt, CCarBase* car)
{
    m_eye = car->m_pos;
    m_angles = car->m_angles;
    float t = 1.f;
    if (m_nLookBackRequest != kLookBackHold)
    {
        if (m_nView == kViewInterior)
            m_nLookBackTimer = 0;
        else
            m_nLookBackTimer = std::max(0, m_nLookBackTimer - dt);
        t = static_cast<float>(m_nLookBackTimer) / kLookBackTime;
        m_lookBackFraction = t;
    }
    const float heading = car->m_angles.y + t * kPi * static_cast<float>(m_nLookBackSide);
    m_angles.y = heading;

    float displayPitch = 0.f;
    float displayRoll = 0.f;
    DisplayOffsets(*car, displayPitch, displayRoll);
    const float pitch = m_angles.x;
    const float roll = m_angles.z;
    const float ground = car->m_groundPitch;
    Vector3d d;
    if (m_nView == kViewInterior)
    {
        d = Direction(
            heading,
            {{'z', roll + displayRoll}, {'x', pitch + displayPitch - kInteriorPitch}, {'x', -ground}});
        m_eye.y += kInteriorHeight;
    }
    else if (m_nView == kViewHood)
    {
        d = Direction(heading, {{'z', roll},
                                {'x', pitch},
                                {'z', roll + displayRoll},
                                {'x', pitch + displayPitch},
                                {'x', -ground}});
        float p[3] = {};
        if (m_pRace)
            m_pRace->GetCarHoodPoint(*car, p);
        Matrix turn;
        turn.DefRotateY(car->m_angles.y);
        const Vector3d hood(-p[0], p[2], p[1]);
        Vector3d offset;
        turn.RotateVector(&hood, &offset);
        m_eye += offset;
    }
    else
    {
        d = Direction(heading, {{'z', roll + displayRoll}, {'x', pitch + displayPitch}, {'x', -ground}});
        m_eye += d * kFrontAhead;
        m_eye.y += kFrontHeight;
    }
    m_vTarget = car->m_pos + d * kInCarTargetDistance;
    m_groundRoll = car->m_groundRoll;
}

void CGameCamera::UpdateCamera_Follow(int dt, const RoadStruct* road, CCarBase* car, float distanceFactor)
{
    const float groundTilt = WrapAbovePi(car->m_groundPitch * kGroundPitchShare);
    if (m_nPrevView != m_nView)
    {
        m_angles = car->m_angles;
        m_smoothedCarAngle = groundTilt;
    }

    float height = 125.f;
    float extra = 0.f;
    switch (m_nView)
    {
    case kViewFollowNear:
        height = 165.f;
        break;
    case kViewFollowMiddle:
        height = 180.f;
        extra = 50.f;
        break;
    case kViewFollowFar:
        height = 210.f;
        extra = 125.f;
        break;
    default:
        break;
    }
    const float halfLength = m_pRace ? m_pRace->GetCarHalfLength(*car) : 0.f;
    m_followDistance = (halfLength + extra) * distanceFactor + kFollowBaseDistance;

    // The smoothing factors are at least 1: a long frame lands on the new
    // values instead of overshooting them, and a frame of 0 ms keeps the old ones.
    const bool advance = dt > 0;
    const float k = advance ? SmoothingFactor(kDistanceSmoothing, dt) : 1.f;
    if (advance)
        m_smoothedCarAngle = ((k - 1.f) * m_smoothedCarAngle + groundTilt) / k;

    m_followPitch = WrapAngleTwoPi(m_followPitch);
    m_followYaw = WrapAngleTwoPi(m_followYaw);
    if (m_nLastFollowView == m_nView)
    {
        ConstrainAngle(m_followPitch, m_prevFollowPitch);
        ConstrainAngle(m_followYaw, m_prevFollowYaw);
        if (advance)
        {
            const float m = SmoothingFactor(kAngleSmoothing, dt);
            m_followDistance = ((k - 1.f) * m_prevFollowDistance + m_followDistance) / k;
            m_followPitch = ((m - 1.f) * m_prevFollowPitch + m_followPitch) / m;
            m_followYaw = ((m - 1.f) * m_prevFollowYaw + m_followYaw) / m;
        }
        else
        {
            m_followDistance = m_prevFollowDistance;
            m_followPitch = m_prevFollowPitch;
            m_followYaw = m_prevFollowYaw;
        }
    }
    else
    {
        m_prevFollowPitch = m_followPitch;
        m_prevFollowYaw = m_followYaw;
        m_prevFollowDistance = m_followDistance;
    }

    float t = 1.f;
    if (m_nLookBackRequest != kLookBackHold)
    {
        if (car->m_nFlags & CCarBase::kFlagReverse)
            m_nLookBackTimer = std::min(kLookBackTime, m_nLookBackTimer + dt);
        else
            m_nLookBackTimer = std::max(0, m_nLookBackTimer - dt);
        t = static_cast<float>(m_nLookBackTimer) / kLookBackTime;
        m_lookBackFraction = t;
    }
    m_followViewYaw = m_followYaw + t * kPi * static_cast<float>(m_nLookBackSide);

    const Vector3d d = Direction(m_followViewYaw, {{'z', 0.f}, {'x', (2.f * t - 1.f) * car->m_groundPitch}});
    if (road)
        m_followDistance = KeepInsideRoad(*road, *car, d, m_followDistance);

    m_eye = car->m_pos - d * m_followDistance;
    m_eye.y += height;
    m_vTarget = car->m_pos + d * kTargetDistance;

    if (m_nLastFollowView != m_nView || m_smoothedCarAngle == 0.f)
        m_prevEyeHeight = m_eye.y;
    m_nLastFollowView = m_nView;
}

float CGameCamera::KeepInsideRoad(const RoadStruct& road, const CCarBase& car, const Vector3d& d,
                                  float distance) const
{
    if (!road.IsValidIndex(car.m_nSection) || !road.IsValidIndex(car.m_nPrevSection))
        return distance;
    const RoadSection& prev = road.GetSectionRef(car.m_nPrevSection);
    const RoadSection& cur = road.GetSectionRef(car.m_nSection);
    const Vector2d c = CCollideCar::Flat(car.m_pos);
    const Vector2d e = c - Vector2d(d.x, d.z) * distance;
    constexpr int kFirstEdge = 1;
    constexpr int kSecondEdge = 7;
    Vector2d hit;
    Vector2d border;
    bool crossed = Vector2d::SegIntersect(c, e, CCollideCar::Flat(prev.m_points[kFirstEdge]),
                                          CCollideCar::Flat(cur.m_points[kFirstEdge]), hit);
    if (crossed)
        border = CCollideCar::Flat(prev.m_points[kFirstEdge]) - CCollideCar::Flat(cur.m_points[kFirstEdge]);
    else
    {
        crossed = Vector2d::SegIntersect(c, e, CCollideCar::Flat(prev.m_points[kSecondEdge]),
                                         CCollideCar::Flat(cur.m_points[kSecondEdge]), hit);
        if (crossed)
            border =
                CCollideCar::Flat(cur.m_points[kSecondEdge]) - CCollideCar::Flat(prev.m_points[kSecondEdge]);
    }
    // Only an eye outside the road is pulled in, not a car outside looking in.
    if (!crossed || Vector2d::AngleBetween(c - e, border) >= 0.f)
        return distance;
    float inside = (c - hit).Length();
    if (inside > kBorderMargin)
        inside -= kBorderMargin;
    return inside;
}

void CGameCamera::UpdateGroundHeight(const RoadStruct* road, const CCarBase& car)
{
    if (!road || !road->IsValidIndex(car.m_nSection))
        return;
    m_nGroundSection = car.m_nSection;
    const RoadSection& s = road->GetSectionRef(m_nGroundSection);
    const RoadSection& p = road->GetSectionRef(road->GetPrevSectionIndex(m_nGroundSection, 1));
    const Vector2d at = CCollideCar::Flat(m_eye);
    m_nGroundLane = CCollideCar::ComputeLaneForPosition(at, &s, &p);
    const int side = CCollideCar::CheckPoint2DPosition(at, CCollideCar::Flat(p.m_points[m_nGroundLane]),
                                                       CCollideCar::Flat(s.m_points[m_nGroundLane + 1]));
    m_nOffPlane = side == CCollideCar::kSideNegative ? 1 : 0;
    const float h = CCollideCar::GetGroundY(m_eye.x, m_eye.z, &s, &p, m_nGroundLane, m_nOffPlane);
    if (m_nView == m_nPrevView)
        m_groundHeight = (h * kGroundBlendWeight + m_groundHeight * kGroundBlendWeight) * kGroundBlendScale;
    else
        m_groundHeight = h;
}

void CGameCamera::UpdateBlend(int dt, const CCarBase& car)
{
    const Vector3d& p = car.m_pos;
    if (m_nBlendTimer <= 0)
    {
        m_vCamPos = m_eye;
        m_lastCarPos = p;
        if (m_nBlendTimer == 0)
            m_nBlendTimer = -1;
        return;
    }
    // The old eye keeps its place relative to the car and slides onto the new
    // view's eye in 400 ms.
    if (m_nBlendTimer == kBlendTime)
        m_blendOffset = m_vCamPos - m_lastCarPos;
    const float w = static_cast<float>(m_nBlendTimer) / kBlendTime;
    m_vCamPos = m_eye + (m_blendOffset + p - m_eye) * w;
    m_nBlendTimer -= dt;
}

CCarBase* CGameCamera::GridCar(int slot, CCarBase* fallback) const
{
    CCarBase* c = m_pRace ? m_pRace->GetGridCar(slot) : nullptr;
    return c ? c : fallback;
}

void CGameCamera::UpdateCamera_Intro(int dt, const RoadStruct* /*road*/, CCarBase* car)
{
    if (m_pRace && m_pRace->IsReplayPlaying() && m_pRace->IsReplayPaused())
        dt = 0;
    if (m_nPrevView != kViewIntro)
    {
        m_nIntroClock = 0;
        m_nIntroShotCountdown = -1;
        m_nIntroShot = -1;
        m_nIntroPhase = kIntroNew;
    }
    const int cars = std::max(1, m_pRace ? m_pRace->GetCarCount() : 1);
    const int duration = (cars + 1) / 2 * kIntroShotTime;

    CCarBase* shotCar = car;
    if (m_nIntroClock < duration)
    {
        if (m_nIntroShotCountdown < 1 && (m_nIntroPhase == kIntroShot || m_nIntroPhase == kIntroNew))
            UpdateCamera_SetNewTarget(car);
        if (m_nIntroShot >= 1)
            shotCar = GridCar(m_nIntroShot, car);
    }
    m_angles = shotCar->m_angles;

    if (m_nIntroClock > duration + kIntroSweepTime)
    {
        if (m_pRace)
            m_pRace->SetIntroDone();
        m_nIntroPhase = kIntroDone;
    }
    else if (m_nIntroClock >= duration && m_nIntroPhase != kIntroDone)
    {
        // The sweep starts from the eye of its first frame, whether the last
        // shot had ended or was still flying.
        if (m_nIntroPhase != kIntroSweep)
        {
            m_nIntroClock = duration;
            m_shotStart = m_eye;
            m_nIntroPhase = kIntroSweep;
        }
        const float e = static_cast<float>(m_nIntroClock - duration) / kIntroSweepTime;
        const float heading = car->m_angles.y + (kPi - e * kPi) * static_cast<float>(m_nLookBackSide);
        const float distance = std::trunc(kSweepStartDistance - kSweepCloseIn * e);
        const float height = std::trunc(kSweepStartHeight - kSweepHeightDrop * e) + kSweepBaseHeight;
        const Vector3d d = CarViewDirection(heading, m_angles, car->m_groundPitch);
        Vector3d goal = car->m_pos - d * distance;
        goal.y += height;
        m_eye = m_shotStart + (goal - m_shotStart) * e;
        m_vTarget = m_introLookAtStart + (car->m_pos + d * kTargetDistance - m_introLookAtStart) * e;
    }
    else if (m_nIntroClock < duration && m_nIntroPhase == kIntroShot)
    {
        const float f = UpdateCamera_GetNewFactor(static_cast<float>(kIntroShotTime - m_nIntroShotCountdown) /
                                                  kIntroShotTime);
        m_eye = m_shotStart * (1.f - f) + m_shotEnd * f;
    }
    m_nIntroClock += dt;
    m_nIntroShotCountdown -= dt;
}

void CGameCamera::UpdateCamera_SetNewTarget(CCarBase* car)
{
    m_nIntroShot += 2;
    m_nIntroShotCountdown = kIntroShotTime;
    const bool first = m_nIntroShot == 1;
    const CCarBase* c = GridCar(m_nIntroShot, car);
    m_angles = c->m_angles;
    Vector3d f = CarViewDirection(c->m_angles.y, c->m_angles, c->m_groundPitch);
    f.Normalize();
    const Vector3d side(f.z, 0.f, -f.x); // (0, 1, 0) x f, in the ground plane
    if (first)
    {
        m_nIntroSideOffset = static_cast<int>(kSideOffset);
        const CCarBase* b = m_pRace && m_pRace->GetOpponents() >= 1 ? m_pRace->GetGridCar(2) : nullptr;
        if (b && Vector3d::DistanceBetween(c->m_pos + c->m_side, b->m_pos) <=
                     Vector3d::DistanceBetween(c->m_pos, b->m_pos))
        {
            m_nIntroSideOffset = -static_cast<int>(kSideOffset);
            m_nLookBackSide = -m_nLookBackSide;
        }
    }
    const float offset = static_cast<float>(m_nIntroSideOffset);
    const Vector3d base = c->m_pos + side * offset;
    const Vector3d previousEnd = m_shotEnd;
    m_shotEnd = base + f * kShotEndAhead;
    m_shotEnd.y += kShotHeight;
    if (first)
    {
        m_shotStart = base + f * kFirstShotStartAhead;
        m_shotStart.y += kShotHeight;
        const int cars = std::max(1, m_pRace ? m_pRace->GetCarCount() : 1);
        const int lastOdd = cars % 2 != 0 ? cars : cars - 1;
        const CCarBase* last = GridCar(lastOdd, car);
        m_introLookAtStart = last->m_pos + side * offset - f * kTargetDistance;
        m_vTarget = m_introLookAtStart;
    }
    else
        m_shotStart = previousEnd;
    m_nIntroPhase = kIntroShot;
}

void CGameCamera::UpdateCamera_SkipIntro()
{
    if (m_pRace)
        m_pRace->SetIntroDone();
    m_nIntroPhase = kIntroDone;
    const CCarBase* car = m_pRace ? m_pRace->GetPlayerCar() : nullptr;
    if (!car)
        return;
    m_angles = car->m_angles;
    const Vector3d d = CarViewDirection(car->m_angles.y, car->m_angles, car->m_groundPitch);
    m_eye = car->m_pos - d * kSkipDistance;
    m_eye.y += kSkipHeight;
    m_vTarget = car->m_pos + d * kTargetDistance;
    m_vCamPos = m_eye;
}

float CGameCamera::UpdateCamera_GetNewFactor(float x)
{
    if (x < 0.7f)
        return 1.3f * x;
    return std::min(1.f, 0.91f + 0.3f * (x - 0.7f));
}

void CGameCamera::ConstrainAngle(float& current, float& previous)
{
    if (previous - current > kPi)
        previous -= kTwoPi;
    else if (previous - current < -kPi)
        previous += kTwoPi;
}

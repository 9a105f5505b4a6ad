// A car's side of the collisions: the frame's contact state, impacts with
// other cars and the response to hitting a road edge.
#include "Lib3D/MathConstants.h"
#include "app/AppLog.h"
#include "car/CCar.h"
#include "car/CCollideCar.h"
#include "car/CarRaceContext.h"
#include "car/RoadSection.h"
#include "car/RoadStruct.h"

#include "Lib3D/Vector2d.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr unsigned kGameCollideMode = 12;
constexpr float kImpactSeverityScale = 2500.f; // (cm/frame)^2 of a full car impact
constexpr float kMajorImpulseShare = 0.6f;
constexpr float kMinorImpulseShare = 0.4f;
constexpr float kMinSpin = 0.01f;           // rad/s below which the wall spin stops
constexpr float kSpinDecayPerMs = 0.004f;   // share of the spin lost per ms
constexpr float kMaxSpinSpeed = 27.777779f; // m/s (100 km/h) counted for the spin
constexpr float kSpinAlongWall = 0.035f;
constexpr float kSpinTurnAway = 0.055f;
constexpr float kSpinHeadOn = 0.5f;
constexpr float kSteepHitAngle = 1.4835298f; // rad, 85 degrees
constexpr float kTurnShare = 0.75f;
constexpr float kMaxWallImpact = 500.f; // (m/s)^2
constexpr float kSlidingKeep = 0.999995f;
constexpr float kGripKeep = 0.99f;
constexpr float kAlongLoss = 0.005f;
constexpr float kAcrossLoss = 0.5f;
constexpr float kPushOutSlack = 0.1f; // cm the push-out stays short of the depth
constexpr uint32_t kSlidingSurfaceFlags = CCarBase::kFlagFrontSliding | CCarBase::kFlagRearSliding |
                                          CCarBase::kFlagSurface1 | CCarBase::kFlagSurface2 |
                                          CCarBase::kFlagSurface3 | CCarBase::kFlagSurface4 |
                                          CCarBase::kFlagSurface5 | CCarBase::kFlagSurface9Or10;
constexpr int kWallContactBit = 0x1000;

float FoldToHalfTurn(float a)
{
    if (a > kPi * 0.5f)
        return a - kPi;
    if (a < -kPi * 0.5f)
        return a + kPi;
    return a;
}
} // namespace

void CCarBase::ClearCollision()
{
    m_nPrevContact = m_nContact;
    m_nContact = 0;
    m_wallValue = 0.f;
    if (m_pCollidingCar)
    {
        m_pLastCollidingCar = m_pCollidingCar;
        m_nFramesSinceCarContact = 0;
    }
    else
    {
        ++m_nFramesSinceCarContact;
    }
    m_pCollidingCar = nullptr;
    m_impulseFront = Vector3d();
    m_impulseRear = Vector3d();
}

bool CCarBase::CollideWithCar(CCarBase* other)
{
    if (!other || other == this)
        return false;
    if (!CCollideCar::CollideCars(*this, *other, kGameCollideMode))
        return false;
    m_pCollidingCar = other;
    other->m_pCollidingCar = this;
    m_nFlags |= kFlagCarContact;
    other->m_nFlags |= kFlagCarContact;
    return true;
}

void CCar::NoteCarImpact(const Vector3d& relative, const Vector3d& /*normal*/, float angle)
{
    m_wallValue += std::min(1.f, relative.LengthSq() / kImpactSeverityScale);
    const int fps = m_pContext ? m_pContext->GetFPS() : 0;
    const Vector3d j = relative * (static_cast<float>(fps > 0 ? fps : 1) * m_attrib[kAttrMass]);
    const float a = std::fabs(angle);
    float rearShare;
    if (a <= m_frontCornerAngle)
        rearShare = kMinorImpulseShare;
    else if (a >= m_rearCornerAngle)
        rearShare = kMajorImpulseShare;
    else
    {
        const float span = m_rearCornerAngle - m_frontCornerAngle;
        const float t = span > 0.f ? (a - m_frontCornerAngle) / span : 0.5f;
        rearShare = std::isfinite(t) ? std::clamp(t, kMinorImpulseShare, kMajorImpulseShare) : 0.5f;
    }
    m_impulseFront = j * (1.f - rearShare);
    m_impulseRear = j * rearShare;
}

void CCar::UpdateWallCollision()
{
    const float frameTime = m_pContext ? static_cast<float>(m_pContext->GetFrameTime()) : 0.f;
    if (std::fabs(m_extraYawRate) < kMinSpin)
        m_extraYawRate = 0.f;
    else
        m_extraYawRate *= std::max(0.f, 1.f - kSpinDecayPerMs * frameTime); // a long frame stops, never flips

    if (!m_pRoad)
        return;
    const RoadStruct& road = *m_pRoad;
    const int prev = road.GetPrevSectionIndex(m_nSection, 1);
    const RoadSection& s = road.GetSectionRef(m_nSection);
    const RoadSection& p = road.GetSectionRef(prev);
    const RoadSection& p2 = road.GetSectionRef(road.GetPrevSectionIndex(prev, 1));
    WallCollisionResult wall;
    if (!CCollideCar::IsCarCollideWithWall(*this, s, p, p2, wall))
        return;
    m_wallDepth = wall.m_depth;
    m_wallDirection = wall.m_direction;
    m_wallNormal = wall.m_normal;
    m_wallContact = wall.m_point;

    Vector2d u(m_vel.x, m_vel.z);
    const float speed2d = u.Length();
    const Vector2d n(wall.m_normal.x, wall.m_normal.z);
    // A stopped car has no direction to reflect: it is only pushed out.
    if (speed2d > 0.f && std::isfinite(speed2d))
    {
        u = u * (1.f / speed2d);
        float c = -n.Dot(u);
        float angle = c > 1.f ? 0.f : c < -1.f ? kPi : std::acos(c);
        if (angle <= kPi * 0.5f)
        {
            const Vector2d h(m_dir.x, m_dir.z);
            const float ad =
                FoldToHalfTurn(Vector2d::AngleBetween(h, Vector2d(wall.m_direction.x, wall.m_direction.z)));
            const float an = FoldToHalfTurn(Vector2d::AngleBetween(h, n));
            m_wallAngle[0] = an;
            m_wallAngle[1] = ad;
            float vx = m_bodyVel.x, vz = m_bodyVel.z;
            if ((ad < 0.f) != (an < 0.f))
            {
                const float b = std::min(m_bodyVel.Length(), kMaxSpinSpeed);
                if (std::fabs(ad) < std::fabs(an))
                {
                    m_extraYawRate += -ad * b * kSpinAlongWall;
                }
                else if (std::fabs(ad) < kSteepHitAngle)
                {
                    m_extraYawRate += -ad * b * kSpinTurnAway;
                    const float e = ad < 0.f ? -kPi * 0.25f - ad : ad - kPi * 0.25f;
                    const float turn = kTurnShare * e;
                    const float ct = std::cos(turn), st = std::sin(turn);
                    const float tz = ct * vz + st * vx;
                    vx = -st * vz + ct * vx;
                    vz = tz;
                    angle += std::fabs(turn);
                    c = std::cos(angle);
                }
                else
                {
                    m_extraYawRate += -an * b * kSpinHeadOn;
                }
            }
            const float sn = std::sin(angle);
            const float severity = (c * vx) * (c * vx) + (c * vz) * (c * vz);
            m_wallImpact =
                severity > 0.f ? std::min(severity, kMaxWallImpact) / kMaxWallImpact : 0.f; // NaN gives 0
            m_wallValue += m_wallImpact;
            const float k = (m_nFlags & kSlidingSurfaceFlags) ? kSlidingKeep : kGripKeep;
            vz = k * sn * vz - kAlongLoss * c * vz;
            vx = k * sn * vx - kAcrossLoss * c * vx;
            m_bodyVel = Vector3d(vx, 0.f, vz);
            // World velocity (m/s) from the body frame, as the vehicle step builds it.
            const float ys = std::sin(m_angles.y + kPi), yc = std::cos(m_angles.y + kPi);
            m_vel = Vector3d(ys * vz + yc * vx, 0.f, yc * vz - ys * vx);
        }
    }

    const float nl = wall.m_normal.Length();
    if (nl > 0.f)
    {
        const float push = (wall.m_depth - kPushOutSlack) / nl;
        m_pos.x += wall.m_normal.x * push;
        m_pos.z += wall.m_normal.z * push;
    }
    else
    {
        LogFailedCheck();
    }
    m_wallPoint = wall.m_point;
    m_nFlags |= kFlagWallPushedBack;
    m_nContact |= kWallContactBit;
}

// The car on the collision map: wheel points and their lanes, road surface
// grip and drag, section tracking, ground height, the vertical jump model,
// ground pitch and roll, and the driving-aid factors.
#include "Lib3D/MathConstants.h"
#include "app/AppLog.h"
#include "car/CCar.h"
#include "car/CCollideCar.h"
#include "car/CarRaceContext.h"
#include "car/RoadSection.h"
#include "car/RoadStruct.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kMaxSectionFraction = 0.9999999f;
constexpr float kGravityPerMs = 0.002f;       // cm/ms lost per ms in the air
constexpr float kDipRecoveryPerMs = 0.00075f; // cm/ms gained per ms by the landing dip
constexpr float kMinDipSpeed = -0.175f;       // cm/ms
constexpr float kMinDip = -15.f;              // cm
constexpr float kBigAirHeight = 5.f;          // cm above the ground
constexpr float kJumpMinSpeed = 30.f;         // km/h
constexpr float kJumpFullSpeedRange = 270.f;  // km/h above kJumpMinSpeed for the full jump
constexpr float kJumpScale = 2.9f * 0.01f;    // cm/ms per unit of jump strength
constexpr int kJumpMaxSectionsAhead = 9;
constexpr int kSeamTolerance = 5; // sections back that still count as crossing the start line
constexpr float kBaseAidGrip = 1.05f;
constexpr float kExtraAidGrip = 0.1f;       // at full stability assist
constexpr float kExtraRearDownforce = 0.2f; // at full stability assist
constexpr int kMaxStability = 100;

// Attribute numbers of the road-surface table.
constexpr int kAttrWetGripFront = 35;
constexpr int kAttrWetGripRear = 42;

// What one surface code does to a wheel; attribute -1 = no change.
struct SurfaceEffect
{
    int gripFront; // attribute multiplying the front wheels' grip
    int gripRear;
    int drag; // attribute giving the wheel's drag
    uint32_t flag;
};

constexpr int kKerbSurface = 6;
constexpr SurfaceEffect kSurfaceTable[CCar::kSurfaceCodes] = {
    {-1, -1, -1, CCarBase::kFlagOnRoad},
    {38, 45, 51, CCarBase::kFlagSurface1},
    {36, 43, 49, CCarBase::kFlagSurface2},
    {37, 44, 50, CCarBase::kFlagSurface3},
    {39, 46, 52, CCarBase::kFlagSurface4},
    {40, 47, 53, CCarBase::kFlagSurface5},
    {38, 45, 51, 0}, // kerb: the flag depends on the wheel
    {-1, -1, -1, 0},
    {39, 46, 54, CCarBase::kFlagSurface8},
    {41, 48, 55, CCarBase::kFlagSurface9Or10},
    {41, 48, 55, CCarBase::kFlagSurface9Or10 | CCarBase::kFlagSurface10},
};

constexpr uint32_t kSurfaceFlagsCleared =
    CCarBase::kFlagSurface1 | CCarBase::kFlagKerbFirst | CCarBase::kFlagKerbSecond | CCarBase::kFlagSurface2 |
    CCarBase::kFlagSurface3 | CCarBase::kFlagSurface4 | CCarBase::kFlagSurface5 |
    CCarBase::kFlagSurface9Or10 | CCarBase::kFlagSurface10 | CCarBase::kFlagOnRoad;

Vector3d UnitOrSame(Vector3d v)
{
    v.Normalize();
    return v;
}

Vector3d Mean(const Vector3d& a, const Vector3d& b)
{
    return (a + b) * 0.5f;
}

float Dist2XZ(const Vector3d& a, const Vector3d& b)
{
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// Lane, plane selector and section of a point, walked from the car's section.
struct PointOnRoad
{
    int section = 0;
    int lane = RoadSection::kFirstDrivableLane;
    int plane = 0;
};

PointOnRoad LocatePoint(const CCarBase& car, const RoadStruct& road, const Vector3d& p)
{
    PointOnRoad r;
    CarRoadSections walk = car.GetRoadSections();
    r.section = car.m_nSection;
    CCollideCar::UpdateSection(walk, &road, p, r.section, false);
    const RoadSection& s = road.GetSectionRef(r.section);
    const RoadSection& prev = road.GetSectionRef(road.GetPrevSectionIndex(r.section, 1));
    r.lane = CCollideCar::ComputeLaneForPosition(CCollideCar::Flat(p), &s, &prev);
    const int side =
        CCollideCar::CheckPoint2DPosition(CCollideCar::Flat(p), CCollideCar::Flat(prev.m_points[r.lane]),
                                          CCollideCar::Flat(s.m_points[r.lane + 1]));
    r.plane = side == CCollideCar::kSideNegative ? 1 : 0;
    return r;
}

float GroundYAt(const RoadStruct& road, const Vector3d& p, int section, int lane, int plane)
{
    return CCollideCar::GetGroundY(p.x, p.z, road.GetSection(section),
                                   road.GetSection(road.GetPrevSectionIndex(section, 1)), lane, plane);
}

// A clamp that sends NaN to the lower bound.
float ClampFinite(float v, float lo, float hi)
{
    if (!(v >= lo))
        return lo;
    return v > hi ? hi : v;
}
} // namespace

void CCarBase::ComputeWheelPositionAndLanes()
{
    if (!m_pRoad)
        return;
    const RoadStruct& road = *m_pRoad;
    const Vector3d d = UnitOrSame(m_dir);
    const Vector3d e = UnitOrSame(m_side);
    const Vector3d front = d * (m_frontLength * 0.5f);
    const Vector3d rear = d * (m_rearLength * 0.5f);
    const Vector3d o = e * std::fabs(m_halfWidth);

    m_wheelPos[0] = m_pos + front - o;
    m_wheelPos[1] = m_pos + front + o;
    m_wheelPos[2] = m_pos - rear - o;
    m_wheelPos[3] = m_pos - rear + o;
    for (int i = 0; i < kWheels; ++i)
    {
        const PointOnRoad at = LocatePoint(*this, road, m_wheelPos[i]);
        m_wheelSection[i] = at.section;
        m_wheelLane[i] = static_cast<uint8_t>(at.lane);
        m_wheelPlane[i] = static_cast<uint8_t>(at.plane);
        // The lane data of the quad ending at a section line is read from the
        // section before it; shortcuts follow their links back.
        const RoadSection& data = road.GetSectionRef(road.GetPrevSectionIndex(at.section, 1));
        m_wheelSurface[i] = data.m_laneSurface[at.lane];
        m_wheelColour[i] = data.m_laneColour[at.lane];
    }

    // The samples reach 3.5 front lengths along the car (not half of them).
    const Vector3d step = front * 7.f;
    for (int i = 0; i < kGroundSamples / 2; ++i)
    {
        const Vector3d along = m_pos + step * (static_cast<float>(i) - 1.5f);
        m_groundSamples[i] = along - o;
        m_groundSamples[kGroundSamples / 2 + i] = along + o;
    }
    for (int i = 0; i < kGroundSamples; ++i)
    {
        const PointOnRoad at = LocatePoint(*this, road, m_groundSamples[i]);
        m_sampleSection[i] = at.section;
        m_sampleLane[i] = static_cast<uint8_t>(at.lane);
        m_samplePlane[i] = static_cast<uint8_t>(at.plane);
        m_groundSamples[i].y = GroundYAt(road, m_groundSamples[i], at.section, at.lane, at.plane);
    }
}

void CCarBase::UpdateSectionAndGroundY()
{
    if (!m_pRoad)
        return;
    const RoadStruct& road = *m_pRoad;

    CarRoadSections walk = GetRoadSections();
    int section = m_nSection;
    CCollideCar::UpdateSection(walk, &road, m_pos, section, true);
    SetRoadSections(walk);

    // Side of the road centre and the offset from the nearest reference point.
    const RoadSection& q = road.GetSectionRef(m_nPrevSection);
    const float d1 = Dist2XZ(m_pos, q.m_points[1]);
    const float d4 = Dist2XZ(m_pos, q.m_points[4]);
    const float d7 = Dist2XZ(m_pos, q.m_points[7]);
    Vector3d offset;
    if (d1 > d7)
    {
        m_nSideOfCentre = -1;
        offset = m_pos - (d7 < d4 ? q.m_points[7] : q.m_points[4]);
    }
    else
    {
        m_nSideOfCentre = 1;
        offset = m_pos - (d1 < d4 ? q.m_points[1] : q.m_points[4]);
    }

    float highest = 0.f;
    for (int i = 0; i < kWheels; ++i)
    {
        const float y = GroundYAt(road, m_wheelPos[i], m_wheelSection[i], m_wheelLane[i], m_wheelPlane[i]);
        m_wheelPos[i].y = y;
        if (i == 0 || y > highest)
            highest = y;
    }
    m_nGroundY = std::isfinite(highest) ? static_cast<int>(highest) : 0;

    // Wheel points smoothed over the ground samples of each side.
    const Vector3d a = Mean(m_groundSamples[0], m_groundSamples[1]);
    const Vector3d g = Mean(m_groundSamples[2], m_groundSamples[3]);
    const Vector3d n1 = Mean(a, g);
    const Vector3d b = Mean(m_groundSamples[4], m_groundSamples[5]);
    const Vector3d j = Mean(m_groundSamples[6], m_groundSamples[7]);
    const Vector3d n2 = Mean(b, j);
    m_wheelPos[0] = (n1 * 495.f + a * 202.5f + g * 302.5f) * 0.001f;
    m_wheelPos[1] = (n2 * 495.f + b * 202.5f + j * 302.5f) * 0.001f;
    m_wheelPos[2] = (a * 302.5f + n1 * 495.f + g * 202.5f) * 0.001f;
    m_wheelPos[3] = (b * 302.5f + n2 * 495.f + j * 202.5f) * 0.001f;

    // Position inside the section, along the road's centre-right line.
    const int s3 = m_wheelSection[3];
    const RoadSection& sec3 = road.GetSectionRef(s3);
    const RoadSection& prev3 = road.GetSectionRef(road.GetPrevSectionIndex(s3, 1));
    const float ux = sec3.m_points[5].x - prev3.m_points[5].x;
    const float uz = sec3.m_points[5].z - prev3.m_points[5].z;
    const float uu = ux * ux + uz * uz;
    const float fraction = uu > 0.f ? (ux * offset.x + uz * offset.z) / uu : 0.f;
    m_sectionFraction = ClampFinite(fraction, 0.f, kMaxSectionFraction);

    // Vertical model.
    const float t = m_pContext ? static_cast<float>(m_pContext->GetFrameTime()) : 0.f;
    const float y = (m_wheelPos[0].y + m_wheelPos[1].y + m_wheelPos[2].y + m_wheelPos[3].y) * 0.25f;
    if (m_airHeight > 0.f || m_vertSpeed > 0.f)
    {
        m_vertSpeed -= kGravityPerMs * t;
        m_dipSpeed = m_vertSpeed;
        m_airHeight += m_vertSpeed * t + (m_groundAvg - y);
        if (m_airHeight >= kBigAirHeight)
            m_bBigAir = 1;
        if (!(m_airHeight > 0.f))
            m_airHeight = 0.f;
    }
    else
    {
        if (m_landingDip < 0.f || m_dipSpeed < 0.f)
        {
            m_dipSpeed = std::max(m_dipSpeed + kDipRecoveryPerMs * t, kMinDipSpeed);
            m_landingDip = std::clamp(m_landingDip + m_dipSpeed * t, kMinDip, 0.f);
        }
        else
        {
            m_landingDip = 0.f;
            m_vertSpeed = 0.f;
            m_dipSpeed = 0.f;
        }
        if (m_speed > kJumpMinSpeed && m_pContext)
        {
            const float k = std::min(1.f, (m_speed - kJumpMinSpeed) / kJumpFullSpeedRange);
            const int main = road.m_nMainSections;
            const int last = m_nLastSection;
            int now = m_nSection;
            if (now < last && last - now > kSeamTolerance)
                now += main;
            int count = 0;
            const CarJump* jumps = m_pContext->GetJumps(count);
            if (jumps && now - last <= kJumpMaxSectionsAhead)
            {
                for (int i = 0; i < count; ++i)
                {
                    const int js = jumps[i].m_nSection;
                    // A jump just past the start line is found in the wrapped range too.
                    const bool crossed = (last < js && js <= now) || (last < js + main && js + main <= now);
                    if (!crossed)
                        continue;
                    m_landingDip = 0.f;
                    m_airHeight = std::max(m_groundAvg - y, 0.f);
                    m_vertSpeed = static_cast<float>(jumps[i].m_nStrength) * kJumpScale * k;
                    break;
                }
            }
        }
    }
    m_groundAvg = y;
}

void CCarBase::ComputeGroundRotMtx(float& pitch, float& roll, float& /*unused*/)
{
    const Vector3d v = m_wheelPos[0] - m_wheelPos[2];
    const Vector3d w = m_wheelPos[3] - m_wheelPos[2];
    const float lv = v.Length();
    const float lw = w.Length();
    // A collapsed wheel frame (or a non-finite one) gives a level car.
    pitch = lv > 0.f && std::isfinite(lv) ? kHalfPi - std::acos(std::clamp(-v.y / lv, -1.f, 1.f)) : 0.f;
    roll = lw > 0.f && std::isfinite(lw) ? std::asin(std::clamp(w.y / lw, -1.f, 1.f)) : 0.f;
    m_groundPitch = pitch;
    m_groundRoll = roll;
}

Vector3d CCarBase::GetRoadVectorUnderCar() const
{
    if (!m_pRoad)
        return Vector3d();
    return m_pRoad->GetSectionRef(m_nSection).Centre() - m_pRoad->GetSectionRef(m_nPrevSection).Centre();
}

uint32_t CCarBase::SurfaceFlags(int code)
{
    return code >= 0 && code < CCar::kSurfaceCodes ? kSurfaceTable[code].flag : 0u;
}

void CCar::UpdateRoadSurface(int keepColour, int wet)
{
    CCarBase::UpdateRoadSurface(keepColour, wet);
    m_gripFront = 0.f;
    m_gripRear = 0.f;
    m_surfaceDrag = 0.f;
    m_nFlags &= ~kSurfaceFlagsCleared;
    if (m_airHeight > 0.f)
        return;
    if (m_bBigAir)
    {
        m_nFlags |= kFlagBigLanding;
        m_bBigAir = 0;
    }
    float grip[kWheels];
    float dragSum = 0.f;
    for (int i = 0; i < kWheels; ++i)
    {
        const bool front = i < 2;
        grip[i] = m_attrib[front ? kAttrGripFront : kAttrGripRear];
        if (wet)
            grip[i] *= m_attrib[front ? kAttrWetGripFront : kAttrWetGripRear];
        const int code = m_wheelSurface[i];
        m_wheelDrag[i] = 0.f;
        if (code < 0 || code >= kSurfaceCodes)
            continue;
        const SurfaceEffect& fx = kSurfaceTable[code];
        if (fx.gripFront >= 0)
            grip[i] *= m_attrib[front ? fx.gripFront : fx.gripRear];
        if (fx.drag >= 0)
            m_wheelDrag[i] = m_attrib[fx.drag];
        m_nFlags |= code == kKerbSurface ? (i % 2 == 0 ? kFlagKerbFirst : kFlagKerbSecond) : fx.flag;
        dragSum += m_wheelDrag[i];
    }
    m_surfaceDrag = dragSum / kWheels;

    // Load-weighted grip of each axle; without a positive load the plain mean.
    auto axle = [&](int first)
    {
        const float l0 = m_wheelLoad[first], l1 = m_wheelLoad[first + 1];
        const float sum = l0 + l1;
        if (!(sum > 0.f))
            return (grip[first] + grip[first + 1]) * 0.5f;
        return (l0 * grip[first] + l1 * grip[first + 1]) / sum;
    };
    m_gripFront = axle(0) * m_aidGrip[0];
    m_gripRear = axle(2) * m_aidGrip[1];
}

void CCar::InitDrivingAids()
{
    m_aidGrip[0] = m_aidGrip[1] = kBaseAidGrip;
    m_aidDownforce[0] = m_aidDownforce[1] = 1.f;
    if (!(m_nFlags & kFlagHuman) || !m_pContext)
        return;
    const int s = std::clamp(m_pContext->GetStabilityAid(), 0, kMaxStability);
    const float share = static_cast<float>(s) / static_cast<float>(kMaxStability);
    m_aidGrip[0] = m_aidGrip[1] = kBaseAidGrip + kExtraAidGrip * share;
    m_aidDownforce[1] = 1.f + kExtraRearDownforce * share;
}

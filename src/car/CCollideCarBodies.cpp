// Car against car (sphere pre-test, swept box test in the ground plane,
// push-apart by mass), the test corners of a car against the road edges, and
// cars and spheres kept inside the edges.
#include "app/AppLog.h"
#include "car/CCarBase.h"
#include "car/CCollideCar.h"
#include "car/CCollisionBody.h"
#include "car/CarRaceContext.h"
#include "car/RoadSection.h"
#include "car/RoadStruct.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
constexpr float kSeparationMargin = 8.f; // cm added to every overlap depth
constexpr float kHumanMassFactor = 1.25f;
constexpr unsigned kModeShareZero = 0x1; // car a is not pushed
constexpr unsigned kModeShareOne = 0x2;  // car a takes the whole push
constexpr float kFrontCornerScale = 1.1f;
constexpr float kReverseRearScale = 1.1f;
constexpr float kForwardRearScale = 2.f;
constexpr int kAttrBodyHeight = 2; // m; the wall contact point sits at half of it
constexpr float kCmPerM = 100.f;

// Faces of a body: 1 front, 2 rear (along axis 1), 8 the plus side, 4 the
// minus side (along axis 2).
constexpr int kFaceFront = 1;
constexpr int kFaceRear = 2;
constexpr int kFaceMinusSide = 4;
constexpr int kFacePlusSide = 8;

float DotXZ(const Vector3d& a, const Vector3d& b)
{
    return a.x * b.x + a.z * b.z;
}

int FaceAlong(float towardsOther, int plus, int minus)
{
    return towardsOther > 0.f ? plus : minus;
}

// Both faces of a body that look towards the other body (t points to it).
int FacesTowards(const CCollisionBody& body, const Vector3d& t)
{
    return FaceAlong(DotXZ(body.m_axis[0], t), kFaceFront, kFaceRear) |
           FaceAlong(DotXZ(body.m_axis[1], t), kFacePlusSide, kFaceMinusSide);
}

float MassOf(const CCarBase& car)
{
    const float m = car.m_attrib[CCarBase::kAttrMass];
    return (car.m_nFlags & CCarBase::kFlagHuman) ? m * kHumanMassFactor : m;
}

int FramesPerSecond(const CCarBase& car)
{
    const int fps = car.m_pContext ? car.m_pContext->GetFPS() : 0;
    return fps > 0 ? fps : 1;
}

// Unit normal (x, z) of the edge line a-b pointing onto the road: edge 1 lies
// on the right of the driving direction's left-hand normal, edge 7 opposite.
// False for an edge of no length.
bool EdgeNormal(const Vector3d& a, const Vector3d& b, int edge, float& nx, float& nz)
{
    const float lx = b.x - a.x, lz = b.z - a.z;
    const float len = std::sqrt(lx * lx + lz * lz);
    if (!(len > 0.f) || !std::isfinite(len))
        return false;
    const float sign = edge == CCollideCar::kBorderPoint1 ? 1.f : -1.f;
    nx = sign * lz / len;
    nz = -sign * lx / len;
    return true;
}

// Signed angle (rad) from the car's heading to the direction towards p.
float HeadingAngleTo(const CCarBase& car, const Vector3d& p)
{
    const float hx = car.m_dir.x, hz = car.m_dir.z;
    const float qx = p.x - car.m_pos.x, qz = p.z - car.m_pos.z;
    return std::atan2(hx * qz - hz * qx, hx * qx + hz * qz);
}
} // namespace

bool CCollideCar::TestSpheres(const CCollisionBody& a, const CCollisionBody& b)
{
    const float r = a.m_radius + b.m_radius;
    const float dx = b.m_centre.x - a.m_centre.x;
    const float dy = b.m_centre.y - a.m_centre.y;
    const float dz = b.m_centre.z - a.m_centre.z;
    if (!(std::fabs(dx) <= r) || !(std::fabs(dz) <= r))
        return false;
    const float flat = dx * dx + dz * dz;
    if (flat > r * r || std::fabs(dy) > r)
        return false;
    return flat + dy * dy <= r * r;
}

float CCollideCar::SweptSegmentOverlap(float a0, float a1, float b0, float b1, float c0, float c1, float& out)
{
    const float t = std::max(c1, b1) - a0;
    if (!(t >= 0.f))
        return 0.f;
    const float u = std::min(b0, c0) - a1;
    if (!(u <= 0.f))
        return 0.f;
    const float g = c1 > b1 ? t : t - (b0 - c0);
    const float k = b0 > c0 ? -u : -u + (b0 - c0);
    if (g < k)
    {
        out = g;
        return t + kSeparationMargin;
    }
    out = k;
    return u - kSeparationMargin;
}

bool CCollideCar::CollideBodies(const CCollisionBody& a, const Vector3d& va, float pa,
                                const CCollisionBody& b, const Vector3d& vb, float pb, BodyContact& out)
{
    const Vector3d rel = vb - va;
    const Vector3d d = b.m_centre - a.m_centre;
    const Vector3d back = d - rel; // the centre difference one frame earlier
    const bool weighted = va.L1Norm() > 0.f && vb.L1Norm() > 0.f;

    const CCollisionBody* owners[2] = {&a, &b};
    int best = -1;
    float bestChoice = 0.f;
    float bestDepth = 0.f;
    for (int i = 0; i < 4; ++i)
    {
        const CCollisionBody& own = *owners[i / 2];
        const CCollisionBody& other = *owners[1 - i / 2];
        const Vector3d& n = own.m_axis[i % 2];
        const float h = own.m_halfExtent[i % 2];
        const float g = std::fabs(DotXZ(n, other.m_axis[0])) * other.m_halfExtent[0] +
                        std::fabs(DotXZ(n, other.m_axis[1])) * other.m_halfExtent[1];
        const float now = DotXZ(n, d);
        const float before = DotXZ(n, back);
        float choice = 0.f;
        const float depth = SweptSegmentOverlap(-h, h, now - g, now + g, before - g, before + g, choice);
        if (depth == 0.f)
            return false; // separated on this axis
        if (weighted)
        {
            const float ex = depth * n.x - rel.x, ez = depth * n.z - rel.z;
            choice *= ex * ex + ez * ez;
        }
        if (best < 0 || choice < bestChoice)
        {
            best = i;
            bestChoice = choice;
            bestDepth = depth;
        }
    }

    const int ownerIndex = best / 2;
    const int axisIndex = best % 2;
    const CCollisionBody& owner = *owners[ownerIndex];
    const Vector3d& axis = owner.m_axis[axisIndex];
    // The depth is the position of b against a along the axis: negative when b
    // lies on the axis' plus side.
    const Vector3d aToB = bestDepth < 0.f ? axis : -axis;
    const float ownTowards = ownerIndex == 0 ? 1.f : -1.f; // the owner's direction to the other, along aToB
    const int ownFace = axisIndex == 0
                            ? FaceAlong(ownTowards * DotXZ(axis, aToB), kFaceFront, kFaceRear)
                            : FaceAlong(ownTowards * DotXZ(axis, aToB), kFacePlusSide, kFaceMinusSide);
    if (ownerIndex == 0)
    {
        out.m_nBitsA = ownFace;
        out.m_nBitsB = FacesTowards(b, -aToB);
    }
    else
    {
        out.m_nBitsB = ownFace;
        out.m_nBitsA = FacesTowards(a, aToB);
    }
    out.m_normal = bestDepth < 0.f ? -axis : axis;
    out.m_pushA = axis * (bestDepth * pa);
    out.m_pushB = axis * (-bestDepth * pb);

    // Contact point on the touched face of the owner; a face it does not touch
    // along an axis leaves that coordinate at the centre.
    const int bits = ownerIndex == 0 ? out.m_nBitsA : out.m_nBitsB;
    const float along = (bits & kFaceFront) ? 1.f : (bits & kFaceRear) ? -1.f : 0.f;
    const float across = (bits & kFacePlusSide) ? 1.f : (bits & kFaceMinusSide) ? -1.f : 0.f;
    out.m_point = owner.m_centre + owner.m_axis[0] * (along * owner.m_halfExtent[0]) +
                  owner.m_axis[1] * (across * owner.m_halfExtent[1]);
    return true;
}

bool CCollideCar::CollideCars(CCarBase& a, CCarBase& b, unsigned mode)
{
    if ((mode & (kModeShareZero | kModeShareOne)) == (kModeShareZero | kModeShareOne))
        return false;
    a.ComputeCollisionBody();
    b.ComputeCollisionBody();
    if (!TestSpheres(a.m_body, b.m_body))
        return false;

    const float ma = MassOf(a), mb = MassOf(b);
    float share = ma + mb > 0.f ? ma / (ma + mb) : 0.5f;
    if (!std::isfinite(share))
        share = 0.5f;
    if (mode & kModeShareZero)
        share = 0.f;
    else if (mode & kModeShareOne)
        share = 1.f;

    const Vector3d va = a.m_vel * (1.f / static_cast<float>(FramesPerSecond(a)));
    const Vector3d vb = b.m_vel * (1.f / static_cast<float>(FramesPerSecond(b)));
    BodyContact contact;
    if (!CollideBodies(a.m_body, va, share, b.m_body, vb, 1.f - share, contact))
        return false;

    a.m_nContact |= contact.m_nBitsA | (contact.m_nBitsB << 4);
    b.m_nContact |= contact.m_nBitsB | (contact.m_nBitsA << 4);
    a.m_pos += contact.m_pushA;
    b.m_pos += contact.m_pushB;

    const Vector3d rel = vb - va;
    const float angleA = HeadingAngleTo(a, contact.m_point);
    const float angleB = HeadingAngleTo(b, contact.m_point);
    a.NoteCarImpact(rel, contact.m_normal, angleA);
    b.NoteCarImpact(-rel, contact.m_normal, angleB);
    a.m_bBodyValid = 0;
    b.m_bBodyValid = 0;
    return true;
}

float CCollideCar::CollideCarWithPlane(const CCarBase& car, const Vector3d& a, const Vector3d& b, int edge)
{
    float nx = 0.f, nz = 0.f;
    if (!EdgeNormal(a, b, edge, nx, nz))
        return 0.f;

    const float f = std::trunc(car.m_frontLength);
    const float r = std::trunc(car.m_rearLength);
    const float w = std::trunc(car.m_halfWidth);
    const bool reverse = (car.m_nControl & CCarBase::kControlReverse) != 0;
    const float rearScale = reverse ? kReverseRearScale : kForwardRearScale;
    const float rearWidthScale = reverse ? kFrontCornerScale : kForwardRearScale;
    const Vector3d front = car.m_pos + car.m_dir * (kFrontCornerScale * f);
    const Vector3d rear = car.m_pos - car.m_dir * (rearScale * r);
    const Vector3d corners[4] = {
        front + car.m_side * (kFrontCornerScale * w),
        front - car.m_side * (kFrontCornerScale * w),
        rear + car.m_side * (rearWidthScale * w),
        rear - car.m_side * (rearWidthScale * w),
    };
    float depth = 0.f;
    for (const Vector3d& c : corners)
    {
        const float beyond = (a.x - c.x) * nx + (a.z - c.z) * nz;
        if (beyond > depth)
            depth = beyond;
    }
    return depth;
}

bool CCollideCar::IsCarCollideWithWall(const CCarBase& car, const RoadSection& s, const RoadSection& p,
                                       const RoadSection& p2, WallCollisionResult& result)
{
    const float halfTrack = car.m_attrib[CCarBase::kAttrTrackRear] * kCmPerM * 0.5f;
    const float raise = car.m_attrib[kAttrBodyHeight] * kCmPerM * 0.5f;
    for (int edge : {1, 7})
    {
        const float depth = CollideCarWithPlane(car, p.m_points[edge], s.m_points[edge], edge);
        if (!(depth > 0.f))
            continue;
        const float sign = edge == 1 ? 1.f : -1.f;
        // The edge from the section before P to P; a collapsed edge falls back
        // to the edge from P to S.
        float dx = p.m_points[edge].x - p2.m_points[edge].x;
        float dz = p.m_points[edge].z - p2.m_points[edge].z;
        if (dx * dx + dz * dz <= 0.f)
        {
            dx = s.m_points[edge].x - p.m_points[edge].x;
            dz = s.m_points[edge].z - p.m_points[edge].z;
        }
        result.m_depth = depth;
        result.m_normal = Vector3d(sign * dz, 0.f, -sign * dx);
        result.m_normal.Normalize();
        result.m_direction = Vector3d(-sign * dx, 0.f, -sign * dz);
        result.m_direction.Normalize();
        result.m_point = car.m_pos + car.m_side * (sign * halfTrack);
        result.m_point.y += raise;
        return true;
    }
    return false;
}

int CCollideCar::TestDistance2(const CCollisionBody& a, const CCollisionBody& b)
{
    const double r = double(a.m_radius) + b.m_radius;
    const double dx = double(b.m_centre.x) - a.m_centre.x;
    const double dy = double(b.m_centre.y) - a.m_centre.y;
    const double dz = double(b.m_centre.z) - a.m_centre.z;
    const double overlap = r - std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(overlap > 0.0)) // apart, touching, or not a number
        return 0;
    const double squared = overlap * overlap;
    return squared >= double(INT_MAX) ? INT_MAX : static_cast<int>(squared);
}

int CCollideCar::CollideCarWithBorders(CCarBase& car)
{
    if (!car.m_pRoad)
        return kBorderNone;
    const RoadStruct& road = *car.m_pRoad;
    const RoadSection& s = road.GetSectionRef(car.m_nSection);
    const RoadSection& p = road.GetSectionRef(road.GetPrevSectionIndex(car.m_nSection, 1));
    int touched = kBorderNone;
    for (int edge : {kBorderPoint1, kBorderPoint7})
    {
        float nx = 0.f, nz = 0.f;
        if (!EdgeNormal(p.m_points[edge], s.m_points[edge], edge, nx, nz))
            continue;
        const float depth = CollideCarWithPlane(car, p.m_points[edge], s.m_points[edge], edge);
        if (!(depth > 0.f))
            continue;
        car.m_pos.x += nx * depth;
        car.m_pos.z += nz * depth;
        car.m_bBodyValid = 0;
        touched = edge;
    }
    return touched;
}

int CCollideCar::CollideSphereWithBorders(Vector3d& centre, float radius, const RoadSection& s,
                                          const RoadSection& p)
{
    int touched = kBorderNone;
    for (int edge : {kBorderPoint1, kBorderPoint7})
    {
        const Vector3d& a = p.m_points[edge];
        float nx = 0.f, nz = 0.f;
        if (!EdgeNormal(a, s.m_points[edge], edge, nx, nz))
            continue;
        const float inside = (centre.x - a.x) * nx + (centre.z - a.z) * nz; // cm onto the road
        if (!(inside < radius))
            continue;
        const float push = radius - inside;
        if (!std::isfinite(push))
            continue;
        centre.x += nx * push;
        centre.z += nz * push;
        touched = edge;
    }
    return touched;
}

int CCollideCar::ConstrainSphereToRoad(const RoadStruct& road, Vector3d& centre, float radius, int& section)
{
    CarRoadSections walk;
    walk.m_nCurrent = section;
    walk.m_nPrevious = road.GetPrevSectionIndex(section, 1);
    walk.m_nNext = road.GetNextSectionIndex(section, 1);
    UpdateSection(walk, &road, centre, section, false);
    return CollideSphereWithBorders(centre, radius, road.GetSectionRef(section),
                                    road.GetSectionRef(road.GetPrevSectionIndex(section, 1)));
}

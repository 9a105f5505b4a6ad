#include "car/CCollideCar.h"

#include "app/AppLog.h"
#include "car/CCarBase.h"
#include "car/RoadSection.h"
#include "car/RoadStruct.h"

#include <algorithm>
#include <cmath>

namespace
{
// Below this |ny| a lane plane is taken as vertical for height queries.
constexpr float kMinPlaneNormalY = 1e-6f;

// (p - b) x (a - b) in the ground plane, in double so large coordinates neither
// overflow nor lose the sign.
double Cross2D(const Vector2d& p, const Vector2d& a, const Vector2d& b)
{
    const double px = double(p.x) - b.x, py = double(p.y) - b.y;
    const double ax = double(a.x) - b.x, ay = double(a.y) - b.y;
    return px * ay - py * ax;
}

int SideOf(const Vector2d& p, const Vector3d& a, const Vector3d& b)
{
    return CCollideCar::CheckPoint2DPosition(p, CCollideCar::Flat(a), CCollideCar::Flat(b));
}

// Surface flags under which the pavement takes the kerb side's height.
constexpr uint32_t kKerbHeightFlags =
    CCarBase::kFlagSurface8 | CCarBase::kFlagSurface5 | CCarBase::kFlagSurface9Or10;
constexpr int kLastLowSideLane = 3; // lanes 0..3 lie on the side of point 0

// Height (cm) of one section's part of the pavement of a lane.
float LaneHeight(const RoadSection& s, int lane, bool kerbSide)
{
    if (!kerbSide)
        return 0.5f * (s.m_points[lane].y + s.m_points[lane + 1].y);
    const int first = lane <= kLastLowSideLane ? 0 : lane;
    const int last = lane <= kLastLowSideLane ? lane + 1 : RoadSection::kPointCount - 1;
    float highest = s.m_points[first].y;
    for (int k = first + 1; k <= last; ++k)
        highest = std::max(highest, s.m_points[k].y);
    return highest;
}

// > 0 when p lies ahead of the section's line in the driving direction.
double AheadOfLine(const Vector3d& p, const RoadSection& s)
{
    const Vector3d& p7 = s.m_points[7];
    const Vector3d& p1 = s.m_points[1];
    return (double(p.x) - p7.x) * (double(p1.z) - p7.z) - (double(p.z) - p7.z) * (double(p1.x) - p7.x);
}
} // namespace

int CCollideCar::CheckPoint2DPosition(Vector2d p, Vector2d a, Vector2d b)
{
    const double c = Cross2D(p, a, b);
    if (c > -1.0 && c < 1.0)
        return kSideOnLine;
    return c >= 1.0 ? kSidePositive : kSideNegative;
}

int CCollideCar::CheckPoint2DPositionEx(Vector2d p, Vector2d a, Vector2d b, int /*unused*/)
{
    // Truncating c to an integer first gives the same three results.
    return CheckPoint2DPosition(p, a, b);
}

int CCollideCar::ComputeLaneForPosition(Vector2d p, const RoadSection* s1, const RoadSection* s2)
{
    auto side = [&](int k) { return SideOf(p, s2->m_points[k], s1->m_points[k]); };
    if (side(2) == kSidePositive)
        return 1;
    if (side(6) == kSideNegative)
        return 6;
    if (side(3) == kSidePositive)
        return 2;
    if (side(5) == kSideNegative)
        return 5;
    return side(4) == kSideNegative ? 4 : 3;
}

float CCollideCar::GetGroundY(float x, float z, const RoadSection* s, const RoadSection* /*s2*/, int lane,
                              int plane)
{
    if (lane < 0 || lane >= RoadSection::kLaneCount)
    {
        LogFailedCheck();
        lane = RoadSection::kFirstDrivableLane;
    }
    const LanePlane& pl = plane != 0 ? s->m_planeB[lane] : s->m_planeA[lane];
    if (!(std::fabs(pl.ny) >= kMinPlaneNormalY))
        return s->m_points[lane].y;
    return -(pl.nx * x + pl.nz * z + pl.d) / pl.ny;
}

void CCollideCar::UpdateSection(CarRoadSections& car, const RoadStruct* road, const Vector3d& p, int& section,
                                bool commit)
{
    const CarRoadSections saved = car;
    // On a closed road the walk always stops; the limit only guards a broken one.
    const int maxSteps = road->m_nSections + 1;
    for (int step = 0; step < maxSteps; ++step)
    {
        if (AheadOfLine(p, road->GetSectionRef(car.m_nPrevious)) < 0.0)
        {
            const int old = car.m_nCurrent;
            car.m_nCurrent = car.m_nPrevious;
            car.m_nNext = old;
            car.m_nPrevious = road->GetPrevSectionIndex(old, 2);
        }
        else if (AheadOfLine(p, road->GetSectionRef(car.m_nCurrent)) >= 0.0)
        {
            const int old = car.m_nCurrent;
            car.m_nCurrent = car.m_nNext;
            car.m_nNext = road->GetNextSectionIndex(old, 2);
            car.m_nPrevious = old;
        }
        else
        {
            break;
        }
    }
    if (!commit)
    {
        section = car.m_nCurrent;
        car = saved;
        return;
    }
    const int r = road->CheckShortcutSwitch(p, car.m_nCurrent);
    if (r != car.m_nCurrent)
    {
        section = r;
        car.m_nCurrent = r;
        car.m_nNext = road->GetNextSectionIndex(r, 1);
        car.m_nPrevious = road->GetPrevSectionIndex(r, 1);
    }
}

float CCollideCar::FindPavementYSub(const RoadSection& from, const RoadSection& to, int lane, int fraction)
{
    if (lane < 0 || lane >= RoadSection::kLaneCount)
    {
        LogFailedCheck();
        lane = RoadSection::kFirstDrivableLane;
    }
    const int f = std::clamp(fraction, 0, kFractionOne - 1);
    const bool kerbSide = (CCarBase::SurfaceFlags(to.m_laneSurface[lane]) & kKerbHeightFlags) != 0;
    const float y0 = LaneHeight(from, lane, kerbSide);
    const float y1 = LaneHeight(to, lane, kerbSide);
    return y0 + (y1 - y0) * static_cast<float>(f) / static_cast<float>(kFractionOne);
}

float CCollideCar::FindPavementY2(const RoadStruct& road, int section, int lane, int fraction)
{
    const RoadSection& to = road.GetSectionRef(section);
    const RoadSection& from = road.GetSectionRef(road.GetPrevSectionIndex(section, 1));
    return FindPavementYSub(from, to, lane, fraction);
}

float CCollideCar::FindPavementY(const RoadStruct& road, const Vector3d& p, int section)
{
    const int prev = road.GetPrevSectionIndex(section, 1);
    const RoadSection& to = road.GetSectionRef(section);
    const RoadSection& from = road.GetSectionRef(prev);
    const int lane = ComputeLaneForPosition(Flat(p), &to, &from);
    // Position along the quad: p projected on the step between the centre points.
    const double ux = double(to.Centre().x) - from.Centre().x, uz = double(to.Centre().z) - from.Centre().z;
    const double uu = ux * ux + uz * uz;
    double t =
        uu > 0.0 ? ((double(p.x) - from.Centre().x) * ux + (double(p.z) - from.Centre().z) * uz) / uu : 0.0;
    if (!(t > 0.0)) // also a position that is not a number
        t = 0.0;
    const double scaled = std::min(t * kFractionOne, kFractionOne - 1.0);
    return FindPavementYSub(from, to, lane, static_cast<int>(scaled));
}

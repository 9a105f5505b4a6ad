#include "scene/NavLine.h"

#include "Lib3D/MathConstants.h"
#include "app/AppLog.h"
#include "car/CCarBase.h"
#include "car/CCollideCar.h"
#include "car/CMap.h"
#include "career/CarSetup.h"
#include "game/BaseFile.h"
#include "game/Game.h"
#include "scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kCmPerMetre = 100.f;
constexpr float kKmhPerMs = 3.6f;
constexpr float kCornerSpeedMargin = 1.1f;
constexpr float kSurfaceGripShare = 0.8f;
constexpr float kBrakeFactor = 2.2f;
constexpr float kOppositeTurnShare = 0.7f;
constexpr int kRearDrive = 1; // integer attribute 18

// Car attributes the target speeds use.
constexpr int kAttrMass = 8;
constexpr int kAttrAirDragA = 13;
constexpr int kAttrAirDragB = 14;
constexpr int kAttrGripFront = 22;
constexpr int kAttrGripRear = 23;
constexpr int kAttrBrake = 33;
constexpr int kAttrWetGripFront = 35;
constexpr int kAttrWetGripRear = 42;
constexpr int kAttrDriveType = 18;

// Cross-road points of a section that the road position is measured with.
constexpr int kPointDirection = 3;
constexpr int kPointEdge1 = 1;
constexpr int kPointCentre = 4;
constexpr int kPointEdge7 = 7;

Vector2d Ground(const Vector3d& roadPoint)
{
    return CCollideCar::Flat(roadPoint);
}

// A line point (level axes) in the road frame.
Vector3d RoadFrame(const Vector3d& p)
{
    return Vector3d(-p.x, p.z, p.y);
}

float Distance2D(const Vector2d& a, const Vector2d& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

bool TurnsOtherWay(float a, float b)
{
    return (a < 0.f) != (b < 0.f);
}
} // namespace

NavLine& NavLine::operator=(const NavLine& other)
{
    if (this == &other)
        return *this;
    Clear();
    m_nSegments = other.m_nSegments;
    m_fTotalLength = other.m_fTotalLength;
    m_pMap = other.m_pMap;
    if (m_nSegments > 0)
    {
        m_pSegments.reset(new gxBezierCurve3d[static_cast<size_t>(m_nSegments)]);
        for (int i = 0; i < m_nSegments; ++i)
            m_pSegments[i] = other.m_pSegments[i];
    }
    return *this;
}

void NavLine::Clear()
{
    m_pSegments.reset();
    m_nSegments = 0;
    m_fTotalLength = 0.f;
}

int NavLine::Load(BaseFile* file)
{
    const Scene* scene = g_pMainGameClass ? g_pMainGameClass->m_pScene : nullptr;
    return Load(file, scene ? scene->m_pMap : nullptr);
}

int NavLine::Load(BaseFile* file, const CMap* map)
{
    Clear();
    m_pMap = map;
    if (!file)
        return -1;
    const int count = file->readShort();
    if (file->HasShortRead() || count < 0)
    {
        appPrint("Racing line refused: %s", count < 0 ? "negative segment count" : "count cut short");
        return -1;
    }
    if (count == 0)
        return 0;
    const unsigned size = file->fileSize(), pos = file->ftell();
    if (pos > size || int64_t(count) * kRecordSegmentBytes > int64_t(size - pos))
    {
        appPrint("Racing line refused: %d segments past the end of the file", count);
        return -1;
    }
    if (!map || map->m_road.m_nSections <= 0 || map->m_road.m_nMainSections <= 0)
    {
        appPrint("Racing line refused: no collision map to tie it to");
        return -1;
    }
    std::unique_ptr<gxBezierCurve3d[]> segments(new gxBezierCurve3d[static_cast<size_t>(count)]);
    for (int i = 0; i < count; ++i)
    {
        for (Vector3d& p : segments[i].m_controlPoints)
            p.Load(file);
    }
    if (file->HasShortRead())
    {
        appPrint("Racing line refused: segments cut short");
        return -1;
    }
    m_pSegments = std::move(segments);
    m_nSegments = count;
    int hint = 0;
    for (int i = 0; i < m_nSegments; ++i)
        TieSamples(m_pSegments[i], hint);
    m_fTotalLength = 0.f;
    for (int i = 0; i < m_nSegments; ++i)
    {
        ComputeSegmentGeometry(i);
        m_fTotalLength += m_pSegments[i].m_fLength;
    }
    return 0;
}

void NavLine::TieSamples(gxBezierCurve3d& seg, int& hint) const
{
    const RoadStruct& road = m_pMap->m_road;
    const int main = road.m_nMainSections;
    for (int j = 0; j < kSamples; ++j)
    {
        Vector3d& sample = seg.m_samples[j];
        seg.eval(static_cast<float>(j) / kSamples, sample);
        const Vector3d p = RoadFrame(sample);
        const int s = m_pMap->GetRoadSectionForPosition(p, hint, 0);
        hint = s;
        const RoadSection& section = road.GetSectionRef(s);
        const RoadSection& next = *road.GetNextSection(s, 1);

        // Road position: the section plus the sample's advance along the road
        // direction, measured from the nearest of points 1, 4 and 7.
        const Vector2d q = Ground(p);
        const Vector2d dir =
            Ground(next.m_points[kPointDirection]) - Ground(section.m_points[kPointDirection]);
        int nearest = kPointCentre;
        float best = Distance2D(q, Ground(section.m_points[kPointCentre]));
        for (int k : {kPointEdge1, kPointEdge7})
        {
            const float d = Distance2D(q, Ground(section.m_points[k]));
            if (d < best)
            {
                best = d;
                nearest = k;
            }
        }
        const Vector2d v = q - Ground(section.m_points[nearest]);
        const float dd = dir.x * dir.x + dir.y * dir.y;
        float roadPos = static_cast<float>(s) + (dd > 0.f ? (dir.x * v.x + dir.y * v.y) / dd : 0.f);
        if (roadPos > static_cast<float>(main))
            roadPos -= static_cast<float>(main);
        // A sample far off the road (or a damaged record) still gets a position on the loop.
        if (!std::isfinite(roadPos))
            roadPos = static_cast<float>(s);
        if (roadPos < 0.f || roadPos > static_cast<float>(main))
        {
            roadPos = std::fmod(roadPos, static_cast<float>(main));
            if (roadPos < 0.f)
                roadPos += static_cast<float>(main);
        }
        seg.m_sampleRoadPos[j] = roadPos;

        // Height and surface from the lane under the sample, in the quad that
        // ends at the next section's line.
        const int lane = CCollideCar::ComputeLaneForPosition(q, &next, &section);
        sample.z = CCollideCar::GetGroundY(p.x, p.z, &next, &section, lane, 1) + kSampleHeight;
        seg.m_sampleSurface[j] = static_cast<int8_t>(next.m_laneSurface[lane]);
        seg.m_sampleSpeeds[j] = 0.f;
    }
    seg.m_fStartRoadPos = seg.m_sampleRoadPos[0];
    seg.m_fTargetSpeed = 0.f;
}

void NavLine::ComputeSegmentGeometry(int i)
{
    gxBezierCurve3d& seg = m_pSegments[i];
    const gxBezierCurve3d& next = m_pSegments[Next(i)];
    const Vector3d& p0 = seg.m_controlPoints[0];
    const Vector3d& p3 = seg.m_controlPoints[3];

    const float horizontal = std::sqrt((p0.x - p3.x) * (p0.x - p3.x) + (p0.y - p3.y) * (p0.y - p3.y));
    seg.m_fSlope = horizontal > 0.f ? (p0.z - p3.z) / horizontal : 0.f;
    seg.m_fSlopeCos = std::cos(std::asin(std::clamp(seg.m_fSlope, -1.f, 1.f)));

    Vector3d a = p0 - p3;
    Vector3d b = next.m_controlPoints[3] - p3;
    a = Vector3d(a.x, 0.f, -a.y);
    b = Vector3d(b.x, 0.f, -b.y);
    a.Normalize();
    b.Normalize();
    const float theta = std::atan2(b.x * a.z - b.z * a.x, a.Dot(b));
    seg.m_fTurnAngle = theta < 0.f ? -(kPi - std::fabs(theta)) : kPi - std::fabs(theta);
    const float chord = (next.m_controlPoints[3] - p0).Length();
    seg.m_fCornerRadius = std::fabs(chord / 2.f / kCmPerMetre * 0.5f * std::tan(theta / 2.f));

    seg.m_fLength = RoadDistance(m_pSegments[Prev(i)].m_fStartRoadPos, seg.m_fStartRoadPos);
}

float NavLine::RoadDistance(float from, float to) const
{
    const RoadStruct& road = m_pMap->m_road;
    const int main = road.m_nMainSections;
    auto length = [&](int h) { return road.GetSectionRef(std::clamp(h, 0, main - 1)).m_length; };
    const int hp = static_cast<int>(std::floor(from));
    const int hc = static_cast<int>(std::floor(to));
    const float fp = from - static_cast<float>(hp);
    const float fc = to - static_cast<float>(hc);
    float d = 0.f;
    if (hp == hc && fp <= fc)
        d = (fc - fp) * length(hp);
    else if (hp < hc)
    {
        d = (1.f - fp) * length(hp) + fc * length(hc);
        for (int h = hp + 1; h < hc; ++h)
            d += length(h);
    }
    else
    {
        // The lap line lies between: the rest of the loop, then its start.
        d = (1.f - fp) * length(hp) + fc * length(hc);
        for (int h = hp + 1; h < main; ++h)
            d += length(h);
        for (int h = 0; h < hc; ++h)
            d += length(h);
    }
    return d / kCmPerMetre;
}

int NavLine::GetSegmentForColmapPosition(float roadPos, int hint) const
{
    if (m_nSegments <= 0)
        return -1;
    int cur = 0;
    if (hint == 0)
        cur = m_nSegments - 1;
    else if (hint > 0)
        cur = (hint - 1) % m_nSegments;
    for (int k = 0; k < m_nSegments; ++k)
    {
        const float b = m_pSegments[cur].m_fStartRoadPos;
        const float c = m_pSegments[Next(cur)].m_fStartRoadPos;
        const bool holds = b <= c ? (b <= roadPos && roadPos < c) : (roadPos >= b || roadPos < c);
        if (holds)
            return cur;
        cur = Next(cur);
    }
    return -1;
}

int NavLine::PtInsideSeg(const Vector3d& pos, int seg, unsigned char strict) const
{
    if (seg < 0 || seg >= m_nSegments || !m_pMap)
        return 0;
    const RoadStruct& road = m_pMap->m_road;
    auto startSection = [&](int i) -> const RoadSection&
    {
        const int s = static_cast<int>(std::floor(m_pSegments[i].m_fStartRoadPos));
        return road.GetSectionRef(std::clamp(s, 0, road.m_nSections - 1));
    };
    const RoadSection& s1 = startSection(seg);
    const RoadSection& s2 = startSection(Next(seg));
    const Vector2d q(-pos.x, pos.y);
    auto side = [&](const Vector3d& a, const Vector3d& b)
    { return CCollideCar::CheckPoint2DPosition(q, Ground(a), Ground(b)); };
    if (side(s1.m_points[kPointEdge7], s1.m_points[kPointEdge1]) == CCollideCar::kSidePositive)
        return 0;
    if (side(s2.m_points[kPointEdge7], s2.m_points[kPointEdge1]) != CCollideCar::kSidePositive)
        return 0;
    if (!strict)
        return 1;
    return side(s1.m_points[kPointEdge7], s2.m_points[kPointEdge7]) == CCollideCar::kSidePositive &&
                   side(s1.m_points[kPointEdge1], s2.m_points[kPointEdge1]) == CCollideCar::kSideNegative
               ? 1
               : 0;
}

int NavLine::GetSegmentForPosition(const Vector3d& pos, int hint) const
{
    if (m_nSegments <= 0)
        return -1;
    if (hint == -1)
    {
        for (int i = 0; i < m_nSegments; ++i)
        {
            if (PtInsideSeg(pos, i, 1))
                return i;
        }
        return -1;
    }
    if (hint >= 0 && hint < m_nSegments && PtInsideSeg(pos, hint, 0))
        return hint;
    int i = ((hint - 3) % m_nSegments + m_nSegments) % m_nSegments;
    for (int k = 0; k < m_nSegments; ++k, i = Next(i))
    {
        if (PtInsideSeg(pos, i, 1))
            return i;
    }
    return -1;
}

float NavLine::GetDistanceBetween(int a, int sa, int b, int sb) const
{
    const gxBezierCurve3d* sega = GetSegment(a);
    const gxBezierCurve3d* segb = GetSegment(b);
    if (!sega || !segb)
    {
        LogFailedCheck();
        return 0.f;
    }
    const float la = sega->m_fLength;
    if (a == b)
    {
        if (sb >= sa)
            return static_cast<float>(sb - sa) * la / kSamples;
        return (static_cast<float>(kSamples - sa) * la + static_cast<float>(sb) * la) / kSamples +
               (m_fTotalLength - la);
    }
    float d = (static_cast<float>(kSamples - sa) * la + static_cast<float>(sb) * segb->m_fLength) / kSamples;
    for (int k = Next(a); k != b; k = Next(k))
        d += m_pSegments[k].m_fLength;
    return d;
}

void NavLine::SetupForCar(CCarBase* car, int wet)
{
    if (!car)
    {
        LogFailedCheck();
        return;
    }
    for (int i = 0; i < m_nSegments; ++i)
        std::fill(std::begin(m_pSegments[i].m_sampleSpeeds), std::end(m_pSegments[i].m_sampleSpeeds), 0.f);
    const float* at = car->m_attrib;
    auto share = [&](int a, int b) { return kSurfaceGripShare * std::min(at[a], at[b]); };
    float grip[kSurfaceCodes];
    grip[0] = grip[6] = grip[7] = 1.f;
    grip[1] = share(38, 45);
    grip[2] = share(36, 43);
    grip[3] = share(37, 44);
    grip[4] = grip[8] = share(39, 46);
    grip[5] = share(40, 47);
    grip[9] = grip[10] = share(41, 48);
    float base = std::max(at[kAttrGripFront], at[kAttrGripRear]);
    if (wet)
        base *= std::max(at[kAttrWetGripFront], at[kAttrWetGripRear]);
    const int topSpeed = car->m_pSetup ? car->m_pSetup->m_nTopSpeed : -1; // km/h, -1 not computed

    for (int i = 0; i < m_nSegments; ++i)
    {
        gxBezierCurve3d& seg = m_pSegments[i];
        const int surface = std::clamp(seg.m_sampleSurface[0], 0, kSurfaceCodes - 1);
        float v =
            std::sqrt(base * kGravity * grip[surface] * seg.m_fCornerRadius) * kKmhPerMs * kCornerSpeedMargin;
        if (topSpeed > 0 && !(v <= static_cast<float>(topSpeed)))
            v = static_cast<float>(topSpeed);
        if (!(v >= kMinSpeed))
            v = kMinSpeed;
        seg.m_fTargetSpeed = v;
        std::fill(std::begin(seg.m_sampleSpeeds), std::end(seg.m_sampleSpeeds), v);
    }
    for (int k = 0; k < m_nSegments; ++k)
    {
        gxBezierCurve3d& seg = m_pSegments[k];
        const float d = m_pSegments[Prev(k)].m_fTargetSpeed;
        const float v = seg.m_fTargetSpeed;
        if (d < v)
        {
            for (int j = 0; j < kSamples; ++j)
                seg.m_sampleSpeeds[j] = d + static_cast<float>(j) * (v - d) / kSamples;
        }
        else if (d > v)
            BrakeInto(*car, k, d - v, grip);
    }
}

void NavLine::BrakeInto(const CCarBase& car, int k, float excess, const float* grip)
{
    const float* at = car.m_attrib;
    const float mass = at[kAttrMass];
    if (!(mass > 0.f))
    {
        LogFailedCheck();
        return;
    }
    float v = m_pSegments[k].m_fTargetSpeed;
    Vector3d point = m_pSegments[k].m_samples[0];
    int p1 = Prev(k);
    int p2 = Prev(p1);
    int j = kSamples - 1;
    // A force below the slope term (a steep descent) does not use up the
    // excess: the walk stops after one lap of samples.
    for (int steps = m_nSegments * kSamples; excess > 0.f && steps > 0; --steps)
    {
        gxBezierCurve3d& seg = m_pSegments[p1];
        const float distance = (seg.m_samples[j] - point).Length();
        float step = 0.f;
        if (distance > 0.f)
        {
            const float dt = distance / v;
            float a = seg.m_fTurnAngle;
            const float afterTurn = m_pSegments[Next(p1)].m_fTurnAngle;
            if (TurnsOtherWay(afterTurn, a))
                a -= afterTurn;
            const float beforeTurn = m_pSegments[p2].m_fTurnAngle;
            if (TurnsOtherWay(beforeTurn, a))
                a -= beforeTurn;
            else if (car.m_attribInt[kAttrDriveType] == kRearDrive)
                a += kOppositeTurnShare * beforeTurn;
            a = std::fabs(a);
            const float g = std::max(0.f, at[kAttrGripRear] - std::sin(a) * v / (kSamples * dt));
            const float f = v / kKmhPerMs * std::cos(a);
            const float normal = mass * seg.m_fSlopeCos;
            const float gripForce =
                kGravity * g * (f * f * at[kAttrAirDragA] + normal + f * f * at[kAttrAirDragB]);
            const int surface = std::clamp(seg.m_sampleSurface[j], 0, kSurfaceCodes - 1);
            const float brakeForce = at[kAttrBrake] * kBrakeFactor * grip[surface];
            const float force = std::min(gripForce, brakeForce);
            step = std::min((force - mass * seg.m_fSlope) / mass, excess);
            v += step;
            if (!(v >= kMinSpeed))
                v = kMinSpeed;
            point = seg.m_samples[j];
        }
        seg.m_sampleSpeeds[j] = v;
        if (--j < 0)
        {
            seg.m_fTargetSpeed = v;
            if (m_pSegments[p2].m_fTargetSpeed < v)
                break;
            p1 = p2;
            p2 = Prev(p2);
            j = kSamples - 1;
        }
        excess -= step;
    }
}

#include "car/CMap.h"

#include "Lib3D/MathConstants.h"
#include "app/AppLog.h"
#include "car/CCollideCar.h"
#include "career/TrackManager.h"
#include "game/BaseFile.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kCoordinateScale = 8; // section points are stored in units of 8 cm
constexpr int kPointRecordBytes = RoadSection::kPointCount * 3 * 2;
constexpr int kLaneColourVersion = 7; // lane records with colours from this version
constexpr int kLaneSurfaceVersion = 5;
constexpr int kObstacleYVersion = 2;
constexpr int kObstacleTypeVersion = 3;
constexpr int kGateVersion = 4;
constexpr int kNonCollidingFlagVersion = 6;
constexpr int kObstacleTypeMask = 0x7F;
constexpr int kNonCollidingBit = 0x80;
constexpr int kNoRotation = 0;
// Surfaces of lanes 0..7 in maps without surface data.
constexpr uint8_t kDefaultSurfaces[RoadSection::kLaneCount] = {1, 1, 0, 0, 0, 0, 1, 1};

int LaneRecordBytes(int version)
{
    if (version >= kLaneColourVersion)
        return RoadSection::kLaneCount * 5 + 1;
    if (version >= kLaneSurfaceVersion)
        return RoadSection::kLaneCount + 1;
    return 1;
}

int64_t Remaining(BaseFile* stream)
{
    const int64_t size = stream->fileSize();
    const int64_t pos = stream->ftell();
    return pos < size ? size - pos : 0;
}

Vector3d ReadCorner(BaseFile* stream, int version)
{
    Vector3d c;
    c.x = static_cast<float>(stream->readInt());
    c.y = version >= kObstacleYVersion ? static_cast<float>(stream->readInt()) : 0.f;
    c.z = static_cast<float>(stream->readInt());
    return c;
}

// Unit 2D direction from a to b; false when the points coincide in the ground plane.
bool Direction2D(const Vector3d& a, const Vector3d& b, float& dx, float& dz)
{
    dx = b.x - a.x;
    dz = b.z - a.z;
    const float len = std::sqrt(dx * dx + dz * dz);
    if (!(len > 0.f))
        return false;
    dx /= len;
    dz /= len;
    return true;
}
} // namespace

CMap::CMap() = default;

CMap::~CMap() = default;

void CMap::Release()
{
    m_road = RoadStruct();
    m_obstacles.clear();
    m_obstacleTypes.clear();
    m_nObstacles = 0;
    m_nStartSection = 0;
}

int CMap::Fail(int code, const char* reason)
{
    appPrint("Collision map of track %d refused: %s", m_nTrack, reason);
    Release();
    return code;
}

int CMap::Init(int track, BaseFile* stream, CCarBase** /*cars*/, int /*carCount*/, const Vector3d* start)
{
    Release();
    m_nTrack = track;
    m_nLaps = kDefaultLaps;
    m_nRaceType = 0;
    if (stream == nullptr)
        return Fail(kErrorNoStream, "no stream");

    RoadStruct& road = m_road;
    int version = 0;
    int shortcuts = 0;
    int64_t totalPoints = 0;
    int mainPoints = 0;
    const int first = stream->readUShort() & 0xFFFF;
    if (first > kVersionFieldLimit)
    {
        mainPoints = first;
        totalPoints = first;
    }
    else
    {
        version = first;
        const int second = stream->readUShort() & 0xFFFF;
        if (second > kVersionFieldLimit)
        {
            mainPoints = second;
            totalPoints = second;
        }
        else
        {
            shortcuts = second;
            totalPoints = stream->readInt();
            mainPoints = stream->readUShort() & 0xFFFF;
        }
    }
    if (stream->HasShortRead())
        return Fail(kErrorTruncated, "header cut short");
    m_nVersion = version;

    const int64_t total = totalPoints / RoadSection::kPointCount;
    const int main = mainPoints / RoadSection::kPointCount;
    if (main < kMinMainSections)
        return Fail(kErrorHeader, "fewer than 3 main sections");
    if (total < main || total > kMaxSections)
        return Fail(kErrorHeader, "section total out of range");
    if (shortcuts > 0 && total - main < int64_t(shortcuts) * kMinShortcutSections)
        return Fail(kErrorHeader, "shortcut sections missing from the total");
    const int64_t sectionBytes = kPointRecordBytes + LaneRecordBytes(version);
    if (total * sectionBytes + int64_t(shortcuts) * 2 > Remaining(stream))
        return Fail(kErrorHeader, "sections past the end of the stream");

    road.m_nSections = static_cast<int>(total);
    road.m_nMainSections = main;
    road.m_sections.assign(static_cast<size_t>(total), RoadSection());
    road.m_nShortcuts = shortcuts;
    road.m_shortcutLength.assign(static_cast<size_t>(shortcuts), 0);
    road.m_shortcutStart.assign(static_cast<size_t>(shortcuts), 0);
    road.m_shortcuts.assign(static_cast<size_t>(shortcuts), RoadShortcut());

    int code = ReadSections(stream, 0, main);
    if (code != kLoadOk)
        return code;
    int next = main;
    for (int k = 0; k < shortcuts; ++k)
    {
        const int count = (stream->readUShort() & 0xFFFF) / RoadSection::kPointCount;
        if (stream->HasShortRead())
            return Fail(kErrorTruncated, "shortcut header cut short");
        if (count < kMinShortcutSections)
            return Fail(kErrorShortcut, "shortcut shorter than its gate tests need");
        if (count > road.m_nSections - next)
            return Fail(kErrorShortcut, "shortcut past the section total");
        road.m_shortcutStart[static_cast<size_t>(k)] = next;
        road.m_shortcutLength[static_cast<size_t>(k)] = count;
        code = ReadSections(stream, next, count);
        if (code != kLoadOk)
            return code;
        next += count;
    }
    if (next != road.m_nSections)
        return Fail(kErrorShortcut, "shortcut sections do not add up to the total");

    m_nStartSection = 0;
    if (start != nullptr)
    {
        for (int i = 0; i < main; ++i)
        {
            if (IsPointInRoadSection(*start, i, 1))
            {
                m_nStartSection = i;
                break;
            }
        }
        if (m_nStartSection != kNoRotation)
            RotateMainLoop(m_nStartSection);
    }
    LinkShortcuts();

    if (version >= 1)
    {
        code = ReadObstacles(stream);
        if (code != kLoadOk)
            return code;
    }
    if (version >= kGateVersion)
    {
        code = ReadGates(stream);
        if (code != kLoadOk)
            return code;
    }
    ComputeGeometry();
    m_nLaps = kDefaultLaps;
    m_nRaceType = 0;
    return kLoadOk;
}

int CMap::Init(int track, int variant, CCarBase** cars, int carCount, const Vector3d* start)
{
    BaseFile* stream = g_pTrackManager ? g_pTrackManager->GetTrackCollision(track, variant) : nullptr;
    const int result = Init(track, stream, cars, carCount, start);
    if (stream)
        BaseFile::Close(stream);
    return result;
}

int CMap::ReadSections(BaseFile* stream, int first, int count)
{
    for (int s = first; s < first + count; ++s)
    {
        RoadSection& section = m_road.m_sections[static_cast<size_t>(s)];
        for (Vector3d& p : section.m_points)
        {
            p.x = static_cast<float>(stream->readShort() * kCoordinateScale);
            p.y = static_cast<float>(stream->readShort() * kCoordinateScale);
            p.z = static_cast<float>(stream->readShort() * kCoordinateScale);
        }
    }
    for (int s = first; s < first + count; ++s)
    {
        RoadSection& section = m_road.m_sections[static_cast<size_t>(s)];
        if (m_nVersion >= kLaneColourVersion)
        {
            for (int k = 0; k < RoadSection::kLaneCount; ++k)
            {
                section.m_laneSurface[k] = static_cast<uint8_t>(stream->readUChar() & 0xFF);
                section.m_laneColour[k] = stream->readUInt();
            }
            stream->readChar();
        }
        else if (m_nVersion >= kLaneSurfaceVersion)
        {
            for (int k = 0; k < RoadSection::kLaneCount; ++k)
            {
                section.m_laneSurface[k] = static_cast<uint8_t>(stream->readUChar() & 0xFF);
                section.m_laneColour[k] = RoadSection::kWhiteLaneColour;
            }
            stream->readChar();
        }
        else
        {
            stream->readChar();
            for (int k = 0; k < RoadSection::kLaneCount; ++k)
            {
                section.m_laneSurface[k] = kDefaultSurfaces[k];
                section.m_laneColour[k] = RoadSection::kWhiteLaneColour;
            }
        }
    }
    if (stream->HasShortRead())
        return Fail(kErrorTruncated, "section block cut short");
    return kLoadOk;
}

void CMap::RotateMainLoop(int start)
{
    const int main = m_road.m_nMainSections;
    std::rotate(m_road.m_sections.begin(), m_road.m_sections.begin() + start,
                m_road.m_sections.begin() + main);
}

void CMap::LinkShortcuts()
{
    RoadStruct& road = m_road;
    for (int k = 0; k < road.m_nShortcuts; ++k)
    {
        const int f = road.m_shortcutStart[static_cast<size_t>(k)];
        const int l = f + road.m_shortcutLength[static_cast<size_t>(k)] - 1;
        const int e = road.SearchCrossingSectionIndex(f);
        const int x = road.SearchCrossingSectionIndex(l);
        road.m_sections[static_cast<size_t>(f)].m_link = static_cast<int16_t>(e);
        road.m_sections[static_cast<size_t>(l)].m_link = static_cast<int16_t>(x);
        road.m_sections[static_cast<size_t>(e)].m_link = static_cast<int16_t>(f);
        road.m_sections[static_cast<size_t>(x)].m_link = static_cast<int16_t>(l);
        for (int s = f; s <= l; ++s)
        {
            road.m_sections[static_cast<size_t>(s)].m_shortcutFirst = static_cast<int16_t>(f);
            road.m_sections[static_cast<size_t>(s)].m_shortcutLast = static_cast<int16_t>(l);
        }
    }
}

int CMap::ReadObstacles(BaseFile* stream)
{
    const int count = stream->readUShort() & 0xFFFF;
    if (stream->HasShortRead())
        return Fail(kErrorTruncated, "obstacle count cut short");
    const int64_t cornerBytes = m_nVersion >= kObstacleYVersion ? 12 : 8;
    const int64_t boxBytes = 4 * cornerBytes + (m_nVersion >= kObstacleTypeVersion ? 1 : 0);
    if (int64_t(count) * boxBytes > Remaining(stream))
        return Fail(kErrorHeader, "obstacle boxes past the end of the stream");
    m_obstacles.assign(static_cast<size_t>(count), CCollisionBody());
    m_obstacleTypes.assign(static_cast<size_t>(count), 0);
    m_nObstacles = count;
    for (int b = 0; b < count; ++b)
    {
        Vector3d c[4];
        for (Vector3d& corner : c)
            corner = ReadCorner(stream, m_nVersion);
        CCollisionBody& box = m_obstacles[static_cast<size_t>(b)];
        box.SetBoxFromVertices(c[0], c[1], c[2], c[3]);
        if (m_nVersion >= kObstacleTypeVersion)
        {
            const int type = stream->readUChar() & 0xFF;
            m_obstacleTypes[static_cast<size_t>(b)] = static_cast<uint8_t>(type & kObstacleTypeMask);
            if (m_nVersion >= kNonCollidingFlagVersion && (type & kNonCollidingBit) != 0)
                box.DisableCollisions();
        }
    }
    if (stream->HasShortRead())
        return Fail(kErrorTruncated, "obstacle boxes cut short");
    return kLoadOk;
}

int CMap::ReadGates(BaseFile* stream)
{
    RoadStruct& road = m_road;
    for (int k = 0; k < road.m_nShortcuts; ++k)
    {
        int gate1 = stream->readInt();
        int gate2 = stream->readInt();
        if (stream->HasShortRead())
            return Fail(kErrorTruncated, "gate numbers cut short");
        if (gate1 > m_nObstacles || gate2 > m_nObstacles)
            return Fail(kErrorGate, "gate number past the obstacle boxes");
        if (gate1 <= 0 || gate2 <= 0)
            continue;
        const int f = road.m_shortcutStart[static_cast<size_t>(k)];
        const int l = f + road.m_shortcutLength[static_cast<size_t>(k)] - 1;
        const Vector3d& origin = road.m_sections[static_cast<size_t>(f)].Centre();
        auto distance = [&](int gate)
        {
            const Vector3d d = m_obstacles[static_cast<size_t>(gate - 1)].m_centre - origin;
            return std::trunc(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
        };
        if (distance(gate2) < distance(gate1))
            std::swap(gate1, gate2);
        RoadShortcut& sc = road.m_shortcuts[static_cast<size_t>(k)];
        sc.m_nEntryGate = gate1;
        sc.m_nExitGate = gate2;
        SetShortcutCollisionVerts(f, m_obstacles[static_cast<size_t>(gate1 - 1)], sc.m_entryEndA,
                                  sc.m_entryEndB);
        SetShortcutCollisionVerts(l, m_obstacles[static_cast<size_t>(gate2 - 1)], sc.m_exitEndA,
                                  sc.m_exitEndB);
        sc.m_nEntrySide = CCollideCar::CheckPoint2DPositionEx(
            CCollideCar::Flat(road.m_sections[static_cast<size_t>(f + 2)].Centre()),
            CCollideCar::Flat(sc.m_entryEndA), CCollideCar::Flat(sc.m_entryEndB), 0);
        sc.m_nExitSide = CCollideCar::CheckPoint2DPositionEx(
            CCollideCar::Flat(road.m_sections[static_cast<size_t>(l - 2)].Centre()),
            CCollideCar::Flat(sc.m_exitEndA), CCollideCar::Flat(sc.m_exitEndB), 0);
    }
    return kLoadOk;
}

void CMap::SetShortcutCollisionVerts(int /*section*/, const CCollisionBody& box, Vector3d& endA,
                                     Vector3d& endB)
{
    box.GetLongEnds(endA, endB);
}

void CMap::ComputeGeometry()
{
    RoadStruct& road = m_road;
    for (int i = 0; i < road.m_nSections; ++i)
    {
        RoadSection& s = road.m_sections[static_cast<size_t>(i)];
        const int n = road.GetNextSectionIndex(i, 1);
        const int nn = road.GetNextSectionIndex(n, 1);
        const Vector3d& c = s.Centre();
        const Vector3d& cn = road.m_sections[static_cast<size_t>(n)].Centre();
        const Vector3d& cnn = road.m_sections[static_cast<size_t>(nn)].Centre();
        const float dx = cn.x - c.x, dz = cn.z - c.z;
        s.m_length = std::sqrt(dx * dx + dz * dz);
        float d1x, d1z, d2x, d2z;
        if (Direction2D(c, cn, d1x, d1z) && Direction2D(cn, cnn, d2x, d2z))
        {
            const float dot = std::min(1.f, d1x * d2x + d1z * d2z);
            s.m_turn = d1x * d2z - d1z * d2x < 0.f ? -dot : dot;
        }
        else
        {
            s.m_turn = 1.f; // coincident centre points: no turn
        }
    }
    for (int i = 0; i < road.m_nSections; ++i)
    {
        RoadSection& s = road.m_sections[static_cast<size_t>(i)];
        const Vector3d& c = s.Centre();
        const Vector3d& cp = road.m_sections[static_cast<size_t>(road.GetPrevSectionIndex(i, 1))].Centre();
        const float dx = c.x - cp.x, dz = c.z - cp.z;
        s.m_dirAngle = std::atan2(dz, dx);
        s.m_yaw = std::atan2(dx, dz) + kPi;
        s.m_orientation.LoadIdentity();
        s.m_orientation.RotateZ(s.m_yaw);
        s.m_orientation.RotateX(s.m_dirAngle);
        s.m_orientation.RotateZ(-s.m_yaw);
    }
    for (int i = 0; i < road.m_nSections; ++i)
    {
        const int p = road.GetPrevSectionIndex(i, 1);
        for (int k = RoadSection::kFirstDrivableLane; k <= RoadSection::kLastDrivableLane; ++k)
            ComputeCollisionPlaneParams(i, p, k, k + 1, k);
    }
}

void CMap::ComputeCollisionPlaneParams(int a, int b, int k, int k1, int slot)
{
    if (!m_road.IsValidIndex(a) || !m_road.IsValidIndex(b) || k < 0 || k1 < 0 ||
        k >= RoadSection::kPointCount || k1 >= RoadSection::kPointCount || slot < 0 ||
        slot >= RoadSection::kLaneCount)
    {
        LogFailedCheck();
        return;
    }
    RoadSection& sa = m_road.m_sections[static_cast<size_t>(a)];
    const RoadSection& sb = m_road.m_sections[static_cast<size_t>(b)];
    auto plane = [](const Vector3d& from1, const Vector3d& to1, const Vector3d& from2, const Vector3d& to2,
                    const Vector3d& on, LanePlane& out)
    {
        Vector3d e1 = to1 - from1;
        Vector3d e2 = to2 - from2;
        e1.Normalize();
        e2.Normalize();
        Vector3d n;
        n.CrossProduct(e1, e2);
        out.nx = n.x;
        out.ny = n.y;
        out.nz = n.z;
        out.d = -n.Dot(on);
        if (out.ny == 0.f)
            LogFailedCheck();
    };
    plane(sa.m_points[k], sa.m_points[k1], sa.m_points[k], sb.m_points[k], sa.m_points[k], sa.m_planeA[slot]);
    plane(sb.m_points[k], sa.m_points[k1], sb.m_points[k], sb.m_points[k1], sb.m_points[k1],
          sa.m_planeB[slot]);
}

void CMap::SetupRace(int raceType, int laps)
{
    m_nRaceType = raceType;
    m_nLaps = laps;
}

bool CMap::IsPointInRoadSection(const Vector3d& p, int i, unsigned char lateral) const
{
    const RoadSection& s = m_road.GetSectionRef(i);
    const RoadSection& n = *m_road.GetNextSection(i, 1);
    const Vector2d q = CCollideCar::Flat(p);
    auto side = [&q](const Vector3d& a, const Vector3d& b)
    { return CCollideCar::CheckPoint2DPosition(q, CCollideCar::Flat(a), CCollideCar::Flat(b)); };
    if (side(s.m_points[7], s.m_points[1]) != CCollideCar::kSideNegative)
        return false;
    if (side(n.m_points[7], n.m_points[1]) != CCollideCar::kSidePositive)
        return false;
    if (lateral == 0)
        return true;
    return side(s.m_points[7], n.m_points[7]) == CCollideCar::kSidePositive &&
           side(s.m_points[1], n.m_points[1]) == CCollideCar::kSideNegative;
}

int CMap::GetRoadSectionForPosition(Vector3d p, int hint, unsigned char lateral) const
{
    const int total = m_road.m_nSections;
    if (total <= 0)
        return 0;
    if (hint == -1)
    {
        for (int i = 0; i < total; ++i)
            if (IsPointInRoadSection(p, i, lateral))
                return i;
        return 0;
    }
    if (!m_road.IsValidIndex(hint))
    {
        LogFailedCheck();
        hint = 0;
    }
    if (IsPointInRoadSection(p, hint, lateral))
        return hint;
    int i = hint - 3;
    if (i < 0)
        i += total;
    for (int n = 0; n < total; ++n, i = (i + 1) % total)
        if (IsPointInRoadSection(p, i, 1))
            return i;
    return hint;
}

int CMap::GetShortcutCenterSection(int k) const
{
    if (k < 0 || k >= m_road.m_nShortcuts)
        return -1;
    return m_road.m_shortcutStart[static_cast<size_t>(k)] +
           m_road.m_shortcutLength[static_cast<size_t>(k)] / 2;
}

int CMap::InterpolationModulo(int& a, int& b, int ring)
{
    const int diff = a - b;
    if (a < b && b - a > ring / 2)
        b -= ring;
    else if (a - b > ring / 2)
        a -= ring;
    return diff;
}

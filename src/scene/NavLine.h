// A racing line: the chain of cubic Bezier segments a good driver follows
// around the track, sampled 20 times per segment against the collision map
// (road position, lane surface, ground height), with each segment's turn,
// corner radius, slope and road length, and per car the target speeds
// (SetupForCar). Lines are in the level's axes (z up, cm); the collision map's
// road frame is (-x, z, y). Lengths and radii are metres, speeds km/h.
#pragma once

#include "scene/gxBezierCurve3d.h"

#include <memory>

class BaseFile;
class CCarBase;
class CMap;

class NavLine
{
public:
    static constexpr int kSamples = gxBezierCurve3d::kSamples;
    static constexpr int kRecordSegmentBytes = 48; // four control points of three f32
    static constexpr float kSampleHeight = 40.f;   // cm above the ground
    static constexpr int kSurfaceCodes = 11;       // grip table entries 0..10
    static constexpr float kGravity = 9.80665f;    // m/s^2
    static constexpr float kMinSpeed = 1.f;        // km/h: floor of the speeds the braking walk divides by

    // Empty: no segments, total length 0.
    NavLine() = default;
    virtual ~NavLine() = default;
    NavLine(const NavLine& other) { *this = other; }
    // Full copy: segments, count, total length and the map the line was tied to.
    NavLine& operator=(const NavLine& other);

    // Reads the racing-line record at the file's position (i16 count, 48 bytes
    // per segment) and ties every sample to the map's road, which must outlive
    // the line (the position queries use it). 0, also for a count of 0;
    // -1 for a negative count, a record past the end of the file, a read cut
    // short or a map without sections; the line is then empty.
    int Load(BaseFile* file, const CMap* map);
    // The same against the race scene's collision map (Game::m_pScene->m_pMap).
    int Load(BaseFile* file);

    // The segment holding a road position (section + fraction), searching n
    // segments from hint - 1 (the last segment for hint 0, segment 0 for -1);
    // -1 for an empty line or when none holds it.
    int GetSegmentForColmapPosition(float roadPos, int hint) const;
    // The segment holding a position (level axes): hint -1 tests every segment
    // strictly; otherwise the hint loosely, then n segments strictly from 3
    // before it. -1 when none.
    int GetSegmentForPosition(const Vector3d& pos, int hint) const;
    // 1 when pos lies between the start sections of seg and of the next
    // segment (strict: also between the road edges of points 1 and 7), else 0.
    int PtInsideSeg(const Vector3d& pos, int seg, unsigned char strict) const;
    // Metres along the line from sample sa of segment a to sample sb of
    // segment b (once around when b = a and sb < sa).
    float GetDistanceBetween(int a, int sa, int b, int sb) const;
    // Target speeds for a car (wet: rain or snow): corner speeds from its grip
    // and each segment's radius, rising linearly out of a corner and lowered
    // before one by a braking walk bounded to one lap. A null car is a failed check.
    void SetupForCar(CCarBase* car, int wet);

    int GetSegmentCount() const { return m_nSegments; }
    gxBezierCurve3d* GetSegment(int i) { return i >= 0 && i < m_nSegments ? &m_pSegments[i] : nullptr; }
    const gxBezierCurve3d* GetSegment(int i) const
    {
        return i >= 0 && i < m_nSegments ? &m_pSegments[i] : nullptr;
    }
    float GetTotalLength() const { return m_fTotalLength; }

protected:
    void Clear();
    int Next(int i) const { return i + 1 < m_nSegments ? i + 1 : 0; }
    int Prev(int i) const { return i > 0 ? i - 1 : m_nSegments - 1; }

    std::unique_ptr<gxBezierCurve3d[]> m_pSegments; // m_nSegments entries
    int m_nSegments = 0;
    float m_fTotalLength = 0.f; // m
    const CMap* m_pMap = nullptr; // the map the samples are tied to; not owned

private:
    void TieSamples(gxBezierCurve3d& seg, int& hint) const;
    void ComputeSegmentGeometry(int i);
    // Road distance (m) between two road positions going forward, the lap
    // line crossed when the second lies behind the first.
    float RoadDistance(float from, float to) const;
    // The braking walk backwards from sample 0 of segment k.
    void BrakeInto(const CCarBase& car, int k, float excess, const float* grip);
};

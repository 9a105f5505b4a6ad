// Racing line 0 of the race scene: a racing line resampled at a fixed spacing
// into graphic points, from which the ideal-line trail is laid.
#pragma once

#include "scene/NavLine.h"

#include <cstdint>
#include <memory>

class CTrail;

// One graphic point: a sample of the line and its distance from the start,
// counted in units of the spacing.
struct NavGraphicPoint
{
    int m_nSegment = 0;
    int m_nSample = 0;
    float m_fDistance = 0.f;
};

class NavLineGraphic : public NavLine
{
public:
    NavLineGraphic() = default;
    NavLineGraphic(const NavLineGraphic& other) : NavLine(other) { CopyPoints(other); }
    NavLineGraphic& operator=(const NavLineGraphic& other);

    // Point 0 is sample (0, 0); walking the samples in order, a new point is
    // the first sample at least `spacing` (cm) from the last point. Replaces
    // earlier points; an empty line or a spacing that is not positive (failed
    // check) keeps no point past point 0 (none for an empty line).
    void SetupGraphicLine(float spacing);
    // Index of the last graphic point at or before (seg, sample) in line
    // order, bisecting from the cached answer; the last point when point 0
    // lies after the key (the loop wraps). -1 without points.
    int GetGraphicPointIndex(int seg, int sample);
    int GetGraphicPointCount() const { return m_nGraphicPoints; }
    // Null outside 0 .. count - 1.
    const NavGraphicPoint* GetGraphicPoint(int i) const
    {
        return i >= 0 && i < m_nGraphicPoints ? &m_pGraphicPoints[i] : nullptr;
    }
    // The sample position of graphic point i (level axes, cm); the origin for a bad index.
    Vector3d GetGraphicPointPosition(int i) const;
    // Draws the line into a trail: empties it, then lays `count` graphic
    // points from `first` on (wrapping around the line), point k with colour
    // colours[k] (r | g << 8 | b << 16 | a << 24) and the up vector (0, 0, 1).
    void AddPointsToTrail(CTrail& trail, int first, int count, const uint32_t* colours) const;

private:
    void CopyPoints(const NavLineGraphic& other);

    std::unique_ptr<NavGraphicPoint[]> m_pGraphicPoints;
    int m_nGraphicPoints = 0;
    int m_nLastLookup = 0; // cache of GetGraphicPointIndex
};

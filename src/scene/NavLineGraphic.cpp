/*
 * Thins a racing line's samples into graphic points and lays them as a coloured trail.
 * SetupGraphicLine must run after the segments are loaded, since the lookup and the trail read the
 * points it stores. A point keeps segment and sample indices, not coordinates, so positions come
 * from the current segments and changed segments need a new setup. Lookups share one cached index,
 * which setup resets.
 */
#include "scene/NavLineGraphic.h"

#include "Lib3D/CTrail.h"
#include "app/AppLog.h"

#include <cmath>

NavLineGraphic& NavLineGraphic::operator=(const NavLineGraphic& other)
{
    if (this != &other)
    {
        NavLine::operator=(other);
        CopyPoints(other);
    }
    return *this;
}

void NavLineGraphic::CopyPoints(const NavLineGraphic& other)
{
    m_nGraphicPoints = other.m_nGraphicPoints;
    m_nLastLookup = other.m_nLastLookup;
    // Each line owns its own array, so a copy stays valid when the source is destroyed or set up
    // again.
    m_pGraphicPoints.reset(m_nGraphicPoints > 0 ? new NavGraphicPoint[static_cast<size_t>(m_nGraphicPoints)]
                                                : nullptr);
    for (int i = 0; i < m_nGraphicPoints; ++i)
        m_pGraphicPoints[i] = other.m_pGraphicPoints[i];
}

void NavLineGraphic::SetupGraphicLine(float spacing)
{
    m_pGraphicPoints.reset();
    m_nGraphicPoints = 0;
    m_nLastLookup = 0;
    if (m_nSegments <= 0)
        return;
    const bool walk = spacing > 0.f;
    if (!walk)
        LogFailedCheck();
    // Comparing squared lengths spares the square root for the samples that are skipped.
    const float limit = spacing * spacing;
    // Two passes with the same rule: count, then fill.
    for (int pass = 0; pass < 2; ++pass)
    {
        // Point 0 always exists, so counting starts at 1; with a bad spacing the walk is skipped
        // and both passes stop there.
        int n = 1;
        if (pass == 1)
        {
            m_pGraphicPoints[0] = NavGraphicPoint();
        }
        Vector3d reference = m_pSegments[0].m_samples[0];
        float distance = 0.f;
        for (int seg = 0; walk && seg < m_nSegments; ++seg)
        {
            for (int j = seg == 0 ? 1 : 0; j < kSamples; ++j)
            {
                const Vector3d& p = m_pSegments[seg].m_samples[j];
                const float d2 = (p - reference).LengthSq();
                if (d2 < limit)
                    continue;
                // Straight-line gap from the last point, in spacings: with spacing 100, a sample
                // 150 cm away adds 1.5, so distances need not be whole numbers.
                distance += std::sqrt(d2) / spacing;
                if (pass == 1)
                    m_pGraphicPoints[n] = NavGraphicPoint{seg, j, distance};
                ++n;
                reference = p;
            }
        }
        if (pass == 0)
        {
            m_nGraphicPoints = n;
            m_pGraphicPoints.reset(new NavGraphicPoint[static_cast<size_t>(n)]);
        }
    }
}

int NavLineGraphic::GetGraphicPointIndex(int seg, int sample)
{
    if (m_nGraphicPoints <= 0)
        return -1;
    auto atOrBefore = [&](int i)
    {
        const NavGraphicPoint& p = m_pGraphicPoints[i];
        return p.m_nSegment < seg || (p.m_nSegment == seg && p.m_nSample <= sample);
    };
    if (!atOrBefore(0))
    {
        m_nLastLookup = m_nGraphicPoints - 1;
        return m_nLastLookup;
    }
    int lo = 0;                    // at or before the key
    int hi = m_nGraphicPoints - 1; // the answer lies in lo..hi
    // The cache only narrows the search range; an old value changes the number of steps, not the
    // answer.
    const int cached = m_nLastLookup >= 0 && m_nLastLookup < m_nGraphicPoints ? m_nLastLookup : 0;
    if (atOrBefore(cached))
        lo = cached;
    else
        hi = cached - 1;
    while (lo < hi)
    {
        // Rounds up so that lo = mid always advances: for lo 4 and hi 5, mid is 5, while rounding
        // down would give 4 and loop forever.
        const int mid = lo + (hi - lo + 1) / 2;
        if (atOrBefore(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    m_nLastLookup = lo;
    return lo;
}

Vector3d NavLineGraphic::GetGraphicPointPosition(int i) const
{
    const NavGraphicPoint* p = GetGraphicPoint(i);
    const gxBezierCurve3d* seg = p ? GetSegment(p->m_nSegment) : nullptr;
    return seg ? seg->m_samples[p->m_nSample] : Vector3d();
}

void NavLineGraphic::AddPointsToTrail(CTrail& trail, int first, int count, const uint32_t* colours) const
{
    trail.Reset();
    if (m_nGraphicPoints <= 0 || !colours)
        return;
    const Vector3d up(0.f, 0.f, 1.f);
    // The second modulo handles a negative first: with 10 points, -3 gives 7 and 23 gives 3.
    int i = ((first % m_nGraphicPoints) + m_nGraphicPoints) % m_nGraphicPoints;
    for (int k = 0; k < count; ++k)
    {
        trail.SetColor(colours[k]);
        trail.Update(GetGraphicPointPosition(i), up, true);
        i = i + 1 < m_nGraphicPoints ? i + 1 : 0;
    }
}

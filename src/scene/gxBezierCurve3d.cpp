#include "scene/gxBezierCurve3d.h"

#include <cmath>

void gxBezierCurve3d::eval(float t, Vector3d& out) const
{
    const Vector3d* p = m_controlPoints;
    if (t == 0.f)
    {
        out = p[0];
        out.z += kEvalHeight;
        return;
    }
    const float u = 1.f - t;
    const float b0 = u * u * u, b1 = 3.f * t * u * u, b2 = 3.f * t * t * u, b3 = t * t * t;
    out = p[0] * b0 + p[1] * b1 + p[2] * b2 + p[3] * b3;
    out.z += kEvalHeight;
}

int gxBezierCurve3d::GetSampleForColmapPosition(float roadPos) const
{
    int best = 0;
    float bestDistance = std::fabs(m_sampleRoadPos[0] - roadPos);
    for (int j = 1; j < kSamples; ++j)
    {
        const float d = std::fabs(m_sampleRoadPos[j] - roadPos);
        if (d < bestDistance)
        {
            best = j;
            bestDistance = d;
        }
    }
    return best;
}

/*
 * Converts four control points to polynomial coefficients and answers length and distance queries
 * from them. Speed is the size of the first derivative, getLength integrates it numerically, and
 * ParamFromArcLength inverts that length by iteration. DistanceTo instead solves a polynomial for
 * the places where the distance can be smallest. setKnots has to run before the queries mean
 * anything.
 */
#include "Lib3D/gxBezierCurve2.h"

#include "Lib3D/gxPolynomial.h"
#include "app/AppLog.h"

#include <cmath>

void gxBezierCurve2::setKnots(const Vector2d* p)
{
    const float px[4] = {p[0].x, p[1].x, p[2].x, p[3].x};
    const float py[4] = {p[0].y, p[1].y, p[2].y, p[3].y};
    const float* axes[2] = {px, py};
    for (int k = 0; k < 2; ++k)
    {
        const float* v = axes[k];
        m_d[k] = v[0];
        // Control values 0, 0, 1, 1 give c = 0, b = 3 and a = -2, which is 3t^2 - 2t^3.
        m_c[k] = 3.f * (v[1] - v[0]);
        m_b[k] = 3.f * (v[2] - 2.f * v[1] + v[0]);
        m_a[k] = v[3] - 3.f * v[2] + 3.f * v[1] - v[0];
    }
}

Vector2d gxBezierCurve2::eval(float t) const
{
    float r[2];
    for (int k = 0; k < 2; ++k)
        r[k] = ((m_a[k] * t + m_b[k]) * t + m_c[k]) * t + m_d[k];
    return Vector2d(r[0], r[1]);
}

Vector2d gxBezierCurve2::evalFirstDerivative(float t) const
{
    float r[2];
    for (int k = 0; k < 2; ++k)
        r[k] = (3.f * m_a[k] * t + 2.f * m_b[k]) * t + m_c[k];
    return Vector2d(r[0], r[1]);
}

float gxBezierCurve2::getSpeed(float t) const
{
    return evalFirstDerivative(t).Length();
}

float gxBezierCurve2::getLength(float t0, float t1) const
{
    float R[kRombergLevels][kRombergLevels];
    float h = t1 - t0;
    R[0][0] = 0.5f * h * (getSpeed(t0) + getSpeed(t1));
    // Level i holds the trapezoid sum over 2^i intervals. Old points are reused, so five levels
    // take 2 + 1 + 2 + 4 + 8 = 17 speeds.
    for (int i = 1, points = 1; i < kRombergLevels; ++i, points *= 2)
    {
        // Trapezoids of half the width: the midpoints of the previous level.
        float sum = 0.f;
        for (int k = 0; k < points; ++k)
            sum += getSpeed(t0 + (static_cast<float>(k) + 0.5f) * h);
        R[i][0] = 0.5f * (R[i - 1][0] + h * sum);
        h *= 0.5f;
        float factor = 4.f;
        // Each column cancels the next error term, with divisors 3, 15, 63 and 255. h keeps its
        // sign, so t1 below t0 gives a negative length.
        for (int j = 1; j <= i; ++j, factor *= 4.f)
            R[i][j] = R[i][j - 1] + (R[i][j - 1] - R[i - 1][j - 1]) / (factor - 1.f);
    }
    return R[kRombergLevels - 1][kRombergLevels - 1];
}

float gxBezierCurve2::ParamFromArcLength(float s) const
{
    const float length = getLength(0.f, 1.f);
    // The negated test also sends NaN to 0, and a curve without length returns before the division
    // by it.
    if (!(s > 0.f) || length <= 0.f)
        return 0.f;
    if (s >= length)
        return 1.f;
    // For a length of 10 and s = 2.5 the search starts at 0.25.
    float t = s / length;
    for (int step = 0; step < kMaxNewtonSteps; ++step)
    {
        const float diff = getLength(0.f, t) - s;
        if (std::fabs(diff) < kLengthTolerance)
            return t;
        // Speed is the derivative of arc length, so diff / speed is the Newton step; at speed 0
        // there is no step to take.
        const float speed = getSpeed(t);
        if (speed <= 0.f)
            break;
        const float dt = diff / speed;
        t -= dt;
        if (t < 0.f)
            t = 0.f;
        else if (t > 1.f)
            t = 1.f;
        // dt is the step before clamping, so a large step cut off at 0 or 1 does not count as
        // converged.
        if (std::fabs(dt) < kStepTolerance)
            return t;
    }
    LogFailedCheck();
    return t;
}

float gxBezierCurve2::DistanceTo(const Vector2d& p, float* param) const
{
    // f(t) = (B(t) - p) . B'(t), degree 5: the distance's extremes.
    float f[6] = {};
    const float point[2] = {p.x, p.y};
    for (int k = 0; k < 2; ++k)
    {
        const float q[4] = {m_d[k] - point[k], m_c[k], m_b[k], m_a[k]};
        const float d[3] = {m_c[k], 2.f * m_b[k], 3.f * m_a[k]};
        // Multiplies a cubic by a quadratic, lowest power first, and sums both axes.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j)
                f[i + j] += q[i] * d[j];
    }
    gxPolynomial poly(f, 5);
    gxComplex roots[gxPolynomial::kMaxCoefficients];
    const int n = poly.computeRoots(roots);
    float bestT = 0.f;
    // The ends are measured separately because the nearest point may lie there without being a
    // root. On equal distances the earlier candidate stays.
    float best = (eval(0.f) - p).Length();
    const float end = (eval(1.f) - p).Length();
    if (end < best)
    {
        best = end;
        bestT = 1.f;
    }
    for (int i = 0; i < n; ++i)
    {
        const float t = roots[i].re;
        // Rounding can leave a real root with a tiny imaginary part, hence the tolerance.
        if (std::fabs(roots[i].im) >= gxPolynomial::kZeroTolerance || !(t > 0.f && t < 1.f))
            continue;
        // A root may also be a maximum, so its distance is compared.
        const float d = (eval(t) - p).Length();
        if (d < best)
        {
            best = d;
            bestT = t;
        }
    }
    if (param)
        *param = bestT;
    return best;
}

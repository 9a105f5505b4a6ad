/*
 * Evaluates a spatial Bézier curve and its first three derivatives as Bernstein sums over stored
 * control polygons. setControlPoints differences the points and builds one Pascal's triangle; the
 * evaluators then only read those arrays. The derivatives can share the triangle because their
 * degrees are lower than the curve's.
 */
#include "Lib3D/gxBezierCurve3.h"

#include "app/AppLog.h"

#include <cmath>

namespace
{

// Control polygon of the derivative of a Bézier curve over points.
std::vector<Vector3d> Differences(const std::vector<Vector3d>& points)
{
    std::vector<Vector3d> d;
    const float n = static_cast<float>(points.size()) - 1.f;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        d.push_back((points[i + 1] - points[i]) * n);
    return d;
}

} // namespace

bool gxBezierCurve3::setControlPoints(const Vector3d* points, int count)
{
    if (count < 3 || count > kMaxDegree + 1)
        return false;
    m_nDegree = count - 1;
    m_points.assign(points, points + count);
    m_d1 = Differences(m_points);
    m_d2 = Differences(m_d1);
    m_d3 = m_d2.size() > 1 ? Differences(m_d2) : std::vector<Vector3d>();
    m_binomial.clear();
    for (int r = 0; r <= m_nDegree; ++r)
    {
        for (int k = 0; k <= r; ++k)
        {
            // Start of row r - 1. For r = 4 it is 6, so entry k = 2 becomes m_binomial[7] +
            // m_binomial[8] = 3 + 3 = 6.
            const size_t prev = static_cast<size_t>((r - 1) * r / 2);
            m_binomial.push_back(k == 0 || k == r ? 1.f
                                                  : m_binomial[prev + static_cast<size_t>(k - 1)] +
                                                        m_binomial[prev + static_cast<size_t>(k)]);
        }
    }
    return true;
}

Vector3d gxBezierCurve3::Bernstein(const std::vector<Vector3d>& points, float t) const
{
    // Reached before any control points are set and for the third derivative of a degree 2 curve;
    // n would be -1 below.
    if (points.empty())
        return Vector3d();
    const int n = static_cast<int>(points.size()) - 1;
    // The degree comes from the number of points, not from m_nDegree: a cubic's first derivative
    // has 3 points, so n = 2 and its row starts at 3.
    const size_t row = static_cast<size_t>(n * (n + 1) / 2);
    Vector3d sum;
    for (int i = 0; i <= n; ++i)
    {
        const float b = m_binomial[row + static_cast<size_t>(i)] * std::pow(t, static_cast<float>(i)) *
                        std::pow(1.f - t, static_cast<float>(n - i));
        sum += points[static_cast<size_t>(i)] * b;
    }
    return sum;
}

Vector3d gxBezierCurve3::eval(float t) const
{
    // Written as a negated range test so that a NaN fails it too.
    if (!(t >= 0.f && t <= 1.f))
        LogFailedCheck();
    return Bernstein(m_points, t);
}

Vector3d gxBezierCurve3::evalFirstDerivative(float t) const
{
    return Bernstein(m_d1, t);
}

Vector3d gxBezierCurve3::evalSecondDerivative(float t) const
{
    return Bernstein(m_d2, t);
}

Vector3d gxBezierCurve3::evalThirdDerivative(float t) const
{
    return Bernstein(m_d3, t);
}

float gxBezierCurve3::GetVariation() const
{
    float length = 0.f;
    for (size_t i = 0; i + 1 < m_points.size(); ++i)
        length += (m_points[i + 1] - m_points[i]).Length();
    return length;
}

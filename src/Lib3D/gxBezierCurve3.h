// Spatial Bézier curve of any degree from 2 to kMaxDegree in Bernstein form,
// with the control polygons of its first three derivatives.
#pragma once

#include "Lib3D/Vector3d.h"

#include <vector>

class gxBezierCurve3
{
public:
    static constexpr int kMaxDegree = 15;

    // count control points (3 .. kMaxDegree + 1): true; otherwise false and
    // the curve is left as it was.
    bool setControlPoints(const Vector3d* points, int count);
    int GetDegree() const { return m_nDegree; }

    // The point at t; a t outside 0..1 logs a failed check and is evaluated
    // all the same. A curve without control points gives the origin.
    Vector3d eval(float t) const;
    Vector3d evalFirstDerivative(float t) const;
    Vector3d evalSecondDerivative(float t) const;
    // Zero for degree 2.
    Vector3d evalThirdDerivative(float t) const;
    // Length of the control polygon: the bound of the curve's length and of its
    // total variation.
    float GetVariation() const;

private:
    // Bernstein sum of degree (points - 1) over the points at t.
    Vector3d Bernstein(const std::vector<Vector3d>& points, float t) const;

    int m_nDegree = 0;
    std::vector<Vector3d> m_points; // degree + 1
    std::vector<Vector3d> m_d1;     // n (P[i+1] - P[i]), degree points
    std::vector<Vector3d> m_d2;
    std::vector<Vector3d> m_d3; // empty for degree 2
    // Pascal's triangle: row r at r (r + 1) / 2, up to row degree.
    std::vector<float> m_binomial;
};

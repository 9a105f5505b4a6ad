// Planar cubic Bézier curve kept in power form (a t^3 + b t^2 + c t + d per
// axis) for arc-length queries: speed, length by Romberg integration, the
// parameter at an arc length, and the distance of a point.
#pragma once

#include "Lib3D/Vector2d.h"

class gxBezierCurve2
{
public:
    static constexpr int kRombergLevels = 5;
    static constexpr int kMaxNewtonSteps = 20;
    static constexpr float kLengthTolerance = 0.0001f;
    static constexpr float kStepTolerance = 0.000001f;

    // The curve of the 4 control points p[0..3]; a fresh curve is the point 0.
    void setKnots(const Vector2d* p);
    Vector2d eval(float t) const;
    Vector2d evalFirstDerivative(float t) const;
    // |B'(t)|.
    float getSpeed(float t) const;
    // Arc length from t0 to t1 (Romberg over kRombergLevels levels).
    float getLength(float t0, float t1) const;
    // The t in 0..1 whose arc length from 0 is s, by Newton steps from the
    // proportional guess; s outside 0..length gives 0 or 1. Steps that do not
    // converge log a failed check and give the last estimate.
    float ParamFromArcLength(float s) const;
    // Smallest distance from p to the curve over t in 0..1, found among the
    // end points and the real roots of (B(t) - p) . B'(t); the parameter goes to
    // param when it is not null.
    float DistanceTo(const Vector2d& p, float* param = nullptr) const;

private:
    float m_a[2] = {}; // t^3 coefficients, x and y
    float m_b[2] = {};
    float m_c[2] = {};
    float m_d[2] = {}; // the start point
};

// The curves of an animation channel: constants, B-splines of any dimension,
// three kinds of quaternion B-spline, and the two rotation kinds that act only
// in the pivot computation (look-at, copy rotation). A curve's numbers live in
// its animation's float pool; the curve keeps pointers into it and owns none.
#pragma once

#include <cstdint>

struct Matrix;

// One channel's curve header as the animation record stores it, before the
// curve takes its data from the pool.
struct gxCurveHeader
{
    static constexpr int kMaxDegree = 3;     // the basis buffer holds degree + 1 <= 4 values
    static constexpr int kQuatDimension = 4; // x, y, z, w

    int kind = 0;      // gxCurve::kConst .. gxCurve::kBSplineExpQuat
    int degree = 0;    // B-spline kinds
    int dimension = 0; // floats written by eval; 0 for look-at and copy rotation
    int count = 0;     // B-spline control points
    uint8_t flags = 0; // look-at: bit 0 world up, bit 2 aim perpendicular to up
    uint8_t aimAxis = 0;
    uint8_t upAxis = 0;
    uint8_t upSource = 0; // 0 x, 1 y, 2 z; another value gives no up vector

    // Whether a curve can be built from the header: a kind 1..7, a B-spline
    // degree 0..3 with at least degree + 1 control points, a non-negative
    // dimension that is 4 for the quaternion kinds, and look-at aim and up axes
    // that are two different axes 0..2.
    bool IsValid() const;
    // Pool floats the curve takes (valid headers only): kind 1 d; kinds 2, 3, 7
    // n + p + 1 knots and d x n control-point floats; kind 4 those and d more.
    int64_t PoolFloats() const;
};

class gxCurve
{
public:
    static constexpr int kConst = 1;
    static constexpr int kBSpline = 2;
    static constexpr int kBSplineQuat = 3;
    static constexpr int kBSplineQuatOffset = 4;
    static constexpr int kLookAt = 5;
    static constexpr int kCopyRot = 6;
    static constexpr int kBSplineExpQuat = 7;

    // The curve of a valid header over the pool data at `data` (which holds at
    // least header.PoolFloats() floats and outlives the curve); null when it
    // cannot be allocated.
    static gxCurve* Create(const gxCurveHeader& header, const float* data);

    virtual ~gxCurve() = default;
    // Writes GetDimension() floats (nothing for kinds 5 and 6).
    virtual void eval(float t, float* out) const = 0;
    virtual int GetType() const = 0;
    int GetDimension() const { return m_nDimension; }

protected:
    explicit gxCurve(int dimension) : m_nDimension(dimension) {}

    int m_nDimension; // floats written by eval
};

// Kind 1: the same values for every t.
class gxConst : public gxCurve
{
public:
    gxConst(int dimension, const float* values) : gxCurve(dimension), m_pValues(values) {}
    void eval(float t, float* out) const override;
    int GetType() const override { return kConst; }

private:
    const float* m_pValues; // dimension floats, in the pool
};

// Kind 2: a B-spline of degree p over n control points of `dimension` floats
// and n + p + 1 knots.
class gxBSpline : public gxCurve
{
public:
    gxBSpline(int dimension, int degree, int count, const float* knots);
    void eval(float t, float* out) const override;
    int GetType() const override { return kBSpline; }
    // The p + 1 non-zero basis values at t for the span ending at control point
    // `last` (first = last - p). They live in one static buffer that the next
    // call overwrites (renderer thread only).
    virtual const float* getBases(float t, int first, int last) const;
    // The control points first .. last (last - first = p) that act at t.
    void getIndices(float t, int& first, int& last) const;

    int GetDegree() const { return m_nDegree; }
    int GetCount() const { return m_nCount; }

protected:
    // The plain spline value of all `dimension` components.
    void evalSpline(float t, float* out) const;
    const float* Point(int i) const { return m_pPoints + i * m_nDimension; }

    int m_nDegree;          // 0..3
    int m_nCount;           // control points, at least degree + 1
    const float* m_pKnots;  // n + p + 1 floats, in the pool
    const float* m_pPoints; // n x dimension floats, right after the knots
};

// Kind 3: a 4-D B-spline mapped onto the unit quaternions (qMap).
class gxBSplineQuat : public gxBSpline
{
public:
    gxBSplineQuat(int degree, int count, const float* knots);
    void eval(float t, float* out) const override;
    int GetType() const override { return kBSplineQuat; }
};

// Kind 4: as kind 3, then rotated back by an offset: out = conj(offset) r.
class gxBSplineQuatOffset : public gxBSplineQuat
{
public:
    gxBSplineQuatOffset(int degree, int count, const float* knots);
    void eval(float t, float* out) const override;
    int GetType() const override { return kBSplineQuatOffset; }

private:
    const float* m_pOffset; // 4 floats after the control points
};

// Kind 7: cumulative quaternion B-spline: the product of the control
// quaternions' relative rotations raised to the tail sums of the basis.
class gxBSplineExpQuat : public gxBSpline
{
public:
    gxBSplineExpQuat(int degree, int count, const float* knots);
    void eval(float t, float* out) const override;
    int GetType() const override { return kBSplineExpQuat; }
};

// Kind 5: makes its pivot face the camera (gxGlobalPivotSet::Compute); eval
// writes nothing.
class gxLookAtCurve : public gxCurve
{
public:
    static constexpr uint8_t kWorldUp = 0x1;       // up is a world axis, else a camera axis
    static constexpr uint8_t kPerpendicular = 0x4; // aim made perpendicular to up

    gxLookAtCurve(uint8_t flags, int aimAxis, int upAxis, int upSource);
    void eval(float, float*) const override {}
    int GetType() const override { return kLookAt; }
    // out = the frame at the point p (3 floats) whose aim axis points from p
    // towards the translation of the camera matrix `camera` (camera to world)
    // and whose up axis follows the up source.
    void compute(const Matrix& camera, Matrix& out, const float* p) const;

private:
    uint8_t m_nFlags;
    int m_nAim;      // 0..2, not m_nUp
    int m_nUp;       // 0..2
    int m_nUpSource; // 0..2 an axis; another value gives no up vector
};

// Kind 6: its pivot copies the rotation parent's matrix; eval writes nothing.
class gxCopyRotCurve : public gxCurve
{
public:
    gxCopyRotCurve() : gxCurve(0) {}
    void eval(float, float*) const override {}
    int GetType() const override { return kCopyRot; }
};

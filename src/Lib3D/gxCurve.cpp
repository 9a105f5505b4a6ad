/*
 * Builds a channel's curve from its header and evaluates it over floats that stay in the caller's
 * pool. A spline evaluation finds the active control points with getIndices, fills the shared
 * basis buffer with getBases and blends those points; the quaternion kinds map, offset or chain
 * the outcome. Look-at curves bypass eval and build a whole frame in compute. Headers must pass
 * IsValid before Create, which itself checks only the kind.
 */
#include "Lib3D/gxCurve.h"

#include "Lib3D/Matrix.h"
#include "Lib3D/Vector3d.h"
#include "Lib3D/gxQuatOps.h"

#include <new>

namespace
{

bool IsSplineKind(int kind)
{
    return kind == gxCurve::kBSpline || kind == gxCurve::kBSplineQuat ||
           kind == gxCurve::kBSplineQuatOffset || kind == gxCurve::kBSplineExpQuat;
}

bool IsQuatKind(int kind)
{
    return kind == gxCurve::kBSplineQuat || kind == gxCurve::kBSplineQuatOffset ||
           kind == gxCurve::kBSplineExpQuat;
}

// Basis values of the last getBases call (degree + 1 of them).
float s_bases[gxCurveHeader::kMaxDegree + 1];

} // namespace

bool gxCurveHeader::IsValid() const
{
    if (kind < gxCurve::kConst || kind > gxCurve::kBSplineExpQuat)
        return false;
    // compute uses both axes as indices into a three-element array and finds the third as 3 - aim
    // - up, which works only for two different axes 0..2.
    if (kind == gxCurve::kLookAt)
        return aimAxis <= 2 && upAxis <= 2 && aimAxis != upAxis;
    if (kind == gxCurve::kCopyRot)
        return true;
    if (dimension < 0 || (IsQuatKind(kind) && dimension != kQuatDimension))
        return false;
    // The degree limit protects the fixed basis arrays. At least degree + 1 points keep first =
    // last - degree from going negative in getIndices.
    if (IsSplineKind(kind))
        return degree >= 0 && degree <= kMaxDegree && count >= degree + 1;
    return true;
}

int64_t gxCurveHeader::PoolFloats() const
{
    if (kind == gxCurve::kConst)
        return dimension;
    if (!IsSplineKind(kind))
        return 0;
    // Widened to 64 bits before the sums and the product, so a large count cannot overflow an int.
    // A cubic quaternion spline of 10 points takes 14 knots + 40 floats = 54, or 58 with an
    // offset.
    const int64_t spline = static_cast<int64_t>(count) + degree + 1 + static_cast<int64_t>(dimension) * count;
    return kind == gxCurve::kBSplineQuatOffset ? spline + dimension : spline;
}

gxCurve* gxCurve::Create(const gxCurveHeader& h, const float* data)
{
    switch (h.kind)
    {
    case kConst:
        return new (std::nothrow) gxConst(h.dimension, data);
    case kBSpline:
        return new (std::nothrow) gxBSpline(h.dimension, h.degree, h.count, data);
    case kBSplineQuat:
        return new (std::nothrow) gxBSplineQuat(h.degree, h.count, data);
    case kBSplineQuatOffset:
        return new (std::nothrow) gxBSplineQuatOffset(h.degree, h.count, data);
    case kLookAt:
        return new (std::nothrow) gxLookAtCurve(h.flags, h.aimAxis, h.upAxis, h.upSource);
    case kCopyRot:
        return new (std::nothrow) gxCopyRotCurve();
    case kBSplineExpQuat:
        return new (std::nothrow) gxBSplineExpQuat(h.degree, h.count, data);
    default:
        return nullptr;
    }
}

void gxConst::eval(float, float* out) const
{
    for (int i = 0; i < m_nDimension; ++i)
        out[i] = m_pValues[i];
}

gxBSpline::gxBSpline(int dimension, int degree, int count, const float* knots)
    : gxCurve(dimension), m_nDegree(degree), m_nCount(count), m_pKnots(knots),
      m_pPoints(knots + count + degree + 1)
{
}

// Searches the knots linearly for the span holding t. With degree 2, 4 points and knots 0 0 0 1 2
// 2 2, t = 1.5 first falls below knot 4, so last = 3 and first = 1. A t outside the knots picks an
// end span but is not clamped itself, so getBases extrapolates that span's polynomial.
void gxBSpline::getIndices(float t, int& first, int& last) const
{
    const int p = m_nDegree, n = m_nCount;
    if (t <= 0.f)
    {
        first = 0;
        last = p;
        return;
    }
    // The last span also serves t at or past knot n, and a t or knots that
    // compare false everywhere (NaN).
    last = n - 1;
    if (!(t >= m_pKnots[n]))
    {
        for (int i = p + 1; i <= n; ++i)
        {
            if (t < m_pKnots[i])
            {
                last = i - 1;
                break;
            }
        }
    }
    first = last - p;
}

// Cox-de Boor recursion done in place: round j turns the j values of degree j - 1 into j + 1
// values of degree j, with saved carrying one part of each split value into the next entry. For
// degree 1, knots 0 0 1 1 and t = 0.25, last is 1, left and right are 0.25 and 0.75, and the
// values become 0.75 and 0.25.
const float* gxBSpline::getBases(float t, int, int last) const
{
    const int p = m_nDegree;
    float left[gxCurveHeader::kMaxDegree + 1];
    float right[gxCurveHeader::kMaxDegree + 1];
    float* N = s_bases;
    N[0] = 1.f;
    for (int j = 1; j <= p; ++j)
    {
        left[j] = t - m_pKnots[last + 1 - j];
        right[j] = m_pKnots[last + j] - t;
        float saved = 0.f;
        for (int r = 0; r < j; ++r)
        {
            // Repeated knots give a zero difference exactly where the value
            // being split is zero; the term is then zero.
            const float diff = right[r + 1] + left[j - r];
            const float temp = (N[r] == 0.f || diff == 0.f) ? 0.f : N[r] / diff;
            N[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        N[j] = saved;
    }
    return N;
}

void gxBSpline::evalSpline(float t, float* out) const
{
    int first = 0, last = 0;
    getIndices(t, first, last);
    // N points into the shared buffer, so it must be used up before another spline is evaluated.
    const float* N = getBases(t, first, last);
    for (int i = 0; i < m_nDimension; ++i)
    {
        float sum = 0.f;
        for (int j = 0; j <= m_nDegree; ++j)
            sum += N[j] * Point(first + j)[i];
        out[i] = sum;
    }
}

void gxBSpline::eval(float t, float* out) const
{
    evalSpline(t, out);
}

gxBSplineQuat::gxBSplineQuat(int degree, int count, const float* knots)
    : gxBSpline(gxCurveHeader::kQuatDimension, degree, count, knots)
{
}

void gxBSplineQuat::eval(float t, float* out) const
{
    float h[4];
    evalSpline(t, h);
    qMap(out, h);
}

// The base constructor has set m_pPoints by now. For a cubic of 10 points the offset starts at
// pool float 14 + 40 = 54.
gxBSplineQuatOffset::gxBSplineQuatOffset(int degree, int count, const float* knots)
    : gxBSplineQuat(degree, count, knots), m_pOffset(m_pPoints + count * gxCurveHeader::kQuatDimension)
{
}

void gxBSplineQuatOffset::eval(float t, float* out) const
{
    float r[4];
    // The qualified call is needed: a plain eval would dispatch back to this override and recurse
    // without end.
    gxBSplineQuat::eval(t, r);
    qMulInvAB(out, m_pOffset, r);
}

gxBSplineExpQuat::gxBSplineExpQuat(int degree, int count, const float* knots)
    : gxBSpline(gxCurveHeader::kQuatDimension, degree, count, knots)
{
}

void gxBSplineExpQuat::eval(float t, float* out) const
{
    int first = 0, last = 0;
    getIndices(t, first, last);
    const float* N = getBases(t, first, last);
    // Tail sums B[i] = N[i] + ... + N[p].
    float B[gxCurveHeader::kMaxDegree + 1];
    // Basis values 0.25, 0.5, 0.25 give B = 1, 0.75, 0.25. B[0] is the full sum, 1 up to rounding,
    // which is why the first control quaternion enters the product unscaled.
    float tail = 0.f;
    for (int i = m_nDegree; i >= 0; --i)
    {
        tail += N[i];
        B[i] = tail;
    }
    float q[4];
    for (int c = 0; c < 4; ++c)
        q[c] = Point(first)[c];
    for (int i = 1; i <= m_nDegree; ++i)
    {
        float d[4];
        // Logarithm, scaling and exponential raise the step between two neighbouring control
        // quaternions to the power B[i]: 0 leaves it out, 1 applies it whole. The steps must be
        // taken in rising i because quaternion products do not commute.
        qMulInvAB(d, Point(first + i - 1), Point(first + i));
        qLog(d);
        qMul(d, B[i]);
        qExp(d);
        qMul(q, d);
    }
    for (int c = 0; c < 4; ++c)
        out[c] = q[c];
}

gxLookAtCurve::gxLookAtCurve(uint8_t flags, int aimAxis, int upAxis, int upSource)
    : gxCurve(0), m_nFlags(flags), m_nAim(aimAxis), m_nUp(upAxis), m_nUpSource(upSource)
{
}

void gxLookAtCurve::compute(const Matrix& camera, Matrix& out, const float* p) const
{
    Vector3d a[3];
    // aim and up refer to elements of a, so each assignment below also changes the columns copied
    // out at the end.
    Vector3d& aim = a[m_nAim];
    Vector3d& up = a[m_nUp];
    aim = Vector3d(camera.m[3] - p[0], camera.m[7] - p[1], camera.m[11] - p[2]);
    if (m_nUpSource >= 0 && m_nUpSource <= 2)
    {
        static const Vector3d kWorldAxes[3] = {Vector3d(1.f, 0.f, 0.f), Vector3d(0.f, 1.f, 0.f),
                                               Vector3d(0.f, 0.f, 1.f)};
        if (m_nFlags & kWorldUp)
            up = kWorldAxes[m_nUpSource];
        else
            up = Vector3d(camera.at(0, m_nUpSource), camera.at(1, m_nUpSource), camera.at(2, m_nUpSource));
    }
    // Removes the part of aim that lies along up, which is exact only for a unit-length up: aim
    // (3, 4, 0) with up (0, 1, 0) becomes (3, 0, 0). It has to come before the normalization,
    // since it shortens aim.
    if (m_nFlags & kPerpendicular)
        aim -= up * aim.Dot(up);
    aim.Normalize();
    // The remaining axis: aim 2 and up 1 give 0. Taking the factors in cyclic order, here a[1] x
    // a[2], keeps the frame right-handed for any choice of axes.
    const int k = 3 - m_nAim - m_nUp;
    a[k].CrossProduct(a[(k + 1) % 3], a[(k + 2) % 3]);
    a[k].Normalize();
    // up is rebuilt from the two finished axes, so aim keeps its direction exactly and up gives
    // way where they were not perpendicular.
    up.CrossProduct(a[(m_nUp + 1) % 3], a[(m_nUp + 2) % 3]);
    up.Normalize();
    float columns[3][3];
    for (int c = 0; c < 3; ++c)
    {
        columns[c][0] = a[c].x;
        columns[c][1] = a[c].y;
        columns[c][2] = a[c].z;
    }
    out.Init(columns[0], columns[1], columns[2]);
    out.SetTranslation(p[0], p[1], p[2]);
}

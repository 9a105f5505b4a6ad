// The curve module's Bézier curves and the polynomial root finder behind the
// point-to-curve distance: complex arithmetic, roots against polynomials built
// from known roots, arc length and its inverse, derivatives against the
// hand-worked quadratic.
#include "Lib3D/gxBezierCurve2.h"
#include "Lib3D/gxBezierCurve3.h"
#include "Lib3D/gxComplex.h"
#include "Lib3D/gxPolynomial.h"
#include "app/AppLog.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// The tolerance is absolute and applies to the real and imaginary parts separately.
void ExpectComplex(const gxComplex& z, float re, float im, float tol = 1e-4f)
{
    EXPECT_NEAR(z.re, re, tol);
    EXPECT_NEAR(z.im, im, tol);
}

TEST(gxComplexTest, SquareRootsAndInverses)
{
    // The root with the non-negative real part is expected: (2 + i)^2 = 3 + 4i and (1 - 2i)^2 = -3
    // - 4i. A negative real number gives a positive imaginary root, and zero must come out as
    // zero.
    ExpectComplex(gxComplex(-4.f).Sqrt(), 0.f, 2.f);
    ExpectComplex(gxComplex(3.f, 4.f).Sqrt(), 2.f, 1.f);
    ExpectComplex(gxComplex(-3.f, -4.f).Sqrt(), 1.f, -2.f);
    ExpectComplex(gxComplex(0.f).Sqrt(), 0.f, 0.f);
    ExpectComplex(gxComplex(0.f, 2.f).Inverse(), 0.f, -0.5f);
    // (1 + 2i)(3 - i) = 3 - i + 6i + 2 = 5 + 5i, and the division below takes the same product
    // back to 1 + 2i.
    ExpectComplex(gxComplex(1.f, 2.f) * gxComplex(3.f, -1.f), 5.f, 5.f);
    ExpectComplex(gxComplex(5.f, 5.f) / gxComplex(3.f, -1.f), 1.f, 2.f);
}

// Coefficients (lowest first) of the product of (x - r) over the real roots
// and (x^2 + q) over the q's.
std::vector<float> FromRoots(const std::vector<float>& real, const std::vector<float>& squares = {})
{
    // The product starts as the constant 1, so empty lists give a polynomial of degree 0. Roots 1
    // and 2 take it from {1} to {-1, 1} and then to {2, -3, 1}, which is x^2 - 3x + 2.
    std::vector<float> c = {1.f};
    auto times = [&c](const std::vector<float>& f)
    {
        // A separate buffer is needed because each old coefficient is read several times while the
        // sums build up.
        std::vector<float> out(c.size() + f.size() - 1, 0.f);
        for (size_t i = 0; i < c.size(); ++i)
            for (size_t j = 0; j < f.size(); ++j)
                out[i + j] += c[i] * f[j];
        c = out;
    };
    for (float r : real)
        times({-r, 1.f});
    for (float q : squares)
        times({q, 0.f, 1.f});
    return c;
}

TEST(gxPolynomialTest, RootsOfPolynomialsBuiltFromTheirRoots)
{
    // Each real root adds one to the degree and each q adds two, so the last case has 7 + 2 = 9.
    // Every q is positive, which makes its pair purely imaginary.
    const struct
    {
        const char* name;
        std::vector<float> real;
        std::vector<float> squares; // x^2 + q factors: roots +-i sqrt(q)
    } cases[] = {
        {"three reals", {1.f, 2.f, 3.f}, {}},
        {"real and a conjugate pair", {2.f}, {1.f}},
        {"quintic", {0.5f, -1.f, 2.f}, {4.f}},
        {"two pairs", {}, {1.f, 9.f}},
        {"degree 9", {-2.f, -1.f, -0.5f, 0.25f, 1.f, 1.5f, 2.5f}, {0.25f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<float> coeffs = FromRoots(c.real, c.squares);
        const gxPolynomial p(coeffs.data(), static_cast<int>(coeffs.size()) - 1);
        gxComplex roots[gxPolynomial::kMaxCoefficients];
        const int n = p.computeRoots(roots);
        // All roots are expected, complex ones included, so the count equals the degree.
        ASSERT_EQ(n, p.GetDegree());
        std::vector<float> foundReal;
        std::vector<float> foundImag;
        for (int i = 0; i < n; ++i)
        {
            // The value at each root is the only check on where the imaginary pairs lie. Its limit
            // is looser than that on the real roots because single-precision rounding grows with
            // the degree.
            EXPECT_LT(p.eval(roots[i]).Abs(), 2e-2f) << roots[i].re << " " << roots[i].im;
            // The smallest imaginary part in the table is sqrt(0.25) = 0.5, so 1e-3 separates real
            // roots carrying rounding noise from true pairs.
            if (std::fabs(roots[i].im) < 1e-3f)
                foundReal.push_back(roots[i].re);
            else
                foundImag.push_back(std::fabs(roots[i].im));
        }
        std::vector<float> wantReal = c.real;
        // The finder promises no order, so both lists are sorted before they are compared by
        // position.
        std::sort(wantReal.begin(), wantReal.end());
        std::sort(foundReal.begin(), foundReal.end());
        // This must be fatal, since the loop below indexes both lists by the wanted size.
        ASSERT_EQ(foundReal.size(), wantReal.size());
        for (size_t i = 0; i < wantReal.size(); ++i)
            EXPECT_NEAR(foundReal[i], wantReal[i], 1e-3f);
        EXPECT_EQ(foundImag.size(), 2 * c.squares.size());
        // After sorting, the real root of largest magnitude is at one end of the list: 3 for the
        // first case. The bound must reach at least that far, and with no real roots it is
        // compared with 0.
        EXPECT_LE(std::max(std::fabs(wantReal.empty() ? 0.f : wantReal.front()),
                           std::fabs(wantReal.empty() ? 0.f : wantReal.back())),
                  p.boundRoots());
    }
}

TEST(gxPolynomialTest, DerivativeCompressionAndSmallDegrees)
{
    // The leading 0.00001 is small enough for compress to drop, leaving 1 - 3x + 2x^3. Its
    // derivative is -3 + 6x^2, its value at 2 is 1 - 6 + 16 = 11, and at i it is 1 - 3i - 2i = 1 -
    // 5i.
    const float c[] = {1.f, -3.f, 0.f, 2.f, 0.00001f};
    gxPolynomial p(c, 4);
    p.compress();
    EXPECT_EQ(p.GetDegree(), 3);
    const gxPolynomial d = p.deriv();
    ASSERT_EQ(d.GetDegree(), 2);
    EXPECT_FLOAT_EQ(d[0], -3.f);
    EXPECT_FLOAT_EQ(d[1], 0.f);
    EXPECT_FLOAT_EQ(d[2], 6.f);
    EXPECT_FLOAT_EQ(p.eval(2.f), 11.f);
    ExpectComplex(p.eval(gxComplex(0.f, 1.f)), 1.f, -5.f);
    // Normalising divides the polynomial in place by its leading 2, so it has to follow the value
    // checks above.
    ASSERT_TRUE(p.normalize());
    EXPECT_FLOAT_EQ(p[3], 1.f);
    EXPECT_FLOAT_EQ(p[0], 0.5f);

    const float quad[] = {5.f, -2.f, 1.f}; // roots 1 +- 2i
    gxComplex r0, r1;
    ASSERT_TRUE(gxPolynomial(quad, 2).quadraticRoots(r0, r1));
    // Either root of the pair may come first, so the sign is taken from r0, and r1 must then be
    // its conjugate.
    ExpectComplex(r0, 1.f, r0.im > 0.f ? 2.f : -2.f);
    ExpectComplex(r1, 1.f, -r0.im);
    const float lin[] = {3.f, -1.5f};
    ASSERT_TRUE(gxPolynomial(lin, 1).linearRoot(r0));
    ExpectComplex(r0, 2.f, 0.f);
    // With every coefficient zero there is no leading one to divide by, so normalize reports
    // failure. No roots are written, which is why the address of a single value is enough here.
    const float zero[] = {0.f, 0.f, 0.f};
    gxPolynomial z(zero, 2);
    EXPECT_FALSE(z.normalize());
    EXPECT_EQ(z.computeRoots(&r0), 0);
}

TEST(gxBezierCurve2Test, ArcLengthItsInverseAndDistance)
{
    // Evenly spaced knots make x = 3t, so the speed is 3 everywhere and arc length 1.5 falls at t
    // = 0.5.
    const Vector2d line[4] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    gxBezierCurve2 straight;
    straight.setKnots(line);
    EXPECT_NEAR(straight.getLength(0.f, 1.f), 3.f, 1e-4f);
    EXPECT_NEAR(straight.getSpeed(0.3f), 3.f, 1e-5f);
    EXPECT_NEAR(straight.ParamFromArcLength(1.5f), 0.5f, 1e-4f);
    float t = -1.f;
    EXPECT_NEAR(straight.DistanceTo(Vector2d(1.5f, 2.f), &t), 2.f, 1e-3f);
    EXPECT_NEAR(t, 0.5f, 1e-3f);
    // The perpendicular foot would be at t = 5/3, outside the curve, so the nearest point is the
    // end at t = 1.
    EXPECT_NEAR(straight.DistanceTo(Vector2d(5.f, 0.f), &t), 2.f, 1e-4f);
    EXPECT_FLOAT_EQ(t, 1.f);

    // An arch of length 2 (integrated finely by hand); speed varies along it.
    const Vector2d arch[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    gxBezierCurve2 curve;
    curve.setKnots(arch);
    // At the middle the weights are 1/8, 3/8, 3/8, 1/8, which gives x = 3/8 + 1/8 and y = 3/8 +
    // 3/8.
    EXPECT_NEAR(curve.eval(0.5f).x, 0.5f, 1e-6f);
    EXPECT_NEAR(curve.eval(0.5f).y, 0.75f, 1e-6f);
    // The speed here simplifies to 3 - 6t(1 - t), falling from 3 at the ends to 1.5 in the middle,
    // and its integral over the curve is exactly 2.
    EXPECT_NEAR(curve.getLength(0.f, 1.f), 2.f, 2e-3f);
    // Capturing starts just before the inversions, so the check after the loop covers them and
    // nothing earlier.
    testsupport::LogCapture log;
    for (float s : {0.2f, 0.7f, 1.3f, 1.9f})
    {
        const float u = curve.ParamFromArcLength(s);
        EXPECT_NEAR(curve.getLength(0.f, u), s, 1e-3f) << s;
    }
    EXPECT_FALSE(log.Contains(kLogTag, kFailedCheckText));
    // Arc lengths outside the curve clamp to its ends. These calls come after the log check, so
    // the test does not settle whether clamping logs anything.
    EXPECT_FLOAT_EQ(curve.ParamFromArcLength(-1.f), 0.f);
    EXPECT_FLOAT_EQ(curve.ParamFromArcLength(5.f), 1.f);
    // The top of the arch is nearest to a point above it.
    EXPECT_NEAR(curve.DistanceTo(Vector2d(0.5f, 2.f), &t), 1.25f, 1e-3f);
    EXPECT_NEAR(t, 0.5f, 1e-3f);
}

TEST(gxBezierCurve3Test, QuadraticValuesAndDerivativesByHand)
{
    // B(0.5) = P0/4 + P1/2 + P2/4; B'(0.5) = P2 - P0; B'' = 2 (P2 - 2 P1 + P0).
    const Vector3d p[3] = {{0, 0, 0}, {1, 2, 0}, {2, 0, 4}};
    gxBezierCurve3 c;
    ASSERT_TRUE(c.setControlPoints(p, 3));
    EXPECT_EQ(c.GetDegree(), 2);
    // P1/2 + P2/4 = (0.5, 1, 0) + (0.5, 0, 1). The second derivative of a quadratic is constant
    // and the third is zero, so the t passed to them below does not matter.
    EXPECT_EQ(c.eval(0.5f), Vector3d(1, 1, 1));
    EXPECT_EQ(c.evalFirstDerivative(0.5f), Vector3d(2, 0, 4));
    EXPECT_EQ(c.evalSecondDerivative(0.2f), Vector3d(0, -8, 8));
    EXPECT_EQ(c.evalThirdDerivative(0.2f), Vector3d(0, 0, 0));
    // The variation is the summed length of the control polygon's legs, (1, 2, 0) and (1, -2, 4).
    EXPECT_NEAR(c.GetVariation(), std::sqrt(5.f) + std::sqrt(21.f), 1e-5f);
    testsupport::LogCapture log;
    // A parameter beyond 1 must log exactly one failed check.
    c.eval(1.5f);
    EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 1);
    // Two points are refused, and the curve must keep its earlier degree rather than end up half
    // changed.
    EXPECT_FALSE(c.setControlPoints(p, 2));
    EXPECT_EQ(c.GetDegree(), 2);
}

TEST(gxBezierCurve3Test, DerivativesOfAQuarticMatchDifferences)
{
    const Vector3d p[5] = {{0, 0, 0}, {1, 3, -1}, {2, -1, 2}, {4, 2, 0}, {5, 0, 1}};
    gxBezierCurve3 c;
    ASSERT_TRUE(c.setControlPoints(p, 5));
    EXPECT_EQ(c.eval(0.f), p[0]);
    EXPECT_EQ(c.eval(1.f), p[4]);
    // Each derivative is compared with the central difference (f(t + h) - f(t - h)) / 2h of the
    // one below it, so an error shows at the order where it arises. The limits widen with the
    // order, as both the terms and the rounding, multiplied by 50 here, grow.
    const float h = 1e-2f, t = 0.4f;
    const Vector3d d1 = (c.eval(t + h) - c.eval(t - h)) * (0.5f / h);
    const Vector3d d2 = (c.evalFirstDerivative(t + h) - c.evalFirstDerivative(t - h)) * (0.5f / h);
    const Vector3d d3 = (c.evalSecondDerivative(t + h) - c.evalSecondDerivative(t - h)) * (0.5f / h);
    EXPECT_LT((c.evalFirstDerivative(t) - d1).Length(), 1e-2f);
    EXPECT_LT((c.evalSecondDerivative(t) - d2).Length(), 5e-2f);
    EXPECT_LT((c.evalThirdDerivative(t) - d3).Length(), 0.5f);
}

} // namespace

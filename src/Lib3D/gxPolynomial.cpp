/*
 * Evaluates a real polynomial, bounds its roots and searches for them, complex ones included.
 * computeRoots works on a compressed copy: Laguerre walks to one root, extractRoot divides it out,
 * and this repeats until the degree is 2 or less, where the closed formulas finish. A root found
 * on the reduced copy is refined against the full polynomial, since every division adds rounding
 * error. The coefficients in use are m_c[0..m_nDegree], and a division lowers the degree together
 * with them.
 */
#include "Lib3D/gxPolynomial.h"

#include <cmath>

gxPolynomial::gxPolynomial(const float* coefficients, int degree)
{
    if (degree < 0 || degree >= kMaxCoefficients)
        return;
    m_nDegree = degree;
    for (int i = 0; i <= degree; ++i)
        m_c[i] = coefficients[i];
}

float gxPolynomial::eval(float x) const
{
    float v = m_c[m_nDegree];
    for (int i = m_nDegree - 1; i >= 0; --i)
        v = v * x + m_c[i];
    return v;
}

gxComplex gxPolynomial::eval(const gxComplex& z) const
{
    gxComplex v(m_c[m_nDegree]);
    for (int i = m_nDegree - 1; i >= 0; --i)
        v = v * z + gxComplex(m_c[i]);
    return v;
}

gxPolynomial gxPolynomial::deriv() const
{
    gxPolynomial d;
    if (m_nDegree == 0)
        return d;
    d.m_nDegree = m_nDegree - 1;
    for (int i = 1; i <= m_nDegree; ++i)
        d.m_c[i - 1] = m_c[i] * static_cast<float>(i);
    return d;
}

void gxPolynomial::compress()
{
    while (m_nDegree > 0 && std::fabs(m_c[m_nDegree]) < kZeroTolerance)
        m_c[m_nDegree--] = 0.f;
}

bool gxPolynomial::normalize()
{
    compress();
    const float lead = m_c[m_nDegree];
    if (std::fabs(lead) < kZeroTolerance)
        return false;
    for (int i = 0; i <= m_nDegree; ++i)
        m_c[i] /= lead;
    return true;
}

float gxPolynomial::boundRoots() const
{
    if (m_nDegree < 1 || std::fabs(m_c[m_nDegree]) < kZeroTolerance)
        return 0.f;
    float largest = 0.f;
    // x^2 - 3x + 2 gives 1 + 3 = 4, and its roots 1 and 2 lie inside; the leading coefficient
    // itself is left out of the maximum.
    for (int i = 0; i < m_nDegree; ++i)
    {
        const float r = std::fabs(m_c[i] / m_c[m_nDegree]);
        if (r > largest)
            largest = r;
    }
    return 1.f + largest;
}

bool gxPolynomial::linearRoot(gxComplex& root) const
{
    if (m_nDegree < 1 || std::fabs(m_c[1]) < kZeroTolerance)
        return false;
    root = gxComplex(-m_c[0] / m_c[1]);
    return true;
}

bool gxPolynomial::quadraticRoots(gxComplex& r0, gxComplex& r1) const
{
    if (m_nDegree < 2 || std::fabs(m_c[2]) < kZeroTolerance)
        return false;
    const float a = m_c[2], b = m_c[1], c = m_c[0];
    // For x^2 - 3x + 2, s is 1 and q is (3 + 1) / 2 = 2, so r0 is 2 and r1 is 2 / 2 = 1.
    const gxComplex s = gxComplex(b * b - 4.f * a * c).Sqrt();
    // The root of larger magnitude first, the other from the product c / a,
    // so that neither loses its digits to cancellation.
    const gxComplex q = (b >= 0.f ? gxComplex(-b) - s : gxComplex(-b) + s) * 0.5f;
    // Both b and the discriminant have vanished, so the double root is 0; c / q below would divide
    // by zero.
    if (q.AbsSq() == 0.f)
    {
        r0 = r1 = gxComplex(0.f);
        return true;
    }
    r0 = q * (1.f / a);
    r1 = gxComplex(c) / q;
    return true;
}

bool gxPolynomial::Laguerre(gxComplex& z) const
{
    const int n = m_nDegree;
    if (n < 1)
        return false;
    const float fn = static_cast<float>(n);
    for (int step = 0; step < kMaxLaguerreSteps; ++step)
    {
        // p, p' and p''/2 together by Horner's scheme.
        gxComplex p(m_c[n]), d1(0.f), d2(0.f);
        for (int i = n - 1; i >= 0; --i)
        {
            d2 = d2 * z + d1;
            d1 = d1 * z + p;
            p = p * z + gxComplex(m_c[i]);
        }
        // g and h divide by p, so an exact hit has to leave before them.
        if (p.AbsSq() == 0.f)
            return true;
        const gxComplex g = d1 / p;
        const gxComplex h = g * g - (d2 * 2.f) / p;
        const gxComplex root = ((h * fn - g * g) * (fn - 1.f)).Sqrt();
        const gxComplex plus = g + root, minus = g - root;
        // The larger denominator gives the shorter step, which leads to the nearer root and avoids
        // dividing by a nearly cancelled sum.
        const gxComplex denom = plus.AbsSq() >= minus.AbsSq() ? plus : minus;
        // A vanishing denominator: take a step of the size of |z| + 1 to move on.
        const gxComplex dz = denom.AbsSq() > 0.f ? gxComplex(fn) / denom
                                                 : gxComplex(std::cos(static_cast<float>(step)),
                                                             std::sin(static_cast<float>(step))) *
                                                       (1.f + z.Abs());
        z = z - dz;
        // Laguerre converges cubically: once a step is this small the error
        // left is far below it.
        if (dz.Abs() <= kZeroTolerance * (1.f + z.Abs()))
            return true;
    }
    // z keeps the last iterate, so a caller must not read it as a root after false.
    return false;
}

int gxPolynomial::extractRoot(const gxComplex& root)
{
    const int n = m_nDegree;
    if (std::fabs(root.im) < kZeroTolerance)
    {
        if (n < 1)
            return 0;
        // Synthetic division by (x - r).
        float carry = m_c[n];
        // Dividing x^3 - 6x^2 + 11x - 6 by x - 1 carries 1, -5, 6 and leaves x^2 - 5x + 6; the
        // last carry, 0 here, is the dropped remainder.
        for (int i = n - 1; i >= 0; --i)
        {
            const float c = m_c[i];
            m_c[i] = carry;
            carry = c + carry * root.re;
        }
        m_c[n] = 0.f;
        m_nDegree = n - 1;
        return 1;
    }
    if (n < 2)
        return 0;
    // Division by x^2 - 2 re x + |root|^2.
    const float p = -2.f * root.re, q = root.AbsSq();
    float quotient[kMaxCoefficients] = {};
    float rem[kMaxCoefficients];
    for (int i = 0; i <= n; ++i)
        rem[i] = m_c[i];
    // Each turn cancels the x^i term: x^3 - x^2 + x - 1 with the root (0, 1) has p = 0 and q = 1,
    // and yields x - 1.
    for (int i = n; i >= 2; --i)
    {
        const float k = rem[i];
        quotient[i - 2] = k;
        rem[i - 1] -= k * p;
        rem[i - 2] -= k * q;
    }
    for (int i = 0; i < kMaxCoefficients; ++i)
        m_c[i] = i <= n - 2 ? quotient[i] : 0.f;
    m_nDegree = n - 2;
    return 2;
}

int gxPolynomial::computeRoots(gxComplex* roots) const
{
    gxPolynomial work = *this;
    work.compress();
    int found = 0;
    while (work.m_nDegree > 2)
    {
        gxComplex z(0.f);
        if (!work.Laguerre(z))
            return found;
        // Polish on the undeflated polynomial; keep the deflated root if that
        // wanders off.
        gxComplex polished = z;
        if (Laguerre(polished) && (polished - z).Abs() < 1.f + z.Abs())
            z = polished;
        // Same tolerance as extractRoot, so a root divided out as real is also stored as real.
        if (std::fabs(z.im) < kZeroTolerance)
            z.im = 0.f;
        // The degree is at least 3 here, so one or two roots go in each turn and the loop must
        // end.
        const int removed = work.extractRoot(z);
        roots[found++] = z;
        if (removed == 2)
            roots[found++] = gxComplex(z.re, -z.im);
    }
    gxComplex r0, r1;
    if (work.m_nDegree == 2 && work.quadraticRoots(r0, r1))
    {
        roots[found++] = r0;
        roots[found++] = r1;
    }
    else if (work.m_nDegree == 1 && work.linearRoot(r0))
    {
        roots[found++] = r0;
    }
    return found;
}

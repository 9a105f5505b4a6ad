// Real polynomial of degree up to 9 (10 coefficients) with its complex roots,
// found by Laguerre's method with deflation. Coefficient i multiplies x^i.
// kZeroTolerance decides what counts as zero throughout.
#pragma once

#include "Lib3D/gxComplex.h"

class gxPolynomial
{
public:
    static constexpr int kMaxCoefficients = 10;
    static constexpr float kZeroTolerance = 0.0001f;
    static constexpr int kMaxLaguerreSteps = 80;

    gxPolynomial() = default; // the zero polynomial of degree 0
    // coefficients[0..degree]; a degree outside 0..9 gives the zero polynomial.
    gxPolynomial(const float* coefficients, int degree);

    int GetDegree() const { return m_nDegree; }
    float operator[](int i) const { return m_c[i]; }

    float eval(float x) const;
    gxComplex eval(const gxComplex& z) const;
    // The derivative (degree - 1; the zero polynomial for a constant).
    gxPolynomial deriv() const;
    // Drops leading coefficients within the tolerance of zero (degree 0 stays).
    void compress();
    // Divides by the leading coefficient (after compress), so that it becomes
    // 1; false for a polynomial that is zero.
    bool normalize();
    // Radius that holds every root: 1 + max |c_i / c_n| (Cauchy), for a
    // compressed polynomial of degree 1 or more; 0 otherwise.
    float boundRoots() const;
    // Root of c1 x + c0 (degree 1): false when c1 is zero.
    bool linearRoot(gxComplex& root) const;
    // Both roots of c2 x^2 + c1 x + c0 (degree 2, complex for a negative
    // discriminant): false when c2 is zero.
    bool quadraticRoots(gxComplex& r0, gxComplex& r1) const;
    // Laguerre's iteration from z towards a root, at most kMaxLaguerreSteps
    // steps; true when it converged (z then holds the root).
    bool Laguerre(gxComplex& z) const;
    // Deflation: divides in place by (x - root) for a real root (imaginary
    // part within the tolerance), else by the real quadratic factor of the root
    // and its conjugate; the remainder is dropped. Returns the roots removed
    // (1 or 2; 0 when the degree is too low).
    int extractRoot(const gxComplex& root);
    // All roots into roots (room for 9): their count, fewer than the degree
    // when an iteration fails to converge; 0 for a constant. Complex roots come
    // in conjugate pairs.
    int computeRoots(gxComplex* roots) const;

private:
    float m_c[kMaxCoefficients] = {};
    int m_nDegree = 0;
};

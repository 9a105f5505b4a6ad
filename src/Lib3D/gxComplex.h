// Single-precision complex number for the polynomial root finder of the curve
// module.
#pragma once

struct gxComplex
{
    gxComplex() = default;
    gxComplex(float real, float imag = 0.f) : re(real), im(imag) {}

    gxComplex operator+(const gxComplex& o) const { return gxComplex(re + o.re, im + o.im); }
    gxComplex operator-(const gxComplex& o) const { return gxComplex(re - o.re, im - o.im); }
    gxComplex operator-() const { return gxComplex(-re, -im); }
    gxComplex operator*(const gxComplex& o) const
    {
        return gxComplex(re * o.re - im * o.im, re * o.im + im * o.re);
    }
    gxComplex operator*(float s) const { return gxComplex(re * s, im * s); }
    // o = 0 gives infinities or NaNs, as float division does.
    gxComplex operator/(const gxComplex& o) const { return *this * o.Inverse(); }

    float Abs() const;
    float AbsSq() const { return re * re + im * im; }
    // 1 / z; zero gives infinities.
    gxComplex Inverse() const;
    // The principal square root (real part >= 0).
    gxComplex Sqrt() const;

    float re = 0.f;
    float im = 0.f;
};

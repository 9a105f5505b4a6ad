// The promotion module's 16.16 fixed-point number: texture coordinates, text
// positions and font metrics. One signed 32-bit raw value, the upper 16 bits
// the integer part and the lower 16 bits the fraction (65,536 = 1.0).
//
// Arithmetic wraps in 32 bits like the raw integer would, without undefined
// behaviour: shifts run in unsigned or 64-bit arithmetic, a division by a raw 0
// gives 0, a shift by a negative count or by 32 or more gives 0.
#pragma once

#include <cstdint>

namespace xpr
{

class fixed
{
public:
    static constexpr int kFractionBits = 16;
    static constexpr int32_t kOne = 1 << kFractionBits; // raw value of 1.0

    constexpr fixed() = default;
    // raw = n shifted left by 16 (the integer part; |n| above 32,767 wraps).
    fixed(int n);
    fixed(unsigned int n);
    fixed(short n);

    static fixed FromRaw(int32_t raw);
    int32_t raw() const { return m_raw; }

    fixed& operator=(int n);
    fixed& operator=(unsigned int n);
    fixed& operator=(short n);

    // The integer part: the upper 16 bits as a signed 16-bit number (towards
    // minus infinity: a raw -1 gives -1). Explicit, so that mixed expressions
    // always pick the operators below.
    explicit operator int() const;
    explicit operator short() const;
    explicit operator unsigned int() const;
    explicit operator long long() const;

    fixed operator+(fixed other) const;
    fixed operator-(fixed other) const;
    fixed operator*(fixed other) const; // 64-bit product shifted right by 16
    fixed operator/(fixed other) const; // (a << 16) / b in 64 bits; 0 for b = 0
    fixed& operator+=(fixed other);
    fixed& operator-=(fixed other);
    fixed& operator*=(fixed other);
    fixed& operator/=(fixed other);
    bool operator<(fixed other) const { return m_raw < other.m_raw; }
    bool operator>(fixed other) const { return m_raw > other.m_raw; }
    fixed operator-() const;
    fixed operator<<(int count) const; // 0 for counts outside 0..31

    // With an integer n: the same as with fixed(n). The unsigned forms take
    // n << 16 without sign extension into the 64-bit product and quotient.
    fixed operator+(int n) const;
    fixed operator-(int n) const;
    fixed operator*(int n) const;
    fixed operator/(int n) const;
    fixed& operator+=(int n);
    fixed& operator-=(int n);
    fixed& operator*=(int n);
    fixed& operator/=(int n);
    fixed operator+(unsigned int n) const;
    fixed operator-(unsigned int n) const;
    fixed operator*(unsigned int n) const;
    fixed operator/(unsigned int n) const;
    fixed& operator+=(unsigned int n);
    fixed& operator-=(unsigned int n);
    fixed& operator*=(unsigned int n);
    fixed& operator/=(unsigned int n);
    fixed operator+(short n) const;
    fixed operator-(short n) const;
    fixed operator*(short n) const;
    fixed operator/(short n) const;
    fixed& operator+=(short n);
    fixed& operator-=(short n);
    fixed& operator*=(short n);
    fixed& operator/=(short n);

private:
    int32_t m_raw = 0;
};

// The integer first: n + f, n - f and n * f as with fixed(n); n / f is the
// quotient of the integer n by the value of f ((n << 32) / raw, 0 for a raw 0).
fixed operator+(int n, fixed f);
fixed operator-(int n, fixed f);
fixed operator*(int n, fixed f);
fixed operator/(int n, fixed f);
fixed operator+(unsigned int n, fixed f);
fixed operator-(unsigned int n, fixed f);
fixed operator*(unsigned int n, fixed f);
fixed operator/(unsigned int n, fixed f);
fixed operator+(short n, fixed f);
fixed operator-(short n, fixed f);
fixed operator*(short n, fixed f);
fixed operator/(short n, fixed f);

// Compound forms with the integer first take n by value and change nothing
// (`n += f` leaves n as it was). They return the fixed-first forms: f + n,
// f - n, f * n and f / n (so `n -= f` gives f - n, not n - f).
fixed operator+=(int n, fixed f);
fixed operator-=(int n, fixed f);
fixed operator*=(int n, fixed f);
fixed operator/=(int n, fixed f);
fixed operator+=(unsigned int n, fixed f);
fixed operator-=(unsigned int n, fixed f);
fixed operator*=(unsigned int n, fixed f);
fixed operator/=(unsigned int n, fixed f);
fixed operator+=(short n, fixed f);
fixed operator-=(short n, fixed f);
fixed operator*=(short n, fixed f);
fixed operator/=(short n, fixed f);

} // namespace xpr

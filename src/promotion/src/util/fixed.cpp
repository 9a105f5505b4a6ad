/*
 * Does the 16.16 arithmetic on raw values: operands are widened to 64 bits, Add, Multiply or
 * Divide combines them, and Wrap keeps the low 32 bits. Signed integers mostly become a fixed
 * through Shifted and then use the fixed operators, while unsigned operands go through
 * ShiftedUnsigned and stay positive in the 64-bit step. An integer divided by a fixed takes its
 * own route through IntegerByFixed, which does not squeeze the integer into 16 bits first.
 * Compound forms reuse the plain operators.
 */
#include "promotion/src/util/fixed.h"

namespace xpr
{
namespace
{
constexpr int kWordBits = 32;
constexpr int64_t kOne64 = fixed::kOne;

// The low 32 bits of v as a signed raw value (two's complement wrap).
int32_t Wrap(int64_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

int32_t Wrap128(__int128 v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

// n << 16 in 32 bits, as a signed raw value.
int32_t Shifted(int n)
{
    return static_cast<int32_t>(static_cast<uint32_t>(n) << fixed::kFractionBits);
}

// n << 16 in 32 bits, zero-extended into the 64-bit arithmetic.
int64_t ShiftedUnsigned(unsigned int n)
{
    // The shift is done in 32 bits, so the upper 16 bits of n are lost, but the result is never
    // negative: 40000 gives 2,621,440,000 here, while fixed(40000u) wraps to the value -25,536.
    return static_cast<int64_t>(static_cast<uint32_t>(n << fixed::kFractionBits));
}

int32_t Add(int32_t a, int64_t b)
{
    return Wrap(static_cast<int64_t>(a) + b);
}

int32_t Multiply(int64_t a, int64_t b)
{
    // 1.5 * 2.0 is 98,304 * 131,072 >> 16 = 196,608, which is 3.0. The shift rounds towards minus
    // infinity, so a raw -1 times 0.5 stays -1.
    return Wrap((a * b) >> fixed::kFractionBits);
}

int32_t Divide(int64_t a, int64_t b)
{
    if (b == 0)
        return 0;
    // Scaling before the division keeps the fraction: 1.0 / 2.0 is 65,536 * 65,536 / 131,072 =
    // 32,768. The quotient is cut towards zero, unlike the shift in Multiply.
    return Wrap(a * kOne64 / b);
}

// The integer n divided by the value of the raw f, as a raw value.
int32_t IntegerByFixed(int64_t n, int32_t f)
{
    if (f == 0)
        return 0;
    // The raw quotient is n * 2^32 / f, so 3 / 1.5 is 3 * 2^32 / 98,304 = 131,072, or 2.0. An
    // unsigned n can bring the product close to 2^64, which 64 signed bits cannot hold.
    const __int128 scaled = static_cast<__int128>(n) * (static_cast<__int128>(1) << kWordBits);
    return Wrap128(scaled / f);
}
} // namespace

fixed::fixed(int n) : m_raw(Shifted(n)) {}

fixed::fixed(unsigned int n) : m_raw(Wrap(ShiftedUnsigned(n))) {}

fixed::fixed(short n) : m_raw(Shifted(n)) {}

fixed fixed::FromRaw(int32_t raw)
{
    fixed f;
    f.m_raw = raw;
    return f;
}

fixed& fixed::operator=(int n)
{
    m_raw = Shifted(n);
    return *this;
}

fixed& fixed::operator=(unsigned int n)
{
    m_raw = Wrap(ShiftedUnsigned(n));
    return *this;
}

fixed& fixed::operator=(short n)
{
    m_raw = Shifted(n);
    return *this;
}

fixed::operator int() const
{
    // The unsigned shift fills with zeros, and the cast to 16 bits brings the sign back: -1.5 is
    // raw 0xFFFE8000, which gives 0xFFFE, or -2.
    return static_cast<int16_t>(static_cast<uint32_t>(m_raw) >> kFractionBits);
}

fixed::operator short() const
{
    return static_cast<short>(static_cast<int>(*this));
}

fixed::operator unsigned int() const
{
    // A negative value keeps its bits, so -2 becomes 4,294,967,294.
    return static_cast<unsigned int>(static_cast<int>(*this));
}

fixed::operator long long() const
{
    return static_cast<long long>(static_cast<int>(*this));
}

fixed fixed::operator+(fixed other) const
{
    return FromRaw(Add(m_raw, other.m_raw));
}

fixed fixed::operator-(fixed other) const
{
    // Widened before the negation, because the lowest raw value has no positive counterpart in 32
    // bits.
    return FromRaw(Add(m_raw, -static_cast<int64_t>(other.m_raw)));
}

fixed fixed::operator*(fixed other) const
{
    return FromRaw(Multiply(m_raw, other.m_raw));
}

fixed fixed::operator/(fixed other) const
{
    return FromRaw(Divide(m_raw, other.m_raw));
}

fixed& fixed::operator+=(fixed other)
{
    return *this = *this + other;
}

fixed& fixed::operator-=(fixed other)
{
    return *this = *this - other;
}

fixed& fixed::operator*=(fixed other)
{
    return *this = *this * other;
}

fixed& fixed::operator/=(fixed other)
{
    return *this = *this / other;
}

fixed fixed::operator-() const
{
    // The lowest raw value wraps back to itself and stays negative.
    return FromRaw(Wrap(-static_cast<int64_t>(m_raw)));
}

fixed fixed::operator<<(int count) const
{
    // The test has to come first, since C++ leaves a shift by a negative count or by the full
    // width undefined.
    if (count < 0 || count >= kWordBits)
        return fixed();
    return FromRaw(static_cast<int32_t>(static_cast<uint32_t>(m_raw) << count));
}

// --- with an integer ---

fixed fixed::operator+(int n) const
{
    return *this + fixed(n);
}

fixed fixed::operator-(int n) const
{
    return *this - fixed(n);
}

fixed fixed::operator*(int n) const
{
    return *this * fixed(n);
}

fixed fixed::operator/(int n) const
{
    return *this / fixed(n);
}

fixed& fixed::operator+=(int n)
{
    return *this = *this + n;
}

fixed& fixed::operator-=(int n)
{
    return *this = *this - n;
}

fixed& fixed::operator*=(int n)
{
    return *this = *this * n;
}

fixed& fixed::operator/=(int n)
{
    return *this = *this / n;
}

fixed fixed::operator+(unsigned int n) const
{
    return FromRaw(Add(m_raw, ShiftedUnsigned(n)));
}

fixed fixed::operator-(unsigned int n) const
{
    return FromRaw(Add(m_raw, -ShiftedUnsigned(n)));
}

fixed fixed::operator*(unsigned int n) const
{
    // Going through fixed(n) would change the result from 32,768 up: 0.5 * 40000u gives 20,000.0
    // here, but would give -12,768.0 with the wrapped operand.
    return FromRaw(Multiply(m_raw, ShiftedUnsigned(n)));
}

fixed fixed::operator/(unsigned int n) const
{
    // An n that is a multiple of 65,536 shifts to 0 and so gives 0, like a division by zero.
    return FromRaw(Divide(m_raw, ShiftedUnsigned(n)));
}

fixed& fixed::operator+=(unsigned int n)
{
    return *this = *this + n;
}

fixed& fixed::operator-=(unsigned int n)
{
    return *this = *this - n;
}

fixed& fixed::operator*=(unsigned int n)
{
    return *this = *this * n;
}

fixed& fixed::operator/=(unsigned int n)
{
    return *this = *this / n;
}

fixed fixed::operator+(short n) const
{
    return *this + fixed(n);
}

fixed fixed::operator-(short n) const
{
    return *this - fixed(n);
}

fixed fixed::operator*(short n) const
{
    return *this * fixed(n);
}

fixed fixed::operator/(short n) const
{
    return *this / fixed(n);
}

fixed& fixed::operator+=(short n)
{
    return *this = *this + n;
}

fixed& fixed::operator-=(short n)
{
    return *this = *this - n;
}

fixed& fixed::operator*=(short n)
{
    return *this = *this * n;
}

fixed& fixed::operator/=(short n)
{
    return *this = *this / n;
}

// --- the integer first ---

fixed operator+(int n, fixed f)
{
    return fixed(n) + f;
}

fixed operator-(int n, fixed f)
{
    return fixed(n) - f;
}

fixed operator*(int n, fixed f)
{
    return fixed(n) * f;
}

fixed operator/(int n, fixed f)
{
    // n is not shifted into 16 bits, so 100000 / 4.0 gives 25,000.0, although fixed(100000) itself
    // would wrap.
    return fixed::FromRaw(IntegerByFixed(n, f.raw()));
}

fixed operator+(unsigned int n, fixed f)
{
    return f + n;
}

fixed operator-(unsigned int n, fixed f)
{
    return fixed::FromRaw(Add(-static_cast<int64_t>(f.raw()), ShiftedUnsigned(n)));
}

fixed operator*(unsigned int n, fixed f)
{
    return f * n;
}

fixed operator/(unsigned int n, fixed f)
{
    return fixed::FromRaw(IntegerByFixed(static_cast<int64_t>(n), f.raw()));
}

fixed operator+(short n, fixed f)
{
    // Widened to int to pick the int overload; calling with the short would recurse.
    return static_cast<int>(n) + f;
}

fixed operator-(short n, fixed f)
{
    return static_cast<int>(n) - f;
}

fixed operator*(short n, fixed f)
{
    return static_cast<int>(n) * f;
}

fixed operator/(short n, fixed f)
{
    return static_cast<int>(n) / f;
}

fixed operator+=(int n, fixed f)
{
    return f + n;
}

fixed operator-=(int n, fixed f)
{
    return f - n;
}

fixed operator*=(int n, fixed f)
{
    return f * n;
}

fixed operator/=(int n, fixed f)
{
    // This is not the IntegerByFixed route: with n = 10 and f = 2.5 the result is 0.25.
    return f / n;
}

fixed operator+=(unsigned int n, fixed f)
{
    return f + n;
}

fixed operator-=(unsigned int n, fixed f)
{
    return f - n;
}

fixed operator*=(unsigned int n, fixed f)
{
    return f * n;
}

fixed operator/=(unsigned int n, fixed f)
{
    return f / n;
}

fixed operator+=(short n, fixed f)
{
    return f + n;
}

fixed operator-=(short n, fixed f)
{
    return f - n;
}

fixed operator*=(short n, fixed f)
{
    return f * n;
}

fixed operator/=(short n, fixed f)
{
    return f / n;
}

} // namespace xpr

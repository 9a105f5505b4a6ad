// 16.16 fixed point: every operator in its widths against the raw result.
#include "promotion/src/util/fixed.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using xpr::fixed;

namespace
{
// The raw value of 1.0, which is 65536, so 5 * kOne is the raw form of 5.
constexpr int32_t kOne = fixed::kOne;

// Builds a value from its raw bits, for fractions and limits the integer constructors cannot
// express: Raw(kOne / 2) is 0.5.
fixed Raw(int32_t raw)
{
    return fixed::FromRaw(raw);
}

// The calculation is kept as a function and runs inside the test, so a wrong result is reported
// with the name of its case.
struct FixedCase
{
    const char* what;
    std::function<fixed()> compute;
    int32_t raw;
};

// Results wrap at 32 bits: 70000 x 65536 = 4587520000, less 2^32, leaves 292552704. Quotients drop
// their remainder, so 1 / 3 is 65536 / 3 = 21845, and a zero divisor gives 0. Dividing by 32768
// depends on the type: shifted by 16, it is -2^31 as a signed number, giving 2^32 / -2^31 = -2,
// but +2 as an unsigned one. Shifts by 32 or more, or by a negative count, give 0.
const FixedCase kCases[] = {
    {"int 5", [] { return fixed(5); }, 5 * kOne},
    {"short -2", [] { return fixed(static_cast<short>(-2)); }, -2 * kOne},
    {"unsigned 70000 wraps", [] { return fixed(70000u); }, 292552704},
    {"assign int",
     []
     {
         // Starts from a default value so that the assignment operator does the conversion, not
         // the constructor.
         fixed f;
         f = 7;
         return f;
     },
     7 * kOne},
    {"assign short",
     []
     {
         fixed f;
         f = static_cast<short>(-1);
         return f;
     },
     -kOne},
    {"assign unsigned",
     []
     {
         fixed f;
         f = 2u;
         return f;
     },
     2 * kOne},
    {"3 x 2", [] { return fixed(3) * fixed(2); }, 393216},
    {"1 / 3", [] { return fixed(1) / fixed(3); }, 21845},
    {"-1.5 + 0.25", [] { return Raw(-3 * kOne / 2) + Raw(kOne / 4); }, -5 * kOne / 4},
    {"1 - 3", [] { return fixed(1) - fixed(3); }, -2 * kOne},
    {"+= -= *= /=",
     []
     {
         // Traced: 6 + 2 = 8, - 1 = 7, x 2 = 14, / 7 = 2.
         fixed f(6);
         f += fixed(2);
         f -= fixed(1);
         f *= fixed(2);
         f /= fixed(7);
         return f;
     },
     2 * kOne},
    {"negate", [] { return -fixed(4); }, -4 * kOne},
    {"negate the lowest raw wraps", [] { return -Raw(INT_MIN); }, INT_MIN},
    {"-0.5 x 0.5", [] { return Raw(-kOne / 2) * Raw(kOne / 2); }, -kOne / 4},
    {"divide by a raw 0", [] { return fixed(1) / fixed(); }, 0},
    {"f + int", [] { return fixed(1) + 2; }, 3 * kOne},
    {"f - short", [] { return fixed(1) - static_cast<short>(4); }, -3 * kOne},
    {"f x unsigned", [] { return Raw(kOne / 2) * 6u; }, 3 * kOne},
    {"f / int", [] { return fixed(9) / 3; }, 3 * kOne},
    {"f / int 0", [] { return fixed(9) / 0; }, 0},
    {"f / unsigned 0", [] { return fixed(9) / 0u; }, 0},
    {"f / 32768 signed: n << 16 is negative", [] { return fixed(1) / 32768; }, -2},
    {"f / 32768u: no sign extension", [] { return fixed(1) / 32768u; }, 2},
    {"f += int, *= short, /= unsigned",
     []
     {
         // Each step uses another integer type: (1 + 5) x 2 / 4 = 3.
         fixed f(1);
         f += 5;
         f *= static_cast<short>(2);
         f /= 4u;
         return f;
     },
     3 * kOne},
    {"int + f", [] { return 2 + fixed(1); }, 3 * kOne},
    {"int - f", [] { return 5 - fixed(2); }, 3 * kOne},
    {"int x f", [] { return 3 * fixed(2); }, 6 * kOne},
    {"int / f", [] { return 1 / fixed(3); }, 21845},
    {"int / 0.5", [] { return 6 / Raw(kOne / 2); }, 12 * kOne},
    {"int / f below 1/256", [] { return 1 / Raw(100); }, 42949672},
    {"int / -f below 1/256", [] { return 1 / Raw(-255); }, -16843009},
    {"int / raw 0", [] { return 1 / fixed(); }, 0},
    {"unsigned - f", [] { return 5u - fixed(2); }, 3 * kOne},
    {"unsigned / f", [] { return 3u / fixed(2); }, 3 * kOne / 2},
    {"short / f", [] { return static_cast<short>(-3) / fixed(2); }, -3 * kOne / 2},
    {"int -= f gives f - n",
     []
     {
         // The operands are swapped: the result is 2 - 5 = -3, not 5 - 2. It is a fixed returned
         // by the operator, not the new value of n.
         int n = 5;
         return n -= fixed(2);
     },
     -3 * kOne},
    {"int /= f gives f / n",
     []
     {
         // Swapped in the same way: 6 / 2 = 3, where n / f would give a third.
         int n = 2;
         return n /= fixed(6);
     },
     3 * kOne},
    {"unsigned += f",
     []
     {
         // Addition gives 3 in either order, so this case checks the unsigned overload and not the
         // swap.
         unsigned n = 2;
         return n += fixed(1);
     },
     3 * kOne},
    {"short *= f",
     []
     {
         short n = 3;
         return n *= fixed(2);
     },
     6 * kOne},
    {"shift by 31", [] { return Raw(1) << 31; }, INT_MIN},
    {"shift -1 by 31", [] { return Raw(-1) << 31; }, INT_MIN},
    {"shift by 32", [] { return Raw(1) << 32; }, 0},
    {"shift by 40", [] { return fixed(3) << 40; }, 0},
    {"shift by -1", [] { return fixed(3) << -1; }, 0},
    {"shift by 4", [] { return Raw(3) << 4; }, 48},
};

TEST(Fixed, OperatorsGiveTheRawResult)
{
    // Compares raw integers, so the check is exact to the last bit and does not lean on the
    // comparison operators tested further down.
    for (const FixedCase& c : kCases)
        EXPECT_EQ(c.compute().raw(), c.raw) << c.what;
}

TEST(Fixed, ConvertsToTheIntegerPartTowardsMinusInfinity)
{
    // Raw -1 is -1/65536. Rounding towards zero would give 0; the conversion gives -1, just as
    // -2.5 below becomes -3 while 2.5 becomes 2.
    EXPECT_EQ(static_cast<int>(Raw(-1)), -1);
    EXPECT_EQ(static_cast<short>(Raw(-1)), -1);
    EXPECT_EQ(static_cast<long long>(Raw(-1)), -1LL);
    // The signed integer part -1 is converted to unsigned and wraps to the largest value.
    EXPECT_EQ(static_cast<unsigned int>(Raw(-1)), UINT_MAX);
    EXPECT_EQ(static_cast<int>(Raw(5 * kOne / 2)), 2);
    EXPECT_EQ(static_cast<int>(Raw(-5 * kOne / 2)), -3);
    // Only the upper 16 bits count: 40,000 reads back as a signed 16-bit number.
    EXPECT_EQ(static_cast<int>(fixed(40000)), 40000 - 65536);
    EXPECT_EQ(fixed().raw(), 0);
}

// With ordinary compound operators n would become 6 and then 12. Here the results are separate
// values, dropped on these lines, and n stays 5; code that needs the result has to use what the
// operator returns.
TEST(Fixed, IntegerFirstCompoundFormsLeaveTheIntegerAlone)
{
    int n = 5;
    n += fixed(1);
    n *= fixed(2);
    EXPECT_EQ(n, 5);
}

TEST(Fixed, ComparesRawValues)
{
    EXPECT_TRUE(Raw(-1) < fixed());
    // The right side is one raw step below 2, the closest smaller value, so a comparison of
    // integer parts rounded to nearest would not see the difference.
    EXPECT_TRUE(fixed(2) > Raw(2 * kOne - 1));
    EXPECT_FALSE(fixed(2) < fixed(2));
    EXPECT_TRUE(fixed(1) < 2); // the integer becomes a fixed
}

} // namespace

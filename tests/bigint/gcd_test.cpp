// Greatest common divisor, least common multiple and the extended Euclidean
// algorithm: small cases with known answers, powers of two across limb
// boundaries, worst cases for Euclid, and operands of very different sizes.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "bigint/bigint_int.h"
#include "bigint/gcd.h"
#include "support/bigint_support.h"

namespace {

using kesto::bigint::abs;
using kesto::bigint::extendedGcd;
using kesto::bigint::gcd;
using kesto::bigint::Int;
using kesto::bigint::lcm;

using kesto::test_support::allOnes;
using kesto::test_support::fibonacci;
using kesto::test_support::powerOfTwo;

::testing::AssertionResult isBezoutTriple(const Int& a, const Int& b, const Int& g, const Int& x,
                                          const Int& y) {
    // Checked before the arithmetic below, so the identity and the bounds are only ever computed
    // on results that hold a number.
    if (!g.hasValue() || !x.hasValue() || !y.hasValue())
        return ::testing::AssertionFailure() << "a result holds no value";
    // The identity alone does not pin the pair down: adding b/g to x and taking a/g from y leaves
    // the sum unchanged. For 240 and 46 with g = 2, both (-9, 47) and (37, -193) give 2, and only
    // the bound |x| <= 23 rejects the second. The bounds still admit (14, -73), so this accepts
    // any small pair, not one particular pair.
    if (!a.multiply(x).add(b.multiply(y)).equals(g))
        return ::testing::AssertionFailure()
               << "a*x + b*y != g for x = " << x << ", y = " << y << ", g = " << g;
    // The Euclidean coefficients stay small: |x| <= b/g and |y| <= a/g.
    if (abs(x).compare(b.divide(g)) > 0 || abs(y).compare(a.divide(g)) > 0)
        return ::testing::AssertionFailure()
               << "coefficients too large: x = " << x << ", y = " << y;
    return ::testing::AssertionSuccess();
}

// g divides both operands and leaves cofactors without a common factor.
::testing::AssertionResult isGreatestCommonDivisor(const Int& a, const Int& b, const Int& g) {
    // Has to come first: g is the divisor in every step below, so a zero must be turned away here.
    if (!g.hasValue() || !g.isPositive())
        return ::testing::AssertionFailure() << "g = " << g << " is not positive";
    // Once both remainders are zero, the two divisions below are exact and their quotients are the
    // true cofactors.
    if (!a.remainder(g).isZero() || !b.remainder(g).isZero())
        return ::testing::AssertionFailure() << "g = " << g << " does not divide both operands";
    Int x, y;
    // A common divisor is the greatest one exactly when the cofactors are coprime. For 12 and 18,
    // g = 3 leaves 4 and 6, which share 2 and fail, while g = 6 leaves 2 and 3. The coefficients x
    // and y are not looked at.
    if (!extendedGcd(a.divide(g), b.divide(g), x, y).equals(Int::one))
        return ::testing::AssertionFailure() << "the cofactors of g = " << g << " share a factor";
    return ::testing::AssertionSuccess();
}

// One row of a table, shared by the gcd and lcm tests: `expected` is whichever of the two the test
// computes, and `name` labels the row in a failure message.
struct GcdCase {
    const char* name;
    Int a, b, expected;
};

TEST(Gcd, KnownValues) {
    const Int n("123456789012345678901234567890123456789");
    // The expected values follow from identities. gcd(2^i - 1, 2^j - 1) is 2^gcd(i, j) - 1, so
    // exponents 96 and 64 give 2^32 - 1, and gcd(F(i), F(j)) is F(gcd(i, j)), so 600 and 400 give
    // F(200). In the mixed row, 6*2^70 = 3*2^71 and 10*2^65 = 5*2^66, which share 2^66.
    const GcdCase cases[] = {
        {"gcd(n, n)", n, n, n},
        {"gcd(1, n)", Int::one, n, Int::one},
        {"gcd(n, 1)", n, Int::one, Int::one},
        {"gcd(1, 1)", Int::one, Int::one, Int::one},
        {"gcd(12, 18)", Int(12), Int(18), Int(6)},
        {"gcd(18, 12)", Int(18), Int(12), Int(6)},
        {"gcd(2^40, 2^35)", powerOfTwo(40), powerOfTwo(35), powerOfTwo(35)},
        {"gcd(2^35, 2^40)", powerOfTwo(35), powerOfTwo(40), powerOfTwo(35)},
        {"gcd(2^32, 1)", powerOfTwo(32), Int::one, Int::one},
        {"gcd(3*2^32, 2^33)", Int(3).multiply(powerOfTwo(32)), powerOfTwo(33), powerOfTwo(32)},
        {"gcd(2^31, 2^32)", powerOfTwo(31), powerOfTwo(32), powerOfTwo(31)},
        {"gcd(2^32-1, 2^64-1)", allOnes(1), allOnes(2), allOnes(1)},
        {"gcd(2^96-1, 2^64-1)", allOnes(3), allOnes(2), allOnes(1)},
        {"gcd(6*2^70, 10*2^65)", Int(6).multiply(powerOfTwo(70)), Int(10).multiply(powerOfTwo(65)),
         powerOfTwo(66)},
        {"gcd(n*2^50, n*3)", n.multiply(powerOfTwo(50)), n.multiply(3u), n},
        {"gcd(F(600), F(400))", fibonacci(600), fibonacci(400), fibonacci(200)},
        {"gcd(F(1001), F(1000))", fibonacci(1001), fibonacci(1000), Int::one},
    };
    for (const GcdCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(gcd(c.a, c.b).equals(c.expected));
    }
}

TEST(Lcm, KnownValues) {
    const Int a("98765432109876543210987654321");
    // In the last row the operands are coprime, so the result is their product: (2^32 + 1)(2^32 -
    // 1) = 2^64 - 1, two limbs of all ones.
    const GcdCase cases[] = {
        {"lcm(4, 6)", Int(4), Int(6), Int(12)},
        {"lcm(6, 35)", Int(6), Int(35), Int(210)},
        {"lcm(a, 1)", a, Int::one, a},
        {"lcm(1, a)", Int::one, a, a},
        {"lcm(a, a)", a, a, a},
        {"lcm(2^32, 3*2^33)", powerOfTwo(32), Int(3).multiply(powerOfTwo(33)),
         Int(3).multiply(powerOfTwo(33))},
        {"lcm(2^32-1, 2^64-1)", allOnes(1), allOnes(2), allOnes(2)},
        {"lcm(2^32+1, 2^32-1)", powerOfTwo(32).add(1u), allOnes(1), allOnes(2)},
    };
    for (const GcdCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(lcm(c.a, c.b).equals(c.expected));
    }
}

TEST(ExtendedGcd, KnownCoefficients) {
    struct Case {
        std::int32_t a, b, g, x, y;
    };
    // These rows fix the exact pair, where isBezoutTriple would take others too: for 7 and 7, (1,
    // 0) also satisfies the identity, but (0, 1) is expected. Swapping 240 and 46 must swap the
    // coefficients: 240*(-9) + 46*47 = -2160 + 2162 = 2.
    const Case cases[] = {
        {7, 7, 7, 0, 1},      {1, 5, 1, 1, 0},      {5, 1, 1, 0, 1},
        {240, 46, 2, -9, 47}, {46, 240, 2, 47, -9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("extendedGcd(" + std::to_string(c.a) + ", " + std::to_string(c.b) + ")");
        Int x, y;
        const Int g = extendedGcd(Int(c.a), Int(c.b), x, y);
        EXPECT_TRUE(g.equals(c.g)) << g;
        ASSERT_TRUE(x.hasValue());
        ASSERT_TRUE(y.hasValue());
        EXPECT_TRUE(x.equals(c.x)) << x;
        EXPECT_TRUE(y.equals(c.y)) << y;
    }
}

TEST(ExtendedGcd, OutParametersAreReplaced) {
    // Starting from nonzero values exposes a stale output: 12*123 + 18*456 = 9684, not 6.
    Int x(123), y(456);
    const Int g = extendedGcd(Int(12), Int(18), x, y);
    EXPECT_TRUE(g.equals(6));
    EXPECT_TRUE(isBezoutTriple(Int(12), Int(18), g, x, y));
}

TEST(ExtendedGcd, BezoutIdentity) {
    const Int n("123456789012345678901234567890123456789");
    const Int m("340282366920938463463374607431768211507");  // 2^128 + 51
    const std::pair<Int, Int> pairs[] = {
        {fibonacci(1001), fibonacci(1000)},  // the longest run of Euclid's steps
        {fibonacci(1000), fibonacci(1001)},
        {fibonacci(600), fibonacci(400)},
        {n, m},
        {n.multiply(m), m.multiply(m)},
        {powerOfTwo(100), allOnes(3)},
        {allOnes(4), powerOfTwo(64)},
    };
    for (const auto& [a, b] : pairs) {
        SCOPED_TRACE(a.toString() + ", " + b.toString());
        Int x, y;
        const Int g = extendedGcd(a, b, x, y);
        // The checks complement each other. The identity makes every common divisor of a and b
        // divide g, and isGreatestCommonDivisor adds that g itself divides both. The comparison
        // with gcd ties the two functions to the same answer.
        EXPECT_TRUE(isBezoutTriple(a, b, g, x, y));
        EXPECT_TRUE(gcd(a, b).equals(g));
        EXPECT_TRUE(isGreatestCommonDivisor(a, b, g));
    }
}

// Long runs of halvings and subtractions on operands of hundreds of limbs.
TEST(Gcd, LongBalancedOperands) {
    const Int f12000 = fibonacci(12000);  // 260 limbs
    // The same identities as in KnownValues, at length: 12000 and 8000 share 4000, and 32000 and
    // 31968 share 32, which leaves a single limb of ones.
    const GcdCase cases[] = {
        {"gcd(F(12000), F(8000))", f12000, fibonacci(8000), fibonacci(4000)},
        {"gcd(F(12001), F(12000))", fibonacci(12001), f12000, Int::one},
        {"gcd(2^32000-1, 2^31968-1)", allOnes(1000), allOnes(999), allOnes(1)},
        {"gcd(2^31968-1, 2^32000-1)", allOnes(999), allOnes(1000), allOnes(1)},
        {"gcd(2^32000, 2^31999)", powerOfTwo(32000), powerOfTwo(31999), powerOfTwo(31999)},
    };
    for (const GcdCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(gcd(c.a, c.b).equals(c.expected));
    }
    // Consecutive Fibonacci numbers are coprime, so their least common multiple is the plain
    // product.
    EXPECT_TRUE(lcm(fibonacci(12001), f12000).equals(fibonacci(12001).multiply(f12000)));
}

// One operand of a single limb, the other of a thousand limbs.
TEST(Gcd, UnbalancedOperands) {
    const Int ones1000 = allOnes(1000);  // 2^32000 - 1
    const Int twoTo32000 = powerOfTwo(32000);
    const Int twoTo32000Plus1 = twoTo32000.add(1u);  // 1 modulo 2^32-1 is 2
    const Int ones1 = allOnes(1);                    // 2^32 - 1, divides 2^32000 - 1
    const Int prime(4294967291u);                    // the largest prime below 2^32
    // The small divisors follow from the order of 2: 2^2 is 1 modulo 3 and 32000 is even, so 3
    // divides 2^32000 - 1. Modulo 7 the order is 3 and 32000 leaves 2, so 2^32000 - 1 is 4 - 1 = 3
    // there, not 0.
    const GcdCase gcdCases[] = {
        {"gcd(2^32000-1, 2^32-1)", ones1000, ones1, ones1},
        {"gcd(2^32-1, 2^32000-1)", ones1, ones1000, ones1},
        {"gcd(2^32000-1, 3)", ones1000, Int(3), Int(3)},
        {"gcd(7, 2^32000-1)", Int(7), ones1000, Int::one},  // 32000 is not a multiple of 3
        {"gcd(2^32000+1, 2^32-1)", twoTo32000Plus1, ones1, Int::one},
        {"gcd(2^32000, 3*2^32)", twoTo32000, Int(3).multiply(powerOfTwo(32)), powerOfTwo(32)},
        {"gcd(2^32, 2^32000)", powerOfTwo(32), twoTo32000, powerOfTwo(32)},
        {"gcd(p*(2^32000+1), p)", twoTo32000Plus1.multiply(prime), prime, prime},
        {"gcd(1, 2^32000-1)", Int::one, ones1000, Int::one},
    };
    for (const GcdCase& c : gcdCases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(gcd(c.a, c.b).equals(c.expected));
    }

    // When one operand divides the other, the multiple is the longer operand itself, in either
    // order.
    EXPECT_TRUE(lcm(ones1000, ones1).equals(ones1000));
    EXPECT_TRUE(lcm(ones1, ones1000).equals(ones1000));
    EXPECT_TRUE(lcm(twoTo32000, Int(3)).equals(twoTo32000.multiply(3u)));
    EXPECT_TRUE(lcm(prime, twoTo32000Plus1).equals(twoTo32000Plus1.multiply(prime)));

    // Lopsided bounds: for the first pair b/g is 1, so x may only be -1, 0 or 1, while y may grow
    // to about 2^31968.
    const std::pair<Int, Int> bezoutPairs[] = {
        {ones1000, ones1},        {ones1, ones1000},  {twoTo32000Plus1, ones1},
        {prime, twoTo32000Plus1}, {ones1000, Int(7)},
    };
    for (const auto& [a, b] : bezoutPairs) {
        // Limb counts label the pair here because the long operands would print as thousands of
        // digits.
        SCOPED_TRACE(std::to_string(a.limbCount()) + " limbs, " + std::to_string(b.limbCount()) +
                     " limbs");
        Int x, y;
        const Int g = extendedGcd(a, b, x, y);
        EXPECT_TRUE(isBezoutTriple(a, b, g, x, y));
        EXPECT_TRUE(g.equals(gcd(a, b)));
    }
}

}  // namespace

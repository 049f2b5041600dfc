// The greatest common divisor against GMP's, at the sizes where each method
// runs by default and with every threshold lowered so that small operands
// take the Lehmer and half-gcd paths: coprime and structured pairs, shared
// powers of two across limb boundaries, Euclid's worst case, uneven sizes.
#include <cstdint>
#include <string>
#include <vector>

#include <gmpxx.h>
#include <gtest/gtest.h>

#include "base/checks.h"
#include "bigint/bigint_int.h"
#include "bigint/gcd.h"
#include "bigint/thresholds.h"
#include "support/bigint_support.h"

namespace {

using kesto::bigint::gcd;
using kesto::bigint::Int;
using kesto::bigint::lcm;
using kesto::bigint::lowestThresholds;
using kesto::bigint::ScopedThresholds;

using namespace kesto::test_support;

std::string describe(const mpz_class& z) {
    return std::to_string(mpz_sizeinbase(z.get_mpz_t(), 2)) + " bits";
}

// Random limbs, with runs of all-zero and all-one limbs mixed in now and
// then, since carries and borrows through such runs are where word-wise
// loops go wrong.
class Numbers {
public:
    mpz_class random(std::size_t limbs) {
        Limbs magnitude(limbs);
        const bool structured = rng_() % 3 == 0;
        for (Limb& limb : magnitude) {
            const unsigned pick = static_cast<unsigned>(rng_() % 8);
            limb = !structured || pick > 1 ? static_cast<Limb>(rng_()) : pick == 0 ? 0u : kOnes;
        }
        magnitude.back() |= 1u << (rng_() % 32);
        return toMpz(magnitude);
    }

private:
    SeededRandom rng_{20261213};
};

// Pairs of every shape worth checking, their sizes spread around `limbs`.
std::vector<std::pair<mpz_class, mpz_class>> pairsAround(Numbers& numbers, std::size_t limbs) {
    std::vector<std::pair<mpz_class, mpz_class>> pairs;
    const mpz_class a = numbers.random(limbs);
    const mpz_class b = numbers.random(limbs);
    const mpz_class common = numbers.random(limbs / 2 + 1);
    pairs.emplace_back(a, b);  // most likely coprime
    pairs.emplace_back(a, numbers.random(limbs > 1 ? limbs - 1 : 1));
    pairs.emplace_back(a * common, b * common);  // a large common factor
    pairs.emplace_back(a, a);                    // equal
    pairs.emplace_back(a * b, b);                // one divides the other
    pairs.emplace_back(b, a * b + 1);
    pairs.emplace_back(a, a + 1);
    for (unsigned shift : {1u, 31u, 32u, 33u, 64u, 95u}) {  // shared powers of two
        pairs.emplace_back(a << shift, b << (shift + 7));
    }
    pairs.emplace_back(a, numbers.random(1));  // very unbalanced
    pairs.emplace_back(numbers.random(3), a * b);
    pairs.emplace_back(a, numbers.random(limbs / 3 + 1));
    const unsigned bits = static_cast<unsigned>(32 * limbs);
    const mpz_class power = mpzPowerOfTwo(bits);
    pairs.emplace_back(power - 1, mpzPowerOfTwo(bits > 32 ? bits - 32 : 16) - 1);  // all ones
    pairs.emplace_back(power - 1, mpzPowerOfTwo(bits / 3 * 2) - 1);
    pairs.emplace_back(power + 1, power - 1);  // powers of two +- 1
    pairs.emplace_back(power + 1, mpzPowerOfTwo(bits / 2) + 1);
    pairs.emplace_back(power, power - 1);
    // Consecutive Fibonacci numbers: every quotient is 1, the longest run
    // of steps; F(2n) and F(n) share F(n).
    const unsigned index = static_cast<unsigned>(limbs * 46);
    pairs.emplace_back(mpzFibonacci(index + 1), mpzFibonacci(index));
    pairs.emplace_back(mpzFibonacci(index), mpzFibonacci(index / 2));
    return pairs;
}

void expectSameAsGmp(const mpz_class& a, const mpz_class& b) {
    mpz_class expected;
    mpz_gcd(expected.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    ASSERT_EQ(toMpz(gcd(toInt(a), toInt(b))), expected);
}

void expectGmpAgrees(std::size_t limbs) {
    Numbers numbers;
    for (const auto& [a, b] : pairsAround(numbers, limbs)) {
        SCOPED_TRACE(describe(a) + ", " + describe(b));
        ASSERT_NO_FATAL_FAILURE(expectSameAsGmp(a, b));
        ASSERT_NO_FATAL_FAILURE(expectSameAsGmp(b, a));
    }
}

const std::size_t kSizes[] = {1, 2, 3, 4, 5, 7, 8, 9, 16, 33, 70, 150};

TEST(GcdAgainstGmp, DefaultThresholds) {
    for (std::size_t limbs : kSizes) {
        SCOPED_TRACE(std::to_string(limbs) + " limbs");
        expectGmpAgrees(limbs);
    }
}

TEST(GcdAgainstGmp, LowestThresholds) {
    ScopedThresholds low(lowestThresholds());
    for (std::size_t limbs : kSizes) {
        SCOPED_TRACE(std::to_string(limbs) + " limbs");
        expectGmpAgrees(limbs);
    }
}

// Many random pairs of near lengths: a pass of Lehmer's method leaves the
// second number the longer now and then, which few hand-picked pairs reach
// (about one pair in two hundred here).
TEST(GcdAgainstGmp, ManyRandomPairs) {
    ScopedThresholds low(lowestThresholds());
    SeededRandom rng(5);
    for (int i = 0; i < 1000; ++i) {
        const std::size_t length = 3 + rng() % 40;
        const std::size_t secondLength = length - rng() % 3;
        const mpz_class a = toMpz(randomLimbs(rng, length));
        const mpz_class b = toMpz(randomLimbs(rng, secondLength));
        SCOPED_TRACE("pair " + std::to_string(i));
        ASSERT_NO_FATAL_FAILURE(expectSameAsGmp(a, b));
    }
}

// A long number against a one-limb one: the remainder by a single limb,
// two limbs at a time, for odd and even lengths and divisors at the edges.
TEST(GcdAgainstGmp, OneLimbOperand) {
    Numbers numbers;
    const Limb divisors[] = {1u,          2u,          3u,          6u,
                             0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFFBu,
                             0xFFFFFFFEu, 0xFFFFFFFFu, 65521u,      3u * 5u * 7u * 11u * 13u};
    for (std::size_t limbs : {3u, 4u, 5u, 64u, 101u}) {
        const mpz_class a = numbers.random(limbs);
        for (Limb divisor : divisors) {
            const mpz_class d(static_cast<unsigned long>(divisor));
            for (const mpz_class& x : {mpz_class(a), mpz_class(a * d), mpz_class(a * d + 1)}) {
                SCOPED_TRACE(describe(x) + ", divisor " + std::to_string(divisor));
                ASSERT_NO_FATAL_FAILURE(expectSameAsGmp(x, d));
            }
        }
    }
}

// The half-gcd over several levels of its recursion, with Lehmer's method
// below it as it runs at real sizes.
TEST(GcdAgainstGmp, HalfGcdOnLargeOperands) {
    kesto::bigint::Thresholds setting = kesto::bigint::thresholds;
    setting.halfGcd = 40;
    ScopedThresholds halfGcdFromFortyLimbs(setting);
    Numbers numbers;
    for (std::size_t limbs : {150u, 400u}) {
        const mpz_class a = numbers.random(limbs);
        const mpz_class b = numbers.random(limbs);
        const mpz_class common = numbers.random(limbs / 4);
        const std::pair<mpz_class, mpz_class> pairs[] = {
            {a, b},
            {a * common, b * common},
            {mpzFibonacci(static_cast<unsigned>(limbs * 46) + 1),
             mpzFibonacci(static_cast<unsigned>(limbs * 46))},
            {a, numbers.random(limbs / 2)},
        };
        for (const auto& [x, y] : pairs) {
            SCOPED_TRACE(describe(x) + ", " + describe(y));
            ASSERT_NO_FATAL_FAILURE(expectSameAsGmp(x, y));
        }
    }
}

// The half-gcd's recursion bottoming out at every size from 2 limbs up, so
// that pairs of a few dozen limbs run through many levels, each level's
// leading-part reductions, division steps and runs.
TEST(GcdAgainstGmp, HalfGcdLevels) {
    Numbers numbers;
    for (std::size_t basecase : {2u, 3u, 5u, 9u}) {
        kesto::bigint::Thresholds setting = lowestThresholds();
        setting.halfGcdBasecase = basecase;
        ScopedThresholds scope(setting);
        for (std::size_t limbs : {6u, 13u, 31u, 64u, 97u}) {
            SCOPED_TRACE(std::to_string(limbs) + " limbs, levels from " + std::to_string(basecase));
            for (const auto& [a, b] : pairsAround(numbers, limbs)) {
                SCOPED_TRACE(describe(a) + ", " + describe(b));
                ASSERT_NO_FATAL_FAILURE(expectSameAsGmp(a, b));
            }
        }
    }
}

// Real sizes at the default thresholds: the half-gcd on top, Lehmer's
// method below. The verifying build compares each result with the quadratic
// extended algorithm, so it takes smaller numbers.
TEST(GcdAgainstGmp, RealSizes) {
    Numbers numbers;
#if KESTO_VERIFY_ENABLED
    kesto::bigint::Thresholds setting = kesto::bigint::thresholds;
    setting.halfGcd = 60;
    setting.halfGcdBasecase = 20;
    ScopedThresholds scope(setting);
    const std::size_t sizes[] = {300};
#else
    const std::size_t sizes[] = {20000, 60000};
#endif
    for (std::size_t limbs : sizes) {
        const mpz_class a = numbers.random(limbs);
        const mpz_class b = numbers.random(limbs);
        const mpz_class common = numbers.random(limbs / 3);
        const unsigned index = static_cast<unsigned>(limbs * 46);
        const std::pair<mpz_class, mpz_class> pairs[] = {
            {a, b},
            {a * common, b * common},
            {mpzFibonacci(index + 1), mpzFibonacci(index)},
            {a << 1000, b << 77},
        };
        for (const auto& [x, y] : pairs) {
            SCOPED_TRACE(describe(x) + ", " + describe(y));
            ASSERT_NO_FATAL_FAILURE(expectSameAsGmp(x, y));
        }
    }
}

TEST(LcmAgainstGmp, LowestThresholds) {
    ScopedThresholds low(lowestThresholds());
    Numbers numbers;
    for (std::size_t limbs : {3u, 9u, 40u}) {
        const mpz_class common = numbers.random(limbs / 2 + 1);
        const mpz_class a = numbers.random(limbs) * common;
        const mpz_class b = numbers.random(limbs) * common;
        mpz_class expected;
        mpz_lcm(expected.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
        EXPECT_EQ(toMpz(lcm(toInt(a), toInt(b))), expected) << limbs << " limbs";
    }
}

}  // namespace

// divideLimbs against GMP and against the long division, with the
// thresholds at their defaults and forced low so that small operands take
// the divide-and-conquer path: sizes on both sides of each crossover, odd and
// even limb counts, quotients of one limb to many blocks, and the operands
// that stress quotient estimates (divisor top limbs that need the largest and
// no normalizing shift, all-ones dividends, exact multiples, remainders of
// divisor - 1, runs of zero limbs).
#include "bigint/divide.h"

#include "bigint/thresholds.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/bigint_support.h"

namespace kesto::bigint {
namespace {

using namespace kesto::test_support;

constexpr Limb kGuard = 0x5A5A5A5Au;

// The first three serve as dividends too.
constexpr Shape kShapes[] = {Shape::random,  Shape::allOnes, Shape::zeroAndOnesRuns, Shape::topHalf,
                             Shape::topOnes, Shape::topOne,  Shape::powerPlusOne};

// n >= 1 limbs with a top limb that is not 0.
Limbs makeOperand(std::mt19937_64& rng, std::size_t n, Shape shape) {
    return withNonZeroTop(shapedLimbs(rng, n, shape));
}

// Divides with guard limbs around the outputs and compares the quotient and
// remainder with GMP's and with the long division's.
void expectDivision(const Limbs& dividend, const Limbs& divisor, const std::string& what) {
    const std::size_t m = dividend.size();
    const std::size_t n = divisor.size();
    const std::size_t ql = m - n + 1;
    Limbs quotient(ql + 2, kGuard);
    Limbs remainder(n + 2, kGuard);
    divideLimbs(quotient.data() + 1, remainder.data() + 1, dividend.data(), m, divisor.data(), n);
    ASSERT_EQ(quotient.front(), kGuard) << what;
    ASSERT_EQ(quotient.back(), kGuard) << what;
    ASSERT_EQ(remainder.front(), kGuard) << what;
    ASSERT_EQ(remainder.back(), kGuard) << what;

    const mpz_class x = toMpz(dividend);
    const mpz_class y = toMpz(divisor);
    mpz_class q, r;
    mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
    ASSERT_EQ(toMpz(quotient.data() + 1, ql), q) << what;
    ASSERT_EQ(toMpz(remainder.data() + 1, n), r) << what;

    Limbs longQuotient(ql);
    Limbs longRemainder(n);
    longDivide(longQuotient.data(), ql, longRemainder.data(), n, dividend.data(), m, divisor.data(),
               n);
    ASSERT_EQ(Limbs(quotient.begin() + 1, quotient.end() - 1), longQuotient) << what;
    ASSERT_EQ(Limbs(remainder.begin() + 1, remainder.end() - 1), longRemainder) << what;
}

std::string describe(std::size_t m, std::size_t n, int dividendShape, int divisorShape) {
    return "m=" + std::to_string(m) + " n=" + std::to_string(n) + " dividend shape " +
           std::to_string(dividendShape) + " divisor shape " + std::to_string(divisorShape);
}

// Quotient lengths from one limb to many divisor-sized blocks.
std::vector<std::size_t> dividendLengths(std::size_t n) {
    return {n, n + 1, n + 2, n + 5, 2 * n - 1, 2 * n, 2 * n + 1, 3 * n + 4, 7 * n + 3};
}

void expectShapes(const std::vector<std::size_t>& divisorLengths, std::uint64_t seed) {
    SeededRandom rng(seed);
    for (std::size_t n : divisorLengths) {
        for (std::size_t m : dividendLengths(n)) {
            for (int ds = 0; ds < static_cast<int>(std::size(kShapes)); ++ds) {
                const Limbs divisor = makeOperand(rng, n, kShapes[ds]);
                for (int xs = 0; xs < 3; ++xs) {
                    const Limbs dividend = makeOperand(rng, m, kShapes[xs]);
                    expectDivision(dividend, divisor, describe(m, n, xs, ds));
                    if (testing::Test::HasFatalFailure()) return;
                }
            }
        }
    }
}

// Odd and even counts around the lowest crossover (the schoolbook halves of
// a divide-and-conquer step) and several levels above it.
const std::vector<std::size_t> kLowThresholdLengths = {2,  3,  4,  5,  7,  8,  9,  10, 11,
                                                       15, 16, 17, 24, 31, 33, 50, 67};

TEST(DivideLimbs, MatchesGmpAndLongDivisionOnAllShapes) {
    expectShapes({2, 3, 4, 5, 6, 7, 8, 9, 13, 16, 25}, 1);
}

TEST(DivideLimbs, MatchesGmpWithEveryPathForcedOnSmallOperands) {
    ScopedThresholds low(lowestThresholds());
    expectShapes(kLowThresholdLengths, 2);
}

// Crossovers of an odd and an even number of words, between the lowest
// setting and the default.
TEST(DivideLimbs, MatchesGmpAroundChosenCrossovers) {
    for (const std::size_t t : {40u, 42u}) {
        Thresholds setting = thresholds;
        setting.divideAndConquer = t;
        ScopedThresholds scope(setting);
        expectShapes({t - 2, t - 1, t, t + 1, 2 * t + 1}, 3);
    }
}

// The dividend q*d + r built from a chosen quotient and remainder.
Limbs composeDividend(const Limbs& quotient, const Limbs& divisor, const Limbs& rest) {
    const mpz_class x = toMpz(quotient) * toMpz(divisor) + toMpz(rest);
    return toLimbs(x);
}

// Exact multiples, remainders of divisor - 1, and quotients of all-ones
// limbs whose estimates need the rare correction.
TEST(DivideLimbs, MatchesGmpOnChosenQuotientsAndRemainders) {
    SeededRandom rng(4);
    for (bool low : {false, true}) {
        ScopedThresholds setting(low ? lowestThresholds() : thresholds);
        for (std::size_t n : {2u, 3u, 4u, 9u, 16u, 17u, 40u}) {
            for (std::size_t ql : {1u, 2u, 5u, 16u, 41u}) {
                for (int ds = 0; ds < static_cast<int>(std::size(kShapes)); ++ds) {
                    const Limbs divisor = makeOperand(rng, n, kShapes[ds]);
                    Limbs belowDivisor = divisor;
                    belowDivisor[0] -= 1;  // divisor - 1; no divisor here ends in a zero limb
                    if (divisor[0] == 0) continue;
                    const Limbs quotients[] = {Limbs(ql, kOnes),
                                               makeOperand(rng, ql, Shape::random),
                                               makeOperand(rng, ql, Shape::zeroAndOnesRuns)};
                    for (const Limbs& quotient : quotients) {
                        for (const Limbs& rest : {Limbs{0}, belowDivisor}) {
                            expectDivision(composeDividend(quotient, divisor, rest), divisor,
                                           describe(ql, n, 0, ds));
                            if (HasFatalFailure()) return;
                        }
                    }
                }
            }
        }
    }
}

// A dividend far longer than the divisor goes through many blocks.
TEST(DivideLimbs, MatchesGmpOnLongDividends) {
    SeededRandom rng(5);
    for (bool low : {false, true}) {
        ScopedThresholds setting(low ? lowestThresholds() : thresholds);
        for (std::size_t n : {2u, 9u, 20u, 70u}) {
            const Limbs divisor = makeOperand(rng, n, Shape::random);
            expectDivision(makeOperand(rng, 40 * n + 3, Shape::random), divisor, "long dividend");
            expectDivision(makeOperand(rng, 40 * n, Shape::allOnes), divisor, "long all ones");
        }
    }
}

// Sizes where the divide-and-conquer steps recurse several levels with the
// default thresholds.
TEST(DivideLimbs, MatchesGmpOnLargeOperands) {
    SeededRandom rng(6);
    for (std::size_t n : {301u, 1000u}) {
        for (std::size_t m : {2 * n, 2 * n + 1, 3 * n + 7}) {
            for (Shape shape : {Shape::random, Shape::topOnes, Shape::topOne}) {
                expectDivision(makeOperand(rng, m, Shape::random), makeOperand(rng, n, shape),
                               describe(m, n, 0, static_cast<int>(shape)));
                if (HasFatalFailure()) return;
            }
        }
    }
}

// The division by a Newton reciprocal with every product small enough to
// check: several Newton levels, products modulo 2^(64 L) - 1, crossovers of
// an odd and an even number of words, and divisors whose word counts put
// n + 2 (the updates' wrap) and the reciprocals' h + 2 on either side of a
// length the transform wraps at (46 and 92 words).
TEST(DivideLimbs, MatchesGmpByReciprocal) {
    Thresholds setting = lowestThresholds();
    setting.reciprocalBasecase = 12;
    for (const std::size_t t : {60u, 62u}) {
        setting.divideByReciprocal = t;
        ScopedThresholds scope(setting);
        expectShapes({t - 2, t - 1, t, t + 1, 2 * t + 1}, 8);
        if (HasFatalFailure()) return;
    }
    setting.divideByReciprocal = 8;
    ScopedThresholds scope(setting);
    expectShapes({86, 87, 88, 89, 90, 91, 178, 179, 180, 181, 182, 183}, 9);
}

// Quotient blocks whose estimate needs the rarer corrections, by the
// reciprocal: dividends at and just below multiples of the divisor (and
// just below with the remainder divisor - 1), all-ones quotients, and
// divisors of all ones, of one bit, and with a top limb of all ones.
TEST(DivideLimbs, MatchesGmpByReciprocalNearMultiples) {
    SeededRandom rng(10);
    Thresholds setting = lowestThresholds();
    setting.reciprocalBasecase = 12;
    ScopedThresholds scope(setting);
    const Shape divisorShapes[] = {Shape::random, Shape::allOnes, Shape::powerOfTwo, Shape::topOnes,
                                   Shape::topHalf};
    for (std::size_t n : {40u, 89u, 181u}) {
        for (std::size_t ql : {n / 2, n - 1, n, n + 1, 2 * n + 3}) {
            for (Shape shape : divisorShapes) {
                const Limbs divisor = makeOperand(rng, n, shape);
                const Limbs quotients[] = {Limbs(ql, kOnes), makeOperand(rng, ql, Shape::random)};
                for (const Limbs& quotient : quotients) {
                    const mpz_class multiple = toMpz(quotient) * toMpz(divisor);
                    const std::string what = describe(ql, n, 0, static_cast<int>(shape));
                    expectDivision(toLimbs(multiple), divisor, what + " multiple");
                    expectDivision(toLimbs(multiple - 1), divisor, what + " multiple - 1");
                    expectDivision(toLimbs(multiple + toMpz(divisor) - 1), divisor,
                                   what + " next multiple - 1");
                    if (HasFatalFailure()) return;
                }
            }
        }
    }
}

// The default thresholds just above the reciprocal's crossover, where the
// products are the transform's.
TEST(DivideLimbs, MatchesGmpByReciprocalOnLargeOperands) {
    SeededRandom rng(11);
    const std::size_t n = thresholds.divideByReciprocal + 5;
    for (Shape shape : {Shape::random, Shape::topOnes}) {
        expectDivision(makeOperand(rng, 2 * n + 1, Shape::random), makeOperand(rng, n, shape),
                       describe(2 * n + 1, n, 0, static_cast<int>(shape)));
    }
}

// The word-at-a-time division by one limb against the limb-at-a-time one:
// every divisor width (the normalizing shift runs from 32 to 63), odd and
// even lengths, short dividends in one chain and long ones in four lanes
// (from 256 limbs; lengths that leave words above the lanes), and in place.
TEST(DivideByLimb, MatchesDivLimb) {
    SeededRandom rng(7341);
    const Limb divisors[] = {1u, 2u, 3u, 10u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, kOnes};
    const std::size_t lengths[] = {0,   1,   2,   3,   4,   5,   6,   7,    8,   9,
                                   254, 255, 256, 257, 258, 259, 263, 1000, 1001};
    for (std::size_t n : lengths) {
        for (std::size_t round = 0; round < 40; ++round) {
            const Limb divisor =
                round < 8 ? divisors[round] : static_cast<Limb>(rng() >> (rng() % 32)) | 1u;
            const Limbs dividend = shapedLimbs(rng, n, kShapes[round % std::size(kShapes)]);
            Limbs expected(n);
            const Limb expectedRest = divLimb(expected.data(), dividend.data(), divisor, n);
            Limbs quotient(n, kGuard);
            EXPECT_EQ(divideByLimb(quotient.data(), dividend.data(), n, divisor), expectedRest)
                << n << " limbs by " << divisor;
            EXPECT_EQ(quotient, expected) << n << " limbs by " << divisor;
            Limbs inPlace = dividend;
            EXPECT_EQ(divideByLimb(inPlace.data(), inPlace.data(), n, divisor), expectedRest);
            EXPECT_EQ(inPlace, expected) << n << " limbs by " << divisor << ", in place";
        }
    }
}

// Exact division by one limb: the dividend made as a quotient times the
// divisor, for odd and even divisors (a power of two, 2^31, all ones), odd
// and even lengths, and in place.
TEST(DivideExactByLimb, UndoesTheProduct) {
    SeededRandom rng(9214);
    const Limb divisors[] = {1u, 2u, 3u, 10u, 12u, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu};
    for (std::size_t n : {1u, 2u, 3u, 4u, 5u, 63u, 64u, 301u}) {
        for (std::size_t round = 0; round < 24; ++round) {
            const Limb divisor = round < std::size(divisors) ? divisors[round]
                                                             : static_cast<Limb>(rng() >> (rng() % 32)) | 1u;
            const Limbs quotient = shapedLimbs(rng, n, kShapes[round % std::size(kShapes)]);
            Limbs dividend(n + 1);
            dividend[n] = mulLimb(dividend.data(), quotient.data(), divisor, n);
            Limbs expected = quotient;
            expected.push_back(0);
            Limbs result(n + 1, kGuard);
            divideExactByLimb(result.data(), dividend.data(), n + 1, divisor);
            EXPECT_EQ(result, expected) << n << " limbs by " << divisor;
            divideExactByLimb(dividend.data(), dividend.data(), n + 1, divisor);
            EXPECT_EQ(dividend, expected) << n << " limbs by " << divisor << ", in place";
        }
    }
}

}  // namespace
}  // namespace kesto::bigint

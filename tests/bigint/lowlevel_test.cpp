/*
 * Checks the limb-array primitives and long division in two ways: against small arrays worked out
 * by hand, and against GMP on randomly shaped operands. Arrays hold the lowest limb first, so {0,
 * 1} is 2^32, and a carry or borrow comes back as the return value. Many primitives run both into
 * a separate destination and in place, since callers may pass the same array as source and result.
 * The long division cases, fixed and random, go through expectDivision, which compares quotient
 * and remainder with GMP and watches a guard limb. The death tests at the end exist only in builds
 * with checks enabled and show which arguments are refused.
 */
#include "bigint/lowlevel.h"

#include "base/checks.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/bigint_support.h"

namespace kesto::bigint {
namespace {

using namespace kesto::test_support;

// A recognisable fill for destinations. A limb that should have been written but still holds it
// fails the comparison, and a limb that must stay untouched is compared with it directly.
constexpr Limb kGuard = 0xA5A5A5A5u;

// Operands of the shapes that break carry and correction logic.
constexpr Shape kShapes[] = {Shape::random,       Shape::allOnes,  Shape::powerOfTwo,
                             Shape::powerPlusOne, Shape::zeroRuns, Shape::topBitOnly};

// With no limbs to process, the carry or borrow passed in must come straight back out, so the
// calls given 1 return 1 and the others return 0.
TEST(LimbPrimitives, ZeroCountReturnsAtOnceAndWritesNothing) {
    // One real limb stands behind the pointer although each count is 0, so a stray write changes
    // it and shows in the last check on dest.
    Limb dest[1] = {kGuard};
    const Limb a[1] = {7};
    const Limb b[1] = {9};
    EXPECT_EQ(addEqual(dest, a, b, 0), 0u);
    EXPECT_EQ(subEqual(dest, a, b, 0), 0u);
    EXPECT_EQ(addUneven(dest, a, 0, b, 0), 0u);
    EXPECT_EQ(subUneven(dest, a, 0, b, 0), 0u);
    EXPECT_EQ(addRepeated(dest, a, kOnes, 1, 0), 1u);
    EXPECT_EQ(addRepeated(dest, a, 0, 0, 0), 0u);
    EXPECT_EQ(subRepeated(dest, a, 0, 1, 0), 1u);
    EXPECT_EQ(subRepeated(dest, a, kOnes, 0, 0), 0u);
    EXPECT_EQ(addCarry(dest, a, 1, 0), 1u);
    EXPECT_EQ(subBorrow(dest, a, 1, 0), 1u);
    EXPECT_EQ(negateLimbs(dest, a, 0), 0u);
    EXPECT_EQ(mulLimb(dest, a, 5, 0), 0u);
    EXPECT_EQ(divLimb(dest, a, 5, 0), 0u);
    EXPECT_EQ(shiftLeftBits(dest, a, 5, 0), 0u);
    EXPECT_EQ(shiftRightBits(dest, a, 5, 0), 0u);
    andLimbs(dest, a, b, 0);
    orLimbs(dest, a, b, 0);
    xorLimbs(dest, a, b, 0);
    notLimbs(dest, a, 0);
    copyLimbs(dest, a, 0);
    clearLimbs(dest, 0);
    EXPECT_EQ(dest[0], kGuard);

    // The limbs 7 and 9 are chosen so that reading one by mistake changes the answer: 7 against 9
    // would not compare equal, and 7 would make allZero false and the significant length 1.
    EXPECT_EQ(compareLimbs(a, b, 0), 0);
    EXPECT_EQ(compareRepeated(a, 3, 0), 0);
    EXPECT_EQ(compareRepeatedReversed(3, a, 0), 0);
    EXPECT_TRUE(equalLimbs(a, b, 0));
    EXPECT_TRUE(allZero(a, 0));
    EXPECT_EQ(significantLength(a, 0), 0u);
    EXPECT_EQ(significantLength(a, 0, 7), 0u);
}

// The three arrays have the same length n, and a + b = sum + carry * 2^(32n), with carry 0 or 1.
struct SumCase {
    Limbs a, b, sum;
    Limb carry;
};

// Each case is read both ways: a + b = sum (carry), and sum - b = a (borrow
// equal to the carry).
TEST(LimbPrimitives, AddEqualAndSubEqualCarryThroughEveryLimb) {
    // In the second case the low limbs give kOnes + kOnes = kOnes - 1 with carry 1, and the top
    // limbs plus that carry give kOnes with carry 1 again. This is the largest sum a limb position
    // can meet, and its carry is still only 1.
    const SumCase cases[] = {
        {{kOnes, kOnes}, {1, 0}, {0, 0}, 1},
        {{kOnes, kOnes}, {kOnes, kOnes}, {kOnes - 1, kOnes}, 1},
        {{kOnes, 0, 5}, {1, 0, 0}, {0, 1, 5}, 0},
        {{kOnes, kOnes, kOnes}, {1, 0, 0}, {0, 0, 0}, 1},
        {{0x80000000u}, {0x80000000u}, {0}, 1},
        {{1, 2, 3}, {4, 5, 6}, {5, 7, 9}, 0},
    };
    for (const SumCase& c : cases) {
        const std::size_t n = c.a.size();
        Limbs dest(n);
        EXPECT_EQ(addEqual(dest.data(), c.a.data(), c.b.data(), n), c.carry);
        EXPECT_EQ(dest, c.sum);
        EXPECT_EQ(subEqual(dest.data(), c.sum.data(), c.b.data(), n), c.carry);
        EXPECT_EQ(dest, c.a);

        // The subtraction starts from the sum the addition left in the same array, so the pair
        // must lead back to a.
        Limbs inPlace = c.a;
        EXPECT_EQ(addEqual(inPlace.data(), inPlace.data(), c.b.data(), n), c.carry);
        EXPECT_EQ(inPlace, c.sum);
        EXPECT_EQ(subEqual(inPlace.data(), inPlace.data(), c.b.data(), n), c.carry);
        EXPECT_EQ(inPlace, c.a);
    }
}

// 0 - 1 wraps to 2^64 - 1: limb 0 borrows, and limb 1, being 0 - 0 - 1, borrows in turn and passes
// the borrow out.
TEST(LimbPrimitives, SubEqualBorrowsIntoAllOnes) {
    const Limbs a = {0, 0}, b = {1, 0};
    Limbs dest(2);
    EXPECT_EQ(subEqual(dest.data(), a.data(), b.data(), 2), 1u);
    EXPECT_EQ(dest, (Limbs{kOnes, kOnes}));
}

TEST(LimbPrimitives, UnevenSumsPropagateThroughTheLongerOperand) {
    const Limbs ones = {kOnes, kOnes, kOnes, kOnes};
    const Limbs zeros = {0, 0, 0, 0};
    const Limbs one = {1};
    Limbs dest(4, kGuard);
    // The short operand ends after limb 0, so the carry has to travel alone through the three
    // limbs above it: 2^128 - 1 + 1 leaves four zeros and carry 1.
    EXPECT_EQ(addUneven(dest.data(), ones.data(), 4, one.data(), 1), 1u);
    EXPECT_EQ(dest, zeros);
    EXPECT_EQ(subUneven(dest.data(), zeros.data(), 4, one.data(), 1), 1u);
    EXPECT_EQ(dest, ones);

    // The carry stops where a limb does not overflow.
    Limbs mixed = {kOnes, kOnes, 5, kOnes};
    EXPECT_EQ(addUneven(mixed.data(), mixed.data(), 4, one.data(), 1), 0u);
    EXPECT_EQ(mixed, (Limbs{0, 0, 6, kOnes}));
    // The borrow takes the same path back: limbs 0 and 1 wrap to all ones, limb 2 goes from 6 to 5
    // and absorbs it, and the top limb keeps its value.
    EXPECT_EQ(subUneven(mixed.data(), mixed.data(), 4, one.data(), 1), 0u);
    EXPECT_EQ(mixed, (Limbs{kOnes, kOnes, 5, kOnes}));

    // m = n reduces to the equal-length forms.
    const Limbs b = {2, 3, 4, 5};
    // Adding 2^128 - 1 is the same as subtracting 1 and carrying out 1, so {2, 3, 4, 5} becomes
    // {1, 3, 4, 5}.
    EXPECT_EQ(addUneven(dest.data(), ones.data(), 4, b.data(), 4), 1u);
    EXPECT_EQ(dest, (Limbs{1, 3, 4, 5}));
}

// The second operand is not an array but the limb fill repeated over the length of src, with
// carryIn added or subtracted on top. A fill of 0 or kOnes acts as the sign extension of a
// non-negative or negative number.
struct RepeatedCase {
    bool subtract;
    Limbs src;
    Limb fill, carryIn;
    Limbs expected;
    Limb carryOut;
};

TEST(LimbPrimitives, RepeatedLimbArithmetic) {
    // For the subtraction of kOnes from {0, 0} without a borrow in, 0 - (2^64 - 1) wraps to 1,
    // giving {1, 0} and borrow 1. With a borrow in, the two cancel: {5, 9} stays as it is, and the
    // borrow out is still 1.
    const RepeatedCase cases[] = {
        // Adding -1 and 1 leaves any sequence as it was, with carry 1.
        {false, {5, 0, kOnes}, kOnes, 1, {5, 0, kOnes}, 1},
        {false, {0, 0}, kOnes, 1, {0, 0}, 1},
        {false, {0, 0}, kOnes, 0, {kOnes, kOnes}, 0},
        {false, {1, 0}, kOnes, 0, {0, 0}, 1},
        {false, {kOnes, kOnes}, 0, 1, {0, 0}, 1},
        {false, {kOnes, 7}, 0, 1, {0, 8}, 0},
        {false, {4, 4}, 0, 0, {4, 4}, 0},
        {true, {0, 0, 0}, 0, 1, {kOnes, kOnes, kOnes}, 1},
        {true, {0, 0}, kOnes, 0, {1, 0}, 1},
        {true, {5, 9}, kOnes, 1, {5, 9}, 1},
        {true, {0, 3}, 0, 1, {kOnes, 2}, 0},
        {true, {4, 4}, 0, 0, {4, 4}, 0},
    };
    for (const RepeatedCase& c : cases) {
        const std::size_t n = c.src.size();
        Limbs dest(n);
        Limb out = c.subtract ? subRepeated(dest.data(), c.src.data(), c.fill, c.carryIn, n)
                              : addRepeated(dest.data(), c.src.data(), c.fill, c.carryIn, n);
        EXPECT_EQ(dest, c.expected);
        EXPECT_EQ(out, c.carryOut);
        // With a fill of 0 only the carry or borrow is left to apply, so addCarry and subBorrow
        // must give the same limbs and the same result as the general forms.
        if (c.fill == 0) {
            Limbs inPlace = c.src;
            out = c.subtract ? subBorrow(inPlace.data(), inPlace.data(), c.carryIn, n)
                             : addCarry(inPlace.data(), inPlace.data(), c.carryIn, n);
            EXPECT_EQ(inPlace, c.expected);
            EXPECT_EQ(out, c.carryOut);
        }
    }
}

TEST(LimbPrimitives, NegateLimbs) {
    struct Case {
        Limbs src, expected;
        Limb borrow;
    };
    // The result is 2^(32n) - src, and the borrow is 0 only when src is zero. {0, 1} gives 2^64 -
    // 2^32 = {0, kOnes}, while {0, 0x80000000} is 2^63 and so its own negation.
    const Case cases[] = {
        {{0, 0}, {0, 0}, 0},
        {{1, 0}, {kOnes, kOnes}, 1},
        {{0, 1}, {0, kOnes}, 1},
        {{kOnes, kOnes}, {1, 0}, 1},
        {{0, 0x80000000u}, {0, 0x80000000u}, 1},
    };
    for (const Case& c : cases) {
        Limbs dest(c.src.size());
        EXPECT_EQ(negateLimbs(dest.data(), c.src.data(), c.src.size()), c.borrow);
        EXPECT_EQ(dest, c.expected);
        Limbs inPlace = c.src;
        EXPECT_EQ(negateLimbs(inPlace.data(), inPlace.data(), inPlace.size()), c.borrow);
        EXPECT_EQ(inPlace, c.expected);
    }
}

// The returned limb holds the bits that fell out: a left shift returns them at the bottom of the
// limb, a right shift at the top. Shifting 3 right by 1 therefore leaves 1 and returns 0x80000000.
TEST(LimbPrimitives, ShiftExamples) {
    Limb limb = 0x80000001u;
    EXPECT_EQ(shiftLeftBits(&limb, &limb, 1, 1), 1u);
    EXPECT_EQ(limb, 2u);
    limb = 3;
    EXPECT_EQ(shiftRightBits(&limb, &limb, 1, 1), 0x80000000u);
    EXPECT_EQ(limb, 1u);

    // A shift by 0 copies and returns 0.
    const Limbs src = {0xDEADBEEFu, kOnes};
    Limbs dest(2);
    EXPECT_EQ(shiftLeftBits(dest.data(), src.data(), 0, 2), 0u);
    EXPECT_EQ(dest, src);
    EXPECT_EQ(shiftRightBits(dest.data(), src.data(), 0, 2), 0u);
    EXPECT_EQ(dest, src);

    // Bits cross limb boundaries in both directions.
    const Limbs crossing = {0x80000000u, 0x00000001u};
    // The operand is 3 * 2^31. Shifted left by 31 it becomes 3 * 2^62, which still fits two limbs,
    // so nothing falls out; shifted right by 31 it becomes exactly 3.
    EXPECT_EQ(shiftLeftBits(dest.data(), crossing.data(), 31, 2), 0u);
    EXPECT_EQ(dest, (Limbs{0, 0xC0000000u}));
    EXPECT_EQ(shiftRightBits(dest.data(), crossing.data(), 31, 2), 0u);
    EXPECT_EQ(dest, (Limbs{3, 0}));
}

// The limb-by-limb kernels against GMP, each with a separate destination and
// in place, over every shift count and operand shape.
TEST(LimbPrimitives, MatchGmpSeparateAndInPlace) {
    SeededRandom rng(0x6B657374);
    for (int round = 0; round < 300; ++round) {
        const std::size_t n = 1 + rng() % 12;
        const Limbs a = shapedLimbs(rng, n, kShapes[rng() % std::size(kShapes)]);
        const Limbs b = shapedLimbs(rng, n, kShapes[rng() % std::size(kShapes)]);
        // The first value that n limbs cannot hold. A returned carry or high limb weighs this
        // much, which lets the checks below state exact equations instead of comparing wrapped
        // results.
        const mpz_class za = toMpz(a), zb = toMpz(b), base = mpzPowerOfTwo(32 * n);
        SCOPED_TRACE("round " + std::to_string(round));

        for (bool inPlace : {false, true}) {
            Limbs dest = inPlace ? a : Limbs(n, kGuard);
            Limb* out = dest.data();
            const Limb* src = inPlace ? out : a.data();
            // In place, each operation destroys its own source, so a must be restored before the
            // next one. In the separate pass dest keeps the previous result, which the next
            // operation has to overwrite completely.
            auto reset = [&] {
                if (inPlace) dest = a;
                out = dest.data();
                src = inPlace ? out : a.data();
            };

            Limb carry = addEqual(out, src, b.data(), n);
            EXPECT_EQ(toMpz(dest) + carry * base, za + zb);
            reset();
            Limb borrow = subEqual(out, src, b.data(), n);
            // When a < b the borrow is 1, and taking base away turns the wrapped limbs back into
            // the true negative difference.
            EXPECT_EQ(toMpz(dest) - borrow * base, za - zb);
            reset();
            borrow = negateLimbs(out, src, n);
            EXPECT_EQ(toMpz(dest), za == 0 ? mpz_class(0) : base - za);
            EXPECT_EQ(borrow, za == 0 ? 0u : 1u);
            reset();

            // About half of the factors get their top bit forced on, so that large high limbs come
            // up often.
            const Limb factor = static_cast<Limb>(rng()) | (rng() % 2 ? 0x80000000u : 0u);
            Limb high = mulLimb(out, src, factor, n);
            EXPECT_EQ(toMpz(dest) + mpz_class(high) * base, za * factor);
            reset();
            // One divisor in three is all ones. The others are shifted right by 0 to 31 bits so
            // that short and long divisors both occur, and the final | 1 keeps them from being
            // zero.
            const Limb divisor =
                rng() % 3 == 0 ? kOnes : (static_cast<Limb>(rng()) >> (rng() % 32)) | 1;
            Limb rest = divLimb(out, src, divisor, n);
            EXPECT_EQ(toMpz(dest), mpz_class(za / divisor));
            EXPECT_EQ(mpz_class(rest), mpz_class(za % divisor));
            reset();

            for (unsigned bits = 0; bits < 32; ++bits) {
                const mpz_class shifted = za << bits;
                Limb outTop = shiftLeftBits(out, src, bits, n);
                EXPECT_EQ(toMpz(dest), mpz_class(shifted % base));
                EXPECT_EQ(mpz_class(outTop), mpz_class(shifted / base));
                reset();
                Limb outBottom = shiftRightBits(out, src, bits, n);
                EXPECT_EQ(toMpz(dest), mpz_class(za >> bits));
                // The dropped low bits are expected at the top of the returned limb. For an odd
                // number and bits = 1 this is (1 << 32) >> 1 = 0x80000000, and for bits = 0 it is
                // 0.
                EXPECT_EQ(mpz_class(outBottom),
                          mpz_class(((za % (mpz_class(1) << bits)) << 32) >> bits));
                reset();
            }
        }
    }
}

// The highest differing limb decides. {5, 0} is below {3, 3} because 0 < 3 at the top, although 5
// > 3 below; the reversed form swaps the operands and so the sign.
TEST(LimbPrimitives, ComparisonsFromTheTop) {
    const Limbs a = {5, 0};
    EXPECT_EQ(compareRepeated(a.data(), 3, 2), -1);
    EXPECT_EQ(compareRepeatedReversed(3, a.data(), 2), 1);
    EXPECT_EQ(compareRepeated(a.data(), 0, 2), 1);
    EXPECT_EQ(compareRepeated(a.data(), 0, 1), 1);
    const Limbs ones = {kOnes, kOnes};
    EXPECT_EQ(compareRepeated(ones.data(), kOnes, 2), 0);
    EXPECT_EQ(compareRepeatedReversed(kOnes, ones.data(), 2), 0);
    // The top limbs are equal here, so the comparison has to go on down to limb 0.
    const Limbs lowDiffers = {kOnes - 1, kOnes};
    EXPECT_EQ(compareRepeated(lowDiffers.data(), kOnes, 2), -1);

    struct Case {
        Limbs a, b;
        int expected;
    };
    const Case cases[] = {
        {{1, 2}, {1, 2}, 0},
        {{kOnes, 1}, {0, 2}, -1},  // the top limb decides
        {{0, 2}, {kOnes, 1}, 1},
        {{1, 2}, {2, 2}, -1},
        {{0x80000000u}, {0x7FFFFFFFu}, 1},  // unsigned, not signed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compareLimbs(c.a.data(), c.b.data(), c.a.size()), c.expected);
        EXPECT_EQ(equalLimbs(c.a.data(), c.b.data(), c.a.size()), c.expected == 0);
    }
}

// The significant length is what remains once the limbs equal to value are dropped from the top.
// The first different limb stops the count, so {0, 5, 0} gives 2 for value 0 and keeps the zero
// below the 5.
TEST(LimbPrimitives, SignificantLengthAndAllZero) {
    struct Case {
        Limbs a;
        Limb value;
        std::size_t expected;
    };
    const Case cases[] = {
        {{1, 7, 7}, 7, 1},    {{0, 0}, 0, 0},
        {{7, 7}, 7, 0},       {{0, 5, 0}, 0, 2},
        {{5, 0, 0, 0}, 0, 1}, {{kOnes, 0, kOnes}, kOnes, 2},
        {{3, 0, 5}, 0, 3},    {{kOnes, kOnes}, kOnes, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(significantLength(c.a.data(), c.a.size(), c.value), c.expected);
        // Without a value argument the length is counted against 0, and a length of 0 then means
        // that all limbs are zero.
        if (c.value == 0) {
            EXPECT_EQ(significantLength(c.a.data(), c.a.size()), c.expected);
            EXPECT_EQ(allZero(c.a.data(), c.a.size()), c.expected == 0);
        }
    }
}

TEST(LimbPrimitives, LimbWiseOperationsAndMoves) {
    const Limbs a = {0xF0F0F0F0u, 0, kOnes};
    const Limbs b = {0xFF00FF00u, kOnes, 0x12345678u};
    Limbs dest(3);
    andLimbs(dest.data(), a.data(), b.data(), 3);
    EXPECT_EQ(dest, (Limbs{0xF000F000u, 0, 0x12345678u}));
    orLimbs(dest.data(), a.data(), b.data(), 3);
    EXPECT_EQ(dest, (Limbs{0xFFF0FFF0u, kOnes, kOnes}));
    xorLimbs(dest.data(), a.data(), b.data(), 3);
    EXPECT_EQ(dest, (Limbs{0x0FF00FF0u, kOnes, 0xEDCBA987u}));
    notLimbs(dest.data(), a.data(), 3);
    EXPECT_EQ(dest, (Limbs{0x0F0F0F0Fu, kOnes, 0}));
    notLimbs(dest.data(), dest.data(), 3);
    EXPECT_EQ(dest, a);
    copyLimbs(dest.data(), b.data(), 3);
    EXPECT_EQ(dest, b);
    copyLimbs(dest.data(), dest.data(), 3);
    EXPECT_EQ(dest, b);
    // Only the two low limbs are cleared; the third must survive, which shows that the count is
    // respected.
    clearLimbs(dest.data(), 2);
    EXPECT_EQ(dest, (Limbs{0, 0, 0x12345678u}));
}

// ---- Long division -----------------------------------------------------------

// Divides with a quotient of q limbs and a remainder one limb longer than
// needed, and checks everything against GMP, including that the extra
// remainder limb and the operands are left alone.
void expectDivision(const Limbs& dividend, const Limbs& divisor, std::size_t q) {
    const std::size_t m = dividend.size(), n = divisor.size();
    // The whole quotient is compared later, so when q is larger than the quotient needs, the limbs
    // above it must have been written as zeros and not left as the guard.
    Limbs quotient(q, kGuard);
    Limbs remainder(n + 1, kGuard);
    const Limbs dividendBefore = dividend, divisorBefore = divisor;
    // The remainder length passed is n, although the array has n + 1 limbs; the last limb lies
    // outside what the division may write.
    longDivide(quotient.data(), q, remainder.data(), n, dividend.data(), m, divisor.data(), n);

    const mpz_class a = toMpz(dividend), d = toMpz(divisor);
    const mpz_class expectedQuotient = a / d;
    EXPECT_EQ(toMpz(quotient), expectedQuotient) << "m=" << m << " n=" << n << " q=" << q;
    EXPECT_EQ(toMpz(remainder.data(), n), mpz_class(a % d)) << "m=" << m << " n=" << n;
    EXPECT_EQ(remainder[n], kGuard);
    EXPECT_EQ(dividend, dividendBefore);
    EXPECT_EQ(divisor, divisorBefore);
}

TEST(LongDivide, CornerCases) {
    struct Case {
        const char* name;
        Limbs dividend, divisor;
        std::size_t extraQuotientLimbs;  // q = m-n+1 plus this
    };
    // In the "near B" case the top limbs alone suggest 0x7FFFFFFF00000000 / 0x80000000 =
    // 0xFFFFFFFE, but the divisor's low limb 1 makes the true quotient 0xFFFFFFFD, so an estimate
    // from the top limbs needs correcting. In the "divisor*B-1" case the quotient is 0xFFFFFFFF
    // and the remainder is the divisor less 1. Dividing 2^128 + 1 by 2^64 - 1 gives 2^64 + 1,
    // remainder 2.
    const Case cases[] = {
        {"divisor top all ones", {1, 2, 3, 4, 5, 6}, {0x12345u, kOnes}, 0},
        {"divisor and dividend all ones", {kOnes, kOnes, kOnes, kOnes}, {kOnes, kOnes}, 0},
        {"divisor top 1 (shift 31)", {kOnes, kOnes, kOnes, kOnes, kOnes}, {kOnes, 1}, 0},
        {"divisor exactly 2^32", {0, 0, 0, 1}, {0, 1}, 0},
        {"q = m+1", {7, 8, 9}, {3, 4}, 1},
        {"q = m+1, divisor top ones", {kOnes, kOnes, kOnes}, {kOnes, kOnes}, 1},
        {"one-limb divisor", {kOnes, 0, kOnes}, {7}, 0},
        {"one-limb divisor all ones", {kOnes, kOnes, kOnes}, {kOnes}, 0},
        {"one-limb divisor 1, q = m+1", {5, 6}, {1}, 1},
        {"m = n, dividend smaller", {5, 3}, {6, 3}, 0},
        {"m = n, dividend equal", {6, 3}, {6, 3}, 0},
        {"m = n, dividend larger", {kOnes, kOnes}, {1, 1}, 0},
        {"zero dividend", {0, 0, 0}, {1, 0x80000000u}, 0},
        {"dividend divisor*B-1", {kOnes, kOnes, 0x7FFFFFFFu}, {0, 0x80000000u}, 0},
        {"top quotient limb near B", {0, 0, 0x7FFFFFFFu}, {1, 0x80000000u}, 0},
        {"divisor top just below all ones", {kOnes, kOnes, kOnes - 1}, {kOnes, 0xFFFFFFFEu}, 0},
        {"zero runs", {1, 0, 0, 0, 0, 0, 0, 1}, {kOnes, 0, 0, 1}, 0},
        {"2^32k+1 by 2^32j-1", {1, 0, 0, 0, 1}, {kOnes, kOnes}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dividend is below B^m and a divisor with a nonzero top limb is at least B^(n-1),
        // with B = 2^32, so m - n + 1 limbs always hold the quotient.
        expectDivision(c.dividend, c.divisor,
                       c.dividend.size() - c.divisor.size() + 1 + c.extraQuotientLimbs);
    }
}

TEST(LongDivide, MatchesGmpOnRandomAndAdversarialOperands) {
    SeededRandom rng(0x646976);
    for (int round = 0; round < 3000; ++round) {
        // Most rounds use divisors of 1 to 6 limbs; every seventh allows up to 40. The dividend
        // below is never shorter than the divisor.
        const std::size_t n = 1 + (round % 7 == 0 ? rng() % 40 : rng() % 6);
        const std::size_t m = n + (round % 5 == 0 ? rng() % 40 : rng() % 6);
        Limbs dividend = shapedLimbs(rng, m, kShapes[rng() % std::size(kShapes)]);
        Limbs divisor = shapedLimbs(rng, n, kShapes[rng() % std::size(kShapes)]);
        // A zero on top would make the divisor shorter than n says, and the quotient could then
        // outgrow the m - n + 1 limbs given to it.
        if (divisor[n - 1] == 0) divisor[n - 1] = 1;
        // Divisors just under a power of two make the quotient estimates
        // fall short the most.
        if (round % 11 == 0) divisor[n - 1] = 0x80000000u;
        const std::size_t q = m - n + 1 + rng() % 2;
        expectDivision(dividend, divisor, q);
        // A dividend of divisor*x - 1 leaves the largest remainder.
        if (round % 3 == 0) {
            // d * x - 1 = d * (x - 1) + (d - 1), so the remainder is d - 1. With d = 7 and x = 3
            // the dividend is 20, which is 2 * 7 + 6.
            const mpz_class d = toMpz(divisor);
            mpz_class x = toMpz(shapedLimbs(rng, m - n + 1, Shape::random));
            // With x = 0 the dividend would be -1, which limbs cannot represent.
            if (x == 0) x = 1;
            mpz_class a = d * x - 1;
            // Bits rounded up to whole limbs: 33 bits need 2. GMP reports 1 bit for zero, so a
            // dividend of 0 still gets one limb.
            const std::size_t limbs = (mpz_sizeinbase(a.get_mpz_t(), 2) + 31) / 32;
            // The dividend can come out shorter than the divisor, as with d = 2^32 and x = 1,
            // where 2^32 - 1 takes one limb against two. longDivide does not accept that, so such
            // a round is skipped.
            if (limbs >= n) expectDivision(lowLimbs(a, limbs), divisor, limbs - n + 1);
        }
    }
}

#if KESTO_CHECKS_ENABLED
// Each call breaks a single length rule and keeps the other lengths sufficient, so the failure can
// come only from the rule named above it.
TEST(LongDivideDeathTest, LengthPreconditionsAreAssertions) {
    Limb quotient[4] = {}, remainder[4] = {};
    const Limb dividend[3] = {1, 2, 3}, divisor[3] = {4, 5, 6};
    // Dividend shorter than the divisor.
    EXPECT_DEATH(longDivide(quotient, 4, remainder, 4, dividend, 2, divisor, 3), "check failed");
    // Quotient shorter than m-n+1.
    EXPECT_DEATH(longDivide(quotient, 1, remainder, 4, dividend, 3, divisor, 2), "check failed");
    // Remainder shorter than the divisor.
    EXPECT_DEATH(longDivide(quotient, 2, remainder, 1, dividend, 3, divisor, 2), "check failed");
}

TEST(LimbPrimitivesDeathTest, RepeatedLimbMustBeASignLimb) {
    Limb dest[2] = {};
    const Limb src[2] = {1, 2};
    // Neither 3 nor 1 is 0 or all ones, the two values a repeated limb may take.
    EXPECT_DEATH(addRepeated(dest, src, 3, 0, 2), "check failed");
    EXPECT_DEATH(subRepeated(dest, src, 1, 0, 2), "check failed");
    // The uneven forms expect the longer operand first; here it has one limb and the second has
    // two.
    EXPECT_DEATH(addUneven(dest, src, 1, src, 2), "check failed");
    EXPECT_DEATH(subUneven(dest, src, 1, src, 2), "check failed");
}
#endif

}  // namespace
}  // namespace kesto::bigint

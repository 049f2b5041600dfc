// Differential tests of Int against GMP on random and adversarial operands:
// all ones, powers of two, values next to limb boundaries, long runs of zero
// limbs, limbs drawn from a small set of awkward values, both signs, equal
// operands and operands of very different sizes. Every result is also checked
// for normal form. The seeds are fixed so that a failure reproduces;
// KESTO_TEST_SEED replaces them to explore further.
//
// The IntGmpSlow suite repeats the random runs with more and larger operands.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gmpxx.h>
#include <gtest/gtest.h>

#include "bigint/bigint_int.h"
#include "bigint/gcd.h"
#include "support/bigint_support.h"
#include "support/error_messages.h"

namespace {

using kesto::bigint::abs;
using kesto::bigint::divMod;
using kesto::bigint::divModRounded;
using kesto::bigint::extendedGcd;
using kesto::bigint::gcd;
using kesto::bigint::ge2;
using kesto::bigint::Int;
using kesto::bigint::lcm;
using kesto::bigint::Limb;
using kesto::bigint::Rounding;
using kesto::bigint::SignStyle;

using namespace kesto::test_support;

// ---------------------------------------------------------------------------
// Results in normal form, and their description

bool isNormal(const Int& x) {
    // The top limb must be a pure sign limb, 0 or all ones, and the limb below it must differ
    // unless only two are left. So (5, 0) and (0, 0) are normal, while (5, 0, 0) carries a
    // redundant limb and is not.
    const std::uint32_t n = x.length();
    if (n < 2) return false;
    const Limb top = x.limbData()[n - 1];
    if (top != 0 && top != kOnes) return false;
    return n == 2 || x.limbData()[n - 2] != top;
}

std::string describe(const mpz_class& z) {
    // Numbers above 4096 bits are cut to their first and last 32 hex digits plus the bit count,
    // which keeps failure messages readable for operands of thousands of limbs.
    const std::size_t bits = mpz_sizeinbase(z.get_mpz_t(), 2);
    const std::string sign = sgn(z) < 0 ? "-" : "";
    // The sign is printed separately because it has to come before the 0x. Wrapping abs(z) in
    // mpz_class evaluates GMP's expression object, which has no get_str of its own.
    const std::string hex = mpz_class(abs(z)).get_str(16);
    if (bits <= 4096) return sign + "0x" + hex;
    return sign + "0x" + hex.substr(0, 32) + "..." + hex.substr(hex.size() - 32) + " (" +
           std::to_string(bits) + " bits)";
}

std::string describe(const mpz_class& a, const mpz_class& b) {
    return "a = " + describe(a) + ", b = " + describe(b);
}

// Limbs are listed from the least significant upward, at most 16 of them. The longest piece
// written to the buffer is ", 0x" with eight digits and the terminator, 13 bytes.
std::string describeLimbs(const Int& x) {
    std::string out = "(";
    const std::uint32_t shown = x.length() < 16 ? x.length() : 16;
    char buffer[16];
    for (std::uint32_t i = 0; i < shown; ++i) {
        std::snprintf(buffer, sizeof buffer, "%s0x%X", i ? ", " : "", x.limbData()[i]);
        out += buffer;
    }
    if (shown < x.length()) out += ", ... " + std::to_string(x.length()) + " limbs";
    return out + ")";
}

::testing::AssertionResult sameValue(const Int& actual, const mpz_class& expected) {
    // The order of the checks decides the message. An empty Int has length 0 and would otherwise
    // be reported as a normal form error. Normal form comes before the value, so a result that is
    // numerically right but has a surplus limb still fails.
    if (!actual.hasValue()) return ::testing::AssertionFailure() << "result holds no value";
    if (!isNormal(actual))
        return ::testing::AssertionFailure()
               << "not in normal form: limbs " << describeLimbs(actual);
    const mpz_class got = toMpz(actual);
    if (got == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << describe(got) << ", expected " << describe(expected);
}

// The computation arrives as a callable and runs inside the try block, so an exception becomes a
// failure of this one expectation, with its text, instead of ending the whole test.
template <class F>
::testing::AssertionResult yields(F&& compute, const mpz_class& expected) {
    try {
        return sameValue(compute(), expected);
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "threw: " << e.what();
    }
}

// The lambda delays the expression until yields calls it. The expected side is evaluated outside
// that try block, and a GMP expression such as a + b converts to a temporary mpz_class that lasts
// for the call. Since the macro expands to EXPECT_TRUE, callers can stream more text after it.
#define EXPECT_INT(expression, expected) \
    EXPECT_TRUE(yields([&] { return (expression); }, (expected)))

// Loops test this before each new case, so they stop after the first operands that fail instead of
// repeating the report for thousands more. It covers the whole current test, so a failure in one
// check also ends the loops of the checks that follow.
bool failed() { return ::testing::Test::HasFailure(); }

// ---------------------------------------------------------------------------
// Operands

const std::int32_t kSignedEdgeValues[] = {0,  1,  -1,  2,       -2,      3,           5,         7,
                                          10, 11, -11, kMaxInt, kMinInt, kMinInt + 1, 0x40000000};
const std::uint32_t kUnsignedEdgeValues[] = {
    0, 1, 2, 3, 7, 10, 11, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFFEu, kOnes};
// These values lie next to 0, 2^31 and 2^32, where carries, sign bits and quotient estimates
// change. Numbers built wholly from them reach such cases far more often than uniformly random
// limbs would.
const Limb kAwkwardLimbs[] = {0, 1, 2, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFFEu, kOnes};

// Draws random operands from one seeded generator. Every draw advances the shared state, so
// adding, removing or reordering a draw changes all operands after it for the same seed, and a
// failure noted earlier may then appear elsewhere or not at all.
class Operands {
public:
    explicit Operands(std::uint64_t seed) : rng_(seed) {}

    std::uint64_t next() { return rng_(); }
    Limb limb() { return static_cast<Limb>(rng_()); }
    // Returns a number from 0 to n - 1, and 0 for n == 0, where the remainder would otherwise
    // divide by zero.
    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng_() % n); }
    // True about once in that many calls: chance(2) is an even choice and chance(4) holds for a
    // quarter of the draws.
    bool chance(unsigned inverse) { return below(inverse) == 0; }

    // About half the results are edge values, a quarter lie in -32..31, and the rest are arbitrary
    // 32-bit patterns read as signed.
    std::int32_t signedMachine() {
        if (chance(2)) return kSignedEdgeValues[below(std::size(kSignedEdgeValues))];
        if (chance(2)) return static_cast<std::int32_t>(below(64)) - 32;
        return static_cast<std::int32_t>(limb());
    }

    std::uint32_t unsignedMachine() {
        if (chance(2)) return kUnsignedEdgeValues[below(std::size(kUnsignedEdgeValues))];
        if (chance(2)) return static_cast<std::uint32_t>(below(64));
        return limb();
    }

    // Mostly small, sometimes anything up to the limit, sometimes the limit.
    std::size_t size(std::size_t maxLimbs) {
        const std::size_t small = maxLimbs < 4 ? maxLimbs : 4;
        const std::size_t medium = maxLimbs < 16 ? maxLimbs : 16;
        // With a limit of 40, one draw in eight gives 0, three give 1 to 4, two give 0 to 16, one
        // gives 0 to 40, and one gives exactly 40. Small sizes dominate because that is where
        // storage and algorithm choices change, while the limit itself still comes up regularly.
        switch (below(8)) {
            case 0: return 0;
            case 1:
            case 2:
            case 3: return 1 + below(small);
            case 4:
            case 5: return below(medium + 1);
            case 6: return below(maxLimbs + 1);
            default: return maxLimbs;
        }
    }

    // A magnitude of exactly n limbs, in one of several shapes.
    mpz_class magnitude(std::size_t n) {
        // Zero has no top limb, so it must return before the code below indexes limbs[n - 1].
        if (n == 0) return 0;
        Limbs limbs(n, 0);
        switch (below(10)) {
            case 0:
            case 1:  // random
                for (Limb& l : limbs) l = limb();
                break;
            case 2: limbs = shapedLimbs(rng_, n, Shape::allOnes); break;
            case 3: limbs = shapedLimbs(rng_, n, Shape::powerOfTwo); break;
            case 4:  // just above a limb boundary: 2^(32(n-1)) + small
                limbs[n - 1] = 1;
                // This adds rather than assigns because for n == 1 the lowest and the top limb are
                // the same one. The 1 just stored then stays part of the value, which becomes 1, 2
                // or 3.
                limbs[0] += static_cast<Limb>(below(3));
                break;
            case 5:  // just below a limb boundary: 2^(32n) - small, or 2^(32n-1) - 1 or + 1
                for (Limb& l : limbs) l = kOnes;
                switch (below(3)) {
                    case 0: limbs[0] -= static_cast<Limb>(below(3)); break;
                    case 1: limbs[n - 1] = 0x7FFFFFFFu; break;
                    default:
                        std::fill(limbs.begin(), limbs.end(), 0);
                        limbs[n - 1] = 0x80000000u;
                        // Setting the bit with an OR keeps the top bit when n == 1: the single
                        // limb becomes 0x80000001 instead of 1.
                        limbs[0] |= 1;
                        break;
                }
                break;
            case 6:
            case 7:  // awkward limbs
                for (Limb& l : limbs) l = kAwkwardLimbs[below(std::size(kAwkwardLimbs))];
                break;
            case 8: {  // a long run of zero limbs between a few random ones
                const std::size_t low = below(3);
                // The bound i < n matters for short numbers, where low can be 2 while n is 1. For
                // n up to 2 the top limb written next may replace one of these.
                for (std::size_t i = 0; i < low && i < n; ++i) limbs[i] = limb();
                limbs[n - 1] = limb();
                if (n > 1 && chance(2)) limbs[n - 2] = limb();
                break;
            }
            default: {  // runs of zero limbs and of all-ones limbs
                Limb fill = chance(2) ? kOnes : 0;
                for (Limb& l : limbs) {
                    // The fill flips between 0 and all ones with a chance of one in six per limb,
                    // so runs average about six limbs. Borrows and carries then travel across
                    // whole runs and stop at their ends.
                    if (chance(6)) fill = ~fill;
                    l = fill;
                }
                break;
            }
        }
        // Several shapes can leave a zero on top, which would make the number shorter than
        // promised. A value from 1 to 3 takes its place, so a magnitude of n >= 1 limbs is never
        // zero, and positive relies on that.
        if (limbs[n - 1] == 0) limbs[n - 1] = 1 + static_cast<Limb>(below(3));
        return toMpz(limbs);
    }

    mpz_class positive(std::size_t maxLimbs) {
        std::size_t n = size(maxLimbs);
        // A size of 0 is raised to 1, which together with the nonzero top limb guarantees a result
        // above zero.
        return magnitude(n == 0 ? 1 : n);
    }

    mpz_class value(std::size_t maxLimbs) { return signedValue(size(maxLimbs)); }

    mpz_class signedValue(std::size_t limbs) {
        mpz_class m = magnitude(limbs);
        // Negating an mpz_class gives a GMP expression object, so it is wrapped to give both arms
        // of the conditional the same type.
        return chance(2) ? mpz_class(-m) : m;
    }

    mpz_class nonZero(std::size_t maxLimbs) {
        mpz_class z = value(maxLimbs);
        // A zero draw becomes 1 or -1, so the result can serve as a divisor or be searched for its
        // lowest set bit.
        return z == 0 ? mpz_class(chance(2) ? 1 : -1) : z;
    }

    // b for a binary operation with a: independent, or related to a.
    mpz_class partner(const mpz_class& a, std::size_t maxLimbs) {
        // Four draws in ten relate b to a. Equal and opposite operands cancel to zero, neighbours
        // within 2 differ only at the bottom or through a long borrow, and a + ~a is -1, with
        // every bit set. Independent random operands of any length would hardly ever meet these
        // cases.
        switch (below(10)) {
            case 0: return a;
            case 1: return -a;
            // The cast to long comes before the subtraction, since below returns an unsigned type
            // and 0 - 2 would wrap. The offset runs from -2 to 2.
            case 2: return a + (static_cast<long>(below(5)) - 2);
            case 3: return ~a;
            default: return value(maxLimbs);
        }
    }

private:
    SeededRandom rng_;
};

// The shift counts around multiples of 32 and some others.
std::vector<std::uint32_t> shiftCounts(Operands& gen, std::size_t maxCount) {
    std::vector<std::uint32_t> counts;
    // For maxCount 400, k runs from 0 to 12 and gives 0, 1, 31, 32, 33 and so on up to 383, 384,
    // 385. The count 32k - 1 is skipped for k == 0, where it would wrap to the largest unsigned
    // value.
    for (std::uint32_t k = 0; k * 32 <= maxCount + 1; ++k) {
        if (k > 0) counts.push_back(32 * k - 1);
        counts.push_back(32 * k);
        counts.push_back(32 * k + 1);
    }
    for (int i = 0; i < 4; ++i)
        counts.push_back(static_cast<std::uint32_t>(gen.below(maxCount + 1)));
    return counts;
}

// Groups are counted from the right, and a leading minus sign is copied first and left out of the
// count. For "-12345" in groups of 3, five digits remain, and the separator goes in at i == 2,
// where 5 - 2 is divisible by 3: "-12_345".
std::string grouped(const std::string& text, std::size_t group) {
    const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    std::string out = text.substr(0, start);
    const std::size_t digits = text.size() - start;
    for (std::size_t i = 0; i < digits; ++i) {
        if (i > 0 && (digits - i) % group == 0) out += '_';
        out += text[start + i];
    }
    return out;
}

// ---------------------------------------------------------------------------
// Construction, limb access, text

void checkConstruction(Operands& gen, int cases, std::size_t maxLimbs) {
    for (int i = 0; i < cases && !failed(); ++i) {
        const mpz_class z = gen.value(maxLimbs);
        const Int x = toInt(z);
        EXPECT_TRUE(sameValue(x, z));
        EXPECT_INT(Int(z.get_str(10)), z) << describe(z);
        if (z >= 0) {
            // The plus sign is tried for values from zero up, since the text of a negative number
            // already starts with a minus.
            EXPECT_INT(Int(std::string("+").append(z.get_str(10))), z) << describe(z);
        }
        // limbCount leaves out the sign limb that length includes.
        EXPECT_EQ(x.limbCount(), x.length() - 1);

        const std::uint32_t n = x.length();
        // A normal value has at least two limbs, so n - 2 does not wrap. The indices n and n + 5
        // lie beyond the stored limbs, where limbAt has to continue the sign.
        for (std::uint32_t index : {0u, n - 2, n - 1, n, n + 5}) {
            // GMP shifts right rounding toward minus infinity and masks negative numbers as
            // endless two's complement. For z = -1 every index therefore expects 0xFFFFFFFF, which
            // is exactly the sign extension limbAt must show.
            const mpz_class limb = (z >> (32 * index)) & mpz_class(kOnes);
            EXPECT_EQ(x.limbAt(index), limb.get_ui()) << describe(z) << " limb " << index;
        }
        const std::uint32_t from = static_cast<std::uint32_t>(gen.below(n + 2));
        const std::uint32_t to = static_cast<std::uint32_t>(gen.below(n + 4));  // may be below from
        Limbs expectedRange;
        // When to is not above from, the loop adds nothing and limbRange is expected to return an
        // empty list. Otherwise the range may run past the top limb and includes sign limbs there.
        for (std::uint32_t index = from; index < to; ++index)
            expectedRange.push_back(
                static_cast<Limb>(mpz_class((z >> (32 * index)) & mpz_class(kOnes)).get_ui()));
        EXPECT_EQ(x.limbRange(from, to), expectedRange)
            << describe(z) << " from " << from << " to " << to;

        // A sign limb of all ones counts as -2^(32(n-1)), and one of 0 as nothing. Inverting it
        // therefore subtracts that weight from a value that was not negative and adds it to a
        // negative one: (5, 0) becomes (5, kOnes), which is 5 - 2^32, and -1 becomes 2^32 - 1.
        const mpz_class signWeight = mpzPowerOfTwo(32 * (n - 1));
        EXPECT_INT(x.withSignLimbInverted(),
                   z < 0 ? mpz_class(z + signWeight) : mpz_class(z - signWeight))
            << describe(z);

        EXPECT_EQ(x.isZero(), z == 0);
        EXPECT_EQ(x.isPositive(), z > 0);
        EXPECT_EQ(x.isNegative(), z < 0);
        EXPECT_EQ(x.signLimb(), z < 0 ? -1 : 0);
    }
}

TEST(IntGmp, ConstructionAndLimbAccess) {
    Operands gen(0x5EED0001);
    checkConstruction(gen, 600, 200);
}

void checkTextInEveryRadix(Operands& gen, int casesPerRadix, std::size_t maxLimbs) {
    // The table is indexed directly by radix, hence 17 rows. Empty rows hold null pointers and
    // mark radixes without a prefix; 2, 8, 10 and 16 have one in lower and upper case.
    const char* const prefixes[17][2] = {{}, {}, {"0b", "0B"}, {}, {},           {},
                                         {}, {}, {"0o", "0O"}, {}, {"0d", "0D"}, {},
                                         {}, {}, {},           {}, {"0x", "0X"}};
    for (std::int32_t radix = 2; radix <= 16 && !failed(); ++radix) {
        for (int i = 0; i < casesPerRadix && !failed(); ++i) {
            const mpz_class z = gen.value(maxLimbs);
            const Int x = toInt(z);
            const std::string text = z.get_str(-radix);  // upper-case letters
            const std::string where = describe(z) + " in radix " + std::to_string(radix);
            EXPECT_EQ(x.format(radix, 0, 0, false, SignStyle::none), text) << where;
            EXPECT_INT(Int(text, radix), z) << where;

            // Group sizes run from 1 to 9. The grouped text is first compared with the output of
            // format and then parsed again, so the separators are tested in both directions.
            const std::size_t group = 1 + gen.below(9);
            const std::string groupedText = grouped(text, group);
            EXPECT_EQ(x.format(radix, 0, static_cast<std::uint32_t>(group), false, SignStyle::none),
                      groupedText)
                << where << " in groups of " << group;
            EXPECT_INT(Int(groupedText, radix), z) << where << " from " << groupedText;

            // Sign and digits are split because leading zeros and prefixes belong between them:
            // "-000FF" or "-0xFF".
            const std::string sign = z < 0 ? "-" : "";
            const std::string digits = mpz_class(abs(z)).get_str(-radix);
            EXPECT_INT(Int(sign + "000" + digits, radix), z) << where << " with leading zeros";
            if (prefixes[radix][0] != nullptr) {
                const std::string prefixed = sign + prefixes[radix][gen.below(2)] + digits;
                // No radix is passed here, so the parser has to take it from the prefix alone.
                EXPECT_INT(Int(prefixed), z) << prefixed;
            }
        }
    }
    for (int i = 0; i < casesPerRadix && !failed(); ++i) {
        const mpz_class z = gen.value(maxLimbs);
        const Int x = toInt(z);
        EXPECT_EQ(x.toString(), z.get_str(10));
        // Eight hex digits make up one limb, so the separators of toHexString fall on limb
        // boundaries.
        EXPECT_EQ(x.toHexString(), grouped(z.get_str(-16), 8));
    }
}

TEST(IntGmp, TextInEveryRadix) {
    Operands gen(0x5EED0002);
    checkTextInEveryRadix(gen, 40, 60);
    checkTextInEveryRadix(gen, 3, 300);
}

// ---------------------------------------------------------------------------
// Comparison, negation, bitwise operations

void checkComparisons(Operands& gen, int cases, std::size_t maxLimbs) {
    for (int i = 0; i < cases && !failed(); ++i) {
        const mpz_class a = gen.value(maxLimbs);
        const mpz_class b = gen.partner(a, maxLimbs);
        const Int x = toInt(a);
        const Int y = toInt(b);
        const int order = sgn(a - b);
        // The result is compared with sgn, so compare must return exactly -1, 0 or 1 and not just
        // a number of the right sign. Swapping the operands must flip it.
        EXPECT_EQ(x.compare(y), order) << describe(a, b);
        EXPECT_EQ(y.compare(x), -order) << describe(a, b);
        EXPECT_EQ(x.equals(y), order == 0) << describe(a, b);
        EXPECT_EQ(x == y, order == 0) << describe(a, b);
        EXPECT_EQ(x.compare(x), 0);
        EXPECT_TRUE(x.equals(x));

        const std::int32_t k = gen.signedMachine();
        EXPECT_EQ(x.compare(k), sgn(a - k)) << describe(a) << " vs signed " << k;
        EXPECT_EQ(x.equals(k), a == k) << describe(a) << " vs signed " << k;
        const std::uint32_t u = gen.unsignedMachine();
        EXPECT_EQ(x.compare(u), sgn(a - u)) << describe(a) << " vs unsigned " << u;
        EXPECT_EQ(x.equals(u), a == u) << describe(a) << " vs unsigned " << u;
        // The same limb 0 as a machine integer, whatever the rest of the value.
        const std::int32_t limb0 = static_cast<std::int32_t>(x.limbAt(0));
        // A value like 2^32 + 5 has the same limb 0 as 5, so a comparison that stops there would
        // call them equal. Read as signed, a limb 0 of 0xFFFFFFFF means -1, and read as unsigned
        // it means 2^32 - 1, hence a round for each type.
        EXPECT_EQ(x.compare(limb0), sgn(a - limb0)) << describe(a) << " vs its limb 0";
        EXPECT_EQ(x.equals(limb0), a == limb0) << describe(a) << " vs its limb 0";
        EXPECT_EQ(x.compare(x.limbAt(0)), sgn(a - x.limbAt(0))) << describe(a) << " vs its limb 0";
        EXPECT_EQ(x.equals(x.limbAt(0)), a == x.limbAt(0)) << describe(a) << " vs its limb 0";
    }
}

TEST(IntGmp, Comparisons) {
    Operands gen(0x5EED0003);
    checkComparisons(gen, 2000, 40);
}

void checkNegateAbsComplement(Operands& gen, int cases, std::size_t maxLimbs) {
    for (int i = 0; i < cases && !failed(); ++i) {
        const mpz_class z = gen.value(maxLimbs);
        const Int x = toInt(z);
        EXPECT_INT(x.negate(), -z) << describe(z);
        // Negation can change the length: -2^32 is (0, kOnes) with two limbs, while 2^32 is (0, 1,
        // 0) with three. Negating twice goes through both the growth and the shrinking, and must
        // end in normal form again.
        EXPECT_INT(x.negate().negate(), z) << describe(z);
        EXPECT_INT(abs(x), abs(z)) << describe(z);
        EXPECT_INT(x.complement(), ~z) << describe(z);
    }
}

TEST(IntGmp, NegateAbsComplement) {
    Operands gen(0x5EED0004);
    checkNegateAbsComplement(gen, 1000, 200);
}

void checkBitwise(Operands& gen, int cases, std::size_t maxLimbs) {
    for (int i = 0; i < cases && !failed(); ++i) {
        const mpz_class a = gen.value(maxLimbs);
        const mpz_class b = gen.partner(a, maxLimbs);
        const Int x = toInt(a);
        const Int y = toInt(b);
        // GMP treats negative operands of &, | and ^ as two's complement with endless sign bits,
        // so its results apply directly to the sign-extended limbs of Int. Both operand orders run
        // because the shorter operand may stand on either side.
        EXPECT_INT(x.bitAnd(y), a & b) << describe(a, b);
        EXPECT_INT(y.bitAnd(x), a & b) << describe(a, b);
        EXPECT_INT(x.bitOr(y), a | b) << describe(a, b);
        EXPECT_INT(y.bitOr(x), a | b) << describe(a, b);
        EXPECT_INT(x.bitXor(y), a ^ b) << describe(a, b);
        EXPECT_INT(y.bitXor(x), a ^ b) << describe(a, b);
        // Here one object is both operands, and the xor must shrink from full length to zero.
        EXPECT_INT(x.bitAnd(x), a) << describe(a);
        EXPECT_INT(x.bitOr(x), a) << describe(a);
        EXPECT_INT(x.bitXor(x), mpz_class(0)) << describe(a);

        const std::int32_t k = gen.signedMachine();
        const mpz_class zk(k);
        EXPECT_INT(x.bitAnd(k), a & zk) << describe(a) << " with signed " << k;
        EXPECT_INT(x.bitOr(k), a | zk) << describe(a) << " with signed " << k;
        EXPECT_INT(x.bitXor(k), a ^ zk) << describe(a) << " with signed " << k;
        const std::uint32_t u = gen.unsignedMachine();
        const mpz_class zu(u);
        // The result cannot exceed u, so it fits in a machine word and is compared as a plain
        // number, without the check for normal form.
        EXPECT_EQ(x.bitAnd(u), mpz_class(a & zu).get_ui()) << describe(a) << " with unsigned " << u;
        EXPECT_INT(x.bitOr(u), a | zu) << describe(a) << " with unsigned " << u;
        EXPECT_INT(x.bitXor(u), a ^ zu) << describe(a) << " with unsigned " << u;
    }
}

TEST(IntGmp, Bitwise) {
    Operands gen(0x5EED0005);
    checkBitwise(gen, 2000, 120);
}

// ---------------------------------------------------------------------------
// Shifts and trailing zero bits

void checkShifts(Operands& gen, int cases, std::size_t maxLimbs, std::size_t maxCount) {
    // These are 2^31, 2^32 + 5 and 2^96. The first is one past the largest signed count. Cut down
    // to their lowest limb, the other two would look like shifts by 5 and by 0.
    const Int hugeCounts[] = {Int("2147483648"), Int("4294967301"),
                              Int("0x1_00000000_00000000_00000000")};
    for (int i = 0; i < cases && !failed(); ++i) {
        const mpz_class z = gen.value(maxLimbs);
        const Int x = toInt(z);
        for (std::uint32_t c : shiftCounts(gen, maxCount)) {
            if (failed()) return;
            const std::int32_t s = static_cast<std::int32_t>(c);
            const mpz_class left = z << c;
            const mpz_class right = z >> c;  // rounds toward minus infinity
            const std::string where = describe(z) + " by " + std::to_string(c);
            EXPECT_INT(x.shiftLeft(c), left) << where;
            EXPECT_INT(x.shiftLeft(s), left) << where;
            EXPECT_INT(x.shiftLeft(Int(c)), left) << where;
            // A negative count shifts the other way, so each pair of expected values serves both
            // directions. The counts stay near maxCount, far below 2^31, so negating s cannot
            // overflow.
            EXPECT_INT(x.shiftLeft(-s), right) << where;
            EXPECT_INT(x.shiftLeft(Int(-s)), right) << where;
            EXPECT_INT(x.shiftRight(c), right) << where;
            EXPECT_INT(x.shiftRight(s), right) << where;
            EXPECT_INT(x.shiftRight(Int(c)), right) << where;
            EXPECT_INT(x.shiftRight(-s), left) << where;
            EXPECT_INT(x.shiftRight(Int(-s)), left) << where;
            // An unsigned right shift is refused for a negative value once the count is positive,
            // because endless sign bits leave no finite result. A count of 0 moves nothing and is
            // accepted, so it goes to the other branch.
            if (z < 0 && c > 0) {
                EXPECT_EQ(errorOf([&] { x.unsignedShiftRight(c); }), kUnsignedShiftOfNegative)
                    << where;
                EXPECT_EQ(errorOf([&] { x.unsignedShiftRight(s); }), kUnsignedShiftOfNegative)
                    << where;
                EXPECT_EQ(errorOf([&] { x.unsignedShiftRight(Int(c)); }), kUnsignedShiftOfNegative)
                    << where;
            } else {
                EXPECT_INT(x.unsignedShiftRight(c), right) << where;
                EXPECT_INT(x.unsignedShiftRight(s), right) << where;
                EXPECT_INT(x.unsignedShiftRight(Int(c)), right) << where;
            }
            // With a negative count this becomes a left shift, which is defined for negative
            // values too, so no error is expected whatever the sign of z.
            EXPECT_INT(x.unsignedShiftRight(-s), left) << where;
            EXPECT_INT(x.unsignedShiftRight(Int(-s)), left) << where;
        }
        // Counts beyond the range of a signed 32-bit integer.
        const mpz_class sign = z < 0 ? -1 : 0;
        // The count -2^31 has no positive counterpart in 32 bits, so negating it in that type
        // would overflow. The shift is to the right by 2^31, far past the length of any operand
        // here, and leaves 0 or -1.
        EXPECT_INT(x.shiftLeft(kMinInt), sign) << describe(z);
        for (const Int& huge : hugeCounts) {
            const std::string where = describe(z) + " by +-" + huge.toString();
            // -2^31 itself fits the signed count and would shift by 2^31 bits.
            const Int hugeNegative = huge.negate().subtract(1);
            EXPECT_INT(x.shiftRight(huge), sign) << where;
            EXPECT_INT(x.shiftLeft(hugeNegative), sign) << where;
            // Zero stays zero under a left shift of any size, so it must not raise the overflow
            // error that every other value does.
            if (z == 0) {
                EXPECT_INT(x.shiftLeft(huge), mpz_class(0)) << where;
                EXPECT_INT(x.shiftRight(hugeNegative), mpz_class(0)) << where;
                EXPECT_INT(x.unsignedShiftRight(hugeNegative), mpz_class(0)) << where;
            } else {
                EXPECT_EQ(errorOf([&] { x.shiftLeft(huge); }), kShiftOverflow) << where;
                EXPECT_EQ(errorOf([&] { x.shiftRight(hugeNegative); }), kShiftOverflow) << where;
                EXPECT_EQ(errorOf([&] { x.unsignedShiftRight(hugeNegative); }), kShiftOverflow)
                    << where;
            }
            // A negative value is refused for a huge count as well, although an ordinary right
            // shift by the same count gives -1.
            if (z < 0) {
                EXPECT_EQ(errorOf([&] { x.unsignedShiftRight(huge); }), kUnsignedShiftOfNegative)
                    << where;
            } else {
                EXPECT_INT(x.unsignedShiftRight(huge), mpz_class(0)) << where;
            }
        }
    }
}

TEST(IntGmp, Shifts) {
    Operands gen(0x5EED0006);
    checkShifts(gen, 150, 100, 400);
}

// The reversed forms: the receiver is the count.
void checkReversedShifts(Operands& gen, int cases) {
    for (int i = 0; i < cases && !failed(); ++i) {
        const long c = static_cast<long>(gen.below(201)) - 100;
        const Int count(static_cast<std::int32_t>(c));
        const std::int32_t k = gen.signedMachine();
        const std::uint32_t u = gen.unsignedMachine();
        // GMP takes shift counts as unsigned numbers, so the direction is kept in c and its
        // absolute value, at most 100, in bits.
        const auto bits = static_cast<mp_bitcnt_t>(c >= 0 ? c : -c);
        const auto shifted = [c, bits](const mpz_class& z) {
            return c >= 0 ? mpz_class(z << bits) : mpz_class(z >> bits);
        };
        const auto unshifted = [c, bits](const mpz_class& z) {
            return c >= 0 ? mpz_class(z >> bits) : mpz_class(z << bits);
        };
        const std::string where = "k = " + std::to_string(k) + ", u = " + std::to_string(u) +
                                  ", count = " + std::to_string(c);
        // The receiver supplies the count and the argument is the value being shifted: a receiver
        // of 3 and an argument of 5 give 5 << 3 = 40.
        EXPECT_INT(count.shiftLeftReversed(k), shifted(k)) << where;
        EXPECT_INT(count.shiftLeftReversed(u), shifted(u)) << where;
        EXPECT_INT(count.shiftRightReversed(k), unshifted(k)) << where;
        EXPECT_INT(count.shiftRightReversed(u), unshifted(u)) << where;
        EXPECT_INT(count.unsignedShiftRightReversed(u), unshifted(u)) << where;
        // Only the signed overload can meet a negative value, so the error case exists for k
        // alone.
        if (k < 0 && c > 0) {
            EXPECT_EQ(errorOf([&] { count.unsignedShiftRightReversed(k); }),
                      kUnsignedShiftOfNegative)
                << where;
        } else {
            EXPECT_INT(count.unsignedShiftRightReversed(k), unshifted(k)) << where;
        }
    }
}

TEST(IntGmp, ReversedShifts) {
    Operands gen(0x5EED0007);
    checkReversedShifts(gen, 2000);
}

TEST(IntGmp, TrailingZeroBits) {
    Operands gen(0x5EED0008);
    for (int i = 0; i < 1000 && !failed(); ++i) {
        // The operand must not be zero, which has no set bit to find. The extra shift of up to 299
        // bits adds whole zero limbs as well as a partial one below the first set bit. In two's
        // complement a number and its negation have equally many trailing zeros, so the sign makes
        // no difference.
        const mpz_class z = gen.nonZero(100) << static_cast<unsigned long>(gen.below(300));
        EXPECT_EQ(ge2(toInt(z)), mpz_scan1(z.get_mpz_t(), 0)) << describe(z);
    }
}

// ---------------------------------------------------------------------------
// Conversions to machine numbers

TEST(IntGmp, MachineConversions) {
    Operands gen(0x5EED0009);
    std::vector<mpz_class> values;
    // Around each power the values run from two below to two above, with both signs. This covers
    // 2^31 - 1, 2^31, -2^31 and -2^31 - 1, the last values that fit and the first that do not, and
    // the same for 32, 63 and 64 bits.
    for (unsigned bits : {31u, 32u, 63u, 64u}) {
        for (int delta = -2; delta <= 2; ++delta) {
            values.push_back(mpzPowerOfTwo(bits) + delta);
            values.push_back(-mpzPowerOfTwo(bits) + delta);
        }
    }
    // Odd rounds draw up to 3 limbs, so that many values fall near the 32-bit and 64-bit ranges,
    // and even rounds up to 40.
    for (int i = 0; i < 1000; ++i) values.push_back(gen.value(i % 2 ? 3 : 40));

    const mpz_class minInt(kMinInt), maxInt(kMaxInt), maxUint(kOnes);
    // These constants, and get_si and get_ui below, pass through long, so the test depends on a
    // platform where long has 64 bits.
    const mpz_class minLong(static_cast<long>(std::numeric_limits<std::int64_t>::min()));
    const mpz_class maxLong(static_cast<long>(std::numeric_limits<std::int64_t>::max()));
    const mpz_class maxUlong(static_cast<unsigned long>(std::numeric_limits<std::uint64_t>::max()));
    for (const mpz_class& z : values) {
        if (failed()) break;
        const Int x = toInt(z);
        const bool fitsInt = z >= minInt && z <= maxInt;
        const bool fitsUint = z >= 0 && z <= maxUint;
        const bool fitsLong = z >= minLong && z <= maxLong;
        const bool fitsUlong = z >= 0 && z <= maxUlong;
        EXPECT_EQ(x.fitsInt(), fitsInt) << describe(z);
        EXPECT_EQ(x.fitsUint(), fitsUint) << describe(z);
        EXPECT_EQ(x.fitsLong(), fitsLong) << describe(z);
        EXPECT_EQ(x.fitsUlong(), fitsUlong) << describe(z);
        // Values out of range saturate at the end they passed: 2^31 gives kMaxInt, and -2^31 - 1
        // gives kMinInt.
        EXPECT_EQ(x.toInt(), fitsInt ? static_cast<std::int32_t>(z.get_si())
                             : z < 0 ? kMinInt
                                     : kMaxInt)
            << describe(z);
        // For the unsigned conversions every value that does not fit gives the maximum, including
        // negative ones: -1 converts to 0xFFFFFFFF, not to 0.
        EXPECT_EQ(x.toUint(), fitsUint ? static_cast<std::uint32_t>(z.get_ui()) : kOnes)
            << describe(z);
        EXPECT_EQ(x.toLong(), fitsLong ? static_cast<std::int64_t>(z.get_si())
                              : z < 0  ? std::numeric_limits<std::int64_t>::min()
                                       : std::numeric_limits<std::int64_t>::max())
            << describe(z);
        EXPECT_EQ(x.toUlong(), fitsUlong ? static_cast<std::uint64_t>(z.get_ui())
                                         : std::numeric_limits<std::uint64_t>::max())
            << describe(z);
        // Below 2^64 in magnitude the extended-precision value is exact.
        if (abs(z) <= maxUlong) {
            const mpz_class magnitude = abs(z);
            // The magnitude is converted as unsigned and the sign applied afterwards, because
            // values up to 2^64 - 1 do not fit a signed long.
            const long double exact = static_cast<long double>(magnitude.get_ui());
            EXPECT_EQ(x.toReal(), z < 0 ? -exact : exact) << describe(z);
        }
    }
}

// ---------------------------------------------------------------------------
// Sums, differences, products

void checkAddSubtract(Operands& gen, int cases, std::size_t maxLimbs) {
    for (int i = 0; i < cases && !failed(); ++i) {
        const mpz_class a = gen.value(maxLimbs);
        const mpz_class b = gen.partner(a, maxLimbs);
        const Int x = toInt(a);
        const Int y = toInt(b);
        EXPECT_INT(x.add(y), a + b) << describe(a, b);
        EXPECT_INT(y.add(x), a + b) << describe(a, b);
        EXPECT_INT(x.subtract(y), a - b) << describe(a, b);
        EXPECT_INT(y.subtract(x), b - a) << describe(a, b);
        // One object as both operands covers sums and differences that read the same limbs twice.
        // The difference must shrink to zero from any length.
        EXPECT_INT(x.add(x), a + a) << describe(a);
        EXPECT_INT(x.subtract(x), mpz_class(0)) << describe(a);

        const std::int32_t k = gen.signedMachine();
        EXPECT_INT(x.add(k), a + k) << describe(a) << " and signed " << k;
        EXPECT_INT(x.subtract(k), a - k) << describe(a) << " and signed " << k;
        // In the reversed form the argument is the minuend, so the result is k - x.
        EXPECT_INT(x.subtractReversed(k), k - a) << describe(a) << " and signed " << k;
        const std::uint32_t u = gen.unsignedMachine();
        EXPECT_INT(x.add(u), a + u) << describe(a) << " and unsigned " << u;
        EXPECT_INT(x.subtract(u), a - u) << describe(a) << " and unsigned " << u;
        EXPECT_INT(x.subtractReversed(u), u - a) << describe(a) << " and unsigned " << u;
    }
}

TEST(IntGmp, AddSubtract) {
    Operands gen(0x5EED000A);
    checkAddSubtract(gen, 2000, 60);
    for (int i = 0; i < 20 && !failed(); ++i) {  // 1 limb against 1000
        const mpz_class a = gen.signedValue(1000);
        const mpz_class b = gen.signedValue(1);
        EXPECT_INT(toInt(a).add(toInt(b)), a + b) << describe(a, b);
        EXPECT_INT(toInt(b).add(toInt(a)), a + b) << describe(a, b);
        EXPECT_INT(toInt(a).subtract(toInt(b)), a - b) << describe(a, b);
        EXPECT_INT(toInt(b).subtract(toInt(a)), b - a) << describe(a, b);
    }
}

void checkProduct(const mpz_class& a, const mpz_class& b) {
    const Int x = toInt(a);
    const Int y = toInt(b);
    EXPECT_INT(x.multiply(y), a * b) << describe(a, b);
    EXPECT_INT(y.multiply(x), a * b) << describe(a, b);
}

void checkSquare(const mpz_class& a) {
    // The square is formed from one object twice, from a separately built equal value, and against
    // the negation. Long equal values built separately are not the same object, so a shortcut
    // based on identity would apply to the first form but not to the second.
    const Int x = toInt(a);
    EXPECT_INT(x.multiply(x), a * a) << describe(a);
    EXPECT_INT(x.multiply(toInt(a)), a * a) << describe(a);
    EXPECT_INT(x.multiply(x.negate()), -a * a) << describe(a);
}

TEST(IntGmp, MultiplyAcrossMethods) {
    Operands gen(0x5EED000B);
    // Every pair of lengths across the split threshold.
    for (std::size_t la = 0; la <= 16 && !failed(); ++la)
        for (std::size_t lb = 0; lb <= 16 && !failed(); ++lb)
            for (int sample = 0; sample < 3; ++sample)
                checkProduct(gen.signedValue(la), gen.signedValue(lb));
    // Squares get a sweep of their own because equal operands may take a different path from
    // general products of the same length.
    for (std::size_t n = 0; n <= 24 && !failed(); ++n)
        for (int sample = 0; sample < 3; ++sample) checkSquare(gen.signedValue(n));
    for (int i = 0; i < 150 && !failed(); ++i) {
        const mpz_class a = gen.value(200);
        checkProduct(a, gen.partner(a, 200));
    }
    // Very different lengths.
    const std::pair<std::size_t, std::size_t> unbalanced[] = {{1, 1000}, {2, 1000},  {3, 2000},
                                                              {9, 1000}, {40, 1000}, {300, 1001}};
    // Here one operand is many times longer than the other, up to a thousand times, so the work
    // cannot be split into halves of similar size.
    for (const auto& [la, lb] : unbalanced) checkProduct(gen.signedValue(la), gen.signedValue(lb));
    // The largest sizes, a few cases only.
    const mpz_class allOnes3000 = mpzPowerOfTwo(32 * 3000) - 1;
    // All-ones operands produce the largest partial products and the longest carries for their
    // length.
    checkSquare(allOnes3000);
    checkProduct(allOnes3000, mpzPowerOfTwo(32 * 1500) - 1);
    checkProduct(gen.signedValue(3000), gen.signedValue(3000));
    checkProduct(gen.signedValue(3000), gen.signedValue(1500));
}

// Products take an operand's length from its normal form instead of a scan:
// the values at limb boundaries, where a magnitude is one limb longer or
// shorter than the body (-2^(32k) above all), against each other and squared.
TEST(IntGmp, ProductsAtLimbBoundaries) {
    Operands gen(0x5EED0B0D);
    std::vector<mpz_class> values;
    // For each k the values are 2^(32k), its two neighbours, 2^(32k-1) and the number just below
    // that, each with both signs. That makes 60 values and 3600 ordered pairs.
    for (std::size_t k = 1; k <= 6; ++k) {
        const mpz_class power = mpzPowerOfTwo(32 * k);
        for (const mpz_class& v : {mpz_class(power), mpz_class(power - 1), mpz_class(power + 1),
                                   mpz_class(power / 2), mpz_class(power / 2 - 1)}) {
            values.push_back(v);
            values.push_back(-v);
        }
    }
    for (const mpz_class& a : values) {
        checkSquare(a);
        checkProduct(a, gen.value(12));
        for (const mpz_class& b : values) {
            if (failed()) return;
            checkProduct(a, b);
        }
    }
}

// Freed results are kept for reuse; values alive at once must never share
// one. Many products of each length stay alive while every other one is
// dropped and made again, and all are checked at the end.
TEST(IntGmp, ProductsReuseFreedStorage) {
    Operands gen(0x5EED0F1E);
    std::vector<std::pair<Int, mpz_class>> alive;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t n = 2; n <= 40; ++n) {
            for (int i = 0; i < 12; ++i) {
                // Lengths from 2 to 40, with the second operand up to two limbs longer, spread the
                // products over many block sizes, twelve to each length per round.
                const mpz_class a = gen.signedValue(n);
                const mpz_class b = gen.signedValue(n + static_cast<std::size_t>(i % 3));
                alive.emplace_back(toInt(a).multiply(toInt(b)), a * b);
            }
        }
        // The parity alternates with the round: even entries first, then odd, then even again.
        // Each new product is complete before the assignment drops the old one, so a block
        // released here can serve only a later product.
        for (std::size_t i = static_cast<std::size_t>(round) % 2; i < alive.size(); i += 2) {
            const mpz_class a = gen.value(40);
            alive[i] = {toInt(a).multiply(toInt(a)), a * a};
        }
    }
    // The check waits until all products exist. If a block had been handed out while still in use,
    // a later product would have overwritten an earlier one, and the mismatch shows here.
    for (const auto& [product, expected] : alive) EXPECT_INT(product, expected);
}

void checkMachineProducts(Operands& gen, int cases, std::size_t maxLimbs) {
    for (int i = 0; i < cases && !failed(); ++i) {
        const mpz_class a = gen.value(maxLimbs);
        const Int x = toInt(a);
        // Half the signed factors lie in -11..11 and half the unsigned ones in 0..11, so small
        // multipliers, with 0, 1 and -1 among them, come up often.
        const std::int32_t k =
            gen.chance(2) ? static_cast<std::int32_t>(gen.below(23)) - 11 : gen.signedMachine();
        const std::uint32_t u =
            gen.chance(2) ? static_cast<std::uint32_t>(gen.below(12)) : gen.unsignedMachine();
        EXPECT_INT(x.multiply(k), a * k) << describe(a) << " by signed " << k;
        EXPECT_INT(x.multiply(u), a * u) << describe(a) << " by unsigned " << u;
        // The same factors wrapped in an Int go through the general overload, which must agree
        // with the machine-integer one.
        EXPECT_INT(x.multiply(Int(k)), a * k) << describe(a) << " by Int " << k;
        EXPECT_INT(Int(u).multiply(x), a * u) << describe(a) << " by Int " << u;
    }
}

TEST(IntGmp, MultiplyByMachineIntegers) {
    Operands gen(0x5EED000C);
    checkMachineProducts(gen, 2000, 60);
}

// ---------------------------------------------------------------------------
// Quotients and remainders

void expectQuotient(const Int& x, const Int& y, Rounding mode, const mpz_class& q,
                    const mpz_class& r, const std::string& where) {
    // The remainder starts without a value and is an output of the call, so sameValue also reports
    // a division that forgets to set it. The try block is written out because two results of a
    // single call are checked.
    Int remainder;
    try {
        const Int quotient = divModRounded(x, y, remainder, mode);
        EXPECT_TRUE(sameValue(quotient, q))
            << where << " quotient in mode " << static_cast<int>(mode);
        EXPECT_TRUE(sameValue(remainder, r))
            << where << " remainder in mode " << static_cast<int>(mode);
    } catch (const std::exception& e) {
        ADD_FAILURE() << where << " threw " << e.what();
    }
}

void checkDivision(const mpz_class& a, const mpz_class& b) {
    // Random divisors may be zero, and GMP does not return from a division by zero, so such pairs
    // are skipped here rather than in every caller.
    if (b == 0) return;
    const Int x = toInt(a);
    const Int y = toInt(b);
    const std::string where = describe(a, b);
    mpz_class q, r;
    // The three modes differ in the sign of the remainder. For -7 / 2, truncation and ceiling give
    // -3 with remainder -1, and floor gives -4 with remainder 1. For 7 / 2, truncation and floor
    // agree on 3 with remainder 1, and ceiling gives 4 with remainder -1.
    mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    expectQuotient(x, y, Rounding::truncate, q, r, where);
    EXPECT_INT(x.divide(y), q) << where;
    EXPECT_INT(x.remainder(y), r) << where;
    Int truncatedRemainder;
    EXPECT_INT(divMod(x, y, truncatedRemainder), q) << where;
    EXPECT_TRUE(sameValue(truncatedRemainder, r)) << where;
    mpz_cdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    expectQuotient(x, y, Rounding::ceiling, q, r, where);
    mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    expectQuotient(x, y, Rounding::floor, q, r, where);
}

// x = q*y + r with the remainder at its extremes.
void checkConstructedDivision(Operands& gen, std::size_t quotientLimbs, std::size_t divisorLimbs) {
    // A divisor length of 0 is raised to 1, which keeps y above zero for the modulo below.
    const mpz_class y = gen.magnitude(divisorLimbs == 0 ? 1 : divisorLimbs);
    const mpz_class q = gen.magnitude(quotientLimbs);
    mpz_class r;
    // With r = 0 the quotient is exact, and with r = y - 1 one more unit in the dividend would
    // raise it. For y == 1 the choice r = 1 is not a true remainder, but that does no harm, as
    // checkDivision takes the expected results from GMP and not from q and r.
    switch (gen.below(4)) {
        case 0: r = 0; break;
        case 1: r = y - 1; break;
        case 2: r = 1; break;
        default: r = gen.magnitude(divisorLimbs) % y; break;
    }
    const mpz_class x = q * y + r;
    checkDivision(gen.chance(2) ? x : mpz_class(-x), gen.chance(2) ? y : mpz_class(-y));
}

// Long-division corners: the first quotient estimate one too large, the
// correction step that adds the divisor back, a product that must not be
// taken as signed.
const std::vector<std::pair<Limbs, Limbs>> kDivisionCorners = {
    {{0, 0, 0x80000000u, 0x7FFFFFFFu}, {1, 0, 0x80000000u}},
    {{3, 0, 0x80000000u}, {1, 0, 0x20000000u}},
    {{3, 0, 0x8000u}, {1, 0, 0x2000u}},
    {{0, 0, 0x8000u, 0x7FFFu}, {1, 0, 0x8000u}},
    {{0, 0xFFFEu, 0, 0x8000u}, {0xFFFFu, 0, 0x8000u}},
    {{0, 0xFFFFFFFEu, 0, 0x80000000u}, {0xFFFFu, 0, 0x80000000u}},
    {{0, 0xFFFFFFFEu, 0, 0x80000000u}, {kOnes, 0, 0x80000000u}},
    {{0, 0, 0, 0x80000000u}, {kOnes, 0x7FFFFFFFu}},
    {{kOnes, kOnes, kOnes, kOnes}, {kOnes, kOnes}},
    {{0, 0, 0, 0, 1}, {1, 0, 1}},
    {{0xFFFFFFFEu, kOnes, 0x7FFFFFFFu}, {kOnes, 0x80000000u}},
};

TEST(IntGmp, DivisionAllModes) {
    Operands gen(0x5EED000D);
    // In {3, 0, 0x8000} over {1, 0, 0x2000} the top limbs suggest 0x8000 / 0x2000 = 4. But four
    // times the divisor has 4 in its lowest limb where the dividend has 3, so the estimate must
    // come down to 3. Each pair runs with all four sign combinations.
    for (const auto& [dividend, divisor] : kDivisionCorners) {
        const mpz_class a = toMpz(dividend);
        const mpz_class b = toMpz(divisor);
        checkDivision(a, b);
        checkDivision(-a, b);
        checkDivision(a, -b);
        checkDivision(-a, -b);
    }
    // Limbs from a small set of awkward values, where correction steps are common.
    for (int i = 0; i < 3000 && !failed(); ++i) {
        // Dividends have up to 6 limbs and divisors up to 4. Top limbs may be zero, so either
        // number can be shorter than its list, and a divisor of zero is skipped by checkDivision.
        Limbs dividend(1 + gen.below(6)), divisor(1 + gen.below(4));
        for (Limb& l : dividend) l = kAwkwardLimbs[gen.below(std::size(kAwkwardLimbs))];
        for (Limb& l : divisor) l = kAwkwardLimbs[gen.below(std::size(kAwkwardLimbs))];
        checkDivision(toMpz(dividend), toMpz(divisor) * (gen.chance(2) ? 1 : -1));
    }
    for (int i = 0; i < 600 && !failed(); ++i) {
        const mpz_class a = gen.value(80);
        // A quarter of the divisors come from partner, which may return a itself, its negation or
        // a close neighbour. Quotients such as 1, -1 and 0 then occur with divisors as long as the
        // dividend.
        checkDivision(a, gen.chance(4) ? gen.partner(a, 40) : gen.value(40));
    }
    for (int i = 0; i < 300 && !failed(); ++i)
        checkConstructedDivision(gen, gen.size(40), gen.size(40));
    for (const mpz_class& y : {mpz_class(1), mpz_class(-1)}) {
        checkDivision(gen.signedValue(50), y);
        checkDivision(y, y);
    }
    // Very different lengths, and the largest sizes.
    checkDivision(gen.signedValue(1000), gen.signedValue(1));
    checkDivision(gen.signedValue(1), gen.signedValue(1000));
    checkDivision(gen.signedValue(2000), gen.signedValue(3));
    checkConstructedDivision(gen, 1000, 1);
    checkConstructedDivision(gen, 1, 1000);
    checkConstructedDivision(gen, 1500, 1500);
    checkDivision(gen.signedValue(3000), gen.signedValue(1500));
    // Since 96000 is three times 32000, this division is exact: the quotient is 2^64000 + 2^32000
    // + 1 and the remainder 0. Every limb of both operands is all ones.
    checkDivision(mpzPowerOfTwo(32 * 3000) - 1, mpzPowerOfTwo(32 * 1000) - 1);
}

// Quotients of one limb, as every continued-fraction term has, take a path
// of their own: estimated from the top bits and corrected. Quotients around
// the edges of that path, divisors whose top limb has one bit or all bits
// set, and remainders at their extremes.
TEST(IntGmp, DivisionWithOneLimbQuotient) {
    Operands gen(0x5EED0010);
    // The last entry, 2^32, is the first quotient that no longer fits in one limb, so the path for
    // a single limb must recognise and decline it.
    const std::vector<mpz_class> quotients = {
        0, 1, 2, 3, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, mpz_class(1) << 32};
    for (int i = 0; i < 2000 && !failed(); ++i) {
        const std::size_t length = 2 + gen.below(60);
        mpz_class y = gen.magnitude(length);
        switch (gen.below(4)) {
            case 0: y |= mpz_class(1) << (32 * length - 1); break;                 // top bit set
            // Multiplication binds tighter than the shifts, so this clears everything below the
            // top limb and then sets the lowest bit. An estimate from the top bits does not see
            // that bit, though it can decide the quotient.
            case 1: y = (y >> 32 * (length - 1) << 32 * (length - 1)) | 1; break;  // sparse
            case 2: y = (mpz_class(1) << (32 * (length - 1))) + (y % 97); break;   // top limb 1
            default: break;
        }
        if (y < 2) y = 2;
        // Shifting a random word right by 0 to 31 bits spreads the quotients over all bit lengths
        // instead of leaving most of them close to 32 bits.
        const mpz_class q = gen.chance(2) ? quotients[gen.below(quotients.size())]
                                          : mpz_class(gen.unsignedMachine() >> gen.below(32));
        mpz_class r;
        // In each case r is below y, so q is the exact quotient of the magnitudes. At r = 0 an
        // estimate is easily one too low, and at r = y - 1 one too high.
        switch (gen.below(3)) {
            case 0: r = 0; break;
            case 1: r = y - 1; break;
            default: r = gen.magnitude(length) % y; break;
        }
        const mpz_class x = q * y + r;
        checkDivision(gen.chance(2) ? x : mpz_class(-x), gen.chance(2) ? y : mpz_class(-y));
    }
}

void checkMachineDivision(Operands& gen, int cases, std::size_t maxLimbs) {
    const auto truncated = [](const mpz_class& a, const mpz_class& b) {
        mpz_class q, r;
        mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
        return std::make_pair(q, r);
    };
    for (int i = 0; i < cases && !failed(); ++i) {
        // The value must not be zero because the reversed forms below divide by it.
        const mpz_class a = gen.nonZero(maxLimbs);
        const Int x = toInt(a);
        std::int32_t k = gen.signedMachine();
        // The machine integers are divisors as well, so zeros are replaced by fixed nonzero
        // numbers.
        if (k == 0) k = -7;
        std::uint32_t u = gen.unsignedMachine();
        if (u == 0) u = 7;
        const std::string where =
            describe(a) + " and " + std::to_string(k) + ", " + std::to_string(u);
        const auto [qk, rk] = truncated(a, k);
        EXPECT_INT(x.divide(k), qk) << where;
        EXPECT_INT(x.remainder(k), rk) << where;
        const auto [qu, ru] = truncated(a, u);
        EXPECT_INT(x.divide(u), qu) << where;
        EXPECT_INT(x.remainder(u), ru) << where;
        // In the reversed forms the machine integer is the dividend. When a is the longer operand,
        // the quotient is 0 and the remainder is k itself.
        const auto [qkr, rkr] = truncated(k, a);
        EXPECT_INT(x.divideReversed(k), qkr) << where;
        EXPECT_INT(x.remainderReversed(k), rkr) << where;
        const auto [qur, rur] = truncated(u, a);
        EXPECT_INT(x.divideReversed(u), qur) << where;
        EXPECT_INT(x.remainderReversed(u), rur) << where;
    }
}

TEST(IntGmp, DivisionByMachineIntegers) {
    Operands gen(0x5EED000E);
    checkMachineDivision(gen, 2000, 40);
}

// ---------------------------------------------------------------------------
// Greatest common divisor

void checkGcd(const mpz_class& a, const mpz_class& b) {
    const Int x = toInt(a);
    const Int y = toInt(b);
    const std::string where = describe(a, b);
    // The leading colons select GMP's gcd and lcm, since the kesto::bigint functions of the same
    // names are also visible here.
    const mpz_class g = ::gcd(a, b);
    EXPECT_INT(gcd(x, y), g) << where;
    EXPECT_INT(lcm(x, y), ::lcm(a, b)) << where;
    Int s, t;
    try {
        const Int result = extendedGcd(x, y, s, t);
        EXPECT_TRUE(sameValue(result, g)) << where;
        // The assertion leaves the function when a coefficient was not set, before toMpz would
        // read limbs from an empty Int.
        ASSERT_TRUE(s.hasValue() && t.hasValue()) << where;
        const mpz_class cs = toMpz(s);
        const mpz_class ct = toMpz(t);
        // The coefficients must satisfy a*s + b*t = g. For 6 and 4 with g = 2, both 1, -1 and 5,
        // -7 do, but the limits below, 4/2 = 2 and 6/2 = 3, admit only the small pair.
        EXPECT_EQ(a * cs + b * ct, g)
            << where << ", x = " << describe(cs) << ", y = " << describe(ct);
        // The Euclidean coefficients stay small.
        EXPECT_LE(mpz_class(abs(cs)), mpz_class(b / g)) << where << ", x = " << describe(cs);
        EXPECT_LE(mpz_class(abs(ct)), mpz_class(a / g)) << where << ", y = " << describe(ct);
    } catch (const std::exception& e) {
        ADD_FAILURE() << where << " threw " << e.what();
    }
}

void checkGcdCases(Operands& gen, int cases, std::size_t maxLimbs) {
    // All operands are positive, because the limits b/g and a/g in checkGcd compare absolute
    // values with them.
    for (int i = 0; i < cases && !failed(); ++i) {
        switch (gen.below(4)) {
            case 0: checkGcd(gen.positive(maxLimbs), gen.positive(maxLimbs)); break;
            case 1: {  // a common factor
                const mpz_class g = gen.positive(maxLimbs / 2 + 1);
                // Multiplying both sides by g makes the result at least g. Independent random
                // numbers would mostly have a very small common divisor and end with a trivial
                // result.
                checkGcd(g * gen.positive(maxLimbs / 2 + 1), g * gen.positive(maxLimbs / 2 + 1));
                break;
            }
            case 2: {  // common powers of two
                // The two operands get separate shifts of up to 99 bits, so their counts of
                // trailing zeros usually differ, and the result must keep the smaller one.
                const mpz_class a = gen.positive(maxLimbs)
                                    << static_cast<unsigned long>(gen.below(100));
                checkGcd(a, gen.positive(maxLimbs) << static_cast<unsigned long>(gen.below(100)));
                break;
            }
            default: {  // equal, or one dividing the other
                const mpz_class a = gen.positive(maxLimbs);
                // When b is a multiple of a, the greatest common divisor is a itself and the least
                // common multiple is b.
                checkGcd(a, gen.chance(2) ? a : mpz_class(a * gen.positive(2)));
                break;
            }
        }
    }
}

TEST(IntGmp, GcdLcmExtendedGcd) {
    Operands gen(0x5EED000F);
    checkGcdCases(gen, 300, 12);
    // With 1 limb against 200, the first reduction step removes nearly all of the longer operand.
    // Both orders are tried.
    checkGcd(gen.magnitude(1), gen.magnitude(200));
    checkGcd(gen.magnitude(200), gen.magnitude(1));
    checkGcd(gen.magnitude(3) * gen.magnitude(150), gen.magnitude(3) * gen.magnitude(2));
}

// ---------------------------------------------------------------------------
// Heavier randomized runs

TEST(IntGmpSlow, Everything) {
    // One generator runs through all the checks, so changing the case count or size of one also
    // changes the operands of those after it.
    Operands gen(0x5EED0100);
    checkConstruction(gen, 2000, 600);
    checkTextInEveryRadix(gen, 20, 1000);
    checkComparisons(gen, 20000, 300);
    checkNegateAbsComplement(gen, 5000, 600);
    checkBitwise(gen, 10000, 500);
    checkShifts(gen, 400, 500, 1200);
    checkReversedShifts(gen, 20000);
    checkAddSubtract(gen, 20000, 500);
    checkMachineProducts(gen, 10000, 500);
    checkMachineDivision(gen, 10000, 500);
}

TEST(IntGmpSlow, LargeProductsAndQuotients) {
    Operands gen(0x5EED0101);
    for (int i = 0; i < 300 && !failed(); ++i) {
        const mpz_class a = gen.value(3000);
        checkProduct(a, gen.partner(a, 3000));
    }
    // Lengths run evenly from 0 to 2999 limbs, so the squares also cover sizes between those that
    // the size distribution favours.
    for (int i = 0; i < 100 && !failed(); ++i) checkSquare(gen.signedValue(gen.below(3000)));
    for (int i = 0; i < 300 && !failed(); ++i) checkDivision(gen.value(3000), gen.value(1500));
    for (int i = 0; i < 200 && !failed(); ++i)
        checkConstructedDivision(gen, gen.size(1500), gen.size(1500));
    for (int i = 0; i < 100000 && !failed(); ++i) {
        // These short operands resemble the awkward ones in DivisionAllModes, with up to 8 limbs
        // over 5 and far more rounds. Both are non-negative here, and zero divisors are skipped by
        // checkDivision.
        Limbs dividend(1 + gen.below(8)), divisor(1 + gen.below(5));
        for (Limb& l : dividend) l = kAwkwardLimbs[gen.below(std::size(kAwkwardLimbs))];
        for (Limb& l : divisor) l = kAwkwardLimbs[gen.below(std::size(kAwkwardLimbs))];
        checkDivision(toMpz(dividend), toMpz(divisor));
    }
}

TEST(IntGmpSlow, GcdOfLargeOperands) {
    Operands gen(0x5EED0102);
    checkGcdCases(gen, 300, 60);
    for (int i = 0; i < 10 && !failed(); ++i) checkGcd(gen.positive(300), gen.positive(300));
}

}  // namespace

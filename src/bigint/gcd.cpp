// Greatest common divisor: Stein's binary method for small operands and
// Lehmer's method above, both worked in place in scratch from the arena
// (each method's ...Itch says how much), with the half-gcd (hgcd.cpp)
// bringing very long operands down to Lehmer's sizes first; the extended
// Euclidean algorithm on whole Int values, which also serves as the
// reference the checked build compares every greatest common divisor with.
#include "bigint/gcd.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

#include "base/checks.h"
#include "bigint/divide.h"
#include "bigint/gcd_steps.h"
#include "bigint/hgcd.h"
#include "bigint/lowlevel.h"
#include "bigint/scratch.h"
#include "bigint/thresholds.h"

namespace kesto::bigint {

namespace {

// Stein's method on machine words; u and v are not zero.
std::uint64_t binaryGcd(std::uint64_t u, std::uint64_t v) noexcept {
    const int common = std::countr_zero(u | v);
    u >>= std::countr_zero(u);
    do {
        v >>= std::countr_zero(v);
        if (u > v) std::swap(u, v);
        v -= u;
    } while (v != 0);
    return u << common;
}

// The value of at most two limbs.
std::uint64_t toWord(const Limb* limbs, std::size_t n) noexcept {
    return n == 1 ? limbs[0] : (DoubleLimb{limbs[1]} << kLimbBits) | limbs[0];
}

// The number of trailing zero bits of a sequence that is not zero.
std::size_t trailingZeros(const Limb* limbs, std::size_t n) noexcept {
    std::size_t i = 0;
    while (limbs[i] == 0) ++i;
    KESTO_ASSERT(i < n);
    static_cast<void>(n);
    return i * kLimbBits + static_cast<std::size_t>(std::countr_zero(limbs[i]));
}

// Divides a value of n significant limbs by 2^shift in place; returns its new
// significant length.
std::size_t shiftDown(Limb* limbs, std::size_t n, std::size_t shift) {
    const std::size_t whole = shift / kLimbBits;
    if (whole != 0) {
        std::copy(limbs + whole, limbs + n, limbs);
        n -= whole;
    }
    shiftRightBits(limbs, limbs, static_cast<unsigned>(shift % kLimbBits), n);
    return significantLength(limbs, n);
}

// Strips the factors of two from a value that is not zero.
std::size_t makeOdd(Limb* limbs, std::size_t n) {
    n = significantLength(limbs, n);
    return shiftDown(limbs, n, trailingZeros(limbs, n));
}

// The greatest common divisor of two odd values, left in u (which has room
// for at least two limbs); returns its length. Each pass subtracts the
// smaller from the larger and strips the factors of two from the difference.
std::size_t oddGcd(Limb* u, std::size_t nu, Limb* v, std::size_t nv) {
    for (;;) {
        if (nu <= 2 && nv <= 2) {
            const std::uint64_t g = binaryGcd(toWord(u, nu), toWord(v, nv));
            u[0] = static_cast<Limb>(g);
            u[1] = static_cast<Limb>(g >> kLimbBits);
            return u[1] == 0 ? 1 : 2;
        }
        const int order = compareValues(u, nu, v, nv);
        if (order == 0) return nu;
        if (order > 0) {
            subUneven(u, u, nu, v, nv);
            nu = makeOdd(u, nu);
        } else {
            subUneven(v, v, nv, u, nu);
            nv = makeOdd(v, nv);
        }
    }
}

}  // namespace

std::size_t binaryGcdItch(std::size_t longLength, std::size_t shortLength) {
    // u and v, at least two limbs each for oddGcd's last word, v one more
    // for the result shifted back up (see below); a quotient when the longer
    // is first brought down by a division.
    const std::size_t quotient = longLength > shortLength + 1 ? longLength - shortLength + 1 : 0;
    return std::max<std::size_t>(longLength, 2) + std::max<std::size_t>(shortLength, 2) + 1 +
           quotient;
}

Int binaryGcdOfLimbs(const Limb* longer, std::size_t longLength, const Limb* shorter,
                     std::size_t shortLength, Limb* scratch) {
    KESTO_ASSERT(longLength >= shortLength && shortLength >= 1);
    Limb* u = scratch;
    Limb* v = u + std::max<std::size_t>(longLength, 2);
    std::size_t nu = longLength;
    if (longLength > shortLength + 1) {
        // Far apart in length: gcd(l, s) = gcd(l mod s, s) saves the many
        // subtractions that would wear the longer one down.
        if (shortLength == 1) {
            const Limb divisor = shorter[0];
#if KESTO_GCD_STEPS
            const Limb rest = remainderByLimb(longer, longLength, divisor);
#else
            Limb* quotient = v + std::max<std::size_t>(shortLength, 2) + 1;
            const Limb rest = divLimb(quotient, longer, divisor, longLength);
#endif
            if (rest == 0) return Int(divisor);
            return Int(static_cast<std::uint32_t>(binaryGcd(divisor, rest)));
        }
        Limb* quotient = v + std::max<std::size_t>(shortLength, 2) + 1;
        longDivide(quotient, longLength - shortLength + 1, u, shortLength, longer, longLength,
                   shorter, shortLength);
        nu = significantLength(u, shortLength);
        if (nu == 0) return Int::fromMagnitude(shorter, shortLength);
    } else {
        copyLimbs(u, longer, longLength);
    }
    copyLimbs(v, shorter, shortLength);
    std::size_t nv = shortLength;

    // 2^common divides both; the rest of the divisor is odd.
    const std::size_t uTwos = trailingZeros(u, nu);
    const std::size_t vTwos = trailingZeros(v, nv);
    nu = shiftDown(u, nu, uTwos);
    nv = shiftDown(v, nv, vTwos);
    const std::size_t length = oddGcd(u, nu, v, nv);
    // g * 2^shift divides the shorter, so it fits its limbs; the shift's
    // last carry limb, always zero, takes the one more that v has.
    const std::size_t shift = std::min(uTwos, vTwos);
    const std::size_t whole = shift / kLimbBits;
    KESTO_ASSERT(whole + length <= shortLength);
    clearLimbs(v, whole);
    v[whole + length] =
        shiftLeftBits(v + whole, u, static_cast<unsigned>(shift % kLimbBits), length);
    return Int::fromMagnitude(v, whole + length + 1);
}

#if KESTO_GCD_STEPS
std::size_t lehmerGcdItch(std::size_t longLength) {
    // u, v, and a division step's quotient and remainder, each in a block
    // that holds the longer operand in whole words.
    return 4 * lehmerBlockLimbs(longLength);
}

// Lehmer's method for longer >= shorter > 0 (significant lengths). Each pass
// takes the leading 128 bits of both, runs Euclid's steps on them as far as
// they are sure to hold for the whole numbers, and applies the cofactors to
// the whole numbers at once; when no step qualifies (a large quotient), one
// full division takes its place.
Int lehmerGcd(const Limb* longer, std::size_t longLength, const Limb* shorter,
              std::size_t shortLength, Limb* scratch) {
    const std::size_t room = lehmerBlockLimbs(longLength);
    Limb* u = scratch;
    Limb* v = scratch + room;
    Limb* quotient = scratch + 2 * room;
    Limb* remainder = scratch + 3 * room;
    copyLimbs(u, longer, longLength);
    copyLimbs(v, shorter, shortLength);
    std::size_t nu = longLength;
    std::size_t nv = shortLength;
    if (compareValues(u, nu, v, nv) < 0) {
        std::swap(u, v);
        std::swap(nu, nv);
    }
    // Limbs above nu and nv stay zero throughout.
    while (nv > 2) {
        const LehmerRun run = lehmerRun(u, v, u, nu, v, nv);
        if (run.steps != 0) {
            nu = run.alphaLength;
            nv = run.betaLength;
            // Either may come out the longer.
            if (compareValues(u, nu, v, nv) < 0) {
                std::swap(u, v);
                std::swap(nu, nv);
            }
        } else {
            divideLimbs(quotient, remainder, u, nu, v, nv);
            clearLimbs(u, nu);
            nu = significantLength(remainder, nv);
            copyLimbs(u, remainder, nu);
            std::swap(u, v);
            std::swap(nu, nv);
            if (nv == 0) return Int::fromMagnitude(u, nu);
        }
    }
    // The shorter fits a machine word: one division brings the longer there.
    const std::uint64_t last = toWord(v, nv);
    divideLimbs(quotient, remainder, u, nu, v, nv);
    const std::uint64_t rest = toWord(remainder, nv);
    return Int(rest == 0 ? last : binaryGcd(last, rest));
}
#endif

namespace {

// For a, b > 0: Stein's method on short operands, Lehmer's method or the
// half-gcd from their thresholds up.
Int gcdOfPositive(const Int& a, const Int& b) {
    if (a.equals(1u) || b.equals(1u)) return Int::one;
    if (a.length() <= 3 && b.length() <= 3) {
        // Both fit a machine word.
        return Int(
            binaryGcd(toWord(a.limbData(), a.length() - 1), toWord(b.limbData(), b.length() - 1)));
    }
    if (a.equals(b)) return a;
    const bool aLonger = a.length() >= b.length();
    const Int& longer = aLonger ? a : b;
    const Int& shorter = aLonger ? b : a;
    // Bodies of positive values in normal form have no zero limbs on top.
    const std::size_t longLength = longer.length() - 1;
    const std::size_t shortLength = shorter.length() - 1;
    ScratchMark scratch;
#if KESTO_GCD_STEPS
    if (shortLength >= thresholds.halfGcd) {
        Int u = longer;
        Int v = shorter;
        if (u.compare(v) < 0) std::swap(u, v);
        reduceByHalfGcd(u, v);
        if (v.isZero()) return u;
        return lehmerGcd(u.limbData(), u.limbCount(), v.limbData(), v.limbCount(),
                         scratch.take<Limb>(lehmerGcdItch(u.limbCount())));
    }
    if (shortLength >= thresholds.lehmerGcd) {
        return lehmerGcd(longer.limbData(), longLength, shorter.limbData(), shortLength,
                         scratch.take<Limb>(lehmerGcdItch(longLength)));
    }
#endif
    return binaryGcdOfLimbs(longer.limbData(), longLength, shorter.limbData(), shortLength,
                            scratch.take<Limb>(binaryGcdItch(longLength, shortLength)));
}

// a >= b > 0. The remainder sequence runs with the coefficients of a (s) and
// of b (t): r_i = a*s_i + b*t_i throughout.
Int euclid(const Int& a, const Int& b, Int& x, Int& y) {
    Int r0 = a;
    Int r1 = b;
    Int s0 = Int::one;
    Int s1 = Int::zero;
    Int t0 = Int::zero;
    Int t1 = Int::one;
    while (!r1.isZero()) {
        Int rest;
        const Int q = divMod(r0, r1, rest);
        Int s2 = s0.subtract(q.multiply(s1));
        s0 = std::move(s1);
        s1 = std::move(s2);
        Int t2 = t0.subtract(q.multiply(t1));
        t0 = std::move(t1);
        t1 = std::move(t2);
        r0 = std::move(r1);
        r1 = std::move(rest);
    }
    x = std::move(s0);
    y = std::move(t0);
    return r0;
}

}  // namespace

Int gcd(const Int& a, const Int& b) {
    KESTO_ASSERT(b.isPositive());
    KESTO_ASSERT(a.isPositive());
    Int g = gcdOfPositive(a, b);
#if KESTO_VERIFY_ENABLED
    Int x;
    Int y;
    KESTO_ASSERT(g.equals(extendedGcd(a, b, x, y)),
                 "differs from Euclid's greatest common divisor");
#endif
    return g;
}

Int lcm(const Int& a, const Int& b) {
    KESTO_ASSERT(b.isPositive());
    KESTO_ASSERT(a.isPositive());
    if (a.length() == 2 && b.length() == 2) {
        // The product of two one-limb values fits 64 bits.
        const Limb first = a.limbData()[0];
        const Limb second = b.limbData()[0];
        const std::uint64_t product = std::uint64_t{second} * first;
        return Int(product / binaryGcd(first, second));
    }
    const Int g = gcd(a, b);
    const Int product = b.multiply(a);
    return g.equals(1u) ? product : product.divide(g);
}

Int extendedGcd(const Int& a, const Int& b, Int& x, Int& y) {
    // Copies keep the numbers intact should they also be the out parameters.
    const Int first = a;
    const Int second = b;
    x = Int();
    y = Int();
    KESTO_ASSERT(second.compare(0) > 0);
    KESTO_ASSERT(first.compare(0) > 0);
    // Each coefficient goes to the out parameter of its own number.
    const Int g =
        second.compare(first) > 0 ? euclid(second, first, y, x) : euclid(first, second, x, y);
#if KESTO_VERIFY_ENABLED
    KESTO_ASSERT(second.multiply(y).add(first.multiply(x)).equals(g),
                 "the cofactors do not give the divisor");
#endif
    return g;
}

}  // namespace kesto::bigint

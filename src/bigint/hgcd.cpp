// Schoenhage's half-gcd in Moeller's form. A reduction of two numbers is a
// matrix M with (a; b) = M (alpha; beta), entries not negative, determinant
// +-1, so the pair it reduces to has the same greatest common divisor. If
// both alpha and beta outweigh the entries of M that multiply the other, M
// also reduces any longer pair that begins with the bits of (a; b), to a
// positive pair: so a reduction of the leading half of two numbers is one
// of the whole numbers, and the recursion only ever looks at leading bits.
#include "bigint/hgcd.h"

#include <utility>

#include "base/checks.h"
#include "bigint/gcd_steps.h"
#include "bigint/thresholds.h"

namespace kesto::bigint {

#if KESTO_GCD_STEPS

namespace {

// Bits of agreement demanded beyond the entries of a reduction, so that a
// composite of two reductions rarely has to be given up.
constexpr std::size_t kMarginBits = 8;

struct Reduction {
    Int m00 = Int::one;
    Int m01 = Int::zero;
    Int m10 = Int::zero;
    Int m11 = Int::one;
    bool odd = false;  // determinant -1
    bool identity = true;
};

std::size_t bitsOf(const Int& x) { return bitLength(x.limbData(), x.limbCount()); }

Int fromWide(GcdWide value) {
    const Limb limbs[4] = {static_cast<Limb>(value), static_cast<Limb>(value >> 32),
                           static_cast<Limb>(value >> 64), static_cast<Limb>(value >> 96)};
    return Int::fromMagnitude(limbs, 4);
}

Int fromWord(std::uint64_t value) {
    const Limb limbs[2] = {static_cast<Limb>(value), static_cast<Limb>(value >> 32)};
    return Int::fromMagnitude(limbs, 2);
}

// (alpha; beta) = M^-1 (a; b), both known to be positive.
void applyInverse(const Reduction& m, Int& a, Int& b) {
    Int alpha = m.m11.multiply(a).subtract(m.m01.multiply(b));
    Int beta = m.m00.multiply(b).subtract(m.m10.multiply(a));
    if (m.odd) {
        alpha = alpha.negate();
        beta = beta.negate();
    }
    a = std::move(alpha);
    b = std::move(beta);
}

// Whether alpha and beta outweigh the entries that multiply the other.
bool holdsFor(const Reduction& m, const Int& alpha, const Int& beta) {
    return beta.compare(m.m00) >= 0 && beta.compare(m.m10) >= 0 && alpha.compare(m.m01) >= 0 &&
           alpha.compare(m.m11) >= 0;
}

Reduction product(const Reduction& first, const Reduction& second) {
    if (first.identity) return second;
    if (second.identity) return first;
    Reduction m;
    m.m00 = first.m00.multiply(second.m00).add(first.m01.multiply(second.m10));
    m.m01 = first.m00.multiply(second.m01).add(first.m01.multiply(second.m11));
    m.m10 = first.m10.multiply(second.m00).add(first.m11.multiply(second.m10));
    m.m11 = first.m10.multiply(second.m01).add(first.m11.multiply(second.m11));
    m.odd = first.odd != second.odd;
    m.identity = false;
    return m;
}

// For a >= b > 0: a reduction of (a, b) that holds for them (and so for any
// longer pair that begins with their bits), taking a of n bits down to about
// n/2 bits; replaces (a, b) by the pair it reduces to. The identity when no
// step can be taken safely.
Reduction halfGcd(Int& a, Int& b) {
    const std::size_t n = bitsOf(a);
    Reduction m;
    if (n <= 128) {
        const GcdWide x = bitsAt(a.limbData(), a.limbCount(), 0);
        const GcdWide y = bitsAt(b.limbData(), b.limbCount(), 0);
        Cofactors c;
        if (y == 0 || lehmerCofactors(x, y, c) == 0) return m;
        m.m00 = fromWord(c.m00);
        m.m01 = fromWord(c.m01);
        m.m10 = fromWord(c.m10);
        m.m11 = fromWord(c.m11);
        m.odd = c.odd;
        m.identity = false;
        // Exact operands: the reduced pair follows from the cofactors.
        const GcdWide alpha = c.odd ? c.m01 * y - c.m11 * x : c.m11 * x - c.m01 * y;
        const GcdWide beta = c.odd ? c.m10 * x - c.m00 * y : c.m00 * y - c.m10 * x;
        a = fromWide(alpha);
        b = fromWide(beta);
        return m;
    }
    // The leading half reduces to a quarter, and so the whole to three
    // quarters of n.
    const std::size_t low = n / 2;
    Int high = a.shiftRight(static_cast<std::uint32_t>(low));
    Int highOther = b.shiftRight(static_cast<std::uint32_t>(low));
    if (highOther.isZero()) return m;
    m = halfGcd(high, highOther);
    if (m.identity) return m;
    Int alpha = a;
    Int beta = b;
    applyInverse(m, alpha, beta);
    if (!holdsFor(m, alpha, beta)) return Reduction{};
    if (alpha.compare(beta) < 0) {
        // The reduction holds in either order; keep the larger first.
        std::swap(alpha, beta);
        std::swap(m.m00, m.m01);
        std::swap(m.m10, m.m11);
        m.odd = !m.odd;
    }
    a = alpha;
    b = beta;
    // The second half: the entries of the composite grow by as many bits as
    // it takes off, so it may take off only what lies above n/2 plus the
    // margin, from the leading bits of twice that.
    const std::size_t size = bitsOf(a);
    KESTO_ASSERT(size <= n);
    const std::size_t dropped = n - size + kMarginBits;
    if (size < dropped + 2 * kMarginBits) return m;
    Int top = a.shiftRight(static_cast<std::uint32_t>(dropped));
    Int topOther = b.shiftRight(static_cast<std::uint32_t>(dropped));
    if (topOther.isZero()) return m;
    const Reduction second = halfGcd(top, topOther);
    if (second.identity) return m;
    Reduction whole = product(m, second);
    applyInverse(second, alpha, beta);
    if (!holdsFor(whole, alpha, beta)) return m;
    if (alpha.compare(beta) < 0) {
        std::swap(alpha, beta);
        std::swap(whole.m00, whole.m01);
        std::swap(whole.m10, whole.m11);
        whole.odd = !whole.odd;
    }
    a = std::move(alpha);
    b = std::move(beta);
    return whole;
}

}  // namespace

void reduceByHalfGcd(Int& a, Int& b) {
    KESTO_ASSERT(a.compare(b) >= 0 && b.isPositive());
    while (b.limbCount() >= thresholds.halfGcd) {
        // A reduction needs the two to be of about the same size; otherwise
        // one division brings them there.
        if (bitsOf(a) - bitsOf(b) < bitsOf(a) / 4) {
            Int alpha = a;
            Int beta = b;
            if (!halfGcd(alpha, beta).identity) {
                a = std::move(alpha);
                b = std::move(beta);
                continue;
            }
        }
        Int rest = a.remainder(b);
        a = std::move(b);
        b = std::move(rest);
        if (b.isZero()) return;
    }
}

#else

void reduceByHalfGcd(Int&, Int&) {}

#endif

}  // namespace kesto::bigint

// Int arithmetic: sums, differences, products, quotients and remainders.
//
// Sums and differences run over the two's complement limbs directly, sign
// limbs included. Products and quotients work on magnitudes and negate at the
// end. Operands of one body limb each take a 64-bit shortcut whose results
// equal those of the limb loops.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/checks.h"
#include "bigint/bigint_int.h"
#include "bigint/divide.h"
#include "bigint/int_internal.h"
#include "bigint/lowlevel.h"
#include "bigint/multiply.h"
#include "bigint/scratch.h"
#include "bigint/word.h"

namespace kesto::bigint {

namespace {

constexpr std::uint64_t kLimbBase = std::uint64_t{1} << kLimbBits;

// Factors up to this one are formed from sums and shifts by the reference
// product, which the checked build compares with the single-limb product.
[[maybe_unused]] constexpr std::uint32_t kLargestTableFactor = 10;

// The value of a two-limb Int: one body limb under its sign limb.
inline std::int64_t twoLimbValue(const Limb* limbs) noexcept {
    return static_cast<std::int64_t>((DoubleLimb{limbs[1]} << kLimbBits) | limbs[0]);
}

inline std::uint64_t magnitudeOf(std::int64_t value) noexcept {
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// The normal-form limbs of a value whose magnitude fits 64 bits.
struct SmallValue {
    Limb limbs[3];
    std::uint32_t length;
};

SmallValue smallValue(std::uint64_t magnitude, bool negative) noexcept {
    const std::uint64_t bits = negative ? 0 - magnitude : magnitude;
    const Limb sign = negative && magnitude != 0 ? kAllOnes : 0u;
    const auto low = static_cast<Limb>(bits);
    const auto high = static_cast<Limb>(bits >> kLimbBits);
    // One body limb suffices when the high half is only the sign extension.
    if (high == sign) return {{low, sign, 0u}, 2};
    return {{low, high, sign}, 3};
}

SmallValue smallValue(std::int64_t value) noexcept {
    return smallValue(magnitudeOf(value), value < 0);
}

// dest[0..nl] = l + s, where s (ns <= nl limbs) is extended by its sign limb
// and the top limb receives the sum of both sign limbs and the last carry.
void addSigned(Limb* dest, const Limb* l, std::size_t nl, const Limb* s, std::size_t ns) {
    const Limb fill = s[ns - 1];
    Limb carry = addEqual(dest, l, s, ns);
    // Once the carry equals the fill's sign bit, each further limb of l comes
    // out unchanged with the same carry: a short operand added to a long one
    // then costs a copy, not a carry loop.
    std::size_t i = ns;
    for (; i < nl && carry != (fill >> (kLimbBits - 1)); ++i) {
        carry = addRepeated(dest + i, l + i, fill, carry, 1);
    }
    copyLimbs(dest + i, l + i, nl - i);
    dest[nl] = l[nl - 1] + fill + carry;
}

// dest[0..nl] = l - s, likewise.
void subtractSigned(Limb* dest, const Limb* l, std::size_t nl, const Limb* s, std::size_t ns) {
    const Limb fill = s[ns - 1];
    Limb borrow = subEqual(dest, l, s, ns);
    std::size_t i = ns;
    for (; i < nl && borrow != (fill >> (kLimbBits - 1)); ++i) {
        borrow = subRepeated(dest + i, l + i, fill, borrow, 1);
    }
    copyLimbs(dest + i, l + i, nl - i);
    dest[nl] = l[nl - 1] - fill - borrow;
}

// dest[0..n] = a * factor for a of n limbs (sign limb on top). The product of
// the magnitude is below 2^(32n), so n+1 limbs hold it with its sign.
void multiplySignedByLimb(Limb* dest, const Limb* a, std::size_t n, Limb factor) {
    const bool negative = a[n - 1] != 0;
    const Limb* source = a;
    if (negative) {
        negateLimbs(dest, a, n);
        source = dest;
    }
    dest[n] = multiplyByLimb(dest, source, n, factor);
    if (negative) negateLimbs(dest, dest, n + 1);
}

[[maybe_unused]] Int multiplyByTable(const Int& a, std::uint32_t k) {
    switch (k) {
        case 2: return a.add(a);
        case 3: return a.add(a).add(a);
        case 4: return a.shiftLeft(2u);
        case 5: return a.shiftLeft(2u).add(a);
        case 6: return a.shiftLeft(2u).add(a).add(a);
        case 7: return a.shiftLeft(3u).subtract(a);
        case 8: return a.shiftLeft(3u);
        case 9: return a.shiftLeft(3u).add(a);
        case 10: return a.shiftLeft(3u).add(a).add(a);
        default: break;
    }
    KESTO_ASSERT(k >= 2 && k <= kLargestTableFactor);
    return a;
}

// |x| as limbs without zeros on top (length 0 for zero): x's own body when x
// is not negative, else its negation taken from scratch (x.length() limbs:
// the magnitude of -2^(32k) needs one limb more than the body). Only a
// negative operand takes any.
struct Magnitude {
    const Limb* limbs;
    std::size_t length;
};

// The normal form answers the length without a scan: a non-negative x of
// three limbs or more has a body limb on top that is not zero, and a negative
// one a magnitude above 2^(32(n-2)), of n-1 limbs or, for -2^(32(n-1)), n.
Magnitude negatedMagnitude(const Limb* limbs, std::size_t n, ScratchMark& scratch) {
    Limb* magnitude = scratch.take<Limb>(n);
    negateLimbs(magnitude, limbs, n);
    return {magnitude, n - (magnitude[n - 1] == 0)};
}

// The common case, a non-negative operand read in place, is inlined.
inline Magnitude magnitudeOf(const Int& x, ScratchMark& scratch) {
    const Limb* limbs = x.limbData();
    const std::size_t n = x.length();
    if (limbs[n - 1] != 0) return negatedMagnitude(limbs, n, scratch);
    return {limbs, n - 1 - (n == 2 && limbs[0] == 0)};
}

int compareMagnitudes(const Magnitude& a, const Magnitude& b) {
    if (a.length != b.length) return a.length < b.length ? -1 : 1;
    return compareLimbs(a.limbs, b.limbs, a.length);
}

}  // namespace

// ---------------------------------------------------------------------------
// Sums and differences

Int Int::add(const Int& b) const {
    KESTO_CHECK_NORMAL(*this);
    KESTO_CHECK_NORMAL(b);
    if (b.isZero()) return *this;
    if (size_ == 2 && b.size_ == 2) {
        const SmallValue sum = smallValue(twoLimbValue(limbData()) + twoLimbValue(b.limbData()));
        Int result = allocate(sum.length);
        std::copy_n(sum.limbs, sum.length, result.mutableData());
        return result;
    }
    const bool receiverLonger = size_ >= b.size_;
    const Int& longer = receiverLonger ? *this : b;
    const Int& shorter = receiverLonger ? b : *this;
    return build(std::size_t{longer.size_} + 1, [&](Limb* out) {
        addSigned(out, longer.limbData(), longer.size_, shorter.limbData(), shorter.size_);
    });
}

// A machine operand is a two-limb Int; the sum loop then treats it exactly as
// a limb with its sign extension.
Int Int::add(std::int32_t k) const { return k == 0 ? *this : add(Int(k)); }

Int Int::add(std::uint32_t k) const { return k == 0 ? *this : add(Int(k)); }

Int Int::subtract(const Int& b) const {
    KESTO_CHECK_NORMAL(*this);
    KESTO_CHECK_NORMAL(b);
    if (b.isZero()) return *this;
    if (size_ == 2 && b.size_ == 2) {
        const SmallValue difference =
            smallValue(twoLimbValue(limbData()) - twoLimbValue(b.limbData()));
        Int result = allocate(difference.length);
        std::copy_n(difference.limbs, difference.length, result.mutableData());
        return result;
    }
    // With the receiver shorter, b - a is formed and negated in place; n
    // limbs hold either difference with its sign.
    const bool exchanged = size_ < b.size_;
    const Int& longer = exchanged ? b : *this;
    const Int& shorter = exchanged ? *this : b;
    const std::size_t n = std::size_t{longer.size_} + 1;
    return build(n, [&](Limb* out) {
        subtractSigned(out, longer.limbData(), longer.size_, shorter.limbData(), shorter.size_);
        if (exchanged) negateLimbs(out, out, n);
    });
}

Int Int::subtract(std::int32_t k) const { return k == 0 ? *this : subtract(Int(k)); }

Int Int::subtract(std::uint32_t k) const { return k == 0 ? *this : subtract(Int(k)); }

Int Int::subtractReversed(std::uint32_t k) const { return Int(k).subtract(*this); }

Int Int::subtractReversed(std::int32_t k) const { return Int(k).subtract(*this); }

// ---------------------------------------------------------------------------
// Products

Int Int::multiply(const Int& b) const {
    KESTO_CHECK_NORMAL(*this);
    KESTO_CHECK_NORMAL(b);
    if (size_ == 2 && b.size_ == 2) {
        const std::int64_t valueA = twoLimbValue(limbData());
        const std::int64_t valueB = twoLimbValue(b.limbData());
        if (valueA == 0 || valueB == 0) return zero;
        if (valueB == 1) return *this;
        if (valueA == 1) return b;
        const std::uint64_t magnitudeA = magnitudeOf(valueA);
        const std::uint64_t magnitudeB = magnitudeOf(valueB);
        // Only (-2^32)^2 = 2^64 overflows 64 bits.
        if (magnitudeA < kLimbBase || magnitudeB < kLimbBase) {
            const SmallValue product =
                smallValue(magnitudeA * magnitudeB, (valueA < 0) != (valueB < 0));
            Int result = allocate(product.length);
            std::copy_n(product.limbs, product.length, result.mutableData());
            return result;
        }
    }
    const bool receiverLonger = size_ >= b.size_;
    const Int& longer = receiverLonger ? *this : b;
    const Int& shorter = receiverLonger ? b : *this;
    if (shorter.size_ == 2) {
        // A factor whose magnitude fits one limb: the single-limb product.
        const Limb factor = shorter.limbData()[0];
        if (!shorter.isNegative()) return longer.multiply(factor);
        if (factor != 0) return longer.multiply(0u - factor).negate();
        // -2^32 has a two-limb magnitude and takes the general product.
    }

    // Neither operand is zero here, nor a one-limb magnitude: both lengths
    // are known, so the product is written once at its full length and only
    // a negative operand takes scratch, for its magnitude.
    ScratchMark scratch;
    const Magnitude first = magnitudeOf(longer, scratch);
    // a.multiply(a) negates its operand once; the product sees a square.
    const Magnitude second =
        longer.limbData() == shorter.limbData() ? first : magnitudeOf(shorter, scratch);
    const bool negative = longer.isNegative() != shorter.isNegative();
    const std::size_t productLength = first.length + second.length;
    // The product of the magnitudes and a sign limb on top.
    return build(productLength + 1, [&](Limb* out) {
        multiplySignificant(out, first.limbs, first.length, second.limbs, second.length);
        out[productLength] = 0;
        if (negative) negateLimbs(out, out, productLength + 1);
    });
}

Int Int::multiply(std::int32_t k) const {
    if (k >= 0) return multiply(static_cast<std::uint32_t>(k));
    if (size_ == 2) return multiply(Int(k));
    // -k as unsigned: 2^31 for the most negative k.
    return multiply(0u - static_cast<std::uint32_t>(k)).negate();
}

Int Int::multiply(std::uint32_t k) const {
    KESTO_CHECK_NORMAL(*this);
    if (k == 0) return zero;
    if (k == 1) return *this;
    if (size_ == 2) return multiply(Int(k));
    // One pass of the single-limb product for every factor: the shifts and
    // sums of the table take three passes and three results for a factor
    // of 10, the most common one. The table stays the reference.
    Int product = build(std::size_t{size_} + 1,
                        [&](Limb* out) { multiplySignedByLimb(out, limbData(), size_, k); });
#if KESTO_VERIFY_ENABLED
    if (k <= kLargestTableFactor) {
        KESTO_ASSERT(product.equals(multiplyByTable(*this, k)), "differs from the table's product");
    }
#endif
    return product;
}

// ---------------------------------------------------------------------------
// Quotients and remainders

Int Int::divide(const Int& b) const {
    Int rest;
    return divModRounded(*this, b, rest, Rounding::truncate);
}

Int Int::divideExact(const Int& b) const {
    KESTO_CHECK_NORMAL(*this);
    KESTO_CHECK_NORMAL(b);
    // Short dividends, long divisors and a zero divisor (its error) take the
    // general division.
    if (size_ <= 2 || b.size_ != 2) return divide(b);
    const std::int64_t divisorValue = twoLimbValue(b.limbData());
    const std::uint64_t divisorMagnitude = magnitudeOf(divisorValue);
    if (divisorValue == 0 || divisorMagnitude >= kLimbBase) return divide(b);
    ScratchMark scratch;
    const Magnitude dividend = magnitudeOf(*this, scratch);
    const bool negative = isNegative() != (divisorValue < 0);
    const std::size_t n = dividend.length + 1;
    Int quotient = build(n, [&](Limb* out) {
        divideExactByLimb(out, dividend.limbs, dividend.length, static_cast<Limb>(divisorMagnitude));
        out[dividend.length] = 0;
        if (negative) negateLimbs(out, out, n);
    });
#if KESTO_VERIFY_ENABLED
    KESTO_ASSERT(quotient.multiply(b).equals(*this), "the division is not exact");
#endif
    return quotient;
}

Int Int::divide(std::int32_t k) const { return divide(Int(k)); }

Int Int::divide(std::uint32_t k) const { return divide(Int(k)); }

Int Int::divideReversed(std::int32_t k) const { return Int(k).divide(*this); }

Int Int::divideReversed(std::uint32_t k) const { return Int(k).divide(*this); }

Int Int::remainder(const Int& b) const {
    Int rest;
    divModRounded(*this, b, rest, Rounding::truncate);
    return rest;
}

Int Int::remainder(std::int32_t k) const { return remainder(Int(k)); }

Int Int::remainder(std::uint32_t k) const { return remainder(Int(k)); }

Int Int::remainderReversed(std::int32_t k) const { return Int(k).remainder(*this); }

Int Int::remainderReversed(std::uint32_t k) const { return Int(k).remainder(*this); }

Int abs(const Int& x) { return x.isNegative() ? x.negate() : x; }

Int divMod(const Int& x, const Int& y, Int& r) {
    return divModRounded(x, y, r, Rounding::truncate);
}

namespace {

// The bits of a value from bit `from` up, 64 of them.
std::uint64_t bitsFrom(const Limb* limbs, std::size_t n, std::size_t from) noexcept {
    const std::size_t index = from / kLimbBits;
    const unsigned shift = static_cast<unsigned>(from % kLimbBits);
    auto limbAt = [&](std::size_t i) -> std::uint64_t { return i < n ? limbs[i] : 0; };
    const std::uint64_t low = limbAt(index) | (limbAt(index + 1) << kLimbBits);
    return shift == 0 ? low : (low >> shift) | (limbAt(index + 2) << (64 - shift));
}

// Dividend by divisor (m and n >= 2 significant limbs) when the dividend
// has at most 31 bits more than the divisor, so that the quotient fits one
// limb, as it does for nearly every term of a continued fraction:
// the quotient is estimated from the top bits, never too large, the product
// is subtracted in one pass and the rare shortfall corrected. The remainder
// goes to rest[0..n); rest must not overlap the operands. Same results as
// the long division, without its normalising passes and scratch.
Limb divideOneLimbQuotient(Limb* rest, const Limb* dividend, std::size_t m, const Limb* divisor,
                           std::size_t n) {
    KESTO_ASSERT(n >= 2 && m >= n && m <= n + 1);
    // The divisor's top 32 bits, with the top bit set, and the dividend's
    // bits from the same position, fewer than 64 of them. Dividing by the
    // top bits plus one never overestimates, and stays below 2^32.
    const std::size_t from = bitLength(divisor, n) - kLimbBits;
    const std::uint64_t top = bitsFrom(divisor, n, from) & kAllOnes;
    const std::uint64_t window = bitsFrom(dividend, m, from);
    Limb estimate = static_cast<Limb>(window / (top + 1));
    Limb high = m > n ? dividend[n] : 0;
    // One pass that reads the dividend and the divisor and writes rest
    // (the product taken in place would need a copy of the dividend first).
    high -= subMulLimbsByLimb(rest, dividend, divisor, n, estimate);
    while (high != 0 || compareLimbs(rest, divisor, n) >= 0) {
        ++estimate;
        high -= subEqual(rest, rest, divisor, n);
    }
    return estimate;
}

}  // namespace

Int divModRounded(const Int& x, const Int& y, Int& r, Rounding mode) {
    if (&r == &x || &r == &y) {
        // r is cleared first: an operand that is also the out parameter is
        // kept in a copy.
        const Int dividend = x;
        const Int divisor = y;
        return divModRounded(dividend, divisor, r, mode);
    }
    r = Int();
    if (y.isZero()) throw IntException("Divide by zero");
    KESTO_CHECK_NORMAL(x);
    KESTO_CHECK_NORMAL(y);
    KESTO_ASSERT(mode == Rounding::truncate || mode == Rounding::ceiling ||
                 mode == Rounding::floor);

    const bool xNegative = x.isNegative();
    const bool yNegative = y.isNegative();
    const bool quotientNegative = xNegative != yNegative;
    // Ceiling with a positive quotient and floor with a negative one round
    // away from zero when there is a remainder: the quotient's magnitude
    // grows by one and the remainder's becomes |y| - |r|.
    const bool awayFromZero = mode == (quotientNegative ? Rounding::floor : Rounding::ceiling);
    // The remainder that rounding away leaves: r - y with ceiling, r + y
    // with floor; of the sign opposite to y's, or of y's.
    const bool roundedRemainderNegative = mode == Rounding::floor ? yNegative : !yNegative;

    Int q;
    if (x.size_ == 2 && y.size_ == 2) {
        const std::int64_t dividend = twoLimbValue(x.limbData());
        const std::int64_t divisor = twoLimbValue(y.limbData());
        std::int64_t quotient = dividend / divisor;
        std::int64_t rest = dividend % divisor;
        if (rest != 0 && awayFromZero) {
            quotient += quotientNegative ? -1 : 1;
            rest += mode == Rounding::floor ? divisor : -divisor;
        }
        if (quotient == 0) {
            // The dividend is smaller than the divisor and stays whole.
            q = Int::zero;
            r = x;
        } else {
            const SmallValue quotientLimbs = smallValue(quotient);
            const SmallValue restLimbs = smallValue(rest);
            q = Int::allocate(quotientLimbs.length);
            std::copy_n(quotientLimbs.limbs, quotientLimbs.length, q.mutableData());
            r = Int::allocate(restLimbs.length);
            std::copy_n(restLimbs.limbs, restLimbs.length, r.mutableData());
        }
    } else {
        ScratchMark scratch;
        const Magnitude dividend = magnitudeOf(x, scratch);
        const Magnitude divisor = magnitudeOf(y, scratch);
        if (compareMagnitudes(dividend, divisor) < 0) {
            // The quotient truncates to zero and the remainder is x itself.
            if (dividend.length == 0 || !awayFromZero) {
                q = Int::zero;
                r = x;
            } else {
                q = quotientNegative ? Int::minusOne : Int::one;
                r = mode == Rounding::floor ? x.add(y) : x.subtract(y);
            }
        } else {
            // A quotient rounded up to a power of 2^32 needs one more limb
            // when it stays positive; negated, its top limb is a sign limb.
            const std::size_t quotientLength =
                dividend.length - divisor.length + 2 + (awayFromZero && !quotientNegative ? 1 : 0);
            const std::size_t restLength = divisor.length + 1;
            // By one limb the quotient's first dividend.length limbs are
            // written whole; only those above need clearing.
            const std::size_t quotientWritten = divisor.length == 1 ? dividend.length : 0;
            q = Int::allocateUncleared(quotientLength);
            clearLimbs(q.mutableData() + quotientWritten, quotientLength - quotientWritten);
            // The remainder's first divisor.length limbs are written whole
            // but by one limb, where the first is.
            const std::size_t restWritten = divisor.length == 1 ? 1 : divisor.length;
            r = Int::allocateUncleared(restLength);
            clearLimbs(r.mutableData() + restWritten, restLength - restWritten);
            Limb* quotientLimbs = q.mutableData();
            Limb* restLimbs = r.mutableData();
            if (divisor.length == 1) {
                restLimbs[0] =
                    divideByLimb(quotientLimbs, dividend.limbs, dividend.length, divisor.limbs[0]);
            } else if (bitLength(dividend.limbs, dividend.length) <=
                       bitLength(divisor.limbs, divisor.length) + kLimbBits - 1) {
                quotientLimbs[0] = divideOneLimbQuotient(restLimbs, dividend.limbs, dividend.length,
                                                         divisor.limbs, divisor.length);
            } else {
                divideLimbs(quotientLimbs, restLimbs, dividend.limbs, dividend.length,
                            divisor.limbs, divisor.length);
            }
            bool restNegative = xNegative;
            if (awayFromZero && !allZero(restLimbs, divisor.length)) {
                addCarry(quotientLimbs, quotientLimbs, 1, quotientLength);
                subEqual(restLimbs, divisor.limbs, restLimbs, divisor.length);
                restNegative = roundedRemainderNegative;
            }
            if (quotientNegative) negateLimbs(quotientLimbs, quotientLimbs, quotientLength);
            if (restNegative) negateLimbs(restLimbs, restLimbs, restLength);
            q.normalize();
            r.normalize();
        }
    }
    KESTO_CHECK_NORMAL(q);
    KESTO_CHECK_NORMAL(r);
#if KESTO_VERIFY_ENABLED
    // multiply and add never divide, so the check cannot recurse.
    KESTO_ASSERT(y.multiply(q).add(r).equals(x), "y * q + r is not x");
#endif
    return q;
}

}  // namespace kesto::bigint

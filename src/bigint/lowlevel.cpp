#include "bigint/lowlevel.h"

#include "base/checks.h"
#include "bigint/scratch.h"

#include <cstring>

namespace kesto::bigint {

namespace {

inline Limb lowHalf(DoubleLimb value) noexcept { return static_cast<Limb>(value); }
inline Limb highHalf(DoubleLimb value) noexcept { return static_cast<Limb>(value >> kLimbBits); }

// A 64-bit difference of 32-bit values that went below zero has every high
// bit set, so bit 32 alone tells the borrow.
inline Limb borrowOf(DoubleLimb difference) noexcept {
    return static_cast<Limb>(difference >> kLimbBits) & 1u;
}

}  // namespace

// ---- Sums and differences -------------------------------------------------

Limb addEqual(Limb* dest, const Limb* a, const Limb* b, std::size_t n) {
    DoubleLimb carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        DoubleLimb sum = DoubleLimb{a[i]} + b[i] + carry;
        dest[i] = lowHalf(sum);
        carry = sum >> kLimbBits;
    }
    return static_cast<Limb>(carry);
}

Limb subEqual(Limb* dest, const Limb* a, const Limb* b, std::size_t n) {
    Limb borrow = 0;
    for (std::size_t i = 0; i < n; ++i) {
        DoubleLimb difference = DoubleLimb{a[i]} - b[i] - borrow;
        dest[i] = lowHalf(difference);
        borrow = borrowOf(difference);
    }
    return borrow;
}

Limb addUneven(Limb* dest, const Limb* a, std::size_t m, const Limb* b, std::size_t n) {
    KESTO_ASSERT(m >= n);
    Limb carry = addEqual(dest, a, b, n);
    return addCarry(dest + n, a + n, carry, m - n);
}

Limb subUneven(Limb* dest, const Limb* a, std::size_t m, const Limb* b, std::size_t n) {
    KESTO_ASSERT(m >= n);
    Limb borrow = subEqual(dest, a, b, n);
    return subBorrow(dest + n, a + n, borrow, m - n);
}

Limb addRepeated(Limb* dest, const Limb* src, Limb fill, Limb carryIn, std::size_t n) {
    KESTO_ASSERT(fill == 0 || fill == kAllOnes);
    DoubleLimb carry = carryIn;
    for (std::size_t i = 0; i < n; ++i) {
        DoubleLimb sum = DoubleLimb{src[i]} + fill + carry;
        dest[i] = lowHalf(sum);
        carry = sum >> kLimbBits;
    }
    return static_cast<Limb>(carry);
}

Limb subRepeated(Limb* dest, const Limb* src, Limb fill, Limb borrowIn, std::size_t n) {
    KESTO_ASSERT(fill == 0 || fill == kAllOnes);
    Limb borrow = borrowIn;
    for (std::size_t i = 0; i < n; ++i) {
        DoubleLimb difference = DoubleLimb{src[i]} - fill - borrow;
        dest[i] = lowHalf(difference);
        borrow = borrowOf(difference);
    }
    return borrow;
}

Limb addCarry(Limb* dest, const Limb* src, Limb carryIn, std::size_t n) {
    DoubleLimb carry = carryIn;
    for (std::size_t i = 0; i < n; ++i) {
        DoubleLimb sum = DoubleLimb{src[i]} + carry;
        dest[i] = lowHalf(sum);
        carry = sum >> kLimbBits;
    }
    return static_cast<Limb>(carry);
}

Limb subBorrow(Limb* dest, const Limb* src, Limb borrowIn, std::size_t n) {
    Limb borrow = borrowIn;
    for (std::size_t i = 0; i < n; ++i) {
        DoubleLimb difference = DoubleLimb{src[i]} - borrow;
        dest[i] = lowHalf(difference);
        borrow = borrowOf(difference);
    }
    return borrow;
}

Limb negateLimbs(Limb* dest, const Limb* src, std::size_t n) {
    Limb borrow = 0;
    for (std::size_t i = 0; i < n; ++i) {
        DoubleLimb difference = DoubleLimb{0} - src[i] - borrow;
        dest[i] = lowHalf(difference);
        borrow = borrowOf(difference);
    }
    return borrow;
}

// ---- Products and quotients by one limb -----------------------------------

Limb mulLimb(Limb* dest, const Limb* src, Limb factor, std::size_t n) {
    DoubleLimb carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        DoubleLimb product = DoubleLimb{src[i]} * factor + carry;
        dest[i] = lowHalf(product);
        carry = product >> kLimbBits;
    }
    return static_cast<Limb>(carry);
}

Limb divLimb(Limb* dest, const Limb* src, Limb divisor, std::size_t n) {
    DoubleLimb remainder = 0;
    for (std::size_t i = n; i-- > 0;) {
        DoubleLimb window = (remainder << kLimbBits) | src[i];
        dest[i] = static_cast<Limb>(window / divisor);
        remainder = window % divisor;
    }
    return static_cast<Limb>(remainder);
}

// ---- Shifts -----------------------------------------------------------------

Limb shiftLeftBits(Limb* dest, const Limb* src, unsigned bits, std::size_t n) {
    if (bits == 0) {
        copyLimbs(dest, src, n);
        return 0;
    }
    Limb carried = 0;
    for (std::size_t i = 0; i < n; ++i) {
        DoubleLimb window = DoubleLimb{src[i]} << bits;
        dest[i] = lowHalf(window) | carried;
        carried = highHalf(window);
    }
    return carried;
}

Limb shiftRightBits(Limb* dest, const Limb* src, unsigned bits, std::size_t n) {
    if (bits == 0) {
        copyLimbs(dest, src, n);
        return 0;
    }
    if (n == 0) return 0;
    // Going top-down in place overwrites the higher source limb, so its
    // original value travels in `higher`.
    Limb higher = 0;
    for (std::size_t i = n; i-- > 0;) {
        Limb current = src[i];
        DoubleLimb window = (DoubleLimb{higher} << kLimbBits) | current;
        dest[i] = lowHalf(window >> bits);
        higher = current;
    }
    // `higher` now holds the original bottom limb.
    return static_cast<Limb>(higher << (kLimbBits - bits));
}

// ---- Comparisons and tests --------------------------------------------------

int compareLimbs(const Limb* a, const Limb* b, std::size_t n) {
    for (std::size_t i = n; i-- > 0;) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

int compareRepeated(const Limb* a, Limb fill, std::size_t n) {
    for (std::size_t i = n; i-- > 0;) {
        if (a[i] != fill) return a[i] < fill ? -1 : 1;
    }
    return 0;
}

int compareRepeatedReversed(Limb fill, const Limb* a, std::size_t n) {
    return -compareRepeated(a, fill, n);
}

int compareValues(const Limb* a, std::size_t na, const Limb* b, std::size_t nb) {
    if (na != nb) return na < nb ? -1 : 1;
    return compareLimbs(a, b, na);
}

bool equalLimbs(const Limb* a, const Limb* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

bool allZero(const Limb* a, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != 0) return false;
    }
    return true;
}

std::size_t significantLength(const Limb* a, std::size_t n, Limb value) {
    while (n > 0 && a[n - 1] == value) --n;
    return n;
}

std::size_t significantLength(const Limb* a, std::size_t n) { return significantLength(a, n, 0); }

// ---- Limb-wise operations and moves ----------------------------------------

void andLimbs(Limb* dest, const Limb* a, const Limb* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) dest[i] = a[i] & b[i];
}

void orLimbs(Limb* dest, const Limb* a, const Limb* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) dest[i] = a[i] | b[i];
}

void xorLimbs(Limb* dest, const Limb* a, const Limb* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) dest[i] = a[i] ^ b[i];
}

void notLimbs(Limb* dest, const Limb* src, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) dest[i] = ~src[i];
}

void copyLimbs(Limb* dest, const Limb* src, std::size_t n) {
    // In-place copies are allowed and are no-ops; memmove tolerates them.
    if (n != 0 && dest != src) std::memmove(dest, src, n * sizeof(Limb));
}

void clearLimbs(Limb* dest, std::size_t n) {
    if (n != 0) std::memset(dest, 0, n * sizeof(Limb));
}

// ---- Long division ----------------------------------------------------------

Limb subMulLimb(Limb* dest, const Limb* src, Limb factor, std::size_t n) {
    // The carry is the product's high limb plus the borrow: at most
    // 0xFFFFFFFE + 1, and the product plus it fits 64 bits.
    DoubleLimb carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const DoubleLimb product = DoubleLimb{src[i]} * factor + carry;
        const Limb low = static_cast<Limb>(product);
        const Limb before = dest[i];
        dest[i] = before - low;
        carry = (product >> kLimbBits) + (low > before ? 1 : 0);
    }
    return static_cast<Limb>(carry);
}

void longDivide(Limb* quotient, std::size_t q, Limb* remainder, std::size_t r, const Limb* dividend,
                std::size_t m, const Limb* divisor, std::size_t n) {
    KESTO_ASSERT(m >= n);
    KESTO_ASSERT(m + 1 - n <= q);
    KESTO_ASSERT(r >= n);
    (void)r;

    // One block for the running remainder U and the normalised divisor V;
    // U's limbs above m start zero.
    const std::size_t uLength = m + n + 1;
    ScratchMark scratch;
    Limb* u = scratch.take<Limb>(uLength + n);
    Limb* v = u + uLength;

    // Shift so that the divisor's top bit is set; the quotient estimates
    // below rely on it.
    const unsigned shift = static_cast<unsigned>(__builtin_clz(divisor[n - 1]));
    shiftLeftBits(v, divisor, shift, n);
    u[m] = shiftLeftBits(u, dividend, shift, m);

    // Cleared only now, after the dividend has been read.
    clearLimbs(quotient, q);
    const Limb top = v[n - 1];

    for (std::size_t j = q; j-- > 0;) {
        // Dividing by top+1 never overestimates the quotient limb, so only
        // upward corrections are needed.
        Limb estimate;
        if (top == kAllOnes) {
            estimate = u[n + j];
        } else {
            DoubleLimb window = (DoubleLimb{u[n + j]} << kLimbBits) | u[n + j - 1];
            estimate = static_cast<Limb>(window / (DoubleLimb{top} + 1));
        }
        // U -= V * estimate in one pass: the product is subtracted limb by
        // limb as it is formed rather than first written out.
        u[n + j] -= subMulLimb(u + j, v, estimate, n);
        while (u[n + j] != 0 || compareLimbs(u + j, v, n) >= 0) {
            ++estimate;
            u[n + j] -= subEqual(u + j, u + j, v, n);
        }
        quotient[j] = estimate;
    }

    shiftRightBits(remainder, u, shift, n);
}

}  // namespace kesto::bigint

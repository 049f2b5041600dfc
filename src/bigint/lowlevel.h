// Loops over limb sequences: the kernels every big-integer operation is built
// on. A limb sequence is a run of unsigned 32-bit limbs, least significant
// first, given as a pointer and a count; a count of 0 is always allowed and
// touches nothing. The caller owns and sizes every sequence. Destinations are
// written in the order the sources are read, so a destination may be the very
// same sequence as a source (in-place use); other overlaps are not supported.
// Carries and borrows are 0 or 1. Preconditions are assertions.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bigint/limb.h"

namespace kesto::bigint {

// Sums and differences.
Limb addEqual(Limb* dest, const Limb* a, const Limb* b, std::size_t n);
Limb subEqual(Limb* dest, const Limb* a, const Limb* b, std::size_t n);
// Requires m >= n: dest[0..m) = a[0..m) +/- b[0..n).
Limb addUneven(Limb* dest, const Limb* a, std::size_t m, const Limb* b, std::size_t n);
Limb subUneven(Limb* dest, const Limb* a, std::size_t m, const Limb* b, std::size_t n);
// fill is 0 or 0xFFFFFFFF: a sign extension standing for the missing limbs.
Limb addRepeated(Limb* dest, const Limb* src, Limb fill, Limb carryIn, std::size_t n);
Limb subRepeated(Limb* dest, const Limb* src, Limb fill, Limb borrowIn, std::size_t n);
Limb addCarry(Limb* dest, const Limb* src, Limb carryIn, std::size_t n);
Limb subBorrow(Limb* dest, const Limb* src, Limb borrowIn, std::size_t n);
// dest = 0 - src; the borrow is 0 exactly when src is all zero.
Limb negateLimbs(Limb* dest, const Limb* src, std::size_t n);

// Products and quotients by one limb.
Limb mulLimb(Limb* dest, const Limb* src, Limb factor, std::size_t n);
Limb divLimb(Limb* dest, const Limb* src, Limb divisor, std::size_t n);
// dest[0..n) -= src[0..n) * factor; returns what is still to be taken from
// dest[n] (the product's high limb plus the borrow), as the subtraction of
// an (n+1)-limb product would.
Limb subMulLimb(Limb* dest, const Limb* src, Limb factor, std::size_t n);

// Shifts by 0 to 31 bits. The left shift returns the bits pushed out of the
// top, right-aligned; the right shift those pushed out of the bottom,
// left-aligned.
Limb shiftLeftBits(Limb* dest, const Limb* src, unsigned bits, std::size_t n);
Limb shiftRightBits(Limb* dest, const Limb* src, unsigned bits, std::size_t n);

// Comparisons (-1, 0, 1) and tests, from the top limb down.
int compareLimbs(const Limb* a, const Limb* b, std::size_t n);
int compareRepeated(const Limb* a, Limb fill, std::size_t n);
int compareRepeatedReversed(Limb fill, const Limb* a, std::size_t n);
bool equalLimbs(const Limb* a, const Limb* b, std::size_t n);
bool allZero(const Limb* a, std::size_t n);
// n less the limbs at the top that equal value.
std::size_t significantLength(const Limb* a, std::size_t n, Limb value);
std::size_t significantLength(const Limb* a, std::size_t n);
// The number of significant bits of a value of n significant limbs.
inline std::size_t bitLength(const Limb* a, std::size_t n) noexcept {
    return n == 0 ? 0 : kLimbBits * n - static_cast<std::size_t>(std::countl_zero(a[n - 1]));
}
// Values of na and nb significant limbs, compared.
int compareValues(const Limb* a, std::size_t na, const Limb* b, std::size_t nb);

// Limb-wise operations and moves.
void andLimbs(Limb* dest, const Limb* a, const Limb* b, std::size_t n);
void orLimbs(Limb* dest, const Limb* a, const Limb* b, std::size_t n);
void xorLimbs(Limb* dest, const Limb* a, const Limb* b, std::size_t n);
void notLimbs(Limb* dest, const Limb* src, std::size_t n);
void copyLimbs(Limb* dest, const Limb* src, std::size_t n);
void clearLimbs(Limb* dest, std::size_t n);

// quotient (q limbs, m-n+1 <= q <= m+1) = floor(dividend / divisor);
// remainder[0..n) = dividend mod divisor (remainder limbs from n up are left
// alone). The divisor has n >= 1 limbs and a top limb that is not 0.
void longDivide(Limb* quotient, std::size_t q, Limb* remainder, std::size_t r, const Limb* dividend,
                std::size_t m, const Limb* divisor, std::size_t n);

}  // namespace kesto::bigint

// Exact products of non-negative limb sequences, with squares (detected by
// content) taken apart. multiplyInto and squareInto choose the method by size
// (thresholds.h): rows of 64-bit words, Karatsuba, Toom-3, or a
// number-theoretic transform (multiply_words.h, transform.h). The limb-wise
// schoolbook and Karatsuba routines below (multiply_reference.cpp) stay as
// the small references that the checked build compares against.
#pragma once

#include "bigint/lowlevel.h"

namespace kesto::bigint {

// dest[0..n) = src[0..n) * factor, returning the limb carried out; dest may
// be src. The word-wide form of mulLimb, which stays its reference.
Limb multiplyByLimb(Limb* dest, const Limb* src, std::size_t n, Limb factor);
// The one product contract: the output is overwritten, whatever it held.
// result[0..lr) = a*b for lr >= la+lb; limbs above the product come out 0.
void multiplyLimbs(Limb* result, std::size_t lr, const Limb* a, std::size_t la, const Limb* b,
                   std::size_t lb);
// result[0..la+lb) = a*b for operands without zeros on top (la, lb >= 1):
// for callers whose lengths already say so, the entry with no scan.
void multiplySignificant(Limb* result, const Limb* a, std::size_t la, const Limb* b,
                         std::size_t lb);
// result[0..la+lb) = a*b.
void multiplyInto(Limb* result, const Limb* a, std::size_t la, const Limb* b, std::size_t lb);
// Adds a*b into result[0..la+lb), which is zero on entry.
void schoolbookMultiply(Limb* result, const Limb* a, std::size_t la, const Limb* b, std::size_t lb);
// Requires la >= lb >= 1 and la+lb >= 10; overwrites result[0..la+lb).
void karatsubaMultiply(Limb* result, const Limb* a, std::size_t la, const Limb* b, std::size_t lb);
// result[0..2n) = a*a.
void squareInto(Limb* result, const Limb* a, std::size_t n);
void schoolbookSquare(Limb* result, const Limb* a, std::size_t n);
// Overwrites result[0..2n) with a*a.
void karatsubaSquare(Limb* result, const Limb* a, std::size_t n);

}  // namespace kesto::bigint

// Products of huge operands by number-theoretic transforms: the operands'
// 64-bit words are the coefficients of two polynomials, multiplied by cyclic
// convolution modulo three primes just below 2^62 and put together by the
// Chinese remainder theorem. The work grows as n log n.
#pragma once

#include "bigint/multiply_words.h"

#include <cstddef>

namespace kesto::bigint::words {

// Whether a product of this many words fits the transform's lengths (its
// limit is 2^41 words, far beyond any memory).
bool transformFits(std::size_t productWords);

// Words of scratch that transformMultiply needs for operands of na and nb
// words, and transformSquare for one of n: (6 or 5) times the transform's
// length, which is the shortest 2^k or 3*2^k at or above the product's
// coefficient count (below 2 (na + nb)).
std::size_t transformItch(std::size_t na, std::size_t nb);
std::size_t transformSquareItch(std::size_t n);

// r[0..na+nb) = a*b, for na, nb >= 1 with transformFits(na+nb); scratch
// holds transformItch(na, nb) words.
void transformMultiply(Word* r, const Word* a, std::size_t na, const Word* b, std::size_t nb,
                       Word* scratch);
void transformSquare(Word* r, const Word* a, std::size_t n, Word* scratch);

}  // namespace kesto::bigint::words

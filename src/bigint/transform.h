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

// r[0..na+nb) = a*b, for na, nb >= 1 with transformFits(na+nb). Allocates
// its own working memory (several times the product's size) and wipes it.
void transformMultiply(Word* r, const Word* a, std::size_t na, const Word* b, std::size_t nb);
void transformSquare(Word* r, const Word* a, std::size_t n);

}  // namespace kesto::bigint::words

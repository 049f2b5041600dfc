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

// Products modulo 2^(64 L) - 1: a cyclic convolution of the transform's
// length, half that of a full product's. A division's updates need no more:
// the high part of what they compute is known beforehand.
//
// The smallest L >= minWords that the transform wraps at (a length 2^k or
// 3*2^k times a coefficient width of 64 to 92 bits, in words).
std::size_t transformWrappedLength(std::size_t minWords);
// Words of scratch for a wrapped product of length L: the six arrays of
// the transform's length (as a full product's), and L + 3 words for the sum of the coefficients
// before it is folded.
std::size_t transformWrappedItch(std::size_t length);
// r[0..length) = a*b mod (2^(64 length) - 1), fully reduced, for
// 1 <= na, nb <= length and a length from transformWrappedLength; scratch
// holds transformWrappedItch(length) words.
void transformMultiplyWrapped(Word* r, std::size_t length, const Word* a, std::size_t na,
                              const Word* b, std::size_t nb, Word* scratch);

}  // namespace kesto::bigint::words

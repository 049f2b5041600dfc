// Products on 64-bit words: the engine behind multiplyInto and squareInto.
// The limbs stay 32-bit everywhere else; a product copies its operands into
// whole little-endian 64-bit words (an odd limb count gets a zero half on
// top), works there, and copies the product back. Word arithmetic takes
// GCC's 128-bit integer where there is one and 32-bit halves elsewhere.
#pragma once

#include "bigint/lowlevel.h"

#include <cstddef>
#include <cstdint>

namespace kesto::bigint {

// result[0..la+lb) = a*b; needs la >= lb >= 1 (significant lengths do not
// matter: zero limbs on top only cost time).
void multiplyByWords(Limb* result, const Limb* a, std::size_t la, const Limb* b, std::size_t lb);
// result[0..2n) = a*a; needs n >= 1.
void squareByWords(Limb* result, const Limb* a, std::size_t n);

namespace words {

using Word = std::uint64_t;

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 DoubleWord;

inline Word mulHigh(Word x, Word y, Word& low) {
    const DoubleWord t = static_cast<DoubleWord>(x) * y;
    low = static_cast<Word>(t);
    return static_cast<Word>(t >> 64);
}
#else
inline Word mulHigh(Word x, Word y, Word& low) {
    const Word x0 = x & 0xFFFFFFFFu, x1 = x >> 32, y0 = y & 0xFFFFFFFFu, y1 = y >> 32;
    const Word p00 = x0 * y0, p01 = x0 * y1, p10 = x1 * y0, p11 = x1 * y1;
    const Word middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    low = (middle << 32) | (p00 & 0xFFFFFFFFu);
    return p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}
#endif

// (high, low) of x*y + c + d, which never overflows two words. The sums are
// spelled out in words: GCC keeps them in registers, where 128-bit sums
// make it spill.
inline Word mulAdd(Word x, Word y, Word c, Word d, Word& low) {
    Word high = mulHigh(x, y, low);
    low += c;
    high += low < c;
    low += d;
    high += low < d;
    return high;
}

// r = x + y over n words; returns the carry (0 or 1).
Word addWords(Word* r, const Word* x, const Word* y, std::size_t n);
// r = x - y over n words; returns the borrow (0 or 1).
Word subWords(Word* r, const Word* x, const Word* y, std::size_t n);

// r[0..na+nb) = a*b for na >= nb >= 1, by the size-chosen method. r does not
// overlap a or b. `scratch` holds productItch(na, nb) words.
void multiplyWords(Word* r, const Word* a, std::size_t na, const Word* b, std::size_t nb,
                   Word* scratch);
// r[0..2n) = a*a; `scratch` holds squareItch(n) words.
void squareWords(Word* r, const Word* a, std::size_t n, Word* scratch);
// Words of scratch that multiplyWords and squareWords use, for the method
// that their sizes choose (thresholds.h).
std::size_t productItch(std::size_t na, std::size_t nb);
std::size_t squareItch(std::size_t n);

// The row-by-row methods, used below the split thresholds.
void basecaseMultiply(Word* r, const Word* a, std::size_t na, const Word* b, std::size_t nb);
void basecaseSquare(Word* r, const Word* a, std::size_t n);

}  // namespace words
}  // namespace kesto::bigint

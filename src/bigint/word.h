// The word layer: Int keeps its magnitude in 32-bit limbs, and the fast
// loops read and write them in pairs, as one 64-bit word, limb 2i the low
// half of word i. On little-endian machines that is one load or store (with
// memcpy, so neither alignment nor aliasing matters); elsewhere the halves
// are put together. KESTO_WIDE_WORDS says whether the compiler has the
// 128-bit type that the word loops take for a product of two words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bigint/lowlevel.h"

#if defined(__SIZEOF_INT128__) && defined(__BYTE_ORDER__) && \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define KESTO_WIDE_WORDS 1
#else
#define KESTO_WIDE_WORDS 0
#endif

namespace kesto::bigint {

using Word = std::uint64_t;
#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 DoubleWord;
#endif

// The word made of limbs[0] (low half) and limbs[1].
inline Word loadWord(const Limb* limbs) noexcept {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    Word word;
    std::memcpy(&word, limbs, sizeof word);
    return word;
#else
    return Word{limbs[0]} | (Word{limbs[1]} << kLimbBits);
#endif
}

inline void storeWord(Limb* limbs, Word word) noexcept {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(limbs, &word, sizeof word);
#else
    limbs[0] = static_cast<Limb>(word);
    limbs[1] = static_cast<Limb>(word >> kLimbBits);
#endif
}

// a * b + c, its high word to `high`: never more than two words, since
// (2^64 - 1)^2 + 2^64 - 1 < 2^128. Without the 128-bit type, from the four
// products of the 32-bit halves.
inline Word multiplyAdd(Word a, Word b, Word c, Word& high) noexcept {
#if defined(__SIZEOF_INT128__)
    const DoubleWord value = static_cast<DoubleWord>(a) * b + c;
    high = static_cast<Word>(value >> (2 * kLimbBits));
    return static_cast<Word>(value);
#else
    constexpr Word kLow = (Word{1} << kLimbBits) - 1;
    const Word a0 = a & kLow, a1 = a >> kLimbBits;
    const Word b0 = b & kLow, b1 = b >> kLimbBits;
    const Word p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0;
    // Below 3 * 2^32: the three parts of bits 32 to 63.
    const Word middle = (p00 >> kLimbBits) + (p01 & kLow) + (p10 & kLow);
    Word low = (middle << kLimbBits) | (p00 & kLow);
    high = a1 * b1 + (p01 >> kLimbBits) + (p10 >> kLimbBits) + (middle >> kLimbBits);
    low += c;
    high += low < c ? 1 : 0;
    return low;
#endif
}

// Word i of a limb sequence: limbs 2i and 2i + 1.
inline Word wordAt(const Limb* limbs, std::size_t i) noexcept { return loadWord(limbs + 2 * i); }
inline void setWordAt(Limb* limbs, std::size_t i, Word word) noexcept {
    storeWord(limbs + 2 * i, word);
}

}  // namespace kesto::bigint

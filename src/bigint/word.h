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

// Word i of a limb sequence: limbs 2i and 2i + 1.
inline Word wordAt(const Limb* limbs, std::size_t i) noexcept { return loadWord(limbs + 2 * i); }
inline void setWordAt(Limb* limbs, std::size_t i, Word word) noexcept {
    storeWord(limbs + 2 * i, word);
}

}  // namespace kesto::bigint

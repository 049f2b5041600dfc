// The word layer: Int keeps its magnitude in 32-bit limbs, and the fast
// loops read and write them in pairs, as one 64-bit word, limb 2i the low
// half of word i. On little-endian machines that is one load or store (with
// memcpy, so neither alignment nor aliasing matters); elsewhere the halves
// are put together. KESTO_WIDE_WORDS says whether the compiler has the
// 128-bit type that the word loops take for a product of two words.
//
// Here too is the one family of loops on word spans that every fast
// algorithm builds its rows from: sums, differences, the carry or borrow
// that runs up a span, and the rows of a product (a span times a word, that
// added to a span, or taken from one). A span is either an array of words
// (the products of multiply_words.h work in those) or the limbs of a value
// read two at a time (division works in those): each loop is one template,
// T being Word or Limb, and n counts words in both. Like the limb kernels
// (lowlevel.h), a destination may be the very same span as a source, other
// overlaps are not supported, and carries and borrows between words are 0
// or 1. Spans of limbs of any length, an odd last limb included, have their
// own functions at the end, which run the word loop and finish the limb.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "bigint/lowlevel.h"

#if defined(__SIZEOF_INT128__) && defined(__BYTE_ORDER__) && \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define KESTO_WIDE_WORDS 1
#else
#define KESTO_WIDE_WORDS 0
#endif

// x86-64 rows with mulx (word_x86.cpp), built wherever the compiler targets
// x86-64 with the 128-bit type, so that the tests compare them with the
// portable rows in every such build; not in the portable build, which
// stands for a compiler without the 128-bit type, nor under Emscripten or on
// other processors. Products take them in Clang builds only (see
// kWordRowsWithMulx).
#if KESTO_WIDE_WORDS && defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#define KESTO_X86_WORDS 1
#else
#define KESTO_X86_WORDS 0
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

// Word i of a span: of limbs, limbs 2i and 2i + 1; of words, the word.
inline Word wordAt(const Limb* limbs, std::size_t i) noexcept { return loadWord(limbs + 2 * i); }
inline void setWordAt(Limb* limbs, std::size_t i, Word word) noexcept {
    storeWord(limbs + 2 * i, word);
}
inline Word wordAt(const Word* words, std::size_t i) noexcept { return words[i]; }
inline void setWordAt(Word* words, std::size_t i, Word word) noexcept { words[i] = word; }

// The high word of x*y, the low one to `low`. Without the 128-bit type, from
// the four products of the 32-bit halves.
inline Word mulHigh(Word x, Word y, Word& low) noexcept {
#if defined(__SIZEOF_INT128__)
    const DoubleWord t = static_cast<DoubleWord>(x) * y;
    low = static_cast<Word>(t);
    return static_cast<Word>(t >> 64);
#else
    constexpr Word kLow = (Word{1} << kLimbBits) - 1;
    const Word x0 = x & kLow, x1 = x >> kLimbBits, y0 = y & kLow, y1 = y >> kLimbBits;
    const Word p00 = x0 * y0, p01 = x0 * y1, p10 = x1 * y0, p11 = x1 * y1;
    // Below 3 * 2^32: the three parts of bits 32 to 63.
    const Word middle = (p00 >> kLimbBits) + (p01 & kLow) + (p10 & kLow);
    low = (middle << kLimbBits) | (p00 & kLow);
    return p11 + (p01 >> kLimbBits) + (p10 >> kLimbBits) + (middle >> kLimbBits);
#endif
}

// (high, low) of x*y + c + d, which never overflows two words:
// (2^64 - 1)^2 + 2 (2^64 - 1) = 2^128 - 1. The sums are spelled out in
// words: GCC keeps them in registers, where 128-bit sums make it spill.
inline Word mulAdd(Word x, Word y, Word c, Word d, Word& low) noexcept {
    Word high = mulHigh(x, y, low);
    low += c;
    high += low < c;
    low += d;
    high += low < d;
    return high;
}

// a * b + c with the words the other way round: the low one returned, the
// high one to `high` (radix conversion's form).
inline Word multiplyAdd(Word a, Word b, Word c, Word& high) noexcept {
    Word low;
    high = mulAdd(a, b, c, 0, low);
    return low;
}

// ---------------------------------------------------------------------------
// The family of loops on word spans.

template <class T>
inline constexpr bool kWordStorage =
    std::is_same_v<std::remove_const_t<T>, Word> || std::is_same_v<std::remove_const_t<T>, Limb>;

// The span from word i of a span on.
template <class T>
inline T* atWord(T* span, std::size_t i) noexcept {
    static_assert(kWordStorage<T>);
    return span + i * (sizeof(Word) / sizeof(T));
}

// r[0..n) = x[0..n) + y[0..n); returns the carry.
template <class T>
inline Word addWords(T* r, const T* x, const T* y, std::size_t n) noexcept {
    static_assert(kWordStorage<T>);
    Word carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Word sum = wordAt(x, i) + carry;
        carry = sum < carry ? 1 : 0;
        setWordAt(r, i, sum + wordAt(y, i));
        carry += wordAt(r, i) < sum ? Word{1} : Word{0};
    }
    return carry;
}

// r[0..n) = x[0..n) - y[0..n); returns the borrow.
template <class T>
inline Word subWords(T* r, const T* x, const T* y, std::size_t n) noexcept {
    static_assert(kWordStorage<T>);
    Word borrow = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Word xi = wordAt(x, i), yi = wordAt(y, i);
        const Word difference = xi - yi;
        const Word nextBorrow = Word{xi < yi} + Word{difference < borrow};
        setWordAt(r, i, difference - borrow);
        borrow = nextBorrow;
    }
    return borrow;
}

// r[0..n) = x[0..n) + carry, for any word carry; returns what leaves the
// top (0 or 1).
template <class T>
inline Word addCarryWords(T* r, const T* x, std::size_t n, Word carry) noexcept {
    static_assert(kWordStorage<T>);
    for (std::size_t i = 0; i < n; ++i) {
        const Word sum = wordAt(x, i) + carry;
        carry = sum < carry ? 1 : 0;
        setWordAt(r, i, sum);
    }
    return carry;
}

// r[0..n) += carry in place, which stops as soon as the carry is 0.
template <class T>
inline Word addCarryWords(T* r, std::size_t n, Word carry) noexcept {
    static_assert(kWordStorage<T>);
    for (std::size_t i = 0; carry != 0 && i < n; ++i) {
        const Word sum = wordAt(r, i) + carry;
        carry = sum < carry ? 1 : 0;
        setWordAt(r, i, sum);
    }
    return carry;
}

// r[0..n) = x[0..n) - borrow, for any word borrow; returns what leaves the
// top (0 or 1).
template <class T>
inline Word subBorrowWords(T* r, const T* x, std::size_t n, Word borrow) noexcept {
    static_assert(kWordStorage<T>);
    for (std::size_t i = 0; i < n; ++i) {
        const Word old = wordAt(x, i);
        const Word next = old < borrow ? 1 : 0;
        setWordAt(r, i, old - borrow);
        borrow = next;
    }
    return borrow;
}

// r[0..n) -= borrow in place, which stops as soon as the borrow is 0.
template <class T>
inline Word subBorrowWords(T* r, std::size_t n, Word borrow) noexcept {
    static_assert(kWordStorage<T>);
    for (std::size_t i = 0; borrow != 0 && i < n; ++i) {
        const Word old = wordAt(r, i);
        setWordAt(r, i, old - borrow);
        borrow = old < borrow ? 1 : 0;
    }
    return borrow;
}

// r[0..n) = x[0..n) * w; returns the high word.
template <class T>
inline Word mulByWord(T* r, const T* x, std::size_t n, Word w) noexcept {
    static_assert(kWordStorage<T>);
    Word carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Word low;
        carry = mulAdd(wordAt(x, i), w, carry, 0, low);
        setWordAt(r, i, low);
    }
    return carry;
}

// r[0..n) += x[0..n) * w; returns the carry word, what the (n+1)-word sum
// has above r.
template <class T>
inline Word addMulByWord(T* r, const T* x, std::size_t n, Word w) noexcept {
    static_assert(kWordStorage<T>);
    Word carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Word low;
        carry = mulAdd(wordAt(x, i), w, wordAt(r, i), carry, low);
        setWordAt(r, i, low);
    }
    return carry;
}

// r[0..n) = a[0..n) - x[0..n) * w; returns what is still to be taken from
// the word above (the product's high word plus the borrow), as the
// subtraction of an (n+1)-word product would. r may be a.
template <class T>
inline Word subMulByWord(T* r, const T* a, const T* x, std::size_t n, Word w) noexcept {
    static_assert(kWordStorage<T>);
    Word carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
#if defined(__SIZEOF_INT128__)
        // Here the 128-bit sum makes the better code: GCC keeps it in
        // registers, where the sums in words of mulAdd make it spill.
        const DoubleWord product = DoubleWord{wordAt(x, i)} * w + carry;
        const auto low = static_cast<Word>(product);
        const auto high = static_cast<Word>(product >> 64);
#else
        Word low;
        const Word high = mulAdd(wordAt(x, i), w, carry, 0, low);
#endif
        const Word before = wordAt(a, i);
        carry = high + (before < low ? 1 : 0);
        setWordAt(r, i, before - low);
    }
    return carry;
}

// r[0..n) -= x[0..n) * w.
template <class T>
inline Word subMulByWord(T* r, const T* x, std::size_t n, Word w) noexcept {
    return subMulByWord(r, r, x, n, w);
}

// r[0..n) += x[0..n) * (w0 + w1 2^64), the two words of the carry written
// to r[n] and r[n+1] (not added to them): the rows of two words at once,
// which halves the loads and stores of r.
template <class T>
inline void addMulByTwoWords(T* r, const T* x, std::size_t n, Word w0, Word w1) noexcept {
    static_assert(kWordStorage<T>);
    Word carry0 = 0, carry1 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Word low;
        const Word high = mulAdd(wordAt(x, i), w0, wordAt(r, i), carry0, low);
        setWordAt(r, i, low);
        carry1 = mulAdd(wordAt(x, i), w1, high, carry1, carry0);
    }
    setWordAt(r, n, carry0);
    setWordAt(r, n + 1, carry1);
}

#if KESTO_X86_WORDS
// The product rows above with mulx (word_x86.cpp), on words or on limbs
// read in pairs: the same results, to be called only when the processor has
// mulx (kProcessorHasMulx, set once at start-up).
namespace x86 {
extern const bool kProcessorHasMulx;
// Whether products take these rows. GCC 12 keeps the intrinsics' carries and
// sums in memory, and its rows came out slower than the portable ones
// (kernel_bench, 32-limb products 1.6 times, 1000 limbs 1.13 times the
// time), so only Clang builds take them.
#if defined(__clang__)
extern const bool kWordRowsWithMulx;
#else
inline constexpr bool kWordRowsWithMulx = false;
#endif
Word mulByWord(Word* r, const Word* x, std::size_t n, Word w) noexcept;
Word mulByWord(Limb* r, const Limb* x, std::size_t n, Word w) noexcept;
Word addMulByWord(Word* r, const Word* x, std::size_t n, Word w) noexcept;
Word addMulByWord(Limb* r, const Limb* x, std::size_t n, Word w) noexcept;
}  // namespace x86
#endif

// ---------------------------------------------------------------------------
// Spans of limbs of any length: the word loops above over the pairs, and the
// odd limb at the top finished on its own. Without KESTO_WIDE_WORDS the
// products run limb by limb here instead (a word product from 32-bit halves
// costs four limb products where a limb factor needs two).

// r[0..n) = x[0..n) * factor; returns the limb carried out. r may be x.
Limb mulLimbsByLimb(Limb* r, const Limb* x, std::size_t n, Limb factor) noexcept;
// r[0..n) = a[0..n) - x[0..n) * factor; returns what remains to be taken
// above limb n (the product's top limb plus the borrow, at most factor).
// r may be a.
Limb subMulLimbsByLimb(Limb* r, const Limb* a, const Limb* x, std::size_t n,
                       Limb factor) noexcept;
// r[0..m) = a[0..m) +/- b[0..n) for m >= n; returns the carry or borrow out
// of the top. r may be a, and then the carry stops as soon as it is 0.
Limb addLimbSpans(Limb* r, const Limb* a, std::size_t m, const Limb* b, std::size_t n) noexcept;
Limb subLimbSpans(Limb* r, const Limb* a, std::size_t m, const Limb* b, std::size_t n) noexcept;

}  // namespace kesto::bigint

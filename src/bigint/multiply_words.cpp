#include "bigint/multiply_words.h"

#include "base/checks.h"
#include "bigint/scratch.h"
#include "bigint/thresholds.h"
#include "bigint/transform.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kesto::bigint {
namespace words {

namespace {

// The thresholds count limbs; the methods here count words.
std::size_t inLimbs(std::size_t wordCount) { return 2 * wordCount; }

// The rows of the basecase: the word family's (word.h), or its x86-64
// forms with mulx where the processor has them.
struct PortableRows {
    template <class T>
    static Word mul(T* r, const T* x, std::size_t n, Word w) {
        return mulByWord(r, x, n, w);
    }
    template <class T>
    static Word addMul(T* r, const T* x, std::size_t n, Word w) {
        return addMulByWord(r, x, n, w);
    }
    // Kept out of line, so that the basecase's loop does not crowd its
    // registers.
    template <class T>
    [[gnu::noinline]] static void addMulTwo(T* r, const T* x, std::size_t n, Word w0, Word w1) {
        addMulByTwoWords(r, x, n, w0, w1);
    }
};

#if KESTO_X86_WORDS
struct MulxRows {
    template <class T>
    static Word mul(T* r, const T* x, std::size_t n, Word w) {
        return x86::mulByWord(r, x, n, w);
    }
    template <class T>
    static Word addMul(T* r, const T* x, std::size_t n, Word w) {
        return x86::addMulByWord(r, x, n, w);
    }
    // Two rows one after the other: each row's sums stay in one chain.
    template <class T>
    static void addMulTwo(T* r, const T* x, std::size_t n, Word w0, Word w1) {
        setWordAt(r, n, x86::addMulByWord(r, x, n, w0));
        setWordAt(r, n + 1, x86::addMulByWord(atWord(r, 1), x, n, w1));
    }
};
#endif

// r[0..n) += x[0..n); returns the carry.
Word addInPlace(Word* r, const Word* x, std::size_t n) { return addWords(r, r, x, n); }

// r[0..m) += x[0..n) for m >= n; the carry out of the top is dropped (the
// callers know the sum fits).
void addAt(Word* r, std::size_t m, const Word* x, std::size_t n) {
    n = std::min(n, m);
    addCarryWords(r + n, m - n, addInPlace(r, x, n));
}

// r[0..m) += value for a small signed value, modulo 2^(64m).
void addSigned(Word* r, std::size_t m, std::int64_t value) {
    if (value >= 0) {
        addCarryWords(r, m, static_cast<Word>(value));
    } else {
        subBorrowWords(r, m, static_cast<Word>(-value));
    }
}

// r[0..n] = x[0..n) + y[0..m) for n >= m, the carry in r[n].
void sumOf(Word* r, const Word* x, std::size_t n, const Word* y, std::size_t m) {
    r[n] = addCarryWords(r + m, x + m, n - m, addWords(r, x, y, m));
}

// r[0..n) = |x[0..n) - y[0..m)| for n >= m; true when x < y.
bool absoluteDifference(Word* r, const Word* x, std::size_t n, const Word* y, std::size_t m) {
    bool xAbove = false, yAbove = false;
    for (std::size_t i = n; i > m; --i) {
        if (x[i - 1] != 0) {
            xAbove = true;
            break;
        }
    }
    if (!xAbove) {
        for (std::size_t i = m; i > 0; --i) {
            if (x[i - 1] != y[i - 1]) {
                yAbove = y[i - 1] > x[i - 1];
                break;
            }
        }
    }
    if (yAbove) {
        subWords(r, y, x, m);
        for (std::size_t i = m; i < n; ++i) r[i] = 0;  // x[m..n) are zero here
        return true;
    }
    subBorrowWords(r + m, x + m, n - m, subWords(r, x, y, m));
    return false;
}

// x[0..n) /= 3 where 3 divides x: multiplication by the inverse of 3 modulo
// 2^64, with the borrow carried word to word.
void divideExactlyBy3(Word* x, std::size_t n) {
    constexpr Word kInverse = 0xAAAAAAAAAAAAAAABu;  // 3 * kInverse = 1 mod 2^64
    Word carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Word s = x[i];
        const Word t = s - carry;
        carry = s < carry ? 1 : 0;
        const Word q = t * kInverse;
        x[i] = q;
        Word low;
        carry += mulHigh(q, 3, low);
    }
}

// x[0..n) >>= 1.
void halve(Word* x, std::size_t n) {
    for (std::size_t i = 0; i + 1 < n; ++i) x[i] = (x[i] >> 1) | (x[i + 1] << 63);
    if (n > 0) x[n - 1] >>= 1;
}

// r[0..n) = x[0..n) * 2 + y[0..n); returns what leaves the top (0 to 2).
// r may be x.
Word doubleAndAdd(Word* r, const Word* x, const Word* y, std::size_t n) {
    Word shifted = 0, carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Word doubled = (x[i] << 1) | shifted;
        shifted = x[i] >> 63;
        Word sum = doubled + carry;
        carry = sum < carry ? 1 : 0;
        sum += y[i];
        carry += sum < y[i] ? 1 : 0;
        r[i] = sum;
    }
    return shifted + carry;
}

// x[0..k] = a0 + 2 a1 + 4 a2, the value of a = a0 + a1 B^k + a2 B^2k at 2
// (a2 has `high` words); `padded` is k+1 words of room.
void valueAtTwo(Word* x, const Word* a, std::size_t k, std::size_t high, Word* padded) {
    std::memcpy(padded, a + 2 * k, high * sizeof(Word));
    std::fill(padded + high, padded + k, Word{0});
    x[k] = doubleAndAdd(x, padded, a + k, k);   // 2 a2 + a1
    const Word top = doubleAndAdd(x, x, a, k);  // 2 (2 a2 + a1) + a0
    x[k] = 2 * x[k] + top;
}

enum class Method { basecase, karatsuba, toom3, pieces, transform };

Method productMethod(std::size_t na, std::size_t nb) {
    const Thresholds& t = thresholds;
    if (inLimbs(nb) < t.karatsubaMultiply || nb < 2) return Method::basecase;
    if (inLimbs(nb) >= t.transformMultiply && transformFits(na + nb)) return Method::transform;
    // An unbalanced product as large as a balanced one that takes the
    // transform: one transform of the whole beats cutting it into pieces
    // (10,000 by 1,000 limbs 1.5 times, 10,000 by 3,333 1.7 times), down to
    // a shorter operand of about a quarter of the crossover; below that the
    // pieces' products stay cheap.
    if (4 * inLimbs(nb) >= t.transformMultiply && inLimbs(na + nb) >= 2 * t.transformMultiply &&
        transformFits(na + nb)) {
        return Method::transform;
    }
    const std::size_t third = (na + 2) / 3;
    if (inLimbs(nb) >= t.toom3Multiply && nb > 2 * third) return Method::toom3;
    if (nb > (na + 1) / 2) return Method::karatsuba;
    return Method::pieces;
}

Method squareMethod(std::size_t n) {
    const Thresholds& t = thresholds;
    if (inLimbs(n) < t.karatsubaSquare || n < 2) return Method::basecase;
    if (inLimbs(n) >= t.transformSquare && transformFits(2 * n)) return Method::transform;
    if (inLimbs(n) >= t.toom3Square && n > 2 * ((n + 2) / 3)) return Method::toom3;
    return Method::karatsuba;
}

// Scratch of the split methods. Each works in words of its own at the front
// of the scratch it is given and passes the rest to its parts, one part at
// a time, so it needs its own words plus the most that one part needs. Its
// own words, for a longer operand of m words:
//   Karatsuba, k = ceil(m/2): the middle product, 2k words;
//   Toom-3, k = ceil(m/3): three values of the product, 2k + 2 words each,
//     and four of the operands (two for a square), k + 1 each: 10k + 10;
//   pieces of nb <= ceil(m/2) words: one piece's product, 2 nb words.
// Every part's longer operand has at most ceil(m/2) words (Toom-3's k + 1
// too, as it runs only with m >= 2k + 1), and no part runs the transform:
// a split runs because the shorter operand is below the transform's
// threshold (or the product beyond its length, and any memory), and no
// part's shorter operand is longer. Then splitItch(m) = 5m + 25 ceil(log2 m)
// bounds what a split of m words needs, by induction over m with
// ceil(log2 ceil(m/2)) = ceil(log2 m) - 1 for m >= 2:
//   Karatsuba, pieces: 2k + splitItch(k) = 7k + 25 (ceil(log2 m) - 1), and
//     7k <= 3.5m + 3.5;
//   Toom-3: 10k + 10 + splitItch(k + 1) = 15k + 15 + 25 (ceil(log2 m) - 1),
//     and 15k <= 5m + 10.
// The top of a product takes its own method's words exactly and this bound
// for the parts below.
std::size_t splitItch(std::size_t m) {
    const auto levels = static_cast<std::size_t>(m <= 1 ? 0 : std::bit_width(m - 1));
    return 5 * m + 25 * levels;
}

// The words that the given method of a product or square uses.
std::size_t productItchOf(Method method, std::size_t na, std::size_t nb) {
    switch (method) {
        case Method::basecase: return 0;
        case Method::karatsuba: {
            const std::size_t k = (na + 1) / 2;
            return 2 * k + splitItch(k);
        }
        case Method::toom3: {
            const std::size_t k = (na + 2) / 3;
            return 10 * k + 10 + splitItch(k + 1);
        }
        case Method::pieces: return 2 * nb + splitItch(nb);
        case Method::transform: return transformItch(na, nb);
    }
    return 0;
}

std::size_t squareItchOf(Method method, std::size_t n) {
    switch (method) {
        case Method::basecase: return 0;
        case Method::karatsuba: {
            const std::size_t k = (n + 1) / 2;
            return 2 * k + splitItch(k);
        }
        case Method::toom3: {
            const std::size_t k = (n + 2) / 3;
            return 8 * k + 8 + splitItch(k + 1);
        }
        case Method::pieces:
        case Method::transform: return transformSquareItch(n);
    }
    return 0;
}

}  // namespace

std::size_t productItch(std::size_t na, std::size_t nb) {
    return productItchOf(productMethod(na, nb), na, nb);
}

std::size_t squareItch(std::size_t n) { return squareItchOf(squareMethod(n), n); }

namespace {

// Karatsuba's split with the difference form: the middle term is
// z0 + z2 - (a0-a1)(b0-b1), so no sum needs an extra word. Needs
// na >= nb > k = ceil(na/2).
void karatsuba(Word* r, const Word* a, std::size_t na, const Word* b, std::size_t nb,
               Word* scratch) {
    const std::size_t k = (na + 1) / 2, highA = na - k, highB = nb - k;
    KESTO_ASSERT(nb > k && highA >= highB);
    Word* t = scratch;
    Word* rest = scratch + 2 * k;
    // The differences borrow r's low half until z0 goes there.
    const bool negativeA = absoluteDifference(r, a, k, a + k, highA);
    const bool negativeB = absoluteDifference(r + k, b, k, b + k, highB);
    multiplyWords(t, r, k, r + k, k, rest);
    multiplyWords(r, a, k, b, k, rest);
    multiplyWords(r + 2 * k, a + k, highA, b + k, highB, rest);

    // t = z0 + z2 -+ t, with what leaves its 2k words kept in `top`.
    std::int64_t top;
    if (negativeA == negativeB) {
        top = -static_cast<std::int64_t>(subWords(t, r, t, 2 * k));
    } else {
        top = static_cast<std::int64_t>(addInPlace(t, r, 2 * k));
    }
    const std::size_t highLength = highA + highB;
    top += static_cast<std::int64_t>(
        addCarryWords(t + highLength, 2 * k - highLength,
                      addInPlace(t, r + 2 * k, highLength)));
    const std::size_t total = na + nb;
    top += static_cast<std::int64_t>(addInPlace(r + k, t, 2 * k));
    addSigned(r + 3 * k, total - 3 * k, top);
}

void karatsubaSquare(Word* r, const Word* a, std::size_t n, Word* scratch) {
    const std::size_t k = (n + 1) / 2, high = n - k;
    Word* t = scratch;
    Word* rest = scratch + 2 * k;
    absoluteDifference(r, a, k, a + k, high);
    squareWords(t, r, k, rest);
    squareWords(r, a, k, rest);
    squareWords(r + 2 * k, a + k, high, rest);
    std::int64_t top = -static_cast<std::int64_t>(subWords(t, r, t, 2 * k));
    top += static_cast<std::int64_t>(
        addCarryWords(t + 2 * high, 2 * k - 2 * high,
                      addInPlace(t, r + 2 * k, 2 * high)));
    top += static_cast<std::int64_t>(addInPlace(r + k, t, 2 * k));
    addSigned(r + 3 * k, 2 * n - 3 * k, top);
}

// Toom-3 recombination. r[0..2k) holds c0 = r(0) and r[4k..total) holds
// c4 = r(inf); v1, vm1 and v2 (2k+1 words each) hold r(1), |r(-1)| and r(2),
// with vm1Negative the sign of r(-1). The three are overwritten.
void toom3Interpolate(Word* r, std::size_t k, std::size_t total, Word* v1, Word* vm1,
                      bool vm1Negative, Word* v2) {
    const std::size_t w = 2 * k + 1;
    const Word* c0 = r;
    const Word* c4 = r + 4 * k;
    const std::size_t c4Length = total - 4 * k;
    // v2 = (r(2) - r(-1)) / 3 and vm1 = (r(1) - r(-1)) / 2, both >= 0.
    if (vm1Negative) {
        addInPlace(v2, vm1, w);
        addWords(vm1, v1, vm1, w);
    } else {
        subWords(v2, v2, vm1, w);
        subWords(vm1, v1, vm1, w);
    }
    divideExactlyBy3(v2, w);
    halve(vm1, w);
    // v1 = r(1) - c0.
    subBorrowWords(v1 + 2 * k, 1, subWords(v1, v1, c0, 2 * k));
    // c3 = (v2 - v1)/2 - 2 c4, in v2.
    subWords(v2, v2, v1, w);
    halve(v2, w);
    for (int twice = 0; twice < 2; ++twice) {
        subBorrowWords(v2 + c4Length, w - c4Length, subWords(v2, v2, c4, c4Length));
    }
    // c2 = v1 - vm1 - c4, in v1; c1 = vm1 - c3, in vm1.
    subWords(v1, v1, vm1, w);
    subBorrowWords(v1 + c4Length, w - c4Length, subWords(v1, v1, c4, c4Length));
    subWords(vm1, vm1, v2, w);

    // r = c0 + c1 B^k + c2 B^2k + c3 B^3k + c4 B^4k: c2's low words fill the
    // gap between c0 and c4, the rest is added.
    std::memcpy(r + 2 * k, v1, 2 * k * sizeof(Word));
    addCarryWords(r + 4 * k, total - 4 * k, v1[2 * k]);
    addAt(r + k, total - k, vm1, w);
    addAt(r + 3 * k, total - 3 * k, v2, w);
}

// Toom-3: both operands in three parts of k = ceil(na/3) words, the
// product's five coefficients from its values at 0, 1, -1, 2 and infinity.
// Needs na >= nb > 2k.
void toom3(Word* r, const Word* a, std::size_t na, const Word* b, std::size_t nb, Word* scratch) {
    const std::size_t k = (na + 2) / 3, highA = na - 2 * k, highB = nb - 2 * k;
    KESTO_ASSERT(nb > 2 * k && highA >= highB);
    const std::size_t w = 2 * k + 2;  // one word more than the values need
    Word* v1 = scratch;
    Word* vm1 = v1 + w;
    Word* v2 = vm1 + w;
    Word* evenA = v2 + w;  // a0 + a2, then a2 padded to k words
    Word* evenB = evenA + (k + 1);
    Word* x = evenB + (k + 1);  // the values of a, then of b, at one point
    Word* y = x + (k + 1);
    Word* rest = y + (k + 1);

    sumOf(evenA, a, k, a + 2 * k, highA);
    sumOf(evenB, b, k, b + 2 * k, highB);
    x[k] = evenA[k] + addWords(x, evenA, a + k, k);
    y[k] = evenB[k] + addWords(y, evenB, b + k, k);
    multiplyWords(v1, x, k + 1, y, k + 1, rest);

    const bool negative = absoluteDifference(x, evenA, k + 1, a + k, k) !=
                          absoluteDifference(y, evenB, k + 1, b + k, k);
    multiplyWords(vm1, x, k + 1, y, k + 1, rest);

    valueAtTwo(x, a, k, highA, evenA);
    valueAtTwo(y, b, k, highB, evenB);
    multiplyWords(v2, x, k + 1, y, k + 1, rest);

    multiplyWords(r, a, k, b, k, rest);
    multiplyWords(r + 4 * k, a + 2 * k, highA, b + 2 * k, highB, rest);
    toom3Interpolate(r, k, na + nb, v1, vm1, negative, v2);
}

void toom3Square(Word* r, const Word* a, std::size_t n, Word* scratch) {
    const std::size_t k = (n + 2) / 3, high = n - 2 * k;
    const std::size_t w = 2 * k + 2;
    Word* v1 = scratch;
    Word* vm1 = v1 + w;
    Word* v2 = vm1 + w;
    Word* even = v2 + w;
    Word* x = even + (k + 1);
    Word* rest = x + (k + 1);

    sumOf(even, a, k, a + 2 * k, high);
    x[k] = even[k] + addWords(x, even, a + k, k);
    squareWords(v1, x, k + 1, rest);
    absoluteDifference(x, even, k + 1, a + k, k);
    squareWords(vm1, x, k + 1, rest);
    valueAtTwo(x, a, k, high, even);
    squareWords(v2, x, k + 1, rest);
    squareWords(r, a, k, rest);
    squareWords(r + 4 * k, a + 2 * k, high, rest);
    toom3Interpolate(r, k, 2 * n, v1, vm1, false, v2);
}

// a of na >= nb words, b short: a in pieces of nb words, each multiplied by
// b with the balanced methods and added in at its place.
void multiplyInPieces(Word* r, const Word* a, std::size_t na, const Word* b, std::size_t nb,
                      Word* scratch) {
    Word* piece = scratch;
    Word* rest = scratch + 2 * nb;
    multiplyWords(r, a, nb, b, nb, rest);
    for (std::size_t offset = nb; offset < na; offset += nb) {
        const std::size_t length = std::min(nb, na - offset);
        multiplyWords(piece, b, nb, a + offset, length, rest);
        // r[offset..offset+nb) holds the earlier pieces' top; above it, nothing yet.
        const Word carry = addInPlace(r + offset, piece, nb);
        Word* above = r + offset + nb;
        std::memcpy(above, piece + nb, length * sizeof(Word));
        addCarryWords(above, length, carry);
    }
}

}  // namespace

namespace {

template <class Rows, class T>
void basecaseMultiplyBy(T* r, const T* a, std::size_t na, const T* b, std::size_t nb) {
    // The rows run along the longer operand, two rows of b per pass.
    setWordAt(r, na, Rows::mul(r, a, na, wordAt(b, 0)));
    std::size_t j = 1;
    for (; j + 2 <= nb; j += 2) Rows::addMulTwo(atWord(r, j), a, na, wordAt(b, j), wordAt(b, j + 1));
    if (j < nb) setWordAt(r, na + j, Rows::addMul(atWord(r, j), a, na, wordAt(b, j)));
}

template <class Rows, class T>
void basecaseSquareBy(T* r, const T* a, std::size_t n) {
    if (n == 1) {
        Word low;
        setWordAt(r, 1, mulHigh(wordAt(a, 0), wordAt(a, 0), low));
        setWordAt(r, 0, low);
        return;
    }
    // Each cross product a[i]*a[j], i < j, once, at word i+j...
    setWordAt(r, 0, 0);
    setWordAt(r, n, Rows::mul(atWord(r, 1), atWord(a, 1), n - 1, wordAt(a, 0)));
    for (std::size_t i = 1; i + 1 < n; ++i) {
        setWordAt(r, n + i,
                  Rows::addMul(atWord(r, 2 * i + 1), atWord(a, i + 1), n - i - 1, wordAt(a, i)));
    }
    setWordAt(r, 2 * n - 1, 0);
    // ... then doubled, with the squares of the words added in the same pass.
    Word shifted = 0, carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Word low;
        const Word high = mulHigh(wordAt(a, i), wordAt(a, i), low);
        const Word squareHalves[2] = {low, high};
        for (std::size_t half = 0; half < 2; ++half) {
            const Word word = wordAt(r, 2 * i + half);
            const Word doubled = (word << 1) | shifted;
            shifted = word >> 63;
            Word sum = doubled + carry;
            carry = sum < carry ? 1 : 0;
            sum += squareHalves[half];
            carry += sum < squareHalves[half] ? 1 : 0;
            setWordAt(r, 2 * i + half, sum);
        }
    }
}

template <class T>
void basecaseMultiplyOn(T* r, const T* a, std::size_t na, const T* b, std::size_t nb) {
#if KESTO_X86_WORDS
    if (x86::kWordRowsWithMulx) return basecaseMultiplyBy<MulxRows>(r, a, na, b, nb);
#endif
    basecaseMultiplyBy<PortableRows>(r, a, na, b, nb);
}

template <class T>
void basecaseSquareOn(T* r, const T* a, std::size_t n) {
#if KESTO_X86_WORDS
    if (x86::kWordRowsWithMulx) return basecaseSquareBy<MulxRows>(r, a, n);
#endif
    basecaseSquareBy<PortableRows>(r, a, n);
}

}  // namespace

void basecaseMultiply(Word* r, const Word* a, std::size_t na, const Word* b, std::size_t nb) {
    basecaseMultiplyOn(r, a, na, b, nb);
}

void basecaseSquare(Word* r, const Word* a, std::size_t n) { basecaseSquareOn(r, a, n); }

void basecaseMultiply(Limb* r, const Limb* a, std::size_t na, const Limb* b, std::size_t nb) {
    basecaseMultiplyOn(r, a, na, b, nb);
}

void basecaseSquare(Limb* r, const Limb* a, std::size_t n) { basecaseSquareOn(r, a, n); }

namespace {

void multiplyWith(Method method, Word* r, const Word* a, std::size_t na, const Word* b,
                  std::size_t nb, Word* scratch) {
    switch (method) {
        case Method::basecase: basecaseMultiply(r, a, na, b, nb); break;
        case Method::karatsuba: karatsuba(r, a, na, b, nb, scratch); break;
        case Method::toom3: toom3(r, a, na, b, nb, scratch); break;
        case Method::pieces: multiplyInPieces(r, a, na, b, nb, scratch); break;
        case Method::transform: transformMultiply(r, a, na, b, nb, scratch); break;
    }
}

void squareWith(Method method, Word* r, const Word* a, std::size_t n, Word* scratch) {
    switch (method) {
        case Method::basecase: basecaseSquare(r, a, n); break;
        case Method::karatsuba: karatsubaSquare(r, a, n, scratch); break;
        case Method::toom3: toom3Square(r, a, n, scratch); break;
        case Method::pieces:
        case Method::transform: transformSquare(r, a, n, scratch); break;
    }
}

}  // namespace

void multiplyWords(Word* r, const Word* a, std::size_t na, const Word* b, std::size_t nb,
                   Word* scratch) {
    KESTO_ASSERT(na >= nb && nb >= 1);
    multiplyWith(productMethod(na, nb), r, a, na, b, nb, scratch);
}

void squareWords(Word* r, const Word* a, std::size_t n, Word* scratch) {
    squareWith(squareMethod(n), r, a, n, scratch);
}

}  // namespace words

namespace {

std::size_t wordsFor(std::size_t limbs) { return (limbs + 1) / 2; }

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kLittleEndian = true;
#else
constexpr bool kLittleEndian = false;
#endif

// Limb pairs to words and back; on a little-endian machine the bytes are the
// same and a copy does it. The destination is fresh scratch, zero, so the
// top half of an odd count is zero already.
void loadLimbs(Word* destination, const Limb* limbs, std::size_t count) {
    if constexpr (kLittleEndian) {
        std::memcpy(destination, limbs, count * sizeof(Limb));
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const Word limb = limbs[i];
            destination[i / 2] = i % 2 == 0 ? limb : destination[i / 2] | limb << kLimbBits;
        }
    }
}

void storeLimbs(Limb* limbs, const Word* source, std::size_t count) {
    if constexpr (kLittleEndian) {
        std::memcpy(limbs, source, count * sizeof(Limb));
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            limbs[i] = static_cast<Limb>(source[i / 2] >> (kLimbBits * (i % 2)));
        }
    }
}

// Operands of at most two words each are multiplied in registers: for them
// even one pass through memory costs as much as the four products.
struct TwoWords {
    Word low, high;
};

// count is 1 to 4.
TwoWords loadTwoWords(const Limb* limbs, std::size_t count) {
    if (kLittleEndian && count == 4) {
        Word w[2];
        std::memcpy(w, limbs, sizeof w);
        return {w[0], w[1]};
    }
    const Word low = limbs[0] | (count > 1 ? Word{limbs[1]} << kLimbBits : 0);
    const Word high =
        (count > 2 ? Word{limbs[2]} : 0) | (count > 3 ? Word{limbs[3]} << kLimbBits : 0);
    return {low, high};
}

void multiplyTwoWords(Limb* result, std::size_t count, TwoWords x, TwoWords y) {
    Word r[4];
    const Word h00 = mulHigh(x.low, y.low, r[0]);
    Word l01, l10, l11;
    const Word h01 = mulHigh(x.low, y.high, l01);
    const Word h10 = mulHigh(x.high, y.low, l10);
    const Word h11 = mulHigh(x.high, y.high, l11);
    r[1] = h00 + l01;
    Word carry = r[1] < l01 ? 1 : 0;
    r[1] += l10;
    carry += r[1] < l10 ? 1 : 0;
    r[2] = h01 + carry;
    Word carry2 = r[2] < carry ? 1 : 0;
    r[2] += h10;
    carry2 += r[2] < h10 ? 1 : 0;
    r[2] += l11;
    carry2 += r[2] < l11 ? 1 : 0;
    r[3] = h11 + carry2;
    if (kLittleEndian && count == 8) {
        std::memcpy(result, r, sizeof r);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        result[i] = static_cast<Limb>(r[i / 2] >> (kLimbBits * (i % 2)));
    }
}

}  // namespace

void multiplyByWords(Limb* result, const Limb* a, std::size_t la, const Limb* b, std::size_t lb) {
    KESTO_ASSERT(la >= lb && lb >= 1);
    if (la <= 4) {
        multiplyTwoWords(result, la + lb, loadTwoWords(a, la), loadTwoWords(b, lb));
        return;
    }
    const std::size_t na = wordsFor(la), nb = wordsFor(lb);
    const words::Method method = words::productMethod(na, nb);
    if (method == words::Method::basecase && la % 2 == 0 && lb % 2 == 0) {
        // Whole words: the rows read the limbs in pairs where they are and
        // write the product in place, with no copies and no scratch.
        words::basecaseMultiply(result, a, na, b, nb);
        return;
    }
    // The operands' words, the product and the method's scratch, in one block.
    ScratchMark scratch;
    Word* x = scratch.take<Word>(2 * (na + nb) + words::productItchOf(method, na, nb));
    Word* y = x + na;
    Word* product = y + nb;
    loadLimbs(x, a, la);
    loadLimbs(y, b, lb);
    // Most products are short: their rows are called directly.
    if (method == words::Method::basecase) {
        words::basecaseMultiply(product, x, na, y, nb);
    } else {
        words::multiplyWith(method, product, x, na, y, nb, product + na + nb);
    }
    storeLimbs(result, product, la + lb);
}

void squareByWords(Limb* result, const Limb* a, std::size_t n) {
    KESTO_ASSERT(n >= 1);
    if (n <= 4) {
        const TwoWords x = loadTwoWords(a, n);
        multiplyTwoWords(result, 2 * n, x, x);
        return;
    }
    const std::size_t words = wordsFor(n);
    const words::Method method = words::squareMethod(words);
    if (method == words::Method::basecase && n % 2 == 0) {
        words::basecaseSquare(result, a, words);
        return;
    }
    ScratchMark scratch;
    Word* x = scratch.take<Word>(3 * words + words::squareItchOf(method, words));
    Word* product = x + words;
    loadLimbs(x, a, n);
    if (method == words::Method::basecase) {
        words::basecaseSquare(product, x, words);
    } else {
        words::squareWith(method, product, x, words, product + 2 * words);
    }
    storeLimbs(result, product, 2 * n);
}

}  // namespace kesto::bigint

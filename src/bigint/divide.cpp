// Division on 64-bit words. The limbs stay 32-bit in memory; pairs of them are
// read and written as one little-endian word with memcpy, so neither alignment
// nor aliasing matters. Each quotient word is estimated from the top three
// words of the running remainder and the top two of the divisor with a
// precomputed reciprocal (Moeller and Granlund, "Improved division by
// invariant integers", 2011), which is almost always exact, so the add-back
// step is rare. Long divisors and quotients go through a recursive
// divide-and-conquer split whose products are the fast multiplications, and
// the longest by a reciprocal of the divisor (divide_newton.h).
#include "bigint/divide.h"

#include "base/checks.h"
#include "bigint/divide_newton.h"
#include "bigint/gcd_steps.h"
#include "bigint/multiply.h"
#include "bigint/scratch.h"
#include "bigint/thresholds.h"
#include "bigint/word.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace kesto::bigint {

#if KESTO_WIDE_WORDS

namespace {

constexpr unsigned kWordBits = 64;


inline Word high(DoubleWord value) { return static_cast<Word>(value >> kWordBits); }
inline DoubleWord pair(Word hi, Word lo) { return (DoubleWord{hi} << kWordBits) | lo; }

// The sums, differences and rows below are the word family's (word.h) on
// spans of limbs read as words, n counting words.

int compareWords(const Limb* a, const Limb* b, std::size_t n) {
    for (std::size_t i = n; i-- > 0;) {
        const Word x = wordAt(a, i);
        const Word y = wordAt(b, i);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// result[0..aw+bw) = a * b, over the whole result.
void multiplyWords(Limb* result, const Limb* a, std::size_t aw, const Limb* b, std::size_t bw) {
    multiplyInto(result, a, 2 * aw, b, 2 * bw);
}

// floor((B^2 - 1) / d) - B for a normalized d (top bit set), B = 2^64.
Word reciprocalOfWord(Word d) { return static_cast<Word>(pair(~d, ~Word{0}) / d); }

// floor((B^3 - 1) / (d1*B + d0)) - B for a normalized d1: the reciprocal
// refined by the second divisor word.
Word reciprocalOfPair(Word d1, Word d0) {
    Word v = reciprocalOfWord(d1);
    Word p = d1 * v + d0;
    if (p < d0) {
        --v;
        if (p >= d1) {
            --v;
            p -= d1;
        }
        p -= d1;
    }
    const DoubleWord t = DoubleWord{d0} * v;
    p += high(t);
    if (p < high(t)) {
        --v;
        if (p >= d1 && (p > d1 || static_cast<Word>(t) >= d0)) --v;
    }
    return v;
}

// Quotient of (n2, n1, n0) by (d1, d0), which must be below B; the
// remainder is left in (r1, r0).
inline Word divideThreeByTwo(Word n2, Word n1, Word n0, Word d1, Word d0, Word v, Word& r1,
                             Word& r0) {
    const DoubleWord estimate = DoubleWord{n2} * v + pair(n2, n1);
    Word q = high(estimate);
    const Word fraction = static_cast<Word>(estimate);
    const DoubleWord divisor = pair(d1, d0);
    DoubleWord rest = pair(n1 - d1 * q, n0) - divisor - DoubleWord{d0} * q;
    ++q;
    if (high(rest) >= fraction) {
        --q;
        rest += divisor;
    }
    if (rest >= divisor) {
        ++q;
        rest -= divisor;
    }
    r1 = high(rest);
    r0 = static_cast<Word>(rest);
    return q;
}

// Quotient of (n1, n0) by d with n1 < d; the remainder goes to r.
inline Word divideTwoByOne(Word n1, Word n0, Word d, Word v, Word& r) {
    const DoubleWord estimate = DoubleWord{n1} * v + pair(n1 + 1, n0);
    Word q = high(estimate);
    Word rest = n0 - q * d;
    // The estimate is one too large about as often as not, so the fix is
    // made with a mask: a branch here would be mispredicted half the time.
    const Word tooLarge = Word{0} - static_cast<Word>(rest > static_cast<Word>(estimate));
    q += tooLarge;
    rest += tooLarge & d;
    if (rest >= d) {
        ++q;
        rest -= d;
    }
    r = rest;
    return q;
}

// The divisor's top two words and their reciprocal, shared by every level.
struct Divisor {
    Word d1;
    Word d0;
    Word v;
};

// quotient[0..nn-dn) and the returned top word (0 or 1) = floor(u / d) for
// u of nn words and a normalized d of dn >= 2 words; the remainder replaces
// u[0..dn). The words of u above dn are left meaningless.
Word schoolbookDivide(Limb* quotient, Limb* u, std::size_t nn, const Limb* d, std::size_t dn,
                      const Divisor& top) {
    const std::size_t qn = nn - dn;
    Word quotientTop = 0;
    if (compareWords(atWord(u, qn), d, dn) >= 0) {
        subWords(atWord(u, qn), atWord(u, qn), d, dn);
        quotientTop = 1;
    }
    // The remainder's top word is kept in n1 rather than in memory.
    Word n1 = wordAt(u, nn - 1);
    for (std::size_t j = qn; j-- > 0;) {
        const Word n2 = n1;
        const Word middle = wordAt(u, j + dn - 1);
        Word q;
        if (n2 == top.d1 && middle == top.d0) {
            // The top two words equal the divisor's: the quotient word is
            // B-1, and the 3-by-2 estimate would overflow.
            q = ~Word{0};
            subMulByWord(atWord(u, j), d, dn, q);
            n1 = wordAt(u, j + dn - 1);
        } else {
            Word r1;
            Word r0;
            q = divideThreeByTwo(n2, middle, wordAt(u, j + dn - 2), top.d1, top.d0, top.v, r1, r0);
            // The estimate already accounts for the top two divisor words;
            // the rest is subtracted in one fused row.
            const Word taken = subMulByWord(atWord(u, j), d, dn - 2, q);
            const Word borrow = r0 < taken ? 1 : 0;
            r0 -= taken;
            const Word overdrawn = r1 < borrow ? 1 : 0;
            r1 -= borrow;
            setWordAt(u, j + dn - 2, r0);
            if (overdrawn != 0) {
                // The rare add-back: the estimate was one too big.
                r1 += top.d1 + addWords(atWord(u, j), atWord(u, j), d, dn - 1);
                --q;
            }
            n1 = r1;
        }
        setWordAt(quotient, j, q);
    }
    setWordAt(u, dn - 1, n1);
    return quotientTop;
}

std::size_t divideAndConquerWords() {
    // Both halves of the smallest split must still have two words.
    const std::size_t limbs = thresholds.divideAndConquer;
    return std::max<std::size_t>(limbs / 2 + limbs % 2, 4);
}

// The correction after a block of the quotient was estimated from the top
// words: u[0..qn+ln) -= q[0..qn) * d[0..ln), with the block's top word
// qTop (0 or 1) standing for qTop * B^qn; while that leaves u negative, the
// estimate was too big, so the block loses one and d[0..qn+ln) is added
// back (the estimate from the top words is at most a few too big). Returns
// the top word left. product holds qn + ln words.
Word subtractEstimate(Limb* u, Limb* q, std::size_t qn, Word qTop, const Limb* d, std::size_t ln,
                      Limb* product) {
    const std::size_t n = qn + ln;
    multiplyWords(product, q, qn, d, ln);
    Word borrow = subWords(u, u, product, n);
    if (qTop != 0) borrow += subWords(atWord(u, qn), atWord(u, qn), d, ln);
    while (borrow != 0) {
        qTop -= subBorrowWords(q, qn, 1);
        borrow -= addWords(u, u, d, n);
    }
    return qTop;
}

// quotient[0..k) and the returned top word = floor(u / d) for u of 2k words
// and a normalized d of k words; the remainder replaces u[0..k). product
// holds k words.
Word divideSquare(Limb* quotient, Limb* u, const Limb* d, std::size_t k, const Divisor& top,
                  Limb* product) {
    const std::size_t lo = k / 2;
    const std::size_t hi = k - lo;
    const std::size_t smallest = divideAndConquerWords();

    // The high half of the quotient from the top 2*hi words of u and the
    // top hi of d, then the low words of d times it taken from u.
    Word quotientTop =
        hi < smallest
            ? schoolbookDivide(atWord(quotient, lo), atWord(u, 2 * lo), 2 * hi, atWord(d, lo), hi, top)
            : divideSquare(atWord(quotient, lo), atWord(u, 2 * lo), atWord(d, lo), hi, top, product);
    quotientTop = subtractEstimate(atWord(u, lo), atWord(quotient, lo), hi, quotientTop, d, lo, product);

    const Word lowTop =
        lo < smallest ? schoolbookDivide(quotient, atWord(u, hi), 2 * lo, atWord(d, hi), lo, top)
                      : divideSquare(quotient, atWord(u, hi), atWord(d, hi), lo, top, product);
    // What is left of u after the high block is below d * B^lo, so the low
    // block, once corrected, has no top word.
    [[maybe_unused]] const Word lowLeft = subtractEstimate(u, quotient, lo, lowTop, d, hi, product);
    KESTO_ASSERT(lowLeft == 0);
    return quotientTop;
}

// quotient[0..k) and the returned top word = floor(u / d) for u of dn+k
// words, 1 <= k <= dn, and a normalized d of dn words; the remainder
// replaces u[0..dn). product holds dn words.
Word divideBlock(Limb* quotient, Limb* u, std::size_t k, const Limb* d, std::size_t dn,
                 const Divisor& top, Limb* product) {
    if (k < divideAndConquerWords()) return schoolbookDivide(quotient, u, dn + k, d, dn, top);
    // The quotient from the top 2k words of u and the top k of d, then
    // corrected by the product with the divisor's low dn-k words.
    const std::size_t low = dn - k;
    Word quotientTop = divideSquare(quotient, atWord(u, low), atWord(d, low), k, top, product);
    if (low == 0) return quotientTop;
    return subtractEstimate(u, quotient, k, quotientTop, d, low, product);
}

// Words of work space that divideWords needs for a divisor of dn words:
// the product of a quotient block and the divisor's low words that
// subtractEstimate takes off, which divideBlock and divideSquare keep within
// dn words.
std::size_t divideItch(std::size_t dn) { return dn; }

// The quotient of u (nn words) by d (dn >= 2 words, normalized) into
// quotient[0..nn-dn], the remainder into u[0..dn); work holds
// divideItch(dn) words. A long quotient is taken dn words at a time,
// so a long dividend costs a multiple of one square division rather than a
// product of the two lengths.
void divideWords(Limb* quotient, Limb* u, std::size_t nn, const Limb* d, std::size_t dn,
                 Limb* work) {
    const Divisor top{wordAt(d, dn - 1), wordAt(d, dn - 2),
                      reciprocalOfPair(wordAt(d, dn - 1), wordAt(d, dn - 2))};
    const std::size_t qn = nn - dn;
    const std::size_t smallest = divideAndConquerWords();
    if (dn < smallest || qn < smallest) {
        setWordAt(quotient, qn, schoolbookDivide(quotient, u, nn, d, dn, top));
        return;
    }
    // The odd-sized block at the top first, then whole blocks, each
    // dividing the remainder so far with the next dn words of u below it.
    Limb* product = work;
    const std::size_t first = qn % dn;
    std::size_t position = qn - first;
    Word quotientTop = 0;
    if (first != 0) {
        quotientTop =
            divideBlock(atWord(quotient, position), atWord(u, position), first, d, dn, top, product);
    } else {
        position -= dn;
        quotientTop =
            divideBlock(atWord(quotient, position), atWord(u, position), dn, d, dn, top, product);
    }
    setWordAt(quotient, qn, quotientTop);
    while (position > 0) {
        position -= dn;
        const Word overflow =
            divideBlock(atWord(quotient, position), atWord(u, position), dn, d, dn, top, product);
        KESTO_ASSERT(overflow == 0);
        (void)overflow;
    }
}

// u[0..n) divided by the single normalized word d into quotient[0..n);
// returns the remainder.
Word divideByWord(Limb* quotient, const Limb* u, std::size_t n, Word d) {
    const Word v = reciprocalOfWord(d);
    Word rest = 0;
    for (std::size_t i = n; i-- > 0;) {
        setWordAt(quotient, i, divideTwoByOne(rest, wordAt(u, i), d, v, rest));
    }
    return rest;
}

// u[0..n) <<= bits, 0 <= bits < 64, dropping what leaves the top word.
void shiftWordsLeft(Limb* u, std::size_t n, unsigned bits) {
    if (bits == 0) return;
    for (std::size_t i = n; i-- > 1;) {
        setWordAt(u, i, (wordAt(u, i) << bits) | (wordAt(u, i - 1) >> (kWordBits - bits)));
    }
    setWordAt(u, 0, wordAt(u, 0) << bits);
}

void shiftWordsRight(Limb* u, std::size_t n, unsigned bits) {
    if (bits == 0) return;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        setWordAt(u, i, (wordAt(u, i) >> bits) | (wordAt(u, i + 1) << (kWordBits - bits)));
    }
    setWordAt(u, n - 1, wordAt(u, n - 1) >> bits);
}

void divideWide(Limb* quotient, Limb* remainder, const Limb* dividend, std::size_t m,
                const Limb* divisor, std::size_t n) {
    // Word counts: an odd count gets a zero limb on top, and the dividend
    // room for one more word that the normalizing shift may fill.
    const std::size_t dn = (n + 1) / 2;
    const std::size_t room = (m + 1) / 2 + 1;
    const std::size_t qn = room - dn + 1;
    // Zero from the start: u above the dividend, d above an odd divisor and
    // q's top word when the spare word is dropped are read as zeros.
    ScratchMark scratch;
    Limb* u = scratch.take<Limb>(2 * (room + dn + qn + divideItch(dn)));
    Limb* d = atWord(u, room);
    Limb* q = atWord(d, dn);
    Limb* work = atWord(q, qn);

    copyLimbs(u, dividend, m);
    copyLimbs(d, divisor, n);
    const unsigned shift = static_cast<unsigned>(__builtin_clzll(wordAt(d, dn - 1)));
    shiftWordsLeft(d, dn, shift);
    shiftWordsLeft(u, room, shift);
    // A spare word left zero would only cost a quotient step.
    const std::size_t nn = wordAt(u, room - 1) == 0 ? room - 1 : room;

    if (dn == 1) {
        setWordAt(u, 0, divideByWord(q, u, nn, wordAt(d, 0)));
    } else if (reciprocalDivisionPays(nn, dn)) {
        divideByReciprocal(q, u, nn, d, dn, scratch.take<Word>(divideByReciprocalItch(nn, dn)));
    } else {
        divideWords(q, u, nn, d, dn, work);
    }
    shiftWordsRight(u, dn, shift);
    copyLimbs(quotient, q, m - n + 1);
    copyLimbs(remainder, u, n);
}

#if KESTO_VERIFY_ENABLED
// The checked build recomputes small divisions with the long division and
// tests divisor * quotient + remainder = dividend, remainder < divisor, on
// every fourth large one (a product each, on top of the one that Int's
// division checks).
void checkDivision(const Limb* quotient, const Limb* remainder, const Limb* dividend, std::size_t m,
                   const Limb* divisor, std::size_t n) {
    static std::size_t largeDivisions = 0;  // a plain counter: kesto is single-threaded
    const std::size_t ql = m - n + 1;
    if (m <= 256) {
        ScratchMark scratch;
        Limb* expected = scratch.take<Limb>(ql + n);
        longDivide(expected, ql, expected + ql, n, dividend, m, divisor, n);
        KESTO_ASSERT(equalLimbs(expected, quotient, ql), "differs from the long division");
        KESTO_ASSERT(equalLimbs(expected + ql, remainder, n), "differs from the long division");
        return;
    }
    if (largeDivisions++ % 4 != 0) return;
    KESTO_ASSERT(compareLimbs(remainder, divisor, n) < 0);
    ScratchMark scratch;
    Limb* sum = scratch.take<Limb>(m + 2);
    multiplyInto(sum, quotient, ql, divisor, n);
    KESTO_ASSERT(addUneven(sum, sum, m + 1, remainder, n) == 0);
    KESTO_ASSERT(sum[m] == 0 && equalLimbs(sum, dividend, m),
                 "divisor * quotient + remainder is not the dividend");
}
#endif

}  // namespace

#endif  // KESTO_WIDE_WORDS

#if KESTO_WIDE_WORDS
namespace {

// A one-limb divisor shifted to the top of a word, with its reciprocal. The
// shift of each step's numerator is taken in that step alone (a rest r < d
// keeps r << shift below the shifted divisor), so the dividend is never
// shifted as a whole.
struct LimbDivisor {
    explicit LimbDivisor(Limb divisor)
        : shift(static_cast<unsigned>(std::countl_zero(Word{divisor}))),
          d(Word{divisor} << shift),
          v(reciprocalOfWord(d)) {}
    unsigned shift;
    Word d;
    Word v;

    // The quotient of rest * 2^64 + word; rest becomes the new rest.
    Word step(Word word, Word& rest) const {
        Word shiftedRest;
        const Word q = divideTwoByOne((rest << shift) | (word >> (kWordBits - shift)),
                                      word << shift, d, v, shiftedRest);
        rest = shiftedRest >> shift;
        return q;
    }
};

// 2^(64 * wordCount) mod d.
Word wordPowerModulo(std::size_t wordCount, Word d) {
    Word result = 1 % d;
    Word base = ((Word{1} << 32) % d) * ((Word{1} << 32) % d) % d;
    for (; wordCount != 0; wordCount >>= 1) {
        if (wordCount & 1) result = result * base % d;
        base = base * base % d;
    }
    return result;
}

// Below this many words a dividend is divided in one chain.
constexpr std::size_t kLaneWords = 32;

}  // namespace
#endif

Limb divideByLimb(Limb* quotient, const Limb* dividend, std::size_t n, Limb divisor) {
    KESTO_ASSERT(divisor != 0);
#if KESTO_WIDE_WORDS
    // Two limbs a step with the reciprocal of the divisor: a few products
    // where the limb loop waits on one hardware division per limb. Each step
    // waits on the rest of the step before, so a long dividend is cut into
    // four lanes whose entering rests are found first, from the remainders
    // of the lanes (products with powers, no chain of divisions); the four
    // chains then run side by side.
    const LimbDivisor by(divisor);
    std::size_t wordCount = n / 2;
    const std::size_t lane = wordCount >= 4 * kLaneWords ? wordCount / 4 : 0;
    Word rests[4] = {};
    if (lane != 0) {
        // All read before the first quotient word is written over them.
        const Word d = divisor;
        const Word power = wordPowerModulo(lane, d);
        rests[3] = remainderByLimb(dividend + 8 * lane, n - 8 * lane, divisor);
        for (std::size_t j = 3; j-- > 0;) {
            const Word laneRest = remainderByLimb(dividend + 2 * (j + 1) * lane, 2 * lane, divisor);
            rests[j] = (rests[j + 1] * power + laneRest) % d;
        }
    }
    Word rest = 0;
    if (n % 2 != 0) {
        const Limb top = dividend[n - 1];
        quotient[n - 1] = top / divisor;
        rest = top % divisor;
    }
    while (wordCount > 4 * lane) {
        --wordCount;
        setWordAt(quotient, wordCount, by.step(wordAt(dividend, wordCount), rest));
    }
    if (lane == 0) return static_cast<Limb>(rest);
    KESTO_ASSERT(rest == rests[3]);
    for (std::size_t k = lane; k-- > 0;) {
        const Word w0 = wordAt(dividend, k);
        const Word w1 = wordAt(dividend, lane + k);
        const Word w2 = wordAt(dividend, 2 * lane + k);
        const Word w3 = wordAt(dividend, 3 * lane + k);
        setWordAt(quotient, k, by.step(w0, rests[0]));
        setWordAt(quotient, lane + k, by.step(w1, rests[1]));
        setWordAt(quotient, 2 * lane + k, by.step(w2, rests[2]));
        setWordAt(quotient, 3 * lane + k, by.step(w3, rests[3]));
    }
    return static_cast<Limb>(rests[0]);
#else
    return divLimb(quotient, dividend, divisor, n);
#endif
}

void divideExactByLimb(Limb* quotient, const Limb* dividend, std::size_t n, Limb divisor) {
    KESTO_ASSERT(divisor != 0);
#if KESTO_WIDE_WORDS
    // The divisor's factor 2^shift comes off the dividend as the words are
    // read (its low bits are zero, the division being exact); by the odd
    // rest d, each word of the quotient is (word - borrow) times d's inverse
    // modulo 2^64, and the borrow into the next word is the high word of
    // that quotient word times d (Jebelean's exact division).
    const unsigned shift = static_cast<unsigned>(std::countr_zero(divisor));
    const Word d = divisor >> shift;
    Word inverse = (3 * d) ^ 2;  // correct to 5 bits; each step doubles them
    for (int i = 0; i < 4; ++i) inverse *= 2 - d * inverse;
    // Word i of the dividend shifted right, with zeros above limb n - 1.
    auto shiftedWord = [&](std::size_t i) {
        const std::size_t limb = 2 * i;
        Word low = limb + 1 < n ? loadWord(dividend + limb) : Word{dividend[limb]};
        if (shift == 0) return low;
        const Word high = limb + 2 < n ? dividend[limb + 2] : 0;
        const Word next = limb + 3 < n ? Word{dividend[limb + 3]} << kLimbBits : 0;
        return (low >> shift) | ((high | next) << (kWordBits - shift));
    };
    const std::size_t wordCount = n / 2;
    Word borrow = 0;
    for (std::size_t i = 0; i < wordCount; ++i) {
        const Word word = shiftedWord(i);
        const Word rest = word - borrow;
        const Word under = word < borrow ? 1 : 0;
        const Word q = rest * inverse;
        setWordAt(quotient, i, q);
        borrow = high(DoubleWord{q} * d) + under;
    }
    if (n % 2 != 0) quotient[n - 1] = static_cast<Limb>((shiftedWord(wordCount) - borrow) * inverse);
#else
    [[maybe_unused]] const Limb rest = divLimb(quotient, dividend, divisor, n);
    KESTO_ASSERT(rest == 0);
#endif
}

void divideLimbs(Limb* quotient, Limb* remainder, const Limb* dividend, std::size_t m,
                 const Limb* divisor, std::size_t n) {
    KESTO_ASSERT(m >= n && n >= 1 && divisor[n - 1] != 0);
    [[maybe_unused]] const std::size_t ql = m - n + 1;
    KESTO_ASSERT(separate(quotient, ql, dividend, m) && separate(quotient, ql, divisor, n) &&
                     separate(remainder, n, dividend, m) && separate(remainder, n, divisor, n),
                 "a quotient or remainder overlaps an operand");
    if (n == 1) {
        remainder[0] = divideByLimb(quotient, dividend, m, divisor[0]);
        return;
    }
#if KESTO_WIDE_WORDS
    divideWide(quotient, remainder, dividend, m, divisor, n);
#if KESTO_VERIFY_ENABLED
    checkDivision(quotient, remainder, dividend, m, divisor, n);
#endif
#else
    longDivide(quotient, m - n + 1, remainder, n, dividend, m, divisor, n);
#endif
}

}  // namespace kesto::bigint

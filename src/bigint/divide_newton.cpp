// Division by a reciprocal. The quotient is taken k words at a time (k about
// half the divisor for a 2n-by-n division): each block is estimated as the
// top k words of the running remainder times a k-word reciprocal of the
// divisor's top k words, then the block times the divisor is taken off and a
// few add-backs or subtractions make it exact. The reciprocal comes from
// Newton's iteration, each step doubling the words that are right.
//
// Both the block's update and Newton's step compute c - a*b where the
// result is known to be small: only its low words are unknown. So the
// product is taken modulo 2^(64 L) - 1 for L just above those words, the
// transform's cyclic convolution at half the length of a full product,
// and the small result read from that residue.
#include "bigint/divide_newton.h"

#include "base/checks.h"
#include "bigint/divide.h"
#include "bigint/multiply_words.h"
#include "bigint/scratch.h"
#include "bigint/thresholds.h"
#include "bigint/transform.h"

#include <algorithm>

namespace kesto::bigint {

namespace {

using words::multiplyWords;
using words::productItch;
using words::transformMultiplyWrapped;
using words::transformWrappedItch;
using words::transformWrappedLength;

constexpr Word kTopBit = Word{1} << 63;

bool isNegative(const Word* x, std::size_t n) { return (x[n - 1] & kTopBit) != 0; }

void negate(Word* x, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) x[i] = ~x[i];
    addCarryWords(x, n, 1);
}

int compare(const Word* a, const Word* b, std::size_t n) {
    for (std::size_t i = n; i-- > 0;) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

// r[0..na+nb) = a*b, whichever operand is longer.
void multiply(Word* r, const Word* a, std::size_t na, const Word* b, std::size_t nb,
              Word* scratch) {
    if (na >= nb) {
        multiplyWords(r, a, na, b, nb, scratch);
    } else {
        multiplyWords(r, b, nb, a, na, scratch);
    }
}

std::size_t multiplyItch(std::size_t na, std::size_t nb) {
    return na >= nb ? productItch(na, nb) : productItch(nb, na);
}

// The wrap length for a result of tn words: one word more, so that the
// words above the result tell its sign.
std::size_t wrapLength(std::size_t tn) { return transformWrappedLength(tn + 1); }

// Short products modulo 2^(64 L) - 1 are full products: below the transform
// a cyclic convolution saves nothing.
bool wraps(std::size_t length, std::size_t na, std::size_t nb) {
    return 2 * length >= thresholds.wrappedProduct && na <= length && nb <= length;
}

// f[0..length) = c[0..cn) mod (2^(64 length) - 1): the pieces of c above
// length words added onto the bottom, carries out of the top coming in again.
void fold(Word* f, std::size_t length, const Word* c, std::size_t cn) {
    const std::size_t first = std::min(cn, length);
    std::copy(c, c + first, f);
    std::fill(f + first, f + length, Word{0});
    Word carry = 0;
    for (std::size_t j = length; j < cn; j += length) {
        const std::size_t m = std::min(length, cn - j);
        carry += addCarryWords(f + m, length - m, addWords(f, f, c + j, m));
    }
    while (carry != 0) carry = addCarryWords(f, length, carry);
}

// Words of scratch for differenceOfProduct: the wrapped product and the
// folded c, with the transform's scratch; or the full product with its own.
std::size_t differenceItch(std::size_t tn, std::size_t na, std::size_t nb) {
    const std::size_t length = wrapLength(tn);
    if (wraps(length, na, nb)) return 2 * length + transformWrappedItch(length);
    return na + nb + multiplyItch(na, nb);
}

// t[0..tn) = c - a*b as a two's complement of tn words, for c - a*b known to
// lie within +-2^(64 tn - 1); c has cn >= tn words and na + nb >= tn.
void differenceOfProduct(Word* t, std::size_t tn, const Word* c, std::size_t cn, const Word* a,
                         std::size_t na, const Word* b, std::size_t nb, Word* scratch) {
    KESTO_ASSERT(cn >= tn && na + nb >= tn);
    const std::size_t length = wrapLength(tn);
    if (!wraps(length, na, nb)) {
        Word* product = scratch;
        multiply(product, a, na, b, nb, product + na + nb);
        subWords(t, c, product, tn);
        return;
    }
    Word* wrapped = scratch;
    Word* folded = wrapped + length;
    transformMultiplyWrapped(wrapped, length, a, na, b, nb, folded + length);
    fold(folded, length, c, cn);
    // A borrow out of the top stands for 2^(64 length), which is 1 here.
    if (subWords(folded, folded, wrapped, length) != 0) subBorrowWords(folded, length, 1);
    // The residue of a small value: the value itself with zeros above tn
    // words, or 2^(64 length) - 1 less the value's size with ones above, and
    // then the value's two's complement is the residue plus 1.
    const bool zerosAbove = std::all_of(folded + tn, folded + length, [](Word w) { return w == 0; });
    KESTO_ASSERT(zerosAbove || std::all_of(folded + tn, folded + length,
                                           [](Word w) { return w == ~Word{0}; }),
                 "a wrapped difference is not small");
    std::copy(folded, folded + tn, t);
    if (!zerosAbove) addCarryWords(t, tn, 1);
}

// Recursion of Newton's iteration: a reciprocal of h words is refined from
// one of l = h/2 + 1 words. Two words more than half keep the error of the
// squared estimate below one unit, so each level adds only its rounding.
std::size_t halfOf(std::size_t h) { return h / 2 + 1; }

bool exactReciprocalSize(std::size_t h) { return 2 * h <= thresholds.reciprocalBasecase || h < 3; }

// x[0..h) = floor((B^(2h) - 1) / a) - B^h, B = 2^64, for a normalized a of h
// words: the quotient of (B^h - 1 - a) B^h + B^h - 1 by a, which is below B^h.
void exactReciprocal(Word* x, const Word* a, std::size_t h) {
    // The division works on limbs; these copies are small beside it.
    ScratchMark scratch;
    Limb* dividend = scratch.take<Limb>(4 * h);
    Limb* divisor = scratch.take<Limb>(2 * h);
    Limb* quotient = scratch.take<Limb>(2 * h + 1);
    Limb* remainder = scratch.take<Limb>(2 * h);
    for (std::size_t i = 0; i < h; ++i) {
        setWordAt(dividend, i, ~Word{0});
        setWordAt(dividend, h + i, ~a[i]);
        setWordAt(divisor, i, a[i]);
    }
    divideLimbs(quotient, remainder, dividend, 4 * h, divisor, 2 * h);
    KESTO_ASSERT(quotient[2 * h] == 0);
    for (std::size_t i = 0; i < h; ++i) x[i] = wordAt(quotient, i);
}

// Words of scratch that reciprocal needs at h words: at each level, c, the
// error E and the correction's product (h + l, h + 1 and h + 3 words) with
// the scratch of the two products; the level below is done before these are
// taken, so the largest level decides.
std::size_t reciprocalItch(std::size_t h) {
    if (exactReciprocalSize(h)) return 0;
    const std::size_t l = halfOf(h);
    const std::size_t level =
        (h + l) + (h + 1) + (h + 3) +
        std::max(differenceItch(h + 1, h, l), multiplyItch(h - l + 2, l));
    return std::max(level, reciprocalItch(l));
}

// x[0..h) such that B^h + x is within a few units of B^(2h) / a, for a
// normalized a of h words; work holds reciprocalItch(h) words.
void reciprocal(Word* x, const Word* a, std::size_t h, Word* work) {
    if (exactReciprocalSize(h)) {
        exactReciprocal(x, a, h);
        return;
    }
    // X = B^l + xl approximates B^(2l) / (a's top l words), so X B^(h-l)
    // approximates B^(2h) / a; xl goes straight to the top of x.
    const std::size_t l = halfOf(h);
    Word* xl = x + (h - l);
    reciprocal(xl, a + (h - l), l, work);
    std::fill(x, xl, Word{0});

    // E = B^(h+l) - a X = (B^h - a) B^l - a xl, a few times B^h at most.
    Word* c = work;
    Word* e = c + h + l;
    Word* product = e + h + 1;
    Word* scratch = product + h + 3;
    std::fill(c, c + l, Word{0});
    for (std::size_t i = 0; i < h; ++i) c[l + i] = ~a[i];
    addCarryWords(c + l, h, 1);
    differenceOfProduct(e, h + 1, c, h + l, a, h, xl, l, scratch);

    // Newton's step: X B^(h-l) + X E / B^(2l). E's words below l - 1 move
    // the correction by less than one unit and are left out.
    const bool negative = isNegative(e, h + 1);
    if (negative) negate(e, h + 1);
    const Word* magnitude = e + (l - 1);
    const std::size_t mn = h - l + 2;
    multiply(product, magnitude, mn, xl, l, scratch);
    product[h + 2] = addWords(product + l, product + l, magnitude, mn);
    const Word* correction = product + l + 1;
    const std::size_t cn = h + 2 - l;
    if (!negative) {
        const Word carry = addCarryWords(x + cn, h - cn, addWords(x, x, correction, cn));
        // Past 2 B^h, which B^(2h) / a never reaches: the largest X instead.
        if (carry != 0) std::fill(x, x + h, ~Word{0});
    } else {
        const Word borrow = subBorrowWords(x + cn, h - cn, subWords(x, x, correction, cn));
        // Below B^h, which B^(2h) / a always exceeds: the smallest X instead.
        if (borrow != 0) std::fill(x, x + h, Word{0});
    }
}

// The quotient's blocks: k words each, at most the divisor's n, and at
// least two blocks (the cost of the reciprocal grows faster than the
// blocks' own).
std::size_t blockWords(std::size_t qn, std::size_t n) {
    const std::size_t blocks = std::max<std::size_t>(2, (qn + n - 1) / n);
    return std::max<std::size_t>(1, (qn + blocks - 1) / blocks);
}

// Words of scratch for one block of kk quotient words: the estimate's
// product (kk + k words), the new remainder (n + 1) and the larger scratch
// of the two products.
std::size_t blockItch(std::size_t kk, std::size_t k, std::size_t n) {
    return (kk + k) + (n + 1) + std::max(multiplyItch(kk, k), differenceItch(n + 1, kk, n));
}

// q[0..kk) = floor(r / d) for r = r[0..n+kk) below d B^kk and a normalized
// d of n words; the remainder replaces r[0..n). B^k + x is the reciprocal
// of d's top k words, k >= kk. work holds blockItch(kk, k, n) words.
void divideBlock(Word* q, Word* r, std::size_t kk, const Word* d, std::size_t n, const Word* x,
                 std::size_t k, Word* work) {
    Word* product = work;
    Word* t = product + kk + k;
    Word* scratch = t + n + 1;
    // The estimate: r's top kk words times B^k + x, over B^k. It is off by a
    // few units at most (r's and d's low words left out, x's own error).
    const Word* rTop = r + n;
    multiply(product, rTop, kk, x, k, scratch);
    if (addWords(q, product + k, rTop, kk) != 0) {
        // At least B^kk: the true block is below that.
        std::fill(q, q + kk, ~Word{0});
    }
    // t = r - q d, small either way, then made exact.
    differenceOfProduct(t, n + 1, r, n + kk, q, kk, d, n, scratch);
    while (isNegative(t, n + 1)) {
        [[maybe_unused]] const Word under = subBorrowWords(q, kk, 1);
        KESTO_ASSERT(under == 0);
        t[n] += addWords(t, t, d, n);
    }
    while (t[n] != 0 || compare(t, d, n) >= 0) {
        [[maybe_unused]] const Word over = addCarryWords(q, kk, 1);
        KESTO_ASSERT(over == 0);
        t[n] -= subWords(t, t, d, n);
    }
    std::copy(t, t + n, r);
}

}  // namespace

bool reciprocalDivisionPays(std::size_t nn, std::size_t dn) {
    const std::size_t least = thresholds.divideByReciprocal;
    return 2 * dn >= least && 2 * (nn - dn) >= least;
}

// The copies of u, d and the quotient, the reciprocal (k words), and the
// larger of the reciprocal's and the blocks' scratch (the blocks are k
// words but the bottom one, which may be shorter).
std::size_t divideByReciprocalItch(std::size_t nn, std::size_t dn) {
    const std::size_t qn = nn - dn;
    const std::size_t k = blockWords(qn, dn);
    const std::size_t last = qn % k == 0 ? k : qn % k;
    return nn + dn + qn + k +
           std::max({reciprocalItch(k), blockItch(k, k, dn), blockItch(last, k, dn)});
}

void divideByReciprocal(Limb* quotient, Limb* uLimbs, std::size_t nn, const Limb* dLimbs,
                        std::size_t n, Word* work) {
    KESTO_ASSERT(n >= 2 && nn >= n && (wordAt(dLimbs, n - 1) & kTopBit) != 0);
    const std::size_t qn = nn - n;
    const std::size_t k = blockWords(qn, n);
    // Word arrays for the products; the limbs are copied in and out.
    Word* u = work;
    Word* d = u + nn;
    Word* q = d + n;
    Word* x = q + qn;
    Word* rest = x + k;
    for (std::size_t i = 0; i < nn; ++i) u[i] = wordAt(uLimbs, i);
    for (std::size_t i = 0; i < n; ++i) d[i] = wordAt(dLimbs, i);

    reciprocal(x, d + (n - k), k, rest);
    Word quotientTop = 0;
    if (compare(u + qn, d, n) >= 0) {
        subWords(u + qn, u + qn, d, n);
        quotientTop = 1;
    }
    for (std::size_t p = qn; p > 0;) {
        const std::size_t kk = std::min(k, p);
        p -= kk;
        divideBlock(q + p, u + p, kk, d, n, x, k, rest);
    }

    for (std::size_t i = 0; i < qn; ++i) setWordAt(quotient, i, q[i]);
    setWordAt(quotient, qn, quotientTop);
    for (std::size_t i = 0; i < n; ++i) setWordAt(uLimbs, i, u[i]);
}

}  // namespace kesto::bigint

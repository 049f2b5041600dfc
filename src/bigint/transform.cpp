#include "bigint/transform.h"

#include "base/checks.h"

#include <algorithm>
#include <numeric>

namespace kesto::bigint::words {

namespace {

// Primes c*2^k + 1 just below 2^62, k >= 41 and 3 dividing c, each with a
// generator of its multiplicative group: transforms of lengths 2^k and 3*2^k
// up to 2^41 exist modulo each. Their product exceeds 2^185, more than any
// coefficient of a convolution of 2^41 terms of two 64-bit words.
struct PrimeField {
    Word prime;
    Word generator;
};
constexpr PrimeField kFields[3] = {
    {0x3FFFC00000000001u, 11},
    {0x3FFF540000000001u, 5},
    {0x3FFF840000000001u, 19},
};
constexpr unsigned kMaxLengthLog = 41;

// x < 2m ? x reduced below m. Without a branch: the outcome is a coin toss,
// which the branch predictor would lose half the time.
inline Word subtractIfAbove(Word x, Word m) {
    const Word mask = Word{0} - static_cast<Word>(x >= m);
    return x - (m & mask);
}

// Arithmetic modulo one prime p < 2^62 in Montgomery form (R = 2^64).
class Montgomery {
public:
    explicit Montgomery(Word p) : p_(p) {
        Word inverse = p;  // Newton's iteration doubles the correct low bits
        for (int i = 0; i < 6; ++i) inverse *= 2 - p * inverse;
        inverse_ = inverse;
        const Word r = (Word{0} - p) % p;  // 2^64 mod p
        Word r2 = r;
        for (int i = 0; i < 64; ++i) r2 = add(r2, r2);
        rSquared_ = r2;
        one_ = r;
    }

    Word prime() const { return p_; }
    Word one() const { return one_; }

    // x*y/2^64 mod p, reduced, for any x, y with x*y < p*2^64.
    Word reduce(Word x, Word y) const {
        Word low;
        const Word high = mulHigh(x, y, low);
        const Word m = low * inverse_;
        Word ignored;
        const Word mp = mulHigh(m, p_, ignored);
        return high - mp + (p_ & (Word{0} - static_cast<Word>(high < mp)));
    }
    Word toForm(Word x) const { return reduce(x % p_, rSquared_); }
    Word fromForm(Word x) const { return reduce(x, 1); }
    // x * 2^64 mod p, reduced.
    Word timesTwoTo64(Word x) const { return reduce(x, rSquared_); }
    Word add(Word x, Word y) const { return subtractIfAbove(x + y, p_); }
    Word sub(Word x, Word y) const { return x - y + (p_ & (Word{0} - static_cast<Word>(x < y))); }
    // base^exponent in Montgomery form, base in Montgomery form.
    Word power(Word base, Word exponent) const {
        Word result = one_;
        while (exponent != 0) {
            if (exponent & 1) result = reduce(result, base);
            base = reduce(base, base);
            exponent >>= 1;
        }
        return result;
    }
    Word inverse(Word formValue) const { return power(formValue, p_ - 2); }
    // floor(x 2^64 / p) of x < p, from x's form x 2^64 mod p: the division
    // is exact after taking the form off, so the inverse of p mod 2^64 does it.
    Word shoupQuotient(Word formValue) const { return (Word{0} - formValue) * inverse_; }

private:
    Word p_;
    Word inverse_;
    Word rSquared_;
    Word one_;
};

// Each root of unity is kept as a pair: w, then floor(w 2^64 / p), with
// which Shoup's product x w mod p takes one high product where Montgomery's
// takes two (the butterflies' main cost).
constexpr std::size_t kRootWords = 2;
inline const Word* rootPair(const Word* roots, std::size_t k) { return roots + kRootWords * k; }

// x w mod p, below 2p, for any x < 2^64 (p < 2^63).
inline Word timesRoot(Word x, const Word* root, Word p) {
    Word ignored;
    const Word quotient = mulHigh(x, root[1], ignored);
    return x * root[0] - quotient * p;
}

// Below this many coefficients a transform runs level by level over the
// whole block, which then sits in the first-level cache.
constexpr std::size_t kBlock = 4096;

// Forward transform, decimation in frequency: natural order in, bit-reversed
// order out. Values stay below 2p. Root h + j is w_2h^j.
// Levels go two at a time (radix 4), which halves the passes over memory.
class ForwardButterfly {
public:
    // Decimation in frequency takes the longer span of a pair of levels first.
    static constexpr bool kLongerSpanFirst = true;

    explicit ForwardButterfly(const Montgomery& field) : p_(field.prime()) {}
    void operator()(Word& lo, Word& hi, const Word* root) const {
        const Word u = lo, v = hi;
        lo = subtractIfAbove(u + v, 2 * p_);
        hi = timesRoot(u - v + 2 * p_, root, p_);
    }

private:
    Word p_;
};

// One level: the butterflies of span h, on pairs h apart.
template <class Butterfly>
void level(Word* x, std::size_t n, std::size_t h, const Word* roots, const Montgomery& field) {
    const Butterfly butterfly(field);
    for (std::size_t start = 0; start < n; start += 2 * h) {
        Word* lo = x + start;
        for (std::size_t j = 0; j < h; ++j) butterfly(lo[j], lo[j + h], rootPair(roots, h + j));
    }
}

// The levels of spans h and h/2 in one pass, in the order of the butterfly's
// decimation.
template <class Butterfly>
void twoLevels(Word* x, std::size_t n, std::size_t h, const Word* roots, const Montgomery& field) {
    const Butterfly butterfly(field);
    const std::size_t q = h / 2;
    for (std::size_t start = 0; start < n; start += 2 * h) {
        Word* y = x + start;
        for (std::size_t j = 0; j < q; ++j) {
            Word a0 = y[j], a1 = y[j + q], a2 = y[j + 2 * q], a3 = y[j + 3 * q];
            if constexpr (Butterfly::kLongerSpanFirst) {
                butterfly(a0, a2, rootPair(roots, h + j));
                butterfly(a1, a3, rootPair(roots, h + j + q));
                butterfly(a0, a1, rootPair(roots, q + j));
                butterfly(a2, a3, rootPair(roots, q + j));
            } else {
                butterfly(a0, a1, rootPair(roots, q + j));
                butterfly(a2, a3, rootPair(roots, q + j));
                butterfly(a0, a2, rootPair(roots, h + j));
                butterfly(a1, a3, rootPair(roots, h + j + q));
            }
            y[j] = a0;
            y[j + q] = a1;
            y[j + 2 * q] = a2;
            y[j + 3 * q] = a3;
        }
    }
}

void forward(Word* x, std::size_t n, const Word* roots, const Montgomery& field) {
    if (n <= kBlock) {
        std::size_t h = n / 2;
        for (; h >= 2; h /= 4) twoLevels<ForwardButterfly>(x, n, h, roots, field);
        if (h == 1) level<ForwardButterfly>(x, n, 1, roots, field);
        return;
    }
    twoLevels<ForwardButterfly>(x, n, n / 2, roots, field);
    for (std::size_t quarter = 0; quarter < 4; ++quarter)
        forward(x + quarter * (n / 4), n / 4, roots, field);
}

// Inverse transform, decimation in time: bit-reversed order in, natural
// order out, without the factor 1/n. Values stay below 2p. It takes the
// roots that fillRoots makes from the inverse root: root h + j is w_2h^-j.
class InverseButterfly {
public:
    // Decimation in time takes the shorter span of a pair of levels first.
    static constexpr bool kLongerSpanFirst = false;

    explicit InverseButterfly(const Montgomery& field) : p_(field.prime()) {}
    void operator()(Word& lo, Word& hi, const Word* root) const {
        const Word t = timesRoot(hi, root, p_);
        const Word u = lo;
        lo = subtractIfAbove(u + t, 2 * p_);
        hi = subtractIfAbove(u + 2 * p_ - t, 2 * p_);
    }

private:
    Word p_;
};

void inverse(Word* x, std::size_t n, const Word* roots, const Montgomery& field) {
    if (n <= kBlock) {
        std::size_t h = 1;
        for (; 4 * h <= n; h *= 4) twoLevels<InverseButterfly>(x, n, 2 * h, roots, field);
        if (h < n) level<InverseButterfly>(x, n, h, roots, field);
        return;
    }
    for (std::size_t quarter = 0; quarter < 4; ++quarter)
        inverse(x + quarter * (n / 4), n / 4, roots, field);
    twoLevels<InverseButterfly>(x, n, n / 2, roots, field);
}

// The root pair of w, from w's Montgomery form.
void setRoot(Word* pair, Word form, const Montgomery& field) {
    pair[0] = field.fromForm(form);
    pair[1] = field.shoupQuotient(form);
}

// Root pairs j < count of out: base^j, base in Montgomery form. Each power
// comes from the one kStride before it, so that the products do not wait on
// each other; the forms wait in the pairs' second words.
void fillPowers(Word* out, std::size_t count, Word base, const Montgomery& field) {
    constexpr std::size_t kStride = 16;
    Word power = field.one();
    for (std::size_t j = 0; j < std::min(count, kStride); ++j) {
        out[kRootWords * j + 1] = power;
        power = field.reduce(power, base);
    }
    for (std::size_t j = kStride; j < count; ++j) {
        out[kRootWords * j + 1] = field.reduce(out[kRootWords * (j - kStride) + 1], power);
    }
    for (std::size_t j = 0; j < count; ++j)
        setRoot(out + kRootWords * j, out[kRootWords * j + 1], field);
}

// Transform lengths are n = m or n = 3m, m a power of 2: the factor 3 is one
// step on top of the transforms of length m.
bool hasFactorThree(std::size_t n) { return n % 3 == 0; }
std::size_t powerOfTwoPart(std::size_t n) { return hasFactorThree(n) ? n / 3 : n; }

// The roots that the transforms of length n take, from a root w of unity of
// order n (Montgomery form): root h + j is (w^(n/m))_2h^j for every level
// h = 1, 2, ..., m/2 of the length m transforms, and for n = 3m the factor-3
// step's: root m + j is w^j and root 2m + j w^2j for j < m, and root 0,
// which no level uses, w^m, the cube root of unity. kRootWords * n words.
void fillRoots(Word* roots, std::size_t n, Word w, const Montgomery& field) {
    const std::size_t m = powerOfTwoPart(n);
    if (hasFactorThree(n)) {
        fillPowers(roots + kRootWords * m, m, w, field);
        fillPowers(roots + kRootWords * 2 * m, m, field.reduce(w, w), field);
        setRoot(roots, field.power(w, m), field);
        w = field.power(w, 3);
    }
    const std::size_t half = m / 2;
    fillPowers(roots + kRootWords * half, half, w, field);
    for (std::size_t h = half / 2; h >= 1; h /= 2) {
        for (std::size_t j = 0; j < h; ++j) {
            std::copy_n(rootPair(roots, 2 * h + 2 * j), kRootWords, roots + kRootWords * (h + j));
        }
    }
}

// The factor-3 step of the forward transform of length 3m, decimation in
// frequency: (a, b, c) at j, j + m, j + 2m become their transform of length
// 3, times 1, w^j and w^2j. Values stay below 2p.
void forwardThree(Word* x, std::size_t m, const Word* roots, const Montgomery& field) {
    const Word p = field.prime(), p2 = 2 * p;
    const Word* cubeRoot = rootPair(roots, 0);
    for (std::size_t j = 0; j < m; ++j) {
        const Word a = x[j], b = x[j + m], c = x[j + 2 * m];
        // With u^2 = -1 - u for the cube root u: a + u b + u^2 c = (a - c) + u (b - c)
        // and a + u^2 b + u c = (a - b) - u (b - c).
        const Word d = timesRoot(b - c + p2, cubeRoot, p);
        x[j] = subtractIfAbove(subtractIfAbove(a + b, p2) + c, p2);
        x[j + m] = timesRoot(subtractIfAbove(a - c + p2, p2) + d, rootPair(roots, m + j), p);
        x[j + 2 * m] =
            timesRoot(subtractIfAbove(a - b + p2, p2) + p2 - d, rootPair(roots, 2 * m + j), p);
    }
}

// The factor-3 step of the inverse transform, decimation in time, with the
// roots of the inverse root: the transform of length 3 of (a, b w^j, c w^2j).
void inverseThree(Word* x, std::size_t m, const Word* roots, const Montgomery& field) {
    const Word p = field.prime(), p2 = 2 * p;
    const Word* cubeRoot = rootPair(roots, 0);
    for (std::size_t j = 0; j < m; ++j) {
        const Word a = x[j];
        const Word b = timesRoot(x[j + m], rootPair(roots, m + j), p);
        const Word c = timesRoot(x[j + 2 * m], rootPair(roots, 2 * m + j), p);
        const Word d = timesRoot(b - c + p2, cubeRoot, p);
        x[j] = subtractIfAbove(subtractIfAbove(a + b, p2) + c, p2);
        x[j + m] = subtractIfAbove(subtractIfAbove(a + p2 - c, p2) + d, p2);
        x[j + 2 * m] = subtractIfAbove(subtractIfAbove(a + p2 - b, p2) + p2 - d, p2);
    }
}

void forwardTransform(Word* x, std::size_t n, const Word* roots, const Montgomery& field) {
    if (!hasFactorThree(n)) {
        forward(x, n, roots, field);
        return;
    }
    const std::size_t m = n / 3;
    forwardThree(x, m, roots, field);
    for (std::size_t third = 0; third < 3; ++third) forward(x + third * m, m, roots, field);
}

void inverseTransform(Word* x, std::size_t n, const Word* roots, const Montgomery& field) {
    if (!hasFactorThree(n)) {
        inverse(x, n, roots, field);
        return;
    }
    const std::size_t m = n / 3;
    for (std::size_t third = 0; third < 3; ++third) inverse(x + third * m, m, roots, field);
    inverseThree(x, m, roots, field);
}

// How the operands are cut into coefficients: `bits` bits each (64 to 92),
// countA and countB of them, on a transform of length n. Wider coefficients
// shorten the transform; they are allowed as long as every term of the
// convolution, below min(countA, countB) * 2^(2 bits), stays below the
// product of the three primes (more than 2^185).
struct Layout {
    std::size_t n;
    unsigned bits;
    std::size_t countA, countB;
};

constexpr unsigned kModulusBits = 185;

unsigned bitLength(std::uint64_t x) {
    unsigned length = 0;
    for (; x != 0; x >>= 1) ++length;
    return length;
}

// The shortest transform, of the lengths 2, 3, 4, 6, 8, 12, ... (2^k and
// 3*2^k), that some coefficient width fits; the narrowest such width.
Layout chooseLayout(std::size_t na, std::size_t nb) {
    const std::uint64_t bitsA = std::uint64_t{64} * na, bitsB = std::uint64_t{64} * nb;
    for (std::size_t powerOfTwo = 2;; powerOfTwo *= 2) {
        for (const std::size_t n : {powerOfTwo, 3 * powerOfTwo / 2}) {
            for (unsigned bits = 64; bits <= 92; ++bits) {
                const std::uint64_t countA = (bitsA + bits - 1) / bits;
                const std::uint64_t countB = (bitsB + bits - 1) / bits;
                // Each term is below 2^(2 bits) and there are at most
                // min(countA, countB) of them in one coefficient.
                if (2 * bits + bitLength(std::min(countA, countB)) > kModulusBits) break;
                if (countA + countB - 1 <= n) {
                    return {n, bits, static_cast<std::size_t>(countA),
                            static_cast<std::size_t>(countB)};
                }
            }
        }
    }
}

// When the coefficients fill at most the lower half of a transform of
// length 2^k, its first level has nothing to add, and the upper half is
// written, not read.
bool upperHalfEmpty(std::size_t n, std::size_t count) {
    return n > 2 && !hasFactorThree(n) && count <= n / 2;
}

// x[0..n) = the `count` coefficients of a[0..na), `bits` bits each, reduced
// below 2p, then zeros (up to n/2 only when the upper half is empty).
void load(Word* x, std::size_t n, const Word* a, std::size_t na, unsigned bits, std::size_t count,
          const Montgomery& field) {
    const Word p = field.prime();
    if (bits == 64) {
        for (std::size_t i = 0; i < na; ++i) {
            // a < 2^64 = 4p + a little: taking (a >> 62) p off leaves < 2p.
            x[i] = a[i] - (a[i] >> 62) * p;
        }
    } else {
        auto word = [&](std::size_t k) { return k < na ? a[k] : Word{0}; };
        const Word highMask = (Word{1} << (bits - 64)) - 1;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t offset = std::uint64_t{bits} * i;
            const std::size_t w = static_cast<std::size_t>(offset / 64);
            const unsigned shift = static_cast<unsigned>(offset % 64);
            const Word w0 = word(w), w1 = word(w + 1), w2 = word(w + 2);
            const Word low = shift == 0 ? w0 : (w0 >> shift) | (w1 << (64 - shift));
            const Word high = (shift == 0 ? w1 : (w1 >> shift) | (w2 << (64 - shift))) & highMask;
            // low mod p, plus high * 2^64 mod p: below 2p.
            const Word lowReduced = subtractIfAbove(low - (low >> 62) * p, p);
            x[i] = lowReduced + field.timesTwoTo64(high);
        }
    }
    std::fill(x + count, x + (upperHalfEmpty(n, count) ? n / 2 : n), Word{0});
}

// The forward transform of x[0..n) as load left it, with `count`
// coefficients. With the upper half empty, the first level's upper outputs
// are the lower inputs times the roots, and its lower outputs the inputs.
void transformLoaded(Word* x, std::size_t n, std::size_t count, const Word* roots,
                     const Montgomery& field) {
    if (!upperHalfEmpty(n, count)) {
        forwardTransform(x, n, roots, field);
        return;
    }
    const std::size_t h = n / 2;
    for (std::size_t j = 0; j < h; ++j)
        x[j + h] = timesRoot(x[j], rootPair(roots, h + j), field.prime());
    forward(x, h, roots, field);
    forward(x + h, h, roots, field);
}

// The coefficients from their residues (each below twice its prime, in the
// order of kFields), by Garner's method: x = v1 + v2 p1 + v3 p1 p2 < 2^186.
class Recombination {
public:
    Recombination() : f2_(kFields[1].prime), f3_(kFields[2].prime) {
        const Word p1 = kFields[0].prime, p2 = kFields[1].prime;
        inverseP1_ = f2_.inverse(f2_.toForm(p1));
        p1ModP3_ = f3_.toForm(p1);
        inverseP12_ = f3_.inverse(f3_.reduce(p1ModP3_, f3_.toForm(p2)));
        p12High_ = mulHigh(p1, p2, p12Low_);
    }

    void operator()(Word r1, Word r2, Word r3, Word x[3]) const {
        const Word p1 = kFields[0].prime, p2 = kFields[1].prime, p3 = kFields[2].prime;
        r2 = subtractIfAbove(r2, p2);
        r3 = subtractIfAbove(r3, p3);
        const Word v1 = subtractIfAbove(r1, p1);
        const Word v2 = f2_.reduce(f2_.sub(r2, subtractIfAbove(v1, p2)), inverseP1_);
        const Word v2p1 = f3_.reduce(v2, p1ModP3_);
        const Word v3 =
            f3_.reduce(f3_.sub(f3_.sub(r3, subtractIfAbove(v1, p3)), v2p1), inverseP12_);
        Word x0;
        Word x1 = mulAdd(v2, p1, v1, 0, x0);
        Word low, middle;
        const Word high = mulAdd(v3, p12High_, mulHigh(v3, p12Low_, low), 0, middle);
        x0 += low;
        Word carry = x0 < low ? 1 : 0;
        x1 += carry;
        carry = x1 < carry ? 1 : 0;
        x1 += middle;
        carry += x1 < middle ? 1 : 0;
        x[0] = x0;
        x[1] = x1;
        x[2] = high + carry;
    }

private:
    Montgomery f2_, f3_;
    Word inverseP1_, p1ModP3_, inverseP12_, p12Low_, p12High_;
};

// Coefficient i from its residues, shifted to its bit i * bits: its four
// words go to `shifted`, and the word they start at is returned.
std::size_t placeCoefficient(const Recombination& coefficient, const Word* const residues[3],
                             std::size_t i, unsigned bits, Word shifted[4]) {
    Word x[3];
    coefficient(residues[0][i], residues[1][i], residues[2][i], x);
    const std::uint64_t offset = std::uint64_t{bits} * i;
    const unsigned shift = static_cast<unsigned>(offset % 64);
    shifted[0] = x[0];
    shifted[1] = x[1];
    shifted[2] = x[2];
    shifted[3] = 0;
    if (shift != 0) {
        shifted[3] = x[2] >> (64 - shift);
        shifted[2] = (x[2] << shift) | (x[1] >> (64 - shift));
        shifted[1] = (x[1] << shift) | (x[0] >> (64 - shift));
        shifted[0] = x[0] << shift;
    }
    return static_cast<std::size_t>(offset / 64);
}

// r[0..length) = the sum of the `count` coefficients, coefficient i at bit
// i * bits.
void recombine(Word* r, std::size_t length, const Word* residues[3], std::size_t count,
               unsigned bits) {
    const Recombination coefficient;
    if (bits == 64) {
        // Word by word, with the sum so far above word i (two words) carried.
        Word carryLow = 0, carryHigh = 0;
        for (std::size_t i = 0; i < count; ++i) {
            Word x[3];
            coefficient(residues[0][i], residues[1][i], residues[2][i], x);
            const Word s0 = carryLow + x[0];
            Word carry = s0 < x[0] ? 1 : 0;
            Word s1 = carryHigh + carry;
            Word carry2 = s1 < carry ? 1 : 0;
            s1 += x[1];
            carry2 += s1 < x[1] ? 1 : 0;
            r[i] = s0;
            carryLow = s1;
            carryHigh = x[2] + carry2;
        }
        r[count] = carryLow;
        KESTO_ASSERT(carryHigh == 0);
        std::fill(r + count + 1, r + length, Word{0});
        return;
    }
    std::fill(r, r + length, Word{0});
    for (std::size_t i = 0; i < count; ++i) {
        Word shifted[4];
        const std::size_t w = placeCoefficient(coefficient, residues, i, bits, shifted);
        // Every term fits the product, so words past its end are zero.
        if (w >= length) continue;
        const std::size_t k = std::min<std::size_t>(4, length - w);
        Word* at = r + w;
        addCarryWords(at + k, length - w - k, addWords(at, at, shifted, k));
    }
}

// Arrays of the transform's length that a product works in: the residues
// modulo each of the three primes (kept until they are put together), the
// roots (kRootWords arrays), and the second operand's transform (not for a
// square).
std::size_t workArrays(bool square) { return 3 + kRootWords + (square ? 0 : 1); }

// The cyclic convolution of a's coefficients with b's (b null: with
// themselves) at the layout's length, modulo each prime: the k-th prime's
// residues, below twice the prime, in scratch[k n, (k+1) n).
void convolve(const Layout& layout, const Word* a, std::size_t na, const Word* b, std::size_t nb,
              Word* scratch) {
    const bool square = b == nullptr;
    const std::size_t n = layout.n;
    Word* roots = scratch + 3 * n;
    Word* other = roots + kRootWords * n;
    for (std::size_t k = 0; k < 3; ++k) {
        const Montgomery field(kFields[k].prime);
        const Word root =
            field.power(field.toForm(kFields[k].generator), (kFields[k].prime - 1) / n);
        fillRoots(roots, n, root, field);
        Word* x = scratch + k * n;
        load(x, n, a, na, layout.bits, layout.countA, field);
        transformLoaded(x, n, layout.countA, roots, field);
        // The pointwise products come out divided by 2^64 (Montgomery) and
        // the inverse transform will multiply them by n: reducing them once
        // more by 2^128/n (the Montgomery form of 2^64/n) puts both right.
        const Word correction = field.toForm(field.inverse(field.toForm(n)));
        const Word* y = x;
        if (!square) {
            load(other, n, b, nb, layout.bits, layout.countB, field);
            transformLoaded(other, n, layout.countB, roots, field);
            y = other;
        }
        for (std::size_t i = 0; i < n; ++i)
            x[i] = field.reduce(field.reduce(x[i], y[i]), correction);
        fillRoots(roots, n, field.inverse(root), field);
        inverseTransform(x, n, roots, field);
    }
}

void multiplyOrSquare(Word* r, const Word* a, std::size_t na, const Word* b, std::size_t nb,
                      Word* scratch) {
    const std::size_t productWords = na + nb;
    KESTO_ASSERT(transformFits(productWords));
    const Layout layout = chooseLayout(na, nb);
    convolve(layout, a, na, b, nb, scratch);
    const std::size_t n = layout.n;
    const Word* finished[3] = {scratch, scratch + n, scratch + 2 * n};
    recombine(r, productWords, finished, layout.countA + layout.countB - 1, layout.bits);
}

// The wrapped product's layout for at least minWords words: the shortest
// transform, then the narrowest coefficients whose n * bits is a whole
// number of words. Every coefficient of the cyclic convolution sums at most
// n terms below 2^(2 bits).
Layout wrappedLayout(std::size_t minWords) {
    for (std::size_t powerOfTwo = 2;; powerOfTwo *= 2) {
        for (const std::size_t n : {powerOfTwo, 3 * powerOfTwo / 2}) {
            // The widths that keep n * bits a whole number of words.
            const std::uint64_t step = 64 / std::gcd(std::uint64_t{n}, std::uint64_t{64});
            std::uint64_t bits =
                std::max<std::uint64_t>(64, (64 * std::uint64_t{minWords} + n - 1) / n);
            bits = (bits + step - 1) / step * step;
            if (bits <= 92 && 2 * bits + bitLength(n) <= kModulusBits) {
                return {n, static_cast<unsigned>(bits), 0, 0};
            }
        }
    }
}

std::size_t wrappedWords(const Layout& layout) { return layout.n * layout.bits / 64; }

// r[0..length) = the sum of the n coefficients, coefficient i at bit
// i * bits, modulo 2^(64 length) - 1 = 2^(n bits) - 1, fully reduced; sum
// holds length + 3 words (the last coefficient ends below word length + 2).
void recombineWrapped(Word* r, std::size_t length, const Word* residues[3], std::size_t n,
                      unsigned bits, Word* sum) {
    const Recombination coefficient;
    const std::size_t sumWords = length + 3;
    std::fill(sum, sum + sumWords, Word{0});
    for (std::size_t i = 0; i < n; ++i) {
        Word shifted[4];
        const std::size_t w = placeCoefficient(coefficient, residues, i, bits, shifted);
        Word* at = sum + w;
        addCarryWords(at + 4, sumWords - w - 4, addWords(at, at, shifted, 4));
    }
    // 2^(64 length) is 1 modulo the modulus: the words above fold onto the
    // bottom, and a carry out of the top comes in again at word 0.
    std::copy(sum, sum + length, r);
    Word carry = 0;
    for (std::size_t j = length; j < sumWords; ++j) {
        carry += addCarryWords(r + j % length, length - j % length, sum[j]);
    }
    while (carry != 0) carry = addCarryWords(r, length, carry);
    if (std::all_of(r, r + length, [](Word w) { return w == ~Word{0}; })) {
        std::fill(r, r + length, Word{0});
    }
}

}  // namespace

std::size_t transformWrappedLength(std::size_t minWords) {
    return wrappedWords(wrappedLayout(minWords));
}

std::size_t transformWrappedItch(std::size_t length) {
    return workArrays(false) * wrappedLayout(length).n + length + 3;
}

void transformMultiplyWrapped(Word* r, std::size_t length, const Word* a, std::size_t na,
                              const Word* b, std::size_t nb, Word* scratch) {
    Layout layout = wrappedLayout(length);
    KESTO_ASSERT(wrappedWords(layout) == length && na >= 1 && nb >= 1 && na <= length &&
                 nb <= length);
    const std::size_t n = layout.n;
    layout.countA = static_cast<std::size_t>((std::uint64_t{64} * na + layout.bits - 1) / layout.bits);
    layout.countB = static_cast<std::size_t>((std::uint64_t{64} * nb + layout.bits - 1) / layout.bits);
    convolve(layout, a, na, b, nb, scratch);
    const Word* finished[3] = {scratch, scratch + n, scratch + 2 * n};
    recombineWrapped(r, length, finished, n, layout.bits, scratch + workArrays(false) * n);
}

bool transformFits(std::size_t productWords) {
    // In 64 bits: where size_t has 32 (WebAssembly), a shift by 41 would be undefined.
    return std::uint64_t{productWords} - 1 <= (std::uint64_t{1} << kMaxLengthLog);
}

std::size_t transformItch(std::size_t na, std::size_t nb) {
    return workArrays(false) * chooseLayout(na, nb).n;
}

std::size_t transformSquareItch(std::size_t n) { return workArrays(true) * chooseLayout(n, n).n; }

void transformMultiply(Word* r, const Word* a, std::size_t na, const Word* b, std::size_t nb,
                       Word* scratch) {
    KESTO_ASSERT(na >= 1 && nb >= 1);
    multiplyOrSquare(r, a, na, b, nb, scratch);
}

void transformSquare(Word* r, const Word* a, std::size_t n, Word* scratch) {
    KESTO_ASSERT(n >= 1);
    multiplyOrSquare(r, a, n, nullptr, n, scratch);
}

}  // namespace kesto::bigint::words

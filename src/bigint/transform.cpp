#include "bigint/transform.h"

#include "base/checks.h"
#include "base/wipe.h"

#include <algorithm>
#include <memory>

namespace kesto::bigint::words {

namespace {

// Primes c*2^k + 1 just below 2^62, k >= 41, each with a generator of its
// multiplicative group. Their product exceeds 2^185, more than any
// coefficient of a convolution of 2^41 terms of two 64-bit words.
struct PrimeField {
    Word prime;
    Word generator;
};
constexpr PrimeField kFields[3] = {
    {0x3FFFC00000000001u, 11},
    {0x3FFFBE0000000001u, 3},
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
    Word add(Word x, Word y) const {
        const Word s = x + y;
        return s >= p_ ? s - p_ : s;
    }
    Word sub(Word x, Word y) const { return x >= y ? x - y : x - y + p_; }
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

private:
    Word p_;
    Word inverse_;
    Word rSquared_;
    Word one_;
};

// Below this many coefficients a transform runs level by level over the
// whole block, which then sits in the first-level cache.
constexpr std::size_t kBlock = 4096;

// Forward transform, decimation in frequency: natural order in, bit-reversed
// order out. Values stay below 2p. roots[h + j] = w_2h^j in Montgomery form.
// Levels go two at a time (radix 4), which halves the passes over memory.
class ForwardButterfly {
public:
    explicit ForwardButterfly(const Montgomery& field) : field_(field), p2_(2 * field.prime()) {}
    void operator()(Word& lo, Word& hi, Word w) const {
        const Word u = lo, v = hi;
        lo = subtractIfAbove(u + v, p2_);
        hi = field_.reduce(u - v + p2_, w);
    }

private:
    const Montgomery& field_;
    Word p2_;
};

void forwardLevel(Word* x, std::size_t n, std::size_t h, const Word* roots,
                  const Montgomery& field) {
    const ForwardButterfly butterfly(field);
    for (std::size_t start = 0; start < n; start += 2 * h) {
        Word* lo = x + start;
        for (std::size_t j = 0; j < h; ++j) butterfly(lo[j], lo[j + h], roots[h + j]);
    }
}

// The levels h and h/2 in one pass.
void forwardTwoLevels(Word* x, std::size_t n, std::size_t h, const Word* roots,
                      const Montgomery& field) {
    const ForwardButterfly butterfly(field);
    const std::size_t q = h / 2;
    for (std::size_t start = 0; start < n; start += 2 * h) {
        Word* y = x + start;
        for (std::size_t j = 0; j < q; ++j) {
            Word a0 = y[j], a1 = y[j + q], a2 = y[j + 2 * q], a3 = y[j + 3 * q];
            butterfly(a0, a2, roots[h + j]);
            butterfly(a1, a3, roots[h + j + q]);
            butterfly(a0, a1, roots[q + j]);
            butterfly(a2, a3, roots[q + j]);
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
        for (; h >= 2; h /= 4) forwardTwoLevels(x, n, h, roots, field);
        if (h == 1) forwardLevel(x, n, 1, roots, field);
        return;
    }
    forwardTwoLevels(x, n, n / 2, roots, field);
    for (int quarter = 0; quarter < 4; ++quarter) forward(x + quarter * (n / 4), n / 4, roots, field);
}

// Inverse transform, decimation in time, with the inverse roots
// w_2h^-j = -w_2h^(h-j): bit-reversed order in, natural order out, without
// the factor 1/n. Values stay below 2p.
class InverseButterfly {
public:
    InverseButterfly(const Montgomery& field, const Word* roots)
        : field_(field), roots_(roots), p_(field.prime()) {}
    Word root(std::size_t h, std::size_t j) const {
        return j == 0 ? field_.one() : p_ - roots_[2 * h - j];
    }
    void operator()(Word& lo, Word& hi, Word w) const {
        const Word t = field_.reduce(hi, w);
        const Word u = lo;
        lo = subtractIfAbove(u + t, 2 * p_);
        hi = subtractIfAbove(u + p_ - t, 2 * p_);
    }

private:
    const Montgomery& field_;
    const Word* roots_;
    Word p_;
};

void inverseLevel(Word* x, std::size_t n, std::size_t h, const Word* roots,
                  const Montgomery& field) {
    const InverseButterfly butterfly(field, roots);
    for (std::size_t start = 0; start < n; start += 2 * h) {
        Word* lo = x + start;
        for (std::size_t j = 0; j < h; ++j) butterfly(lo[j], lo[j + h], butterfly.root(h, j));
    }
}

// The levels h and 2h in one pass.
void inverseTwoLevels(Word* x, std::size_t n, std::size_t h, const Word* roots,
                      const Montgomery& field) {
    const InverseButterfly butterfly(field, roots);
    for (std::size_t start = 0; start < n; start += 4 * h) {
        Word* y = x + start;
        for (std::size_t j = 0; j < h; ++j) {
            Word a0 = y[j], a1 = y[j + h], a2 = y[j + 2 * h], a3 = y[j + 3 * h];
            const Word w = butterfly.root(h, j);
            butterfly(a0, a1, w);
            butterfly(a2, a3, w);
            butterfly(a0, a2, butterfly.root(2 * h, j));
            butterfly(a1, a3, butterfly.root(2 * h, j + h));
            y[j] = a0;
            y[j + h] = a1;
            y[j + 2 * h] = a2;
            y[j + 3 * h] = a3;
        }
    }
}

void inverse(Word* x, std::size_t n, const Word* roots, const Montgomery& field) {
    if (n <= kBlock) {
        std::size_t h = 1;
        for (; 4 * h <= n; h *= 4) inverseTwoLevels(x, n, h, roots, field);
        if (h < n) inverseLevel(x, n, h, roots, field);
        return;
    }
    for (int quarter = 0; quarter < 4; ++quarter) inverse(x + quarter * (n / 4), n / 4, roots, field);
    inverseTwoLevels(x, n, n / 4, roots, field);
}

// roots[h + j] = w_2h^j for every level h = 1, 2, ..., n/2 (n >= 2).
void fillRoots(Word* roots, std::size_t n, const PrimeField& spec, const Montgomery& field) {
    const Word generator = field.toForm(spec.generator);
    const Word step = field.power(generator, (spec.prime - 1) / n);  // w_n
    const std::size_t half = n / 2;
    Word w = field.one();
    for (std::size_t j = 0; j < half; ++j) {
        roots[half + j] = w;
        w = field.reduce(w, step);
    }
    for (std::size_t h = half / 2; h >= 1; h /= 2) {
        for (std::size_t j = 0; j < h; ++j) roots[h + j] = roots[2 * h + 2 * j];
    }
}

// x[0..n) = a[0..na) reduced below 2p, then zeros.
void load(Word* x, std::size_t n, const Word* a, std::size_t na, Word p) {
    for (std::size_t i = 0; i < na; ++i) {
        // a < 2^64 = 4p + a little: taking (a >> 62) p off leaves < 2p.
        x[i] = a[i] - (a[i] >> 62) * p;
    }
    std::fill(x + na, x + n, Word{0});
}

std::size_t transformLength(std::size_t productWords) {
    std::size_t n = 2;
    while (n < productWords - 1) n *= 2;
    return n;
}

class Memory {
public:
    explicit Memory(std::size_t count) : data_(std::make_unique_for_overwrite<Word[]>(count)), size_(count) {}
    ~Memory() { secureWipe(data_.get(), size_ * sizeof(Word)); }
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;
    Word* data() { return data_.get(); }

private:
    std::unique_ptr<Word[]> data_;
    std::size_t size_;
};

// Puts the residues (each below its prime, in order of kFields) together
// into r[0..length): the coefficient at i is added in at word i.
void recombine(Word* r, std::size_t length, const Word* residues[3]) {
    const Montgomery f2(kFields[1].prime), f3(kFields[2].prime);
    const Word p1 = kFields[0].prime, p2 = kFields[1].prime, p3 = kFields[2].prime;
    // Garner's constants in Montgomery form: 1/p1 mod p2, 1/(p1 p2) mod p3,
    // and p1 mod p3.
    const Word inverseP1 = f2.inverse(f2.toForm(p1));
    const Word p1ModP3 = f3.toForm(p1);
    const Word inverseP12 = f3.inverse(f3.reduce(p1ModP3, f3.toForm(p2)));
    Word p12Low;
    const Word p12High = mulHigh(p1, p2, p12Low);

    // The sum of the coefficients so far, above word i, fits two words.
    Word carryLow = 0, carryHigh = 0;
    for (std::size_t i = 0; i + 1 < length; ++i) {
        const Word v1 = residues[0][i];
        const Word v1Mod2 = v1 >= p2 ? v1 - p2 : v1;
        const Word v2 = f2.reduce(f2.sub(residues[1][i], v1Mod2), inverseP1);
        const Word v1Mod3 = v1 >= p3 ? v1 - p3 : v1;
        const Word v2p1 = f3.reduce(v2, p1ModP3);
        const Word v3 = f3.reduce(f3.sub(f3.sub(residues[2][i], v1Mod3), v2p1), inverseP12);
        // x = v1 + v2 p1 + v3 p1 p2 < 2^186, in three words.
        Word x0;
        Word x1 = mulAdd(v2, p1, v1, 0, x0);
        Word low, middle;
        const Word high = mulAdd(v3, p12High, mulHigh(v3, p12Low, low), 0, middle);
        x0 += low;
        Word carry = x0 < low ? 1 : 0;
        x1 += carry;
        carry = x1 < carry ? 1 : 0;
        x1 += middle;
        carry += x1 < middle ? 1 : 0;
        const Word x2 = high + carry;
        // Add the carry in and let the lowest word go.
        const Word s0 = carryLow + x0;
        carry = s0 < x0 ? 1 : 0;
        Word s1 = carryHigh + carry;
        Word carry2 = s1 < carry ? 1 : 0;
        s1 += x1;
        carry2 += s1 < x1 ? 1 : 0;
        r[i] = s0;
        carryLow = s1;
        carryHigh = x2 + carry2;
    }
    r[length - 1] = carryLow;
    KESTO_ASSERT(carryHigh == 0);
}

void multiplyOrSquare(Word* r, const Word* a, std::size_t na, const Word* b, std::size_t nb) {
    const std::size_t productWords = na + nb;
    KESTO_ASSERT(transformFits(productWords));
    const std::size_t n = transformLength(productWords);
    const bool square = b == nullptr;
    // Three residue arrays, one for the second operand, one of roots.
    Memory memory((square ? 4 : 5) * n);
    Word* residues[3] = {memory.data(), memory.data() + n, memory.data() + 2 * n};
    Word* roots = memory.data() + 3 * n;
    Word* other = roots + n;
    for (int k = 0; k < 3; ++k) {
        const Montgomery field(kFields[k].prime);
        const Word p = field.prime();
        fillRoots(roots, n, kFields[k], field);
        Word* x = residues[k];
        load(x, n, a, na, p);
        forward(x, n, roots, field);
        if (square) {
            for (std::size_t i = 0; i < n; ++i) x[i] = field.reduce(x[i], x[i]);
        } else {
            load(other, n, b, nb, p);
            forward(other, n, roots, field);
            for (std::size_t i = 0; i < n; ++i) x[i] = field.reduce(x[i], other[i]);
        }
        inverse(x, n, roots, field);
        // The pointwise products came out divided by 2^64 (Montgomery) and
        // the inverse transform multiplied them by n: reducing by 2^128/n
        // (the Montgomery form of 2^64/n) puts both right.
        const Word correction = field.toForm(field.inverse(field.toForm(n)));
        for (std::size_t i = 0; i < n; ++i) x[i] = field.reduce(x[i], correction);
    }
    const Word* finished[3] = {residues[0], residues[1], residues[2]};
    recombine(r, productWords, finished);
}

}  // namespace

bool transformFits(std::size_t productWords) {
    return productWords - 1 <= (std::size_t{1} << kMaxLengthLog);
}

void transformMultiply(Word* r, const Word* a, std::size_t na, const Word* b, std::size_t nb) {
    KESTO_ASSERT(na >= 1 && nb >= 1);
    multiplyOrSquare(r, a, na, b, nb);
}

void transformSquare(Word* r, const Word* a, std::size_t n) {
    KESTO_ASSERT(n >= 1);
    multiplyOrSquare(r, a, n, nullptr, n);
}

}  // namespace kesto::bigint::words

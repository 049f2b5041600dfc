#include "bigint/gcd_steps.h"

#include <algorithm>
#include <bit>

#include "base/checks.h"

namespace kesto::bigint {

#if KESTO_GCD_STEPS

namespace {

using Word = std::uint64_t;

Word wordAt(const Limb* x, std::size_t i) noexcept {
    return Word{x[2 * i]} | (Word{x[2 * i + 1]} << 32);
}

void storeWord(Limb* x, std::size_t i, Word w) noexcept {
    x[2 * i] = static_cast<Limb>(w);
    x[2 * i + 1] = static_cast<Limb>(w >> 32);
}

// One word of px*x - py*y with its two product carries and the borrow.
struct Difference {
    Word carryX = 0;
    Word carryY = 0;
    Word borrow = 0;

    Word next(Word px, Word x, Word py, Word y) noexcept {
        const GcdWide plus = static_cast<GcdWide>(px) * x + carryX;
        const GcdWide minus = static_cast<GcdWide>(py) * y + carryY;
        carryX = static_cast<Word>(plus >> 64);
        carryY = static_cast<Word>(minus >> 64);
        const Word low = static_cast<Word>(plus);
        const Word high = static_cast<Word>(minus);
        const Word difference = low - high;
        const Word result = difference - borrow;
        borrow = Word{low < high} | Word{difference < borrow};
        return result;
    }
    // True when the result fitted the words written.
    bool settled() const noexcept { return carryX == carryY + borrow; }
};

}  // namespace

std::size_t lehmerCofactors(GcdWide a, GcdWide b, Cofactors& c, std::uint64_t* quotients) noexcept {
    KESTO_ASSERT(a >= b && b > 0);
    c = Cofactors{};
    std::size_t steps = 0;
    for (;;) {
        // Small quotients are by far the most common: subtract before dividing.
        GcdWide q = 1;
        GcdWide r = a - b;
        if (r >= b) {
            r -= b;
            q = 2;
            if (r >= b) {
                q = a / b;
                r = a % b;
            }
        }
        if ((q >> 64) != 0) break;
        const Word q64 = static_cast<Word>(q);
        const GcdWide next00 = static_cast<GcdWide>(c.m00) * q64 + c.m01;
        const GcdWide next10 = static_cast<GcdWide>(c.m10) * q64 + c.m11;
        // b's error column: the new remainder must outweigh both entries.
        // They then fit a word, since a >= next00 * b > next00^2.
        if (r < next00 || r < next10) break;
        c.m01 = c.m00;
        c.m00 = static_cast<Word>(next00);
        c.m11 = c.m10;
        c.m10 = static_cast<Word>(next10);
        c.odd = !c.odd;
        a = b;
        b = r;
        if (quotients != nullptr) quotients[steps] = q64;
        ++steps;
    }
    return steps;
}

GcdWide bitsAt(const Limb* x, std::size_t n, std::size_t shift) noexcept {
    const std::size_t first = shift / 32;
    const unsigned bits = static_cast<unsigned>(shift % 32);
    const auto limb = [&](std::size_t i) -> GcdWide { return i < n ? x[i] : 0; };
    GcdWide w = 0;
    for (std::size_t j = 0; j < 4; ++j) w |= limb(first + j) << (32 * j);
    w >>= bits;
    if (bits != 0) w |= limb(first + 4) << (128 - bits);
    return w;
}

std::size_t bitLength(const Limb* x, std::size_t n) noexcept {
    return n == 0 ? 0 : 32 * n - static_cast<std::size_t>(std::countl_zero(x[n - 1]));
}

void applyCofactorsInverse(Limb* alpha, Limb* beta, const Limb* a, const Limb* b, std::size_t n,
                           const Cofactors& c) noexcept {
    KESTO_ASSERT(n % 2 == 0);
    // The inverse of [[m00, m01], [m10, m11]] is [[m11, -m01], [-m10, m00]]
    // times the determinant: alpha = +-(m11 a - m01 b), beta = +-(m00 b - m10 a),
    // the signs chosen so that both come out positive.
    Difference first;
    Difference second;
    const std::size_t words = n / 2;
    if (c.odd) {
        for (std::size_t i = 0; i < words; ++i) {
            const Word x = wordAt(a, i);
            const Word y = wordAt(b, i);
            storeWord(alpha, i, first.next(c.m01, y, c.m11, x));
            storeWord(beta, i, second.next(c.m10, x, c.m00, y));
        }
    } else {
        for (std::size_t i = 0; i < words; ++i) {
            const Word x = wordAt(a, i);
            const Word y = wordAt(b, i);
            storeWord(alpha, i, first.next(c.m11, x, c.m01, y));
            storeWord(beta, i, second.next(c.m00, y, c.m10, x));
        }
    }
    KESTO_ASSERT(first.settled() && second.settled());
}

#endif

}  // namespace kesto::bigint

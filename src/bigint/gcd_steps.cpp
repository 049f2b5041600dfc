#include "bigint/gcd_steps.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/checks.h"
#include "bigint/word.h"

namespace kesto::bigint {

#if KESTO_GCD_STEPS

namespace {

__extension__ typedef __int128 SignedWide;

// px*x - py*y one word at a time. The cofactors stay below 2^63, so each
// word's difference and its carry fit a signed 128-bit value.
struct Difference {
    std::int64_t carry = 0;

    Word next(Word px, Word x, Word py, Word y) noexcept {
        const SignedWide value = static_cast<SignedWide>(static_cast<DoubleWord>(px) * x) -
                                 static_cast<SignedWide>(static_cast<DoubleWord>(py) * y) + carry;
        carry = static_cast<std::int64_t>(value >> 64);
        return static_cast<Word>(value);
    }
    // True when the result fitted the words written.
    bool settled() const noexcept { return carry == 0; }
};

// Euclid's steps on a >= b > 0, taken as long as the remainder stays at
// least as large as every cofactor: then a and b may be the leading bits of
// longer numbers (the same bits dropped from both), and the matrix still
// reduces those to a positive pair (each error term is less than a cofactor
// times the dropped part). Returns the number of steps, 0 when not one
// qualifies; their quotients go to `quotients` when it is given. No step
// leaves a remainder below `floor`.
std::size_t lehmerCofactors(DoubleWord a, DoubleWord b, Cofactors& c, std::uint64_t* quotients,
                            DoubleWord floor) noexcept {
    KESTO_ASSERT(a >= b && b > 0);
    c = Cofactors{};
    std::size_t steps = 0;
    for (;;) {
        // Small quotients are by far the most common: subtract before dividing.
        DoubleWord q = 1;
        DoubleWord r = a - b;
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
        const DoubleWord next00 = static_cast<DoubleWord>(c.m00) * q64 + c.m01;
        const DoubleWord next10 = static_cast<DoubleWord>(c.m10) * q64 + c.m11;
        // b's error column: the new remainder must outweigh both entries.
        // They then fit a word, since a >= next00 * b > next00^2; the
        // products with the whole numbers want them below 2^63.
        if (r < next00 || r < next10 || r < floor) break;
        if (((next00 | next10) >> 63) != 0) break;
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

// The 128 bits of x (n limbs, zero beyond) from bit `shift` up.
DoubleWord bitsAt(const Limb* x, std::size_t n, std::size_t shift) noexcept {
    const std::size_t first = shift / kLimbBits;
    const unsigned bits = static_cast<unsigned>(shift % kLimbBits);
    const auto limb = [&](std::size_t i) -> DoubleWord { return i < n ? x[i] : 0; };
    DoubleWord w = 0;
    for (std::size_t j = 0; j < 4; ++j) w |= limb(first + j) << (kLimbBits * j);
    w >>= bits;
    if (bits != 0) w |= limb(first + 4) << (128 - bits);
    return w;
}

// (alpha; beta) = the inverse of c applied to (a; b), for a, b of n limbs
// (n even, b zero-padded to n), when both results are known to be positive.
// alpha and beta may be a and b themselves. Kept out of lehmerRun: inlined
// there, its loop spills more and gcd of 1000 limbs takes 3% more
// instructions.
[[gnu::noinline]] void applyCofactorsInverse(Limb* alpha, Limb* beta, const Limb* a, const Limb* b,
                                             std::size_t n, const Cofactors& c) noexcept {
    KESTO_ASSERT(n % 2 == 0);
    // The inverse of [[m00, m01], [m10, m11]] is [[m11, -m01], [-m10, m00]]
    // times the determinant: alpha = +-(m11 a - m01 b), beta = +-(m00 b - m10 a),
    // the signs chosen so that both come out positive.
    Difference first;
    Difference second;
    const std::size_t wordCount = n / 2;
    if (c.odd) {
        for (std::size_t i = 0; i < wordCount; ++i) {
            const Word x = wordAt(a, i);
            const Word y = wordAt(b, i);
            setWordAt(alpha, i, first.next(c.m01, y, c.m11, x));
            setWordAt(beta, i, second.next(c.m10, x, c.m00, y));
        }
    } else {
        for (std::size_t i = 0; i < wordCount; ++i) {
            const Word x = wordAt(a, i);
            const Word y = wordAt(b, i);
            setWordAt(alpha, i, first.next(c.m11, x, c.m01, y));
            setWordAt(beta, i, second.next(c.m00, y, c.m10, x));
        }
    }
    KESTO_ASSERT(first.settled() && second.settled());
}

}  // namespace

LehmerRun lehmerRun(Limb* alpha, Limb* beta, const Limb* u, std::size_t nu, const Limb* v,
                    std::size_t nv, std::uint64_t* quotients, std::size_t floorBits) noexcept {
    LehmerRun run;
    const std::size_t uBits = bitLength(u, nu);
    if (uBits - bitLength(v, nv) >= 64 || floorBits >= uBits) return run;
    const std::size_t shift = uBits > 128 ? uBits - 128 : 0;
    // The run stops a bit above the floor: the whole numbers may come out a
    // little below the leading bits' remainders.
    const std::size_t floorAtShift = floorBits > shift ? floorBits - shift : 0;
    const DoubleWord floor = DoubleWord{1} << std::min<std::size_t>(floorAtShift, 127);
    run.steps = lehmerCofactors(bitsAt(u, nu, shift), bitsAt(v, nv, shift), run.cofactors,
                                quotients, floor);
    if (run.steps == 0) return run;
    const std::size_t n = nu + nu % 2;
    applyCofactorsInverse(alpha, beta, u, v, n, run.cofactors);
    run.alphaLength = significantLength(alpha, n);
    run.betaLength = significantLength(beta, n);
    return run;
}

Limb remainderByLimb(const Limb* x, std::size_t n, Limb d) noexcept {
    KESTO_ASSERT(d != 0);
    const Word divisor = d;
    // The number as a sum of 64-bit words times powers 2^(64k) taken modulo
    // d: four words a step, each a product of under 96 bits, independent of
    // the others, so that the step is not one long chain of divisions.
    Word power[6];
    power[0] = 1;
    power[1] = ((Word{1} << kLimbBits) % divisor) * ((Word{1} << kLimbBits) % divisor) % divisor;
    for (int k = 2; k < 6; ++k) power[k] = power[k - 1] * power[1] % divisor;
    const std::size_t wordCount = n / 2;
    DoubleWord sum = n % 2 != 0 ? x[n - 1] : 0;  // below 2^99 from here on
    std::size_t i = wordCount;
    while (i % 4 != 0) {
        --i;
        const Word high = static_cast<Word>(sum >> 64);
        sum = static_cast<DoubleWord>(high) * power[2] +
              static_cast<DoubleWord>(static_cast<Word>(sum)) * power[1] + wordAt(x, i);
    }
    while (i != 0) {
        i -= 4;
        const Word high = static_cast<Word>(sum >> 64);
        sum = static_cast<DoubleWord>(high) * power[5] +
              static_cast<DoubleWord>(static_cast<Word>(sum)) * power[4] +
              static_cast<DoubleWord>(wordAt(x, i + 3)) * power[3] +
              static_cast<DoubleWord>(wordAt(x, i + 2)) * power[2] +
              static_cast<DoubleWord>(wordAt(x, i + 1)) * power[1] + wordAt(x, i);
    }
    return static_cast<Limb>(sum % divisor);
}

#endif

}  // namespace kesto::bigint

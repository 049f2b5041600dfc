// The step shared by Lehmer's gcd, the continued fraction terms and the
// half-gcd's leaves: from the leading 128 bits of two numbers, a matrix of
// cofactors that takes both a long way down at once, small enough that the
// full numbers stay positive under it, applied to the whole numbers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bigint/lowlevel.h"
#include "bigint/word.h"

// The steps need a 128-bit product; without one, gcd keeps Stein's method.
#if defined(__SIZEOF_INT128__)
#define KESTO_GCD_STEPS 1
#else
#define KESTO_GCD_STEPS 0
#endif

namespace kesto::bigint {

#if KESTO_GCD_STEPS

// (a; b) = [[m00, m01], [m10, m11]] (alpha; beta): a pair of numbers as the
// product of the matrix and the pair it reduces to. The entries are not
// negative and below 2^63; the determinant is -1 when odd is set, otherwise 1.
struct Cofactors {
    std::uint64_t m00 = 1;
    std::uint64_t m01 = 0;
    std::uint64_t m10 = 0;
    std::uint64_t m11 = 1;
    bool odd = false;
};

// The most steps one Lehmer run can take (quotients of 1 all the way down
// from 2^128).
inline constexpr std::size_t kMaxCofactorSteps = 192;

// What one Lehmer run did: its Euclid steps (0 when none qualified, and
// then nothing was written), their cofactors and the reduced pair's
// significant lengths.
struct LehmerRun {
    std::size_t steps = 0;
    Cofactors cofactors;
    std::size_t alphaLength = 0;
    std::size_t betaLength = 0;
};

// One run of Lehmer's method on u >= v > 0 (significant lengths nu >= nv,
// both zero up to nu rounded up to even): Euclid's steps on their leading
// 128 bits, as far as they hold for the whole numbers, applied to them at
// once, (alpha; beta) = c^-1 (u; v) (alpha, beta may be u, v). No run when
// the numbers are 64 bits or more apart or when u has no more than
// floorBits bits; none of the steps leaves the leading bits' remainder
// below floorBits bits. The quotients go to `quotients` when it is given.
LehmerRun lehmerRun(Limb* alpha, Limb* beta, const Limb* u, std::size_t nu, const Limb* v,
                    std::size_t nv, std::uint64_t* quotients = nullptr,
                    std::size_t floorBits = 0) noexcept;

// The limbs of one working number of Lehmer's method on operands of up to
// longLength limbs: lehmerRun wants them zero up to a whole word, and a
// division step's quotient (at most longLength limbs) fits too.
inline std::size_t lehmerBlockLimbs(std::size_t longLength) noexcept {
    return longLength + 2 - longLength % 2;
}

// x mod d for x of n limbs and d not 0, by products with powers of 2^64
// modulo d rather than a division per limb.
Limb remainderByLimb(const Limb* x, std::size_t n, Limb d) noexcept;

#endif

}  // namespace kesto::bigint

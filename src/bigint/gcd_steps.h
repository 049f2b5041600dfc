// The step shared by the Lehmer and half-gcd methods: from the leading 128
// bits of two numbers, a matrix of cofactors that takes both a long way down
// at once, small enough that the full numbers stay positive under it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bigint/lowlevel.h"

// The steps need a 128-bit product; without one, gcd keeps Stein's method.
#if defined(__SIZEOF_INT128__)
#define KESTO_GCD_STEPS 1
#else
#define KESTO_GCD_STEPS 0
#endif

namespace kesto::bigint {

#if KESTO_GCD_STEPS

__extension__ typedef unsigned __int128 GcdWide;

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

// The most steps one run of lehmerCofactors can take (quotients of 1 all
// the way down from 2^128).
inline constexpr std::size_t kMaxCofactorSteps = 192;

// Euclid's steps on a >= b > 0, taken as long as the remainder stays at
// least as large as every cofactor: then a and b may be the leading bits of
// longer numbers (the same bits dropped from both), and the matrix still
// reduces those to a positive pair (each error term is less than a cofactor
// times the dropped part). Returns the number of steps, 0 when not one
// qualifies; their quotients go to `quotients` when it is given. No step
// leaves a remainder below `floor`.
std::size_t lehmerCofactors(GcdWide a, GcdWide b, Cofactors& c, std::uint64_t* quotients = nullptr,
                            GcdWide floor = 0) noexcept;

// The 128 bits of x (n limbs, zero beyond) from bit `shift` up.
GcdWide bitsAt(const Limb* x, std::size_t n, std::size_t shift) noexcept;

// (alpha; beta) = the inverse of c applied to (a; b), for a, b of n limbs
// (n even, b zero-padded to n), when both results are known to be positive.
// alpha and beta may be a and b themselves.
void applyCofactorsInverse(Limb* alpha, Limb* beta, const Limb* a, const Limb* b, std::size_t n,
                           const Cofactors& c) noexcept;

// The working numbers of Lehmer's method, in equal blocks of one scratch:
// each holds a number of up to longLength limbs in whole words, and one word
// more, for the quotient and remainder of a division step.
class LehmerScratch {
public:
    LehmerScratch(std::size_t longLength, std::size_t blocks)
        : room_(longLength + 2 - longLength % 2), scratch_(blocks * room_) {}

    Limb* block(std::size_t index) noexcept { return scratch_.data() + index * room_; }

private:
    std::size_t room_;
    ScratchLimbs scratch_;
};

// x mod d for x of n limbs and d not 0, by products with powers of 2^64
// modulo d rather than a division per limb.
Limb remainderByLimb(const Limb* x, std::size_t n, Limb d) noexcept;

#endif

}  // namespace kesto::bigint

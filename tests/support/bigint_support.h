// What the big-number tests share: limb arrays and Int values in the shapes
// that break carries, borrows and quotient corrections, conversions to and
// from GMP (the oracle), and the message of an expected exception.
#pragma once

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/exception.h"
#include "bigint/bigint_int.h"
#include "bigint/multiply.h"
#include "support/seeded_random.h"

namespace kesto::test_support {

using bigint::Int;
using bigint::Limb;
using Limbs = std::vector<Limb>;

inline constexpr Limb kOnes = 0xFFFFFFFFu;
inline constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();

// ---- Conversions to and from GMP -------------------------------------------

// The non-negative number of n limbs, least significant first.
inline mpz_class toMpz(const Limb* limbs, std::size_t n) {
    mpz_class z;
    mpz_import(z.get_mpz_t(), n, -1, sizeof(Limb), 0, 0, limbs);
    return z;
}

inline mpz_class toMpz(const Limbs& limbs) { return toMpz(limbs.data(), limbs.size()); }

inline mpz_class mpzPowerOfTwo(std::size_t exponent) {
    mpz_class z;
    mpz_setbit(z.get_mpz_t(), exponent);
    return z;
}

// An Int's whole two's complement limb array, sign limb included.
inline mpz_class toMpz(const Int& x) {
    mpz_class z = toMpz(x.limbData(), x.length());
    if (x.length() != 0 && x.limbData()[x.length() - 1] == kOnes)
        z -= mpzPowerOfTwo(32 * x.length());
    return z;
}

// The lowest n limbs of a non-negative z, padded with zero limbs.
inline Limbs lowLimbs(const mpz_class& z, std::size_t n) {
    mpz_class low;
    mpz_fdiv_r_2exp(low.get_mpz_t(), z.get_mpz_t(), 32 * n);
    Limbs limbs(n + 1, 0);
    mpz_export(limbs.data(), nullptr, -1, sizeof(Limb), 0, 0, low.get_mpz_t());
    limbs.resize(n);
    return limbs;
}

// The limbs of a non-negative z without zero limbs on top; zero is one 0.
inline Limbs toLimbs(const mpz_class& z) {
    Limbs limbs(mpz_sizeinbase(z.get_mpz_t(), 2) / 32 + 1, 0);
    std::size_t written = 0;
    mpz_export(limbs.data(), &written, -1, sizeof(Limb), 0, 0, z.get_mpz_t());
    limbs.resize(written == 0 ? 1 : written);
    return limbs;
}

inline Int fromLimbs(const Limbs& magnitude, bool negative = false) {
    return Int::fromMagnitude(magnitude.data(), magnitude.size(), negative);
}

inline Int toInt(const mpz_class& z) {
    const mpz_class magnitude = abs(z);
    // One zero limb or more on top: fromMagnitude strips them.
    Limbs limbs(mpz_sizeinbase(magnitude.get_mpz_t(), 2) / 32 + 2, 0);
    mpz_export(limbs.data(), nullptr, -1, sizeof(Limb), 0, 0, magnitude.get_mpz_t());
    return fromLimbs(limbs, sgn(z) < 0);
}

// An Int's limbs as stored, sign limb included.
inline Limbs limbsOf(const Int& x) { return Limbs(x.limbData(), x.limbData() + x.length()); }

// ---- Values of known shape ---------------------------------------------------

inline Int powerOfTwo(unsigned exponent, bool negative = false) {
    Limbs magnitude(exponent / 32 + 1, 0);
    magnitude.back() = Limb{1} << (exponent % 32);
    return fromLimbs(magnitude, negative);
}

// 2^(32*count) - 1: count limbs of all ones.
inline Int allOnes(std::size_t count) { return fromLimbs(Limbs(count, kOnes)); }

// F(n): consecutive ones make Euclid's longest run of steps, every quotient 1.
inline mpz_class mpzFibonacci(unsigned n) {
    mpz_class f;
    mpz_fib_ui(f.get_mpz_t(), n);
    return f;
}

inline Int fibonacci(unsigned n) { return toInt(mpzFibonacci(n)); }

// The terms of the continued fraction of x/y (coprime, y > 0), one division
// a step: what the fast methods are compared with.
inline std::vector<Int> termsOneAtATime(Int x, Int y) {
    std::vector<Int> terms;
    while (!y.equals(1u)) {
        Int rest;
        terms.push_back(divMod(x, y, rest));
        x = std::move(y);
        y = std::move(rest);
    }
    terms.push_back(x);
    return terms;
}

inline Limbs randomLimbs(std::mt19937_64& rng, std::size_t n) {
    Limbs limbs(n);
    for (Limb& limb : limbs) limb = static_cast<Limb>(rng());
    return limbs;
}

// A random positive number of exactly `limbs` limbs.
inline Int randomInt(std::mt19937_64& rng, std::size_t limbs) {
    Limbs magnitude = randomLimbs(rng, limbs);
    magnitude.back() |= 1;
    return fromLimbs(magnitude);
}

// Limb arrays of the shapes where carries, borrows, normalizing shifts and
// quotient estimates go wrong. Each test draws from the shapes that matter
// to it; some leave the top limb 0 (see withNonZeroTop).
enum class Shape {
    random,
    allOnes,          // 2^(32n) - 1
    onesBelowTopBit,  // 2^(32n-1) - 1
    powerOfTwo,       // one bit, somewhere in the top limb
    powerPlusOne,     // 2^(32(n-1)) + 1
    zeroRuns,         // two random limbs in every eight, the rest zero; top odd
    longZeroRuns,     // five random limbs in every 64, the rest zero
    zeroAndOnesRuns,  // runs of zero and of all-ones limbs between random ones
    topBitOnly,       // limbs of the bits 0 and 31 only, the top one 2^31
    zeroOnTop,        // the low third random, zero limbs above
    zero,
    topHalf,    // random below a top limb of 2^31: no normalizing shift
    topOnes,    // random below a top limb of all ones
    topOne,     // random below a top limb of 1: the largest shift
    sparseTop,  // a random lowest limb and a top limb of 1
};

inline const char* shapeName(Shape shape) {
    switch (shape) {
        case Shape::random: return "random";
        case Shape::allOnes: return "all ones";
        case Shape::onesBelowTopBit: return "ones below the top bit";
        case Shape::powerOfTwo: return "power of two";
        case Shape::powerPlusOne: return "power plus one";
        case Shape::zeroRuns: return "zero runs";
        case Shape::longZeroRuns: return "long zero runs";
        case Shape::zeroAndOnesRuns: return "zero and ones runs";
        case Shape::topBitOnly: return "top bit only";
        case Shape::zeroOnTop: return "zero on top";
        case Shape::zero: return "zero";
        case Shape::topHalf: return "top half";
        case Shape::topOnes: return "top ones";
        case Shape::topOne: return "top one";
        case Shape::sparseTop: return "sparse top";
    }
    return "?";
}

// n limbs (n may be 0) of the given shape.
inline Limbs shapedLimbs(std::mt19937_64& rng, std::size_t n, Shape shape) {
    Limbs limbs(n, 0);
    if (n == 0) return limbs;
    const auto randomLimb = [&rng] { return static_cast<Limb>(rng()); };
    switch (shape) {
        case Shape::random:
            for (Limb& limb : limbs) limb = randomLimb();
            break;
        case Shape::allOnes:
        case Shape::onesBelowTopBit:
            for (Limb& limb : limbs) limb = kOnes;
            if (shape == Shape::onesBelowTopBit) limbs[n - 1] = 0x7FFFFFFFu;
            break;
        case Shape::powerOfTwo: limbs[n - 1] = Limb{1} << (rng() % 32); break;
        case Shape::powerPlusOne:
            limbs[0] = 1;
            limbs[n - 1] |= 1;
            break;
        case Shape::zeroRuns:
            for (std::size_t i = 0; i < n; ++i) {
                if (i % 8 < 2) limbs[i] = randomLimb();
            }
            limbs[n - 1] = randomLimb() | 1;
            break;
        case Shape::longZeroRuns:
            // Long runs exercise skipped rows and the significant lengths
            // taken inside recursions.
            for (std::size_t i = 0; i < n; ++i) {
                if (i % 64 < 5) limbs[i] = randomLimb();
            }
            break;
        case Shape::zeroAndOnesRuns:
            for (std::size_t i = 0; i < n; ++i) {
                limbs[i] = i % 7 < 3 ? 0 : i % 7 < 5 ? kOnes : randomLimb();
            }
            break;
        case Shape::topBitOnly:
            for (Limb& limb : limbs) limb = randomLimb() & 0x80000001u;
            limbs[n - 1] = 0x80000000u;
            break;
        case Shape::zeroOnTop:
            for (std::size_t i = 0; i < (n + 1) / 3; ++i) limbs[i] = randomLimb();
            break;
        case Shape::zero: break;
        case Shape::topHalf:
        case Shape::topOnes:
        case Shape::topOne:
            for (Limb& limb : limbs) limb = randomLimb();
            limbs[n - 1] = shape == Shape::topHalf   ? 0x80000000u
                           : shape == Shape::topOnes ? kOnes
                                                     : 1u;
            break;
        case Shape::sparseTop:
            limbs[0] = randomLimb();
            limbs[n - 1] |= 1;
            break;
    }
    return limbs;
}

// The same limbs with a top limb of 1 where it was 0, for callers that need
// n significant limbs.
inline Limbs withNonZeroTop(Limbs limbs) {
    if (!limbs.empty() && limbs.back() == 0) limbs.back() = 1;
    return limbs;
}

// ---- Products ------------------------------------------------------------------

// What a result array holds before a routine that must overwrite it runs.
inline constexpr Limb kGarbage = 0x5A5A5A5Au;

// multiplyLimbs into a result with `extra` limbs more than needed, first
// filled with garbage; every limb must come out as the exact product.
inline void expectProduct(const Limbs& a, const Limbs& b, std::size_t extra = 0) {
    const std::size_t lr = a.size() + b.size() + extra;
    Limbs result(lr, kGarbage);
    bigint::multiplyLimbs(result.data(), lr, a.data(), a.size(), b.data(), b.size());
    ASSERT_EQ(toMpz(result), toMpz(a) * toMpz(b))
        << "la=" << a.size() << " lb=" << b.size() << " extra=" << extra;
}

// ---- Expected exceptions ------------------------------------------------------

// The message of the kesto exception that operation throws, or a text saying
// what happened instead.
template <class Operation>
std::string errorOf(Operation&& operation) {
    try {
        operation();
    } catch (const Exception& e) {
        return e.message();
    } catch (const std::exception& e) {
        return std::string("other exception: ") + e.what();
    }
    return "no exception";
}

}  // namespace kesto::test_support

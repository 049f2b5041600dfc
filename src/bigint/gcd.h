// Greatest common divisor (Stein's binary method for small operands,
// Lehmer's and the half-gcd above), least common multiple and the extended
// Euclidean algorithm, for positive Int values.
#pragma once

#include <cstddef>

#include "bigint/bigint_int.h"
#include "bigint/gcd_steps.h"

namespace kesto::bigint {

// a, b > 0.
Int gcd(const Int& a, const Int& b);
Int lcm(const Int& a, const Int& b);
// Returns g = gcd(a, b) and sets x, y so that a*x + b*y == g.
Int extendedGcd(const Int& a, const Int& b, Int& x, Int& y);

// The methods gcd picks from by size, on the significant limbs of longer >=
// shorter >= 1 limbs (the values in any order), each with the zero scratch
// its ...Itch function gives.
Int binaryGcdOfLimbs(const Limb* longer, std::size_t longLength, const Limb* shorter,
                     std::size_t shortLength, Limb* scratch);
std::size_t binaryGcdItch(std::size_t longLength, std::size_t shortLength);
#if KESTO_GCD_STEPS
Int lehmerGcd(const Limb* longer, std::size_t longLength, const Limb* shorter,
              std::size_t shortLength, Limb* scratch);
std::size_t lehmerGcdItch(std::size_t longLength);
#endif

}  // namespace kesto::bigint

// The subquadratic half of the greatest common divisor: reductions found
// recursively from the leading halves of the numbers, so that the work is a
// logarithmic number of rounds of fast products.
#pragma once

#include <cstddef>
#include <functional>

#include "bigint/bigint_int.h"

namespace kesto::bigint {

// For a >= b > 0: replaces (a, b) by a pair with the same greatest common
// divisor, a >= b >= 0, in which b has fewer than thresholds.halfGcd limbs.
// Without a 128-bit product it leaves them as they are.
void reduceByHalfGcd(Int& a, Int& b);

// For x > y > 0: passes Euclid's quotients on x and y to `term` in order,
// and replaces (x, y) by the pair they lead to (x > y), while y has at least
// thresholds.halfGcd limbs. An exception from `term` ends the run.
void continuedFractionByHalfGcd(Int& x, Int& y, const std::function<void(const Int&)>& term);

// The two above on scratch of their ...Itch(limbs of a or x) zero limbs, for
// a caller that takes it.
void reduceByHalfGcd(Int& a, Int& b, Limb* scratch);
void continuedFractionByHalfGcd(Int& x, Int& y, const std::function<void(const Int&)>& term,
                                Limb* scratch);
std::size_t reduceByHalfGcdItch(std::size_t longLength);
std::size_t continuedFractionByHalfGcdItch(std::size_t longLength);

}  // namespace kesto::bigint

// The subquadratic half of the greatest common divisor: reductions found
// recursively from the leading halves of the numbers, so that the work is a
// logarithmic number of rounds of fast products.
#pragma once

#include "bigint/bigint_int.h"

namespace kesto::bigint {

// For a >= b > 0: replaces (a, b) by a pair with the same greatest common
// divisor, a >= b >= 0, in which b has fewer than thresholds.halfGcd limbs.
// Without a 128-bit product it leaves them as they are.
void reduceByHalfGcd(Int& a, Int& b);

}  // namespace kesto::bigint

// Greatest common divisor (Stein's binary method for small operands,
// Lehmer's and the half-gcd above), least common multiple and the extended
// Euclidean algorithm, for positive Int values.
#pragma once

#include "bigint/bigint_int.h"

namespace kesto::bigint {

// a, b > 0.
Int gcd(const Int& a, const Int& b);
Int lcm(const Int& a, const Int& b);
// Returns g = gcd(a, b) and sets x, y so that a*x + b*y == g.
Int extendedGcd(const Int& a, const Int& b, Int& x, Int& y);

}  // namespace kesto::bigint

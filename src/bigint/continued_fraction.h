// The terms of a continued fraction, from the quotients of Euclid's
// algorithm, taken many at a time from the leading bits of long numbers.
#pragma once

#include <functional>

#include "bigint/bigint_int.h"

namespace kesto::bigint {

// For x > y > 0 without a common factor: calls `term` with each quotient of
// Euclid's algorithm on x and y in turn, the last one the dividend when the
// divisor has come down to 1. An exception from `term` ends the run.
void forEachContinuedFractionTerm(const Int& x, const Int& y,
                                  const std::function<void(const Int&)>& term);

}  // namespace kesto::bigint

// The terms of a continued fraction, from the quotients of Euclid's
// algorithm, taken many at a time from the leading bits of long numbers.
#pragma once

#include <cstddef>
#include <functional>

#include "bigint/bigint_int.h"
#include "bigint/gcd_steps.h"

namespace kesto::bigint {

// For x > y > 0 without a common factor: calls `term` with each quotient of
// Euclid's algorithm on x and y in turn, the last one the dividend when the
// divisor has come down to 1. An exception from `term` ends the run.
void forEachContinuedFractionTerm(const Int& x, const Int& y,
                                  const std::function<void(const Int&)>& term);

#if KESTO_GCD_STEPS
// The method forEachContinuedFractionTerm uses below the half-gcd's sizes:
// Lehmer's runs on the leading 128 bits, each kept when the pair it leads to
// is still in decreasing order, and single divisions otherwise. scratch holds
// termsByRunsItch(x's limb count) zero limbs.
void termsByRuns(const Int& x, const Int& y, const std::function<void(const Int&)>& term,
                 Limb* scratch);
std::size_t termsByRunsItch(std::size_t longLength);
#endif

}  // namespace kesto::bigint

// Division of one limb sequence by another: the entry point that every
// caller outside the kernels uses, whatever method runs behind it.
#pragma once

#include "bigint/lowlevel.h"

namespace kesto::bigint {

// quotient[0..m-n+1) = floor(dividend / divisor) and
// remainder[0..n) = dividend mod divisor, for m >= n >= 1 and a divisor
// whose top limb is not 0. The outputs may not overlap the inputs.
// quotient[0..n) = floor(dividend / divisor), returning the remainder: the
// same results as divLimb, faster. quotient may be dividend itself.
Limb divideByLimb(Limb* quotient, const Limb* dividend, std::size_t n, Limb divisor);

// quotient[0..n) = dividend / divisor for a dividend that the divisor
// divides exactly: a product by the divisor's inverse modulo 2^64 a word,
// with no chain of divisions. quotient may be dividend itself.
void divideExactByLimb(Limb* quotient, const Limb* dividend, std::size_t n, Limb divisor);

void divideLimbs(Limb* quotient, Limb* remainder, const Limb* dividend, std::size_t m,
                 const Limb* divisor, std::size_t n);

}  // namespace kesto::bigint

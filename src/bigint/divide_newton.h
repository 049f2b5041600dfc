// Division of long operands by an approximate reciprocal of the divisor's
// top words, found by Newton's iteration: divideWords' method above
// thresholds.divideByReciprocal.
#pragma once

#include "bigint/word.h"

#include <cstddef>

namespace kesto::bigint {

// Whether a division of nn words by dn normalized words goes by the
// reciprocal (thresholds.divideByReciprocal).
bool reciprocalDivisionPays(std::size_t nn, std::size_t dn);

// Words of scratch that divideByReciprocal needs for nn dividend and dn
// divisor words.
std::size_t divideByReciprocalItch(std::size_t nn, std::size_t dn);

// quotient[0..nn-dn] = floor(u / d), the remainder into u[0..dn), for a
// normalized d (top bit set) of dn >= 2 words and nn >= dn; limbs are
// addressed as words. work holds divideByReciprocalItch(nn, dn) words.
void divideByReciprocal(Limb* quotient, Limb* u, std::size_t nn, const Limb* d, std::size_t dn,
                        Word* work);

}  // namespace kesto::bigint

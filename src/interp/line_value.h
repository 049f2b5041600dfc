// The number that line input builds: the continued fraction whose terms are
// the code points of the line.
#pragma once

#include <cstdint>
#include <span>

#include "bigint/bigint_int.h"

namespace kesto::interp {

// numerator/denominator = [terms[0]; terms[1], ..., terms[n-1]], the last
// convergent, with numerator 1 and denominator 0 for no terms. The two are
// coprime (the product of the term matrices has determinant +-1), so they
// need no reduction; a term 0 after the first can make the denominator 0.
void continuedFractionValue(std::span<const std::uint32_t> terms, bigint::Int& numerator,
                            bigint::Int& denominator);

}  // namespace kesto::interp

// The rational operations in their plain textbook forms: every result built
// from the full products and reduced by one greatest common divisor. They are
// slow on long operands (a gcd of the whole size at every step), so the
// interpreter never runs them; the checked build recomputes every result of
// Rational's own operations with them, and the tests compare the two.
#pragma once

#include "interp/rational.h"

namespace kesto::interp::reference {

int compare(const Rational& x, const Rational& y);
// (a*d) / (b*c), reduced; "Division by zero" for a zero divisor.
Ref<Rational> divide(const Rational& x, const Rational& y);
// Over the least common multiple of the denominators, then reduced.
Ref<Rational> subtract(const Rational& x, const Rational& y);
// (a*c) / (b*d), reduced.
Ref<Rational> multiply(const Rational& x, const Rational& y);
// q = floor(x / y) by divide and the integer part, remainder = the fractional
// part times y.
Int floorDivMod(const Rational& x, const Rational& y, Ref<Rational>& remainder);

}  // namespace kesto::interp::reference

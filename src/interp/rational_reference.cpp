/*
 * Recomputes rational results with no separate path for small values. divide, subtract and
 * multiply leave signs and common factors to Rational::make, and floorDivMod builds on divide and
 * multiply.
 */
#include "interp/rational_reference.h"

#include "bigint/gcd.h"

namespace kesto::interp::reference {

int compare(const Rational& x, const Rational& y) {
    // Cross-multiplying keeps the order only because canonical denominators are positive.
    return x.numerator().multiply(y.denominator()).compare(y.numerator().multiply(x.denominator()));
}

Ref<Rational> divide(const Rational& x, const Rational& y) {
    // A negative y makes this denominator negative, and make moves the sign up; a zero y makes it
    // zero, and make throws.
    return Rational::make(x.numerator().multiply(y.denominator()),
                          x.denominator().multiply(y.numerator()));
}

Ref<Rational> subtract(const Rational& x, const Rational& y) {
    const Int& a = x.numerator();
    const Int& b = x.denominator();
    const Int& c = y.numerator();
    const Int& d = y.denominator();
    if (b.equals(d)) return Rational::make(a.subtract(c), b);
    const Int multiple = bigint::lcm(b, d);
    if (multiple.equals(b)) return Rational::make(a.subtract(c.multiply(multiple).divide(d)), b);
    if (multiple.equals(d)) return Rational::make(a.multiply(multiple).divide(b).subtract(c), d);
    // Both divisions are exact, as multiple is divisible by b and d: 1/4 - 1/6 gives 12/4 - 12/6 =
    // 1 over 12.
    return Rational::make(a.multiply(multiple).divide(b).subtract(c.multiply(multiple).divide(d)),
                          multiple);
}

Ref<Rational> multiply(const Rational& x, const Rational& y) {
    return Rational::make(x.numerator().multiply(y.numerator()),
                          x.denominator().multiply(y.denominator()));
}

Int floorDivMod(const Rational& x, const Rational& y, Ref<Rational>& remainder) {
    Ref<Rational> quotient = divide(x, y);
    Ref<Rational> fraction;
    Int q = quotient->splitInteger(fraction, false);
    remainder = multiply(*fraction, y);
    return q;
}

}  // namespace kesto::interp::reference

#include "interp/rational.h"

#include <new>

#include "base/checks.h"
#include "bigint/continued_fraction.h"
#include "bigint/gcd.h"
#include "interp/errors.h"
#include "interp/utf8.h"

namespace kesto::interp {

using bigint::Rounding;

namespace {

[[noreturn]] void divisionByZero() { throw ProgramRuntimeException("Division by zero"); }

bool isOne(const Int& value) { return value.equals(1u); }

// a / b for an exact division, skipping the work when b is one.
Int exactQuotient(const Int& a, const Int& b) { return isOne(b) ? a : a.divide(b); }

Int gcdOf(const Int& a, const Int& b) { return bigint::gcd(a, b); }

bool isScalarValue(const Int& term) {
    if (term.isNegative() || !term.fitsUint()) return false;
    std::uint32_t code = term.toUint();
    return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

}  // namespace

#if !KESTO_CHECKS_ENABLED
namespace {

// Released numbers, linked through their own first bytes: a plain global,
// as the interpreter has one thread. The sanitizers of the checked build see
// every allocation as it is, so it keeps no list.
struct FreeNumber {
    FreeNumber* next;
};
FreeNumber* freeNumbers = nullptr;

}  // namespace
#endif

void* Rational::operator new(std::size_t size) {
#if !KESTO_CHECKS_ENABLED
    if (size == sizeof(Rational) && freeNumbers) {
        FreeNumber* number = freeNumbers;
        freeNumbers = number->next;
        return number;
    }
#endif
    return ::operator new(size);
}

void Rational::operator delete(void* memory, std::size_t size) noexcept {
#if !KESTO_CHECKS_ENABLED
    if (size == sizeof(Rational)) {
        freeNumbers = new (memory) FreeNumber{freeNumbers};
        return;
    }
#endif
    ::operator delete(memory, size);
}

Rational::Rational(Int n) noexcept
    : Object(Kind::rational), numerator_(std::move(n)), denominator_(Int::one) {}

Rational::Rational(Int n, Int d, Canonical) noexcept
    : Object(Kind::rational), numerator_(std::move(n)), denominator_(std::move(d)) {}

Ref<Rational> Rational::makeCanonical(Int n, Int d) {
    return Ref<Rational>(new Rational(std::move(n), std::move(d), Canonical{}));
}

Ref<Rational> Rational::make(const Int& n, const Int& d) {
    if (d.isZero()) divisionByZero();
    if (n.isZero()) return makeCanonical(Int::zero, Int::one);
    if (isOne(d)) return Ref<Rational>(new Rational(n));
    Int num = n;
    Int den = d;
    if (den.isNegative()) {
        num = num.negate();
        den = den.negate();
    }
    Int g = gcdOf(bigint::abs(num), den);
    if (isOne(g)) return makeCanonical(std::move(num), std::move(den));
    return makeCanonical(num.divide(g), den.divide(g));
}

int Rational::compare(const Rational& other) const {
    if (denominator_.equals(other.denominator_)) return numerator_.compare(other.numerator_);
    return numerator_.multiply(other.denominator_).compare(other.numerator_.multiply(denominator_));
}

// Both operands are canonical, so reducing by the gcds of the cross pairs
// first leaves a canonical result without a gcd of the full products.
Ref<Rational> Rational::divide(const Rational& divisor) const {
    const Int& a = numerator_;
    const Int& b = denominator_;
    const Int& c = divisor.numerator_;
    const Int& d = divisor.denominator_;
    if (c.isZero()) divisionByZero();
    if (a.isZero()) return makeCanonical(Int::zero, Int::one);
    Int g1 = gcdOf(bigint::abs(a), bigint::abs(c));
    Int g2 = gcdOf(b, d);
    Int num = exactQuotient(a, g1).multiply(exactQuotient(d, g2));
    Int den = exactQuotient(b, g2).multiply(exactQuotient(c, g1));
    if (den.isNegative()) {
        num = num.negate();
        den = den.negate();
    }
    return makeCanonical(std::move(num), std::move(den));
}

// With g = gcd(b, d): a/b - c/d = (a*(d/g) - c*(b/g)) / (b/g * d), and only
// the common factor g can be shared between that numerator and denominator.
Ref<Rational> Rational::subtract(const Rational& subtrahend) const {
    const Int& a = numerator_;
    const Int& b = denominator_;
    const Int& c = subtrahend.numerator_;
    const Int& d = subtrahend.denominator_;
    if (b.equals(d)) return make(a.subtract(c), b);
    Int g = gcdOf(b, d);
    if (isOne(g)) {
        return makeCanonical(a.multiply(d).subtract(c.multiply(b)), b.multiply(d));
    }
    Int bOverG = b.divide(g);
    Int t = a.multiply(d.divide(g)).subtract(c.multiply(bOverG));
    if (t.isZero()) return makeCanonical(Int::zero, Int::one);
    Int g2 = gcdOf(bigint::abs(t), g);
    return makeCanonical(exactQuotient(t, g2), bOverG.multiply(exactQuotient(d, g2)));
}

Ref<Rational> Rational::multiply(const Rational& factor) const {
    return make(numerator_.multiply(factor.numerator_), denominator_.multiply(factor.denominator_));
}

Int Rational::floorDivMod(const Rational& divisor, Ref<Rational>& remainder) const {
    if (divisor.numerator_.isZero()) divisionByZero();
    if (isInteger() && divisor.isInteger()) {
        // The floor quotient of two integers and its remainder directly.
        Int r;
        Int q = bigint::divModRounded(numerator_, divisor.numerator_, r, Rounding::floor);
        remainder = Ref<Rational>(new Rational(std::move(r)));
        return q;
    }
    Ref<Rational> t = divide(divisor);
    Ref<Rational> fraction;
    Int q = t->splitInteger(fraction, false);
    remainder = fraction->multiply(divisor);
    return q;
}

Int Rational::splitInteger(Ref<Rational>& rest, bool reciprocal) const {
    Int r;
    Int q = bigint::divModRounded(numerator_, denominator_, r, Rounding::floor);
    // gcd(r, d) = gcd(n, d) = 1, so both forms of the rest are canonical.
    if (reciprocal) {
        rest = makeCanonical(denominator_, r);
    } else if (r.isZero()) {
        rest = makeCanonical(Int::zero, Int::one);
    } else {
        rest = makeCanonical(r, denominator_);
    }
    return q;
}

std::string Rational::toText() const {
    std::string text;
    // The terms are produced and checked in order, so the first invalid one
    // is reported and nothing is written before the whole text is known.
    const auto append = [&text](const Int& term) {
        if (!isScalarValue(term)) {
            throw ProgramRuntimeException("Invalid Unicode codepoint " + term.toString());
        }
        appendUtf8(text, term.toUint());
    };
    if (isOne(denominator_)) {
        append(numerator_);
        return text;
    }
    // The first term takes the sign; the rest are the quotients of Euclid's
    // algorithm on the denominator and the remainder.
    Int r;
    append(bigint::divModRounded(numerator_, denominator_, r, Rounding::floor));
    bigint::forEachContinuedFractionTerm(denominator_, r, append);
    return text;
}

void Rational::appendText(std::string& out) const {
    out += ' ';
    out += numerator_.toString();
    out += '/';
    out += denominator_.toString();
}

}  // namespace kesto::interp

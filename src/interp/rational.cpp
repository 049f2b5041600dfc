#include "interp/rational.h"

#include <cstdint>
#include <new>
#include <numeric>
#include <string>

#include "base/checks.h"
#include "base/poison.h"
#include "bigint/continued_fraction.h"
#include "bigint/gcd.h"
#include "interp/errors.h"
#include "interp/rational_reference.h"
#include "interp/utf8.h"

namespace kesto::interp {

using bigint::Rounding;

namespace {

[[noreturn]] void divisionByZero() { throw ProgramRuntimeException("Division by zero"); }

bool isOne(const Int& value) { return value.equals(1u); }

// a / b for an exact division, skipping the work when b is one.
Int exactQuotient(const Int& a, const Int& b) { return isOne(b) ? a : a.divideExact(b); }

// gcd(|a|, |b|) of two values that are not zero. Most operands in a loop are
// small or have a denominator of one, so a unit answers at once, before the
// magnitude of a negative value is copied out.
Int commonFactor(const Int& a, const Int& b) {
    if (isOne(a) || isOne(b) || a.equals(-1) || b.equals(-1)) return Int::one;
    return bigint::gcd(bigint::abs(a), bigint::abs(b));
}

int signOf(const Int& value) { return value.isNegative() ? -1 : value.isZero() ? 0 : 1; }

Ref<Rational> zero() { return Rational::makeCanonical(Int::zero, Int::one); }

// A number whose numerator and denominator both fit 32 bits with their sign,
// as loop counters, characters and digits do. Every product of two such
// parts, and every sum of two products, fits 64 bits, so the operations on
// them need neither Int's general loops nor a gcd of Ints.
struct SmallParts {
    std::int64_t numerator;
    std::int64_t denominator;
};

bool smallParts(const Rational& x, SmallParts& parts) {
    const Int& n = x.numerator();
    const Int& d = x.denominator();
    if (!n.fitsInt() || !d.fitsInt()) return false;
    // A value that fits is its low limb read as signed.
    parts = {static_cast<std::int32_t>(n.limbData()[0]),
             static_cast<std::int32_t>(d.limbData()[0])};
    return true;
}

std::uint64_t magnitude(std::int64_t value) {
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// n/d in canonical form for |n| < 2^63 and 0 < d < 2^63.
Ref<Rational> smallNumber(std::int64_t n, std::int64_t d) {
    if (n == 0) return zero();
    const auto g = static_cast<std::int64_t>(std::gcd(magnitude(n), static_cast<std::uint64_t>(d)));
    if (g == d) return Ref<Rational>(new Rational(Int(n / g)));
    return Rational::makeCanonical(Int(n / g), Int(d / g));
}

// floor(n / d) for d != 0, and n - floor(n / d) * d, which takes d's sign.
std::int64_t floorDivide(std::int64_t n, std::int64_t d, std::int64_t& rest) {
    std::int64_t q = n / d;
    rest = n % d;
    if (rest != 0 && (rest < 0) != (d < 0)) {
        --q;
        rest += d;
    }
    return q;
}

bool isScalarValue(std::int64_t code) {
    return code >= 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

bool isScalarValue(const Int& term) {
    return !term.isNegative() && term.fitsUint() && isScalarValue(std::int64_t{term.toUint()});
}

#if KESTO_VERIFY_ENABLED
// The checked build recomputes each result by the plain textbook form.
bool sameNumber(const Rational& x, const Rational& y) {
    return x.numerator().equals(y.numerator()) && x.denominator().equals(y.denominator());
}
#endif

// Released numbers, linked through their own first bytes: a plain global,
// as the interpreter has one thread. Under AddressSanitizer a number on the
// list is poisoned, so a use after its release is still caught.
struct FreeNumber {
    FreeNumber* next;
};
FreeNumber* freeNumbers = nullptr;
std::size_t freeCount = 0;
// A loop needs a handful of free numbers; a program that once held millions
// and dropped them should not keep their memory for the rest of the run.
constexpr std::size_t kMostFreeNumbers = std::size_t{1} << 16;

}  // namespace

// Poisoning covers all of a free number but its link: the leak checker does
// not follow pointers kept in poisoned memory.
void* Rational::operator new(std::size_t size) {
    if (size == sizeof(Rational) && freeNumbers) {
        FreeNumber* number = freeNumbers;
        KESTO_UNPOISON_MEMORY(number + 1, sizeof(Rational) - sizeof(FreeNumber));
        freeNumbers = number->next;
        --freeCount;
        return number;
    }
    return ::operator new(size);
}

void Rational::operator delete(void* memory, std::size_t size) noexcept {
    if (size == sizeof(Rational) && freeCount < kMostFreeNumbers) {
        FreeNumber* number = new (memory) FreeNumber{freeNumbers};
        KESTO_POISON_MEMORY(number + 1, sizeof(Rational) - sizeof(FreeNumber));
        freeNumbers = number;
        ++freeCount;
        return;
    }
    ::operator delete(memory, size);
}

Rational::Rational(Int n) noexcept
    : Object(Kind::rational), numerator_(std::move(n)), denominator_(Int::one) {}

Rational::Rational(Int n, Int d, Canonical) noexcept
    : Object(Kind::rational), numerator_(std::move(n)), denominator_(std::move(d)) {}

Ref<Rational> Rational::makeCanonical(Int n, Int d) {
    KESTO_ASSERT(d.isPositive());
    return Ref<Rational>(new Rational(std::move(n), std::move(d), Canonical{}));
}

// Its callers are those whose parts may share a factor: a literal as
// written (6/8), and the difference of two numbers over one denominator.
Ref<Rational> Rational::make(const Int& n, const Int& d) {
    if (d.isZero()) divisionByZero();
    if (n.isZero()) return zero();
    if (isOne(d)) return Ref<Rational>(new Rational(n));
    Int num = n;
    Int den = d;
    if (den.isNegative()) {
        num = num.negate();
        den = den.negate();
    }
    Int g = commonFactor(num, den);
    if (isOne(g)) return makeCanonical(std::move(num), std::move(den));
    return makeCanonical(num.divideExact(g), den.divideExact(g));
}

int Rational::compare(const Rational& other) const {
    int result;
    SmallParts x, y;
    if (smallParts(*this, x) && smallParts(other, y)) {
        const std::int64_t left = x.numerator * y.denominator;
        const std::int64_t right = y.numerator * x.denominator;
        result = (left > right) - (left < right);
    } else if (signOf(numerator_) != signOf(other.numerator_)) {
        result = signOf(numerator_) < signOf(other.numerator_) ? -1 : 1;
    } else if (denominator_.equals(other.denominator_)) {
        result = numerator_.compare(other.numerator_);
    } else {
        result = numerator_.multiply(other.denominator_)
                     .compare(other.numerator_.multiply(denominator_));
    }
#if KESTO_VERIFY_ENABLED
    KESTO_ASSERT(result == reference::compare(*this, other),
                 "compare differs from the textbook form");
#endif
    return result;
}

int Rational::compare(std::int32_t n) const {
    SmallParts x;
    if (!smallParts(*this, x)) return compare(Rational(Int(n)));
    // |n * d| < 2^62: the product fits.
    const std::int64_t right = std::int64_t{n} * x.denominator;
    const int result = (x.numerator > right) - (x.numerator < right);
#if KESTO_VERIFY_ENABLED
    KESTO_ASSERT(result == reference::compare(*this, Rational(Int(n))),
                 "compare differs from the textbook form");
#endif
    return result;
}

// Both operands are canonical, so only the cross pairs (a with c, b with d)
// can share a factor: reducing by those two gcds first leaves the result
// canonical without a gcd of the full products.
Ref<Rational> Rational::divide(const Rational& divisor) const {
    const Int& a = numerator_;
    const Int& b = denominator_;
    const Int& c = divisor.numerator_;
    const Int& d = divisor.denominator_;
    if (c.isZero()) divisionByZero();
    if (a.isZero()) return zero();
    Ref<Rational> result;
    SmallParts x, y;
    if (smallParts(*this, x) && smallParts(divisor, y)) {
        const std::int64_t den = x.denominator * y.numerator;
        const std::int64_t num = x.numerator * y.denominator;
        result = den < 0 ? smallNumber(-num, -den) : smallNumber(num, den);
    } else {
        Int g1 = commonFactor(a, c);
        Int g2 = commonFactor(b, d);
        Int num = exactQuotient(a, g1).multiply(exactQuotient(d, g2));
        Int den = exactQuotient(b, g2).multiply(exactQuotient(c, g1));
        if (den.isNegative()) {
            num = num.negate();
            den = den.negate();
        }
        result = makeCanonical(std::move(num), std::move(den));
    }
#if KESTO_VERIFY_ENABLED
    KESTO_ASSERT(sameNumber(*result, *reference::divide(*this, divisor)),
                 "divide differs from the textbook form");
#endif
    return result;
}

// The same with a/b times c/d: only a with d and c with b can share a factor.
Ref<Rational> Rational::multiply(const Rational& factor) const {
    const Int& a = numerator_;
    const Int& b = denominator_;
    const Int& c = factor.numerator_;
    const Int& d = factor.denominator_;
    if (a.isZero() || c.isZero()) return zero();
    Ref<Rational> result;
    SmallParts x, y;
    if (smallParts(*this, x) && smallParts(factor, y)) {
        result = smallNumber(x.numerator * y.numerator, x.denominator * y.denominator);
    } else {
        Int g1 = commonFactor(a, d);
        Int g2 = commonFactor(c, b);
        result = makeCanonical(exactQuotient(a, g1).multiply(exactQuotient(c, g2)),
                               exactQuotient(b, g2).multiply(exactQuotient(d, g1)));
    }
#if KESTO_VERIFY_ENABLED
    KESTO_ASSERT(sameNumber(*result, *reference::multiply(*this, factor)),
                 "multiply differs from the textbook form");
#endif
    return result;
}

namespace {

// x - c*y. A negative c, as in adding a term -1/k, makes it a sum with |c|:
// the product -y would be a negated copy of y only to be subtracted again.
Int subtractProduct(const Int& x, const Int& c, const Int& y) {
    if (c.isNegative()) return x.add(bigint::abs(c).multiply(y));
    return x.subtract(c.multiply(y));
}

// a/b - c/d of canonical operands.
Ref<Rational> difference(const Int& a, const Int& b, const Int& c, const Int& d) {
    // Over one denominator a - c may share a factor with it (3/4 - 1/4).
    if (b.equals(d)) return Rational::make(a.subtract(c), b);
    // a - c*b ≡ a (mod b), so it shares no factor with b; likewise a*d - c
    // with d.
    if (isOne(d)) return Rational::makeCanonical(subtractProduct(a, c, b), b);
    if (isOne(b)) return Rational::makeCanonical(a.multiply(d).subtract(c), d);
    // With g = gcd(b, d): a/b - c/d = (a*(d/g) - c*(b/g)) / (b/g * d), and
    // only the common factor g can be shared between that numerator and
    // denominator.
    Int g = bigint::gcd(b, d);
    if (isOne(g)) {
        return Rational::makeCanonical(subtractProduct(a.multiply(d), c, b), b.multiply(d));
    }
    Int bOverG = b.divideExact(g);
    Int t = subtractProduct(a.multiply(d.divideExact(g)), c, bOverG);
    if (t.isZero()) return zero();
    Int g2 = commonFactor(t, g);
    return Rational::makeCanonical(exactQuotient(t, g2), bOverG.multiply(exactQuotient(d, g2)));
}

}  // namespace

Ref<Rational> Rational::subtract(const Rational& subtrahend) const {
    Ref<Rational> result;
    SmallParts x, y;
    if (smallParts(*this, x) && smallParts(subtrahend, y)) {
        if (x.denominator == 1 && y.denominator == 1) {
            result = Ref<Rational>(new Rational(Int(x.numerator - y.numerator)));
        } else {
            result = smallNumber(x.numerator * y.denominator - y.numerator * x.denominator,
                                 x.denominator * y.denominator);
        }
    } else {
        result =
            difference(numerator_, denominator_, subtrahend.numerator_, subtrahend.denominator_);
    }
#if KESTO_VERIFY_ENABLED
    KESTO_ASSERT(sameNumber(*result, *reference::subtract(*this, subtrahend)),
                 "subtract differs from the textbook form");
#endif
    return result;
}

Int Rational::floorDivMod(const Rational& divisor, Ref<Rational>& remainder) const {
    const Int& a = numerator_;
    const Int& b = denominator_;
    const Int& c = divisor.numerator_;
    const Int& d = divisor.denominator_;
    if (c.isZero()) divisionByZero();
    Int q;
    SmallParts x, y;
    if (smallParts(*this, x) && smallParts(divisor, y)) {
        // x - q*y = (a*d - q*(b*c)) / (b*d), whose numerator is the floor
        // remainder of a*d by b*c.
        std::int64_t rest;
        q = Int(floorDivide(x.numerator * y.denominator, x.denominator * y.numerator, rest));
        remainder = smallNumber(rest, x.denominator * y.denominator);
    } else if (isOne(d)) {
        // By an integer c: a/b = q*c + r/b with r = a - q*(b*c), the floor
        // remainder of a by b*c, which has c's sign. r ≡ a (mod b) shares no
        // factor with b, so r/b is canonical as it stands.
        Int r;
        q = bigint::divModRounded(a, b.multiply(c), r, Rounding::floor);
        remainder = r.isZero() ? zero() : makeCanonical(std::move(r), b);
    } else {
        // The floor of the quotient and its fractional part, which is
        // canonical by construction, times the divisor.
        Ref<Rational> fraction;
        q = divide(divisor)->splitInteger(fraction, false);
        remainder = fraction->multiply(divisor);
    }
#if KESTO_VERIFY_ENABLED
    Ref<Rational> expected;
    KESTO_ASSERT(q.equals(reference::floorDivMod(*this, divisor, expected)),
                 "floorDivMod differs from the textbook form");
    KESTO_ASSERT(sameNumber(*remainder, *expected),
                 "floorDivMod's remainder differs from the textbook form");
#endif
    return q;
}

Int Rational::splitInteger(Ref<Rational>& rest, bool reciprocal) const {
    Int r;
    Int q = bigint::divModRounded(numerator_, denominator_, r, Rounding::floor);
    // gcd(r, d) = gcd(n, d) = 1, so both forms of the rest are canonical.
    if (reciprocal) {
        rest = makeCanonical(denominator_, r);
    } else if (r.isZero()) {
        rest = zero();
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

void Rational::appendIntegerText(std::string& text, std::int32_t n) {
    if (!isScalarValue(std::int64_t{n}))
        throw ProgramRuntimeException("Invalid Unicode codepoint " + std::to_string(n));
    appendUtf8(text, static_cast<std::uint32_t>(n));
}

void Rational::appendText(std::string& out) const {
    out += ' ';
    out += numerator_.toString();
    out += '/';
    out += denominator_.toString();
}

}  // namespace kesto::interp

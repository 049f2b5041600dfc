// Exact rational numbers, always in canonical form: a positive denominator,
// zero as 0/1, and numerator and denominator coprime. Each value therefore
// has exactly one representation.
#pragma once

#include <cstdint>
#include <string>

#include "bigint/bigint_int.h"
#include "interp/object.h"

namespace kesto::interp {

using bigint::Int;

class Rational final : public Object {
public:
    // The integer n.
    explicit Rational(Int n) noexcept;
    // The value n/d in canonical form; "Division by zero" when d is zero.
    static Ref<Rational> make(const Int& n, const Int& d);
    // n/d known to be canonical already (d > 0, coprime): no reduction.
    static Ref<Rational> makeCanonical(Int n, Int d);

    const Int& numerator() const noexcept { return numerator_; }
    const Int& denominator() const noexcept { return denominator_; }
    bool isInteger() const noexcept { return denominator_.equals(1u); }
    // An integer within ±2^31, as loop counters, characters and digits are:
    // such a number is held in a Value's own slot instead (value.h).
    bool isSmallInteger() const noexcept { return numerator_.fitsInt() && isInteger(); }
    // Its value, for a small integer only.
    std::int32_t smallValue() const noexcept {
        return static_cast<std::int32_t>(numerator_.limbData()[0]);
    }

    int compare(const Rational& other) const;
    // The same against the integer n, without making a number of it.
    int compare(std::int32_t n) const;
    Ref<Rational> divide(const Rational& divisor) const;
    Ref<Rational> subtract(const Rational& subtrahend) const;
    Ref<Rational> multiply(const Rational& factor) const;
    // The floor of this / divisor; remainder = this - q * divisor, zero or of
    // the divisor's sign.
    Int floorDivMod(const Rational& divisor, Ref<Rational>& remainder) const;
    // The floor of this number; rest is the fractional part, or with
    // reciprocal its reciprocal (asked for only when this is not an integer).
    Int splitInteger(Ref<Rational>& rest, bool reciprocal) const;
    // The characters whose code points are the terms, as UTF-8; fails with
    // "Invalid Unicode codepoint %s" at the first term that is not a Unicode
    // scalar value.
    std::string toText() const;
    // The same for the integer n, appended to text.
    static void appendIntegerText(std::string& text, std::int32_t n);

    // " numerator/denominator".
    void appendText(std::string& out) const;

    // Numbers are made and dropped at nearly every step of a loop, so their
    // memory is recycled through a free list of its own.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;

private:
    struct Canonical {};
    Rational(Int n, Int d, Canonical) noexcept;

    Int numerator_;
    Int denominator_;
};

}  // namespace kesto::interp

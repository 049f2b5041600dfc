/*
 * Pins down exact rational arithmetic on small cases worked out by hand, from construction through
 * subtraction, division and comparison to splitting off the integer part and turning a number into
 * text. Operands are built from machine integers, and results are mostly compared as strings, so a
 * wrong sign or an unreduced fraction shows up as well as a wrong value. The later tests build on
 * each other's ground: the integer split yields the first continued fraction term, and those terms
 * are the codepoints of the text. Failing operations are expected to throw
 * ProgramRuntimeException.
 */
#include "interp/rational.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bigint/continued_fraction.h"
#include "interp/errors.h"
#include "interp/text_form.h"
#include "support/error_messages.h"

namespace kesto::interp {
namespace {

Ref<Rational> q(std::int32_t n, std::int32_t d = 1) { return Rational::make(Int(n), Int(d)); }

// appendText puts a space before a number, which is why the expected strings start with one.
std::string text(const Ref<Rational>& r) {
    std::string out;
    appendText(out, *r);
    return out;
}

// The sign ends up on the numerator, common factors go, and zero becomes 0/1 whatever its
// denominator was.
TEST(Rational, CanonicalForm) {
    EXPECT_EQ(text(q(0, -5)), " 0/1");
    EXPECT_EQ(text(q(4, -6)), " -2/3");
    EXPECT_EQ(text(q(-6, 8)), " -3/4");
    EXPECT_EQ(text(q(4, 2)), " 2/1");
    EXPECT_EQ(text(q(-1, 2)), " -1/2");
    // A zero numerator does not excuse a zero denominator: 0/0 fails just as 5/0 does.
    for (auto [n, d] : {std::pair{0, 0}, std::pair{5, 0}}) {
        try {
            q(n, d);
            ADD_FAILURE() << n << "/" << d;
        } catch (const ProgramRuntimeException& e) {
            EXPECT_EQ(e.message(), test_support::kDivisionByZero);
        }
    }
}

struct BinaryCase {
    Ref<Rational> x, y;
    std::string expected;
};

TEST(Rational, Subtract) {
    const std::vector<BinaryCase> cases = {
        {q(1, 6), q(1, 4), " -1/12"},  // over the common multiple 12
        {q(1, 4), q(1, 2), " -1/4"},   // the multiple is the first denominator
        {q(1, 2), q(1, 4), " 1/4"},    // the multiple is the second denominator
        {q(3, 4), q(1, 4), " 1/2"},    // equal denominators, then reduced
        {q(5, 6), q(1, 3), " 1/2"},    // reduced by the shared factor 3... and 2
        {q(7, 10), q(1, 15), " 19/30"}, {q(1, 6), q(1, 6), " 0/1"},        {q(5), q(7), " -2/1"},
        {q(1, 3), q(2, 5), " -1/15"},   {q(-7, 12), q(-3, 20), " -13/30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(c.x->subtract(*c.y)), c.expected) << text(c.x) << " -" << text(c.y);
}

TEST(Rational, DivideAndMultiply) {
    EXPECT_EQ(text(q(1)->divide(*q(-2))), " -1/2");
    EXPECT_EQ(text(q(-3, 4)->divide(*q(-9, 10))), " 5/6");
    EXPECT_EQ(text(q(0)->divide(*q(-9, 10))), " 0/1");
    // 6/35 times 21/10 is 126/350, and the common factor 14 leaves 9/25.
    EXPECT_EQ(text(q(6, 35)->divide(*q(10, 21))), " 9/25");
    EXPECT_EQ(text(q(2, 3)->multiply(*q(9, -4))), " -3/2");
    try {
        q(1)->divide(*q(0));
        ADD_FAILURE();
    } catch (const ProgramRuntimeException& e) {
        EXPECT_EQ(e.message(), test_support::kDivisionByZero);
    }
}

// Only the sign of a nonzero result counts; equal values must give exactly 0.
TEST(Rational, Compare) {
    EXPECT_EQ(q(1, 3)->compare(*q(1, 3)), 0);
    EXPECT_LT(q(-1, 2)->compare(*q(1, 3)), 0);
    EXPECT_GT(q(2, 3)->compare(*q(3, 5)), 0);
    EXPECT_LT(q(-7)->compare(*q(-6)), 0);
}

// The quotient rounds toward minus infinity, so a nonzero remainder takes the divisor's sign. For
// 7 by -2, -3.5 rounds down to -4, and 7 - (-4)(-2) leaves -1.
TEST(Rational, FloorDivMod) {
    struct Case {
        Ref<Rational> x, y;
        std::string quotient, remainder;
    };
    const std::vector<Case> cases = {
        {q(7, 2), q(1), "3", " 1/2"},      {q(-7, 2), q(1), "-4", " 1/2"},
        {q(7), q(-2), "-4", " -1/1"},      {q(7), q(2), "3", " 1/1"},
        {q(-7), q(2), "-4", " 1/1"},       {q(1, 2), q(1, 3), "1", " 1/6"},
        {q(-1, 2), q(1, 3), "-2", " 1/6"}, {q(1, 2), q(-1, 3), "-2", " -1/6"},
        {q(6), q(3), "2", " 0/1"},
    };
    for (const auto& c : cases) {
        Ref<Rational> remainder;
        Int quotient = c.x->floorDivMod(*c.y, remainder);
        EXPECT_EQ(quotient.toString(), c.quotient) << text(c.x) << " by" << text(c.y);
        EXPECT_EQ(text(remainder), c.remainder) << text(c.x) << " by" << text(c.y);
    }
    Ref<Rational> remainder;
    EXPECT_THROW(q(5)->floorDivMod(*q(0), remainder), ProgramRuntimeException);
}

TEST(Rational, SplitInteger) {
    Ref<Rational> rest;
    EXPECT_EQ(q(-7, 3)->splitInteger(rest, false).toString(), "-3");
    EXPECT_EQ(text(rest), " 2/3");
    // With true, rest receives the reciprocal of the fractional part: -7/3 is -3 + 2/3, so 3/2
    // comes back instead of 2/3.
    EXPECT_EQ(q(-7, 3)->splitInteger(rest, true).toString(), "-3");
    EXPECT_EQ(text(rest), " 3/2");
    EXPECT_EQ(q(4)->splitInteger(rest, false).toString(), "4");
    EXPECT_EQ(text(rest), " 0/1");
}

// The terms the way toText finds them: the floor, then Euclid's quotients
// on the denominator and the numerator of the fractional part.
std::vector<std::string> terms(const Ref<Rational>& r) {
    std::vector<std::string> out;
    Ref<Rational> fraction;
    out.push_back(r->splitInteger(fraction, false).toString());
    // An integer has fraction 0/1 and its floor is already its only term.
    if (!r->isInteger()) {
        // The fraction keeps r's denominator, since taking out the floor leaves it reduced. For
        // 415/93 the floor 4 leaves 43/93; then 93 by 43 gives 2 rest 7, 43 by 7 gives 6 rest 1,
        // and 7 by 1 gives 7.
        bigint::forEachContinuedFractionTerm(r->denominator(), fraction->numerator(),
                                             [&out](const Int& t) { out.push_back(t.toString()); });
    }
    return out;
}

TEST(Rational, ContinuedFractionTerms) {
    using V = std::vector<std::string>;
    EXPECT_EQ(terms(q(65)), V{"65"});
    EXPECT_EQ(terms(q(72 * 105 + 1, 105)), (V{"72", "105"}));
    EXPECT_EQ(terms(q(415, 93)), (V{"4", "2", "6", "7"}));
    EXPECT_EQ(terms(q(-1, 2)), (V{"-1", "2"}));
    EXPECT_EQ(terms(q(0)), V{"0"});
    EXPECT_EQ(terms(q(3, 7)), (V{"0", "2", "3"}));
}

std::string textOrError(const Ref<Rational>& r) {
    try {
        return r->toText();
    } catch (const ProgramRuntimeException& e) {
        return "error: " + e.message();
    }
}

TEST(Rational, ToText) {
    // 7561/105 is 72 + 1/105, so its terms 72 and 105 spell "H" and "i".
    EXPECT_EQ(textOrError(q(72 * 105 + 1, 105)), "Hi");
    EXPECT_EQ(textOrError(q(65)), "A");
    EXPECT_EQ(textOrError(q(0xE9)), "\xc3\xa9");
    EXPECT_EQ(textOrError(q(0x20AC)), "\xe2\x82\xac");
    EXPECT_EQ(textOrError(q(0x10FFFF)), "\xf4\x8f\xbf\xbf");
    EXPECT_EQ(textOrError(q(0xFFFF)), "\xef\xbf\xbf");
    EXPECT_EQ(textOrError(q(-1, 2)), "error: Invalid Unicode codepoint -1");
    // The surrogates D800 to DFFF are refused at both ends of their range, though they lie below
    // the largest codepoint 10FFFF.
    EXPECT_EQ(textOrError(q(0xD800)), "error: Invalid Unicode codepoint 55296");
    EXPECT_EQ(textOrError(q(0xDFFF)), "error: Invalid Unicode codepoint 57343");
    EXPECT_EQ(textOrError(q(0x110000)), "error: Invalid Unicode codepoint 1114112");
    // A later invalid term fails even behind a first term of zero.
    EXPECT_EQ(textOrError(q(1, 0x110000)), "error: Invalid Unicode codepoint 1114112");
    // 2^32 is too big for q's parameters, so the Int is wrapped directly. Its low 32 bits are all
    // zero, so a range check on a truncated value would miss it.
    Ref<Rational> huge(new Rational(Int("4294967296")));
    EXPECT_EQ(textOrError(huge), "error: Invalid Unicode codepoint 4294967296");
    Ref<Rational> huge2(new Rational(Int("123456789012345678901234567890")));
    EXPECT_EQ(textOrError(huge2),
              "error: Invalid Unicode codepoint 123456789012345678901234567890");
}

}  // namespace
}  // namespace kesto::interp

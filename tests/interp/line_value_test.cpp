#include "interp/line_value.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/seeded_random.h"

namespace kesto::interp {
namespace {

using bigint::Int;
using Terms = std::vector<std::uint32_t>;

// The convergent built term by term, from the last term back:
// (a, b) = (a*c + b, a), starting from 1/0.
std::pair<Int, Int> termByTerm(const Terms& terms) {
    Int a = Int::one;
    Int b = Int::zero;
    for (auto c = terms.rbegin(); c != terms.rend(); ++c) {
        Int next = a.multiply(*c).add(b);
        b = std::move(a);
        a = std::move(next);
    }
    return {a, b};
}

void expectSameAsTermByTerm(const Terms& terms, const std::string& name) {
    SCOPED_TRACE(name + ", " + std::to_string(terms.size()) + " terms");
    Int numerator;
    Int denominator;
    continuedFractionValue(terms, numerator, denominator);
    const auto [a, b] = termByTerm(terms);
    EXPECT_TRUE(numerator.equals(a)) << numerator.toString() << " != " << a.toString();
    EXPECT_TRUE(denominator.equals(b)) << denominator.toString() << " != " << b.toString();
}

Terms randomTerms(std::mt19937& random, std::size_t length, std::uint32_t low, std::uint32_t high) {
    std::uniform_int_distribution<std::uint32_t> code(low, high);
    Terms terms(length);
    for (std::uint32_t& c : terms) c = code(random);
    return terms;
}

// Lengths around the stretch that is multiplied out term by term and across
// several levels of the tree, so uneven halves and every leaf size occur.
TEST(LineNumber, SameAsTermByTerm) {
    test_support::SeededEngine<std::mt19937> random(0x6c696e65);
    for (std::size_t length :
         {1u, 2u, 3u, 15u, 16u, 17u, 31u, 32u, 33u, 47u, 100u, 257u, 1000u, 3001u}) {
        expectSameAsTermByTerm(randomTerms(random, length, 32, 126), "printable ASCII");
        expectSameAsTermByTerm(randomTerms(random, length, 1, 0x10FFFF), "any code point");
        expectSameAsTermByTerm(Terms(length, 'a'), "one repeated character");
        expectSameAsTermByTerm(Terms(length, 0x10FFFF), "the largest code point");
        expectSameAsTermByTerm(Terms(length, 1), "all ones");
        Terms endsInOne = randomTerms(random, length, 32, 0xFFFF);
        endsInOne.back() = 1;
        expectSameAsTermByTerm(endsInOne, "ending in U+0001");
        // NUL characters are terms 0: the value may be 0, or its denominator 0.
        expectSameAsTermByTerm(randomTerms(random, length, 0, 2), "terms 0 to 2");
    }
}

TEST(LineNumber, SmallCases) {
    const struct {
        Terms terms;
        const char* numerator;
        const char* denominator;
    } cases[] = {
        {{}, "1", "0"},  // an empty line: Division by zero in Lib4
        {{72}, "72", "1"},
        {{72, 105}, "7561", "105"},  // 72 + 1/105
        {{72, 1}, "73", "1"},        // a final 1 merges into the term before it
        {{0}, "0", "1"},
        {{65, 0}, "1", "0"},  // 65 + 1/0
        {{0x10FFFF, 0x10FFFF}, "1241243320322", "1114111"},
    };
    for (const auto& c : cases) {
        Int numerator;
        Int denominator;
        continuedFractionValue(c.terms, numerator, denominator);
        EXPECT_EQ(numerator.toString(), c.numerator);
        EXPECT_EQ(denominator.toString(), c.denominator);
    }
}

}  // namespace
}  // namespace kesto::interp

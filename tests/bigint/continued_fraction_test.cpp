// The terms of a continued fraction taken many at a time against Euclid's
// steps one at a time: long runs of small quotients, quotients around the
// word boundaries, and an exception from the consumer ending the run.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/checks.h"
#include "bigint/bigint_int.h"
#include "bigint/continued_fraction.h"
#include "bigint/gcd.h"
#include "bigint/thresholds.h"
#include "support/bigint_support.h"

namespace {

using kesto::bigint::forEachContinuedFractionTerm;
using kesto::bigint::Int;
using kesto::bigint::lowestThresholds;
using kesto::bigint::ScopedThresholds;
using kesto::test_support::fibonacci;
using kesto::test_support::randomInt;
using kesto::test_support::SeededRandom;
using kesto::test_support::termsOneAtATime;

std::vector<Int> termsOf(const Int& x, const Int& y) {
    std::vector<Int> terms;
    forEachContinuedFractionTerm(x, y, [&terms](const Int& term) { terms.push_back(term); });
    return terms;
}

// Coprime pairs x > y > 0 of every shape worth checking.
std::vector<std::pair<Int, Int>> coprimePairs() {
    SeededRandom rng(7);
    std::vector<std::pair<Int, Int>> pairs;
    const auto add = [&pairs](const Int& a, const Int& b) {
        const Int g = kesto::bigint::gcd(a, b);
        Int x = a.divide(g);
        Int y = b.divide(g);
        if (x.compare(y) < 0) std::swap(x, y);
        if (!y.equals(x)) pairs.emplace_back(x, y);
    };
    for (std::size_t limbs : {1u, 3u, 4u, 9u, 30u, 120u}) {
        add(randomInt(rng, limbs), randomInt(rng, limbs));
        add(randomInt(rng, limbs + 2), randomInt(rng, limbs));
    }
    add(fibonacci(3001), fibonacci(3000));  // every quotient 1
    // Quotients just below, at and above the word sizes, inside a long pair.
    const Int y = randomInt(rng, 20);
    for (unsigned bits : {31u, 32u, 33u, 63u, 64u, 65u, 130u}) {
        const Int q = Int::one.shiftLeft(bits);
        add(y.multiply(q.subtract(1u)).add(randomInt(rng, 5)), y);
        add(y.multiply(q).add(1u), y);
        // A huge quotient in the middle of a long run of small ones.
        add(fibonacci(700).multiply(q).add(fibonacci(699)), fibonacci(700));
    }
    return pairs;
}

void expectSameTerms() {
    for (const auto& [x, y] : coprimePairs()) {
        SCOPED_TRACE(x.toString() + " / " + y.toString());
        const std::vector<Int> expected = termsOneAtATime(x, y);
        const std::vector<Int> actual = termsOf(x, y);
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_TRUE(actual[i].equals(expected[i])) << "term " << i << ": " << actual[i];
        }
    }
}

TEST(ContinuedFractionTerms, DefaultThresholds) { expectSameTerms(); }

TEST(ContinuedFractionTerms, LowestThresholds) {
    ScopedThresholds low(lowestThresholds());
    expectSameTerms();
}

// Random pairs in bulk, so that runs whose check fails on the whole numbers
// turn up too.
TEST(ContinuedFractionTerms, ManyRandomPairs) {
    ScopedThresholds low(lowestThresholds());
    SeededRandom rng(11);
    for (int i = 0; i < 300; ++i) {
        const std::size_t length = 3 + rng() % 30;
        const Int a = randomInt(rng, length);
        const Int b = randomInt(rng, length - rng() % 2);
        const Int g = kesto::bigint::gcd(a, b);
        Int x = a.divide(g);
        Int y = b.divide(g);
        if (x.compare(y) < 0) std::swap(x, y);
        if (y.equals(x)) continue;
        const std::vector<Int> expected = termsOneAtATime(x, y);
        const std::vector<Int> actual = termsOf(x, y);
        ASSERT_EQ(actual.size(), expected.size()) << "pair " << i;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            ASSERT_TRUE(actual[k].equals(expected[k])) << "pair " << i << ", term " << k;
        }
    }
}

// The half-gcd's reductions on pairs long enough for several levels above
// their Lehmer leaves, at the leaves' lowest size and at a real one.
TEST(ContinuedFractionTerms, HalfGcdLevels) {
    SeededRandom rng(13);
#if KESTO_VERIFY_ENABLED
    const std::size_t limbs = 300;
#else
    const std::size_t limbs = 1500;
#endif
    const Int a = randomInt(rng, limbs);
    const Int g = kesto::bigint::gcd(a, randomInt(rng, limbs));
    const std::pair<Int, Int> pairs[] = {
        {fibonacci(static_cast<unsigned>(limbs * 46) + 1),
         fibonacci(static_cast<unsigned>(limbs * 46))},
        {a.divide(g).add(1u), randomInt(rng, limbs - 1)},
    };
    for (std::size_t basecase : {2u, 40u}) {
        kesto::bigint::Thresholds setting = lowestThresholds();
        setting.halfGcd = 20;
        setting.halfGcdBasecase = basecase;
        ScopedThresholds scope(setting);
        for (const auto& [first, second] : pairs) {
            const Int common = kesto::bigint::gcd(first, second);
            const Int x = first.divide(common);
            const Int y = second.divide(common);
            SCOPED_TRACE(std::to_string(x.limbCount()) + " limbs, leaves below " +
                         std::to_string(basecase));
            const std::vector<Int> expected = termsOneAtATime(x, y);
            const std::vector<Int> actual = termsOf(x, y);
            ASSERT_EQ(actual.size(), expected.size());
            for (std::size_t k = 0; k < expected.size(); ++k) {
                ASSERT_TRUE(actual[k].equals(expected[k])) << "term " << k;
            }
        }
    }
}

TEST(ContinuedFractionTerms, ExceptionFromTheConsumerEndsTheRun) {
    ScopedThresholds low(lowestThresholds());
    const Int x = fibonacci(2001);
    const Int y = fibonacci(2000);
    std::size_t seen = 0;
    const auto stopAtTen = [&seen](const Int& term) {
        EXPECT_TRUE(term.equals(1u));
        if (++seen == 10) throw std::runtime_error("tenth term");
    };
    EXPECT_THROW(forEachContinuedFractionTerm(x, y, stopAtTen), std::runtime_error);
    EXPECT_EQ(seen, 10u);
}

}  // namespace

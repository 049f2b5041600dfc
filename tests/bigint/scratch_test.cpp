// The scratch arena's contract: blocks are zero when taken and zero again
// after a taker has written and released them, a release gives back only
// what was taken since its mark, and the memory is kept up to the bound.
// Then the algorithms that take their scratch from it: each, given exactly
// what its ...Itch function says, stays within it, and a repeated operation
// does not grow the arena again.
#include "bigint/scratch.h"

#include "base/checks.h"
#include "base/poison.h"
#include "bigint/continued_fraction.h"
#include "bigint/gcd.h"
#include "bigint/hgcd.h"
#include "bigint/lowlevel.h"
#include "bigint/radix.h"
#include "bigint/thresholds.h"
#include "support/bigint_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace kesto::bigint {
namespace {

constexpr std::size_t kKeptLimbs = ScratchArena::kKeptBytes / sizeof(Limb);

TEST(ScratchArena, BlocksAreZeroWhenTakenAgainAfterUse) {
    // Within the first chunk, past it, and past the memory kept.
    for (std::size_t count : {std::size_t{1}, std::size_t{3}, std::size_t{1000},
                              std::size_t{100000}, kKeptLimbs / 2, kKeptLimbs + 1}) {
        Limb* first;
        {
            ScratchMark scratch;
            first = scratch.take<Limb>(count);
            ASSERT_TRUE(allZero(first, count)) << count;
            std::fill(first, first + count, kAllOnes);
        }
        ScratchMark scratch;
        Limb* again = scratch.take<Limb>(count);
        EXPECT_TRUE(allZero(again, count)) << count;
        // Memory kept is taken again from where it was.
        if (count <= kKeptLimbs / 2) {
            EXPECT_EQ(again, first) << count;
        }
    }
}

TEST(ScratchArena, ReleaseKeepsWhatWasTakenBeforeTheMark) {
    ScratchMark outer;
    Limb* kept = outer.take<Limb>(10);
    for (Limb i = 0; i < 10; ++i) kept[i] = i + 1;
    for (std::size_t inner : {std::size_t{5}, std::size_t{200000}}) {
        ScratchMark scratch;
        Limb* block = scratch.take<Limb>(inner);
        Limb* second = scratch.take<Limb>(inner);
        EXPECT_TRUE(second >= block + inner || second + inner <= block) << inner;
        std::fill(block, block + inner, kAllOnes);
        std::fill(second, second + inner, kAllOnes);
    }
    for (Limb i = 0; i < 10; ++i) EXPECT_EQ(kept[i], i + 1);
    Limb* next = outer.take<Limb>(3);
    EXPECT_TRUE(allZero(next, 3));
}

TEST(ScratchArena, KeepsMemoryUpToItsBound) {
    { ScratchMark scratch; scratch.take<Limb>(kKeptLimbs / 2); }
    const std::size_t held = scratchArena.heldBytes();
    EXPECT_LE(held, ScratchArena::kKeptBytes);
    { ScratchMark scratch; scratch.take<Limb>(kKeptLimbs / 2); }
    EXPECT_EQ(scratchArena.heldBytes(), held);
    { ScratchMark scratch; scratch.take<Limb>(2 * kKeptLimbs); }
    EXPECT_LE(scratchArena.heldBytes(), ScratchArena::kKeptBytes);
}

#if KESTO_CHECKS_ENABLED
TEST(ScratchArenaDeathTest, ReleaseOutOfOrderFails) {
    EXPECT_DEATH(
        {
            const ScratchArena::Mark outer = scratchArena.mark();
            scratchArena.take(4, sizeof(Limb));
            const ScratchArena::Mark inner = scratchArena.mark();
            scratchArena.take(4, sizeof(Limb));
            scratchArena.release(outer);
            scratchArena.release(inner);
        },
        "out of order");
}
#endif

#if defined(KESTO_ASAN)
TEST(ScratchArenaDeathTest, AddressSanitizerSeesOverrunsAndUseAfterRelease) {
    EXPECT_DEATH(
        {
            ScratchMark scratch;
            volatile Limb* block = scratch.take<Limb>(3);
            block[3] = 1;
        },
        "use-after-poison");
    EXPECT_DEATH(
        {
            volatile Limb* block;
            {
                ScratchMark scratch;
                block = scratch.take<Limb>(4);
            }
            block[0] = 1;
        },
        "use-after-poison");
}
#endif

// Scratch of exactly an itch, zero as the arena hands it out, followed by
// guard limbs: a method that uses more than its itch says overwrites one.
class GuardedScratch {
public:
    explicit GuardedScratch(std::size_t itch) : itch_(itch), limbs_(itch + kGuardLimbs, kGuard) {
        std::fill_n(limbs_.begin(), itch, Limb{0});
    }
    Limb* data() noexcept { return limbs_.data(); }

    ::testing::AssertionResult guardsIntact() const {
        for (std::size_t i = itch_; i < limbs_.size(); ++i) {
            if (limbs_[i] != kGuard) {
                return ::testing::AssertionFailure()
                       << "guard limb " << i - itch_ << " past an itch of " << itch_ << " written";
            }
        }
        return ::testing::AssertionSuccess();
    }

private:
    static constexpr std::size_t kGuardLimbs = 16;
    static constexpr Limb kGuard = 0x5A5A5A5Au;
    std::size_t itch_;
    std::vector<Limb> limbs_;
};

using test_support::fibonacci;
using test_support::randomInt;
using test_support::SeededRandom;
using test_support::termsOneAtATime;

// Pairs of the given lengths (longer first): random ones, and neighbouring
// Fibonacci numbers, whose quotients are all 1 and whose runs are longest.
struct LengthPair {
    std::size_t longLength;
    std::size_t shortLength;
};

std::vector<std::pair<Int, Int>> pairsOfLengths(const std::vector<LengthPair>& lengths) {
    SeededRandom random(0x69746368);
    std::vector<std::pair<Int, Int>> pairs;
    for (const LengthPair& length : lengths) {
        pairs.emplace_back(randomInt(random, length.longLength),
                           randomInt(random, length.shortLength));
        // A common factor, so that the divisor is not just 1.
        const Int factor = randomInt(random, std::max<std::size_t>(length.shortLength / 3, 1));
        if (length.shortLength > factor.limbCount()) {
            const Int a =
                randomInt(random, length.longLength - factor.limbCount()).multiply(factor);
            const Int b =
                randomInt(random, length.shortLength - factor.limbCount()).multiply(factor);
            pairs.emplace_back(a.compare(b) >= 0 ? a : b, a.compare(b) >= 0 ? b : a);
        }
    }
    return pairs;
}

Int oracleGcd(const Int& a, const Int& b) {
    mpz_class g;
    mpz_gcd(g.get_mpz_t(), test_support::toMpz(a).get_mpz_t(), test_support::toMpz(b).get_mpz_t());
    return test_support::toInt(g);
}

TEST(ScratchItch, BinaryGcdStaysWithinItsItch) {
    // Close lengths take the subtractions only, far ones a division first,
    // down to one limb.
    for (const auto& [a, b] : pairsOfLengths({{2, 2}, {3, 2}, {5, 5}, {4, 1}, {9, 2}, {12, 6}})) {
        SCOPED_TRACE(std::to_string(a.limbCount()) + " and " + std::to_string(b.limbCount()));
        GuardedScratch scratch(binaryGcdItch(a.limbCount(), b.limbCount()));
        const Int g = binaryGcdOfLimbs(a.limbData(), a.limbCount(), b.limbData(), b.limbCount(),
                                       scratch.data());
        EXPECT_TRUE(g.equals(oracleGcd(a, b)));
        EXPECT_TRUE(scratch.guardsIntact());
    }
}

#if KESTO_GCD_STEPS
TEST(ScratchItch, LehmerGcdStaysWithinItsItch) {
    std::vector<std::pair<Int, Int>> pairs =
        pairsOfLengths({{3, 3}, {4, 3}, {7, 7}, {40, 17}, {301, 300}, {1000, 1000}});
    pairs.emplace_back(fibonacci(2000), fibonacci(1999));
    for (const auto& [a, b] : pairs) {
        SCOPED_TRACE(std::to_string(a.limbCount()) + " and " + std::to_string(b.limbCount()));
        GuardedScratch scratch(lehmerGcdItch(a.limbCount()));
        const Int g =
            lehmerGcd(a.limbData(), a.limbCount(), b.limbData(), b.limbCount(), scratch.data());
        EXPECT_TRUE(g.equals(oracleGcd(a, b)));
        EXPECT_TRUE(scratch.guardsIntact());
    }
}

// The pairs above divided by their divisor: what continued fractions take.
std::vector<std::pair<Int, Int>> coprime(const std::vector<std::pair<Int, Int>>& pairs) {
    std::vector<std::pair<Int, Int>> result;
    for (const auto& [a, b] : pairs) {
        const Int g = oracleGcd(a, b);
        const Int x = a.divide(g);
        const Int y = b.divide(g);
        if (x.compare(y) > 0) result.emplace_back(x, y);
    }
    return result;
}

TEST(ScratchItch, ContinuedFractionRunsStayWithinTheirItch) {
    std::vector<std::pair<Int, Int>> pairs =
        coprime(pairsOfLengths({{3, 3}, {5, 4}, {30, 30}, {200, 120}, {700, 700}}));
    pairs.emplace_back(fibonacci(1501), fibonacci(1500));
    const Int q = Int::one.shiftLeft(200u);  // a quotient no run can take
    pairs.emplace_back(fibonacci(700).multiply(q).add(fibonacci(699)), fibonacci(700));
    for (const auto& [x, y] : pairs) {
        SCOPED_TRACE(std::to_string(x.limbCount()) + " and " + std::to_string(y.limbCount()));
        GuardedScratch scratch(termsByRunsItch(x.limbCount()));
        std::vector<Int> terms;
        termsByRuns(
            x, y, [&terms](const Int& term) { terms.push_back(term); }, scratch.data());
        const std::vector<Int> expected = termsOneAtATime(x, y);
        ASSERT_EQ(terms.size(), expected.size());
        for (std::size_t i = 0; i < terms.size(); ++i) ASSERT_TRUE(terms[i].equals(expected[i]));
        EXPECT_TRUE(scratch.guardsIntact());
    }
}

// Thresholds low enough that pairs of a few hundred limbs take several
// levels of the half-gcd, each level below its base case taking runs.
Thresholds lowHalfGcd() {
    Thresholds setting = thresholds;
    setting.halfGcd = 60;
    setting.halfGcdBasecase = 20;
    return setting;
}

TEST(ScratchItch, HalfGcdStaysWithinItsItch) {
    struct Case {
        const char* name;
        Thresholds setting;
        std::vector<LengthPair> lengths;
    };
    const Case cases[] = {
        {"lowest thresholds", lowestThresholds(), {{6, 5}, {20, 20}, {45, 30}}},
        {"low thresholds", lowHalfGcd(), {{61, 60}, {400, 390}, {900, 300}}},
        // Levels above and below the default base case.
        {"default thresholds", thresholds, {{8100, 8050}}},
    };
    for (const Case& c : cases) {
        ScopedThresholds scoped(c.setting);
        std::vector<std::pair<Int, Int>> pairs = pairsOfLengths(c.lengths);
        if (c.lengths.front().longLength < 1000) {
            const unsigned index = 40 * static_cast<unsigned>(c.lengths.back().longLength);
            pairs.emplace_back(fibonacci(index + 1), fibonacci(index));
        }
        for (const auto& [a, b] : pairs) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(a.limbCount()) + " and " +
                         std::to_string(b.limbCount()));
            GuardedScratch scratch(reduceByHalfGcdItch(a.limbCount()));
            Int reducedA = a;
            Int reducedB = b;
            reduceByHalfGcd(reducedA, reducedB, scratch.data());
            EXPECT_TRUE(scratch.guardsIntact());
            EXPECT_LT(reducedB.limbCount(), thresholds.halfGcd);
            const Int g = reducedB.isZero() ? reducedA : oracleGcd(reducedA, reducedB);
            EXPECT_TRUE(g.equals(oracleGcd(a, b)));
        }
    }
}

// The terms wait in the scratch until their reduction holds: Fibonacci
// numbers, all of whose quotients are 1, make the most of them.
TEST(ScratchItch, HalfGcdTermsStayWithinTheirItch) {
    struct Case {
        const char* name;
        Thresholds setting;
        std::vector<std::pair<Int, Int>> pairs;
    };
    const Case cases[] = {
        {"lowest thresholds", lowestThresholds(), coprime(pairsOfLengths({{8, 7}, {40, 40}}))},
        {"low thresholds", lowHalfGcd(), coprime(pairsOfLengths({{300, 290}, {500, 200}}))},
    };
    for (Case c : cases) {
        ScopedThresholds scoped(c.setting);
        c.pairs.emplace_back(fibonacci(1501), fibonacci(1500));
        c.pairs.emplace_back(fibonacci(20001), fibonacci(20000));
        for (const auto& [x, y] : c.pairs) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(x.limbCount()) + " and " +
                         std::to_string(y.limbCount()));
            GuardedScratch scratch(continuedFractionByHalfGcdItch(x.limbCount()));
            std::vector<Int> terms;
            Int restX = x;
            Int restY = y;
            continuedFractionByHalfGcd(
                restX, restY, [&terms](const Int& term) { terms.push_back(term); }, scratch.data());
            EXPECT_TRUE(scratch.guardsIntact());
            for (const Int& term : termsOneAtATime(restX, restY)) terms.push_back(term);
            const std::vector<Int> expected = termsOneAtATime(x, y);
            ASSERT_EQ(terms.size(), expected.size());
            for (std::size_t i = 0; i < terms.size(); ++i)
                ASSERT_TRUE(terms[i].equals(expected[i]));
        }
    }
}
#endif

// Texts for every method of each direction: the radixes that are powers of
// two, octal, and the chunked ones below and above the halving's crossover
// (1024 chunks of 9 decimal or 11 base-7 digits), and one that selects its
// radix by its prefix.
TEST(ScratchItch, RadixConversionsStayWithinTheirItch) {
    struct Case {
        const char* name;
        Thresholds setting;
        std::vector<std::size_t> limbs;
    };
    const Case cases[] = {
        {"default thresholds", thresholds, {1, 20, 33, 700, 1200, 3000}},
        {"lowest thresholds", lowestThresholds(), {2, 5, 40}},
    };
    SeededRandom random(0x7261646978);
    for (const Case& c : cases) {
        ScopedThresholds scoped(c.setting);
        for (const std::size_t n : c.limbs) {
            const test_support::Limbs limbs =
                test_support::withNonZeroTop(test_support::randomLimbs(random, n));
            const mpz_class value = test_support::toMpz(limbs);
            for (const int radix : {2, 16, 8, 10, 7, -1}) {
                SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(n) + " limbs, radix " +
                             std::to_string(radix));
                const std::string text =
                    radix == -1 ? "0X" + value.get_str(-16) : value.get_str(-radix);
                GuardedScratch parse(textToLimbsItch(text.size(), radix));
                EXPECT_EQ(textToLimbs(text, radix, parse.data()), limbs);
                EXPECT_TRUE(parse.guardsIntact());
                if (radix == -1) continue;
                const auto textRadix = static_cast<std::uint32_t>(radix);
                GuardedScratch print(limbsToTextItch(n, textRadix));
                EXPECT_EQ(limbsToText(limbs.data(), n, textRadix, 0, print.data()), text);
                EXPECT_TRUE(print.guardsIntact());
            }
        }
    }
}

// An operation repeated takes its scratch from the memory its first run left
// in the arena: no more is asked of the system.
TEST(ScratchArena, RepeatedOperationsDoNotGrowIt) {
    SeededRandom random(0x72657065);
#if KESTO_VERIFY_ENABLED || !KESTO_GCD_STEPS
    // The checked build checks each gcd by Euclid's method, and a build
    // without Lehmer's steps runs Stein's, both quadratic in the length: the
    // same path on fewer limbs, the half-gcd's crossover lowered to match.
    Thresholds setting = thresholds;
    setting.halfGcd = 600;
    ScopedThresholds scoped(setting);
    constexpr std::size_t kGcdLimbs = 1000;
#else
    constexpr std::size_t kGcdLimbs = 10000;
#endif
    const Int a = randomInt(random, kGcdLimbs);
    const Int b = randomInt(random, kGcdLimbs - 1);
    const Int number = randomInt(random, 10000);
    const std::string decimal = number.toString();
    const auto repeat = [&] {
        EXPECT_TRUE(gcd(a, b).equals(oracleGcd(a, b)));
        EXPECT_EQ(number.toString(), decimal);
        EXPECT_TRUE(Int(decimal).equals(number));
    };
    repeat();
    const std::size_t held = scratchArena.heldBytes();
    repeat();
    EXPECT_EQ(scratchArena.heldBytes(), held);
}

}  // namespace
}  // namespace kesto::bigint

// Every product method against GMP: the thresholds are lowered so that
// operands of a few limbs cross the splits, Toom-3 and the transform, alone
// and nested, over shapes that stress carries and borrows.
#include "bigint/multiply.h"
#include "bigint/multiply_words.h"
#include "bigint/thresholds.h"
#include "bigint/transform.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/bigint_support.h"

namespace kesto::bigint {
namespace {

using namespace kesto::test_support;

constexpr Shape kShapes[] = {Shape::random,          Shape::allOnes,      Shape::powerOfTwo,
                             Shape::onesBelowTopBit, Shape::powerPlusOne, Shape::zeroRuns,
                             Shape::sparseTop};

// n limbs whose top limb is not 0 (the shapes keep their nominal length).
Limbs makeOperand(std::mt19937_64& rng, std::size_t n, Shape shape) {
    return withNonZeroTop(shapedLimbs(rng, n, shape));
}

// Settings that each switch one method on from a few limbs up and leave the
// others off (or, for `all`, every method on).
Thresholds onlyKaratsuba() {
    Thresholds t = lowestThresholds();
    t.toom3Multiply = t.toom3Square = t.transformMultiply = t.transformSquare = SIZE_MAX;
    return t;
}
Thresholds onlyToom3() {
    Thresholds t = lowestThresholds();
    t.transformMultiply = t.transformSquare = SIZE_MAX;
    return t;
}
Thresholds transformEarly() {
    Thresholds t = lowestThresholds();
    t.transformMultiply = t.transformSquare = 4;
    return t;
}

struct Setting {
    const char* name;
    Thresholds thresholds;
};

std::vector<Setting> settings() {
    return {{"karatsuba", onlyKaratsuba()},
            {"toom3", onlyToom3()},
            {"all", lowestThresholds()},
            {"transform", transformEarly()}};
}

TEST(ProductMethods, BalancedAndUnbalancedMatchGmp) {
    // Odd and even limb counts (odd ones get a zero half word), lengths where
    // Toom-3's top parts are one word, and shapes far apart in length.
    const std::pair<std::size_t, std::size_t> sizes[] = {
        {2, 2},   {3, 3},    {4, 3},     {5, 5},    {6, 6},     {7, 6},     {9, 9},
        {11, 10}, {12, 7},   {13, 13},   {16, 16},  {17, 12},   {19, 19},   {24, 9},
        {25, 24}, {31, 30},  {40, 3},    {41, 40},  {64, 64},   {65, 33},   {77, 51},
        {100, 2}, {128, 97}, {150, 150}, {200, 67}, {333, 111}, {301, 299},
    };
    SeededRandom rng(11);
    for (const Setting& setting : settings()) {
        ScopedThresholds forced(setting.thresholds);
        SCOPED_TRACE(setting.name);
        for (auto [la, lb] : sizes) {
            for (Shape shapeA : kShapes) {
                const Shape shapeB = kShapes[rng() % std::size(kShapes)];
                const Limbs a = makeOperand(rng, la, shapeA);
                const Limbs b = makeOperand(rng, lb, shapeB);
                expectProduct(a, b, 1);
                expectProduct(b, a, 1);
                expectProduct(a, a, 1);  // the square path, by content
            }
        }
    }
}

// Operands of up to two words are multiplied in registers; the result array
// has exactly la+lb limbs, so a write past the product shows (and ASan sees
// it in the checked build).
TEST(ProductMethods, TinyOperandsInExactResults) {
    SeededRandom rng(15);
    for (std::size_t la = 1; la <= 5; ++la) {
        for (std::size_t lb = 1; lb <= 5; ++lb) {
            for (Shape shape : kShapes) {
                const Limbs a = makeOperand(rng, la, shape);
                const Limbs b = makeOperand(rng, lb, kShapes[rng() % std::size(kShapes)]);
                for (const Limbs* second : {&b, &a}) {
                    const std::size_t lr = la + second->size();
                    Limbs result(lr, kGarbage);
                    multiplyLimbs(result.data(), lr, a.data(), la, second->data(), second->size());
                    ASSERT_EQ(toMpz(result), toMpz(a) * toMpz(*second)) << la << "x" << lb;
                }
            }
        }
    }
}

TEST(ProductMethods, SquaresMatchTheGeneralProduct) {
    SeededRandom rng(12);
    for (const Setting& setting : settings()) {
        ScopedThresholds forced(setting.thresholds);
        SCOPED_TRACE(setting.name);
        for (std::size_t n = 1; n <= 70; ++n) {
            for (Shape shape : kShapes) {
                const Limbs a = makeOperand(rng, n, shape);
                Limbs square(2 * n, kGarbage);
                squareInto(square.data(), a.data(), n);
                // squareInto writes into zeros; start it from zeros too.
                Limbs fromZero(2 * n, 0);
                squareInto(fromZero.data(), a.data(), n);
                ASSERT_EQ(toMpz(fromZero), toMpz(a) * toMpz(a)) << n;
            }
        }
    }
}

// The word kernels directly: the transform on lengths around 2^k and 3*2^k
// (where the product just fits or just misses a transform length, and past
// 3*2^13 the factor-3 step runs over transforms longer than one block), with
// words of all ones, which make every coefficient as large as it gets.
TEST(ProductMethods, TransformAroundItsLengths) {
    using words::Word;
    SeededRandom rng(13);
    for (std::size_t na : {1u, 2u, 3u, 7u, 8u, 9u, 31u, 32u, 33u, 511u, 512u, 513u, 767u, 768u,
                           769u, 1500u, 8193u, 12289u}) {
        for (std::size_t nb : {std::size_t{1}, na / 2 + 1, na}) {
            if (nb > na) continue;
            for (bool ones : {false, true}) {
                std::vector<Word> a(na), b(nb);
                for (Word& w : a) w = ones ? ~Word{0} : rng();
                for (Word& w : b) w = ones ? ~Word{0} : rng();
                // Scratch of exactly the size asked for, so that ASan sees an overrun.
                std::vector<Word> scratch(words::transformItch(na, nb));
                std::vector<Word> r(na + nb, 7);
                words::transformMultiply(r.data(), a.data(), na, b.data(), nb, scratch.data());
                mpz_class x, y, z;
                mpz_import(x.get_mpz_t(), na, -1, sizeof(Word), 0, 0, a.data());
                mpz_import(y.get_mpz_t(), nb, -1, sizeof(Word), 0, 0, b.data());
                mpz_import(z.get_mpz_t(), na + nb, -1, sizeof(Word), 0, 0, r.data());
                ASSERT_EQ(z, x * y) << na << "x" << nb << (ones ? " ones" : "");

                scratch.assign(words::transformSquareItch(na), 0);
                std::vector<Word> s(2 * na, 7);
                words::transformSquare(s.data(), a.data(), na, scratch.data());
                mpz_import(z.get_mpz_t(), 2 * na, -1, sizeof(Word), 0, 0, s.data());
                ASSERT_EQ(z, x * x) << na << (ones ? " ones" : "");
            }
        }
    }
}

// The word products given scratch of exactly the size that productItch or
// squareItch gives, with guard words after it and no zeros in it: a method
// that needs more than its Itch says overwrites a guard.
TEST(ProductMethods, ScratchStaysWithinItsItch) {
    using words::Word;
    constexpr Word kGuardWord = 0x5A5A5A5A5A5A5A5Au;
    constexpr std::size_t kGuardWords = 8;
    // Word counts: both split shapes, Toom-3 with one-word tops, pieces,
    // and at the default thresholds Toom-3 and the transform.
    const std::pair<std::size_t, std::size_t> small[] = {
        {2, 2},   {3, 3},   {5, 4},    {7, 5},    {8, 8},     {9, 7},    {12, 5},
        {17, 17}, {33, 20}, {40, 3},   {64, 64},  {100, 33},  {150, 149}, {257, 100}};
    const std::pair<std::size_t, std::size_t> large[] = {{300, 300}, {700, 400}, {3600, 3600}};
    std::vector<Setting> all = settings();
    all.push_back({"default", Thresholds{}});
    SeededRandom rng(16);
    for (const Setting& setting : all) {
        ScopedThresholds forced(setting.thresholds);
        SCOPED_TRACE(setting.name);
        const bool defaults = std::string(setting.name) == "default";
        for (auto [na, nb] : defaults ? std::vector(std::begin(large), std::end(large))
                                      : std::vector(std::begin(small), std::end(small))) {
            std::vector<Word> a(na), b(nb);
            for (Word& w : a) w = rng();
            for (Word& w : b) w = rng();
            mpz_class x, y, z;
            mpz_import(x.get_mpz_t(), na, -1, sizeof(Word), 0, 0, a.data());
            mpz_import(y.get_mpz_t(), nb, -1, sizeof(Word), 0, 0, b.data());

            const std::size_t itch = words::productItch(na, nb);
            std::vector<Word> scratch(itch + kGuardWords, kGuardWord);
            std::vector<Word> r(na + nb);
            words::multiplyWords(r.data(), a.data(), na, b.data(), nb, scratch.data());
            mpz_import(z.get_mpz_t(), na + nb, -1, sizeof(Word), 0, 0, r.data());
            ASSERT_EQ(z, x * y) << na << "x" << nb;
            for (std::size_t i = itch; i < scratch.size(); ++i) {
                ASSERT_EQ(scratch[i], kGuardWord) << na << "x" << nb << " needs more than " << itch;
            }

            const std::size_t squareItch = words::squareItch(na);
            scratch.assign(squareItch + kGuardWords, kGuardWord);
            std::vector<Word> s(2 * na);
            words::squareWords(s.data(), a.data(), na, scratch.data());
            mpz_import(z.get_mpz_t(), 2 * na, -1, sizeof(Word), 0, 0, s.data());
            ASSERT_EQ(z, x * x) << na;
            for (std::size_t i = squareItch; i < scratch.size(); ++i) {
                ASSERT_EQ(scratch[i], kGuardWord) << na << " squared needs more than " << squareItch;
            }
        }
    }
}

TEST(ProductMethods, TransformLengthCoversHugeProducts) {
    EXPECT_TRUE(words::transformFits(std::size_t{1} << 31));  // 2^32 limbs
    EXPECT_TRUE(words::transformFits((std::size_t{1} << 41) + 1));
    EXPECT_FALSE(words::transformFits((std::size_t{1} << 41) + 2));
}

// Real sizes at the default thresholds: the transform with Toom-3 and
// Karatsuba below it, balanced and unbalanced.
TEST(ProductMethods, LargeProductsMatchGmp) {
    SeededRandom rng(14);
    const std::pair<std::size_t, std::size_t> sizes[] = {
        {20000, 20000}, {30001, 10000}, {50000, 7}, {40000, 999}};
    for (auto [la, lb] : sizes) {
        const Limbs a = makeOperand(rng, la, Shape::random);
        const Limbs b = makeOperand(rng, lb, Shape::allOnes);
        expectProduct(a, b, 1);
    }
    const Limbs a = makeOperand(rng, 25000, Shape::allOnes);
    expectProduct(a, a, 1);
}

}  // namespace
}  // namespace kesto::bigint

#include "bigint/multiply.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/bigint_support.h"

namespace kesto::bigint {
namespace {

using namespace kesto::test_support;

constexpr Shape kShapes[] = {Shape::random,       Shape::allOnes,      Shape::powerOfTwo,
                             Shape::powerPlusOne, Shape::longZeroRuns, Shape::zeroOnTop,
                             Shape::zero};

TEST(Multiply, ZeroOperandInEitherPositionGivesZero) {
    SeededRandom rng(1);
    for (std::size_t zeroLength : {0u, 1u, 3u, 12u, 40u}) {
        for (std::size_t otherLength : {0u, 2u, 9u, 10u, 25u}) {
            const Limbs zero(zeroLength, 0);
            const Limbs other = shapedLimbs(rng, otherLength, Shape::random);
            expectProduct(zero, other);
            expectProduct(other, zero);
        }
    }
}

TEST(Multiply, ZeroLimbsOnTopAreIgnored) {
    const Limbs a = {5, 0, 0, 0}, b = {7, 0};
    Limbs result(6, kGarbage);
    multiplyLimbs(result.data(), 6, a.data(), 4, b.data(), 2);
    EXPECT_EQ(result, (Limbs{35, 0, 0, 0, 0, 0}));

    // Given lengths far above the threshold, significant ones below it.
    Limbs longA(30, 0), longB(20, 0);
    longA[0] = kOnes;
    longA[2] = 3;
    longB[1] = kOnes;
    expectProduct(longA, longB);
}

// Sizes on both sides of the split threshold, balanced and unbalanced, of
// random limbs and of all ones (where every carry and the middle product's
// overflow show).
TEST(Multiply, SizesAroundTheSplitThreshold) {
    const std::pair<std::size_t, std::size_t> sizes[] = {
        {5, 4}, {4, 5}, {8, 1},  {9, 1},  {5, 5},  {6, 4},   {10, 10}, {7, 6},
        {8, 3}, {3, 8}, {12, 2}, {20, 3}, {21, 4}, {33, 16}, {64, 63}, {100, 7},
    };
    SeededRandom rng(2);
    for (auto [la, lb] : sizes) {
        for (Shape shape : {Shape::random, Shape::allOnes, Shape::powerPlusOne}) {
            const Limbs a = shapedLimbs(rng, la, shape);
            const Limbs b = shapedLimbs(rng, lb, shape);
            expectProduct(a, b);
            expectProduct(a, b, 3);
        }
    }
}

// The split routine overwrites whatever the result held; the schoolbook one
// adds into zeros. Unbalanced all-ones cases make the middle product reach
// past its window.
TEST(Multiply, RoutinesCalledDirectly) {
    const std::pair<std::size_t, std::size_t> sizes[] = {
        {5, 5}, {8, 3}, {12, 2}, {20, 3}, {9, 1}, {10, 10}, {17, 9},
    };
    for (auto [la, lb] : sizes) {
        const Limbs a(la, kOnes), b(lb, kOnes);
        const mpz_class expected = toMpz(a) * toMpz(b);
        Limbs result(la + lb, kGarbage);
        karatsubaMultiply(result.data(), a.data(), la, b.data(), lb);
        EXPECT_EQ(toMpz(result), expected) << la << "x" << lb;

        Limbs zeroed(la + lb, 0);
        schoolbookMultiply(zeroed.data(), a.data(), la, b.data(), lb);
        EXPECT_EQ(toMpz(zeroed), expected) << la << "x" << lb;
    }
}

TEST(Multiply, SquaresAreTakenByContent) {
    SeededRandom rng(3);
    for (std::size_t n = 1; n <= 24; ++n) {
        for (Shape shape : {Shape::random, Shape::allOnes, Shape::powerPlusOne}) {
            const Limbs a = shapedLimbs(rng, n, shape);
            const Limbs copy = a;  // a different array with equal contents
            const mpz_class expected = toMpz(a) * toMpz(a);

            Limbs viaSquare(2 * n, kGarbage);
            multiplyLimbs(viaSquare.data(), 2 * n, a.data(), n, copy.data(), n);
            EXPECT_EQ(toMpz(viaSquare), expected) << n;

            Limbs general(2 * n, 0);
            schoolbookMultiply(general.data(), a.data(), n, copy.data(), n);
            EXPECT_EQ(viaSquare, general) << n;

            Limbs schoolbook(2 * n, 0);
            schoolbookSquare(schoolbook.data(), a.data(), n);
            EXPECT_EQ(schoolbook, general) << n;

            if (n >= 5) {
                Limbs split(2 * n, kGarbage);
                karatsubaSquare(split.data(), a.data(), n);
                EXPECT_EQ(split, general) << n;
            }
        }
    }
    // Zero limbs on top of a square: 4 significant limbs of 9 given.
    Limbs padded(4, kOnes);
    padded.resize(9, 0);
    expectProduct(padded, padded, 1);
}

TEST(Multiply, MatchesGmpOnRandomAndAdversarialSizes) {
    SeededRandom rng(0x6D756C);
    std::vector<std::pair<std::size_t, std::size_t>> sizes = {
        {1, 1000},    {1000, 1},    {2, 3000},    {3000, 3}, {0, 3000}, {3000, 3000},
        {2999, 1500}, {1500, 1501}, {1024, 1024}, {777, 31}, {31, 777},
    };
    for (int i = 0; i < 120; ++i) sizes.emplace_back(rng() % 300, rng() % 300);
    for (int i = 0; i < 8; ++i) sizes.emplace_back(rng() % 3000, rng() % 3000);

    for (auto [la, lb] : sizes) {
        const Shape shapeA = kShapes[rng() % std::size(kShapes)];
        const Shape shapeB = kShapes[rng() % std::size(kShapes)];
        const Limbs a = shapedLimbs(rng, la, shapeA);
        // Now and then the same contents, to take the square path.
        const Limbs b = (rng() % 5 == 0) ? a : shapedLimbs(rng, lb, shapeB);
        SCOPED_TRACE(std::string("shapes ") + shapeName(shapeA) + ", " + shapeName(shapeB));
        expectProduct(a, b, rng() % 3);
    }
}

// The word-wide product by one limb against the limb loop: factors from 0 to
// all ones, odd and even lengths (a limb left over above the words), and in
// place.
TEST(MultiplyByLimb, MatchesMulLimb) {
    SeededRandom rng(5102);
    const Limb factors[] = {0u, 1u, 2u, 10u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 64u, 65u, 1001u}) {
        for (std::size_t round = 0; round < 24; ++round) {
            const Limb factor = round < std::size(factors) ? factors[round] : static_cast<Limb>(rng());
            const Limbs a = shapedLimbs(rng, n, kShapes[round % std::size(kShapes)]);
            Limbs expected(n);
            const Limb expectedCarry = mulLimb(expected.data(), a.data(), factor, n);
            Limbs product(n);
            EXPECT_EQ(multiplyByLimb(product.data(), a.data(), n, factor), expectedCarry)
                << n << " limbs by " << factor;
            EXPECT_EQ(product, expected) << n << " limbs by " << factor;
            Limbs inPlace = a;
            EXPECT_EQ(multiplyByLimb(inPlace.data(), inPlace.data(), n, factor), expectedCarry);
            EXPECT_EQ(inPlace, expected) << n << " limbs by " << factor << ", in place";
        }
    }
}

}  // namespace
}  // namespace kesto::bigint

// The word layer's product and sum of two words, whose branch without the
// 128-bit type (the portable build) puts it together from 32-bit halves.
#include "bigint/word.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "support/seeded_random.h"

namespace kesto::bigint {
namespace {

mpz_class mpzOf(Word high, Word low) {
    mpz_class value = static_cast<unsigned long>(high >> 32);
    for (const Word part : {high & 0xFFFFFFFFu, low >> 32, low & 0xFFFFFFFFu}) {
        value <<= 32;
        value += static_cast<unsigned long>(part);
    }
    return value;
}

// Carries out of the middle 32 bits, out of the low word when c is added,
// and the largest value, (2^64 - 1)^2 + 2^64 - 1.
TEST(WordMultiplyAdd, CarriesBetweenHalvesAndWords) {
    const struct {
        Word a, b, c, high, low;
    } cases[] = {
        {0x0000000000000000, 0x0000000000000000, 0x0000000000000000, 0x0000000000000000,
         0x0000000000000000},
        {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF,
         0x0000000000000000},
        {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0x0000000000000000, 0xFFFFFFFFFFFFFFFE,
         0x0000000000000001},
        {0x0000000100000000, 0x0000000100000000, 0x0000000000000000, 0x0000000000000001,
         0x0000000000000000},
        {0x00000000FFFFFFFF, 0x00000000FFFFFFFF, 0x0000000000000000, 0x0000000000000000,
         0xFFFFFFFE00000001},
        {0x0000000000000001, 0x0000000000000005, 0xFFFFFFFFFFFFFFFF, 0x0000000000000001,
         0x0000000000000004},
        {0xFFFFFFFFFFFFFFFF, 0x0000000000000002, 0x0000000000000001, 0x0000000000000001,
         0xFFFFFFFFFFFFFFFF},
        {0xFFFFFFFFFFFFFFFF, 0x00000001FFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0x00000001FFFFFFFF,
         0xFFFFFFFE00000000},
        {0xFFFFFFFF00000000, 0xFFFFFFFF00000000, 0x00000000FFFFFFFF, 0xFFFFFFFE00000001,
         0x00000000FFFFFFFF},
        {0x0DE0B6B3A7640000, 0x0DE0B6B3A763FFFF, 0x0DE0B6B3A763FFFF, 0x00C097CE7BC90715,
         0xB34B9F0FFFFFFFFF},  // 10^18 (10^18 - 1) + 10^18 - 1
    };
    for (const auto& c : cases) {
        Word high = 0;
        EXPECT_EQ(multiplyAdd(c.a, c.b, c.c, high), c.low) << std::hex << c.a << " " << c.b;
        EXPECT_EQ(high, c.high) << std::hex << c.a << " " << c.b;
    }
}

TEST(WordMultiplyAdd, RandomAgainstGmp) {
    test_support::SeededRandom random(0x776f72646d6164);
    for (int i = 0; i < 2000; ++i) {
        // Every fourth operand has a half of all ones or all zeros.
        auto operand = [&] {
            Word w = random();
            if (random() % 4 == 0) w |= random() % 2 == 0 ? 0xFFFFFFFFu : 0xFFFFFFFF00000000u;
            return w;
        };
        const Word a = operand(), b = operand(), c = operand();
        Word high = 0;
        const Word low = multiplyAdd(a, b, c, high);
        EXPECT_EQ(mpzOf(high, low), mpzOf(0, a) * mpzOf(0, b) + mpzOf(0, c))
            << std::hex << a << " " << b << " " << c;
    }
}

}  // namespace
}  // namespace kesto::bigint

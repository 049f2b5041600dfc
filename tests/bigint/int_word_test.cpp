// Int from a 64-bit word, unsigned or signed: the limbs of the normal form,
// equal to the value read from its decimal text.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "bigint/bigint_int.h"

namespace kesto::bigint {
namespace {

using Limbs = std::vector<Limb>;

Limbs limbsOf(const Int& value) {
    return Limbs(value.limbData(), value.limbData() + value.length());
}

TEST(IntFromWord, NormalFormAtEveryHalfBoundary) {
    struct Case {
        std::uint64_t value;
        Limbs limbs;
    };
    const Case cases[] = {
        {0, {0, 0}},
        {1, {1, 0}},
        {0x7FFFFFFFu, {0x7FFFFFFFu, 0}},
        {0x80000000u, {0x80000000u, 0}},  // the top bit of a limb is no sign here
        {0xFFFFFFFFu, {0xFFFFFFFFu, 0}},
        {std::uint64_t{1} << 32, {0, 1, 0}},
        {0x80000000'00000000u, {0, 0x80000000u, 0}},
        {0xFFFFFFFF'FFFFFFFFu, {0xFFFFFFFFu, 0xFFFFFFFFu, 0}},
    };
    for (const Case& c : cases) {
        const Int value(c.value);
        EXPECT_EQ(limbsOf(value), c.limbs) << c.value;
        EXPECT_TRUE(value.equals(Int(std::to_string(c.value)))) << c.value;
        EXPECT_EQ(value.toUlong(), c.value);
        EXPECT_TRUE(Int::create(c.value).equals(value)) << c.value;
    }
}

TEST(IntFromSignedWord, NormalFormAtEveryHalfBoundary) {
    struct Case {
        std::int64_t value;
        Limbs limbs;
    };
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    const Case cases[] = {
        {0, {0, 0}},
        {-1, {0xFFFFFFFFu, 0xFFFFFFFFu}},
        {0x7FFFFFFF, {0x7FFFFFFFu, 0}},
        {0x80000000, {0x80000000u, 0}},
        {0xFFFFFFFF, {0xFFFFFFFFu, 0}},
        {0x100000000, {0, 1, 0}},
        {-0x80000000LL, {0x80000000u, 0xFFFFFFFFu}},
        {-0x80000001LL, {0x7FFFFFFFu, 0xFFFFFFFFu}},
        {-0x100000000LL, {0, 0xFFFFFFFFu}},
        {-0x100000001LL, {0xFFFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu}},
        {std::numeric_limits<std::int64_t>::max(), {0xFFFFFFFFu, 0x7FFFFFFFu, 0}},
        {kMin, {0, 0x80000000u, 0xFFFFFFFFu}},
    };
    for (const Case& c : cases) {
        const Int value(c.value);
        EXPECT_EQ(limbsOf(value), c.limbs) << c.value;
        EXPECT_TRUE(value.equals(Int(std::to_string(c.value)))) << c.value;
        EXPECT_EQ(value.toLong(), c.value);
        // Two limbs print through a shortcut, longer values the general way.
        EXPECT_EQ(value.toString(), std::to_string(c.value));
    }
}

// An exact quotient by every sign of dividend and divisor, divisors of one
// limb (odd, even, 2^31, all ones) and longer ones, which divide instead.
TEST(IntDivideExact, AgreesWithDivision) {
    const char* quotients[] = {"0", "7", "-7", "4294967296", "-18446744073709551617",
                               "123456789012345678901234567890123456789",
                               "-98765432109876543210987654321098765432109876543210"};
    const char* divisors[] = {"1", "-1", "3", "-10", "2147483648", "-2147483648", "4294967295",
                              "-4294967295", "4294967296", "-4294967296", "12345678901234567890123"};
    for (const char* q : quotients) {
        for (const char* b : divisors) {
            const Int quotient(q);
            const Int divisor(b);
            const Int dividend = quotient.multiply(divisor);
            EXPECT_TRUE(dividend.divideExact(divisor).equals(quotient)) << q << " * " << b;
            EXPECT_TRUE(dividend.divideExact(divisor).equals(dividend.divide(divisor)))
                << q << " * " << b;
        }
    }
}

}  // namespace
}  // namespace kesto::bigint

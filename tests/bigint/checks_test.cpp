// The overlap test the kernels assert with, and what a failed assertion
// prints.
#include <gtest/gtest.h>

#include <cstddef>

#include "base/checks.h"
#include "bigint/lowlevel.h"

namespace kesto::bigint {
namespace {

TEST(Separate, AdjacentRangesAreSeparateSharedLimbsAreNot) {
    Limb block[8] = {};
    struct Case {
        std::size_t aStart, aCount, bStart, bCount;
        bool expected;
    };
    const Case cases[] = {
        {0, 4, 4, 4, true},                        // b starts where a ends
        {4, 4, 0, 4, true},                        // a starts where b ends
        {0, 4, 3, 4, false},                       // one limb shared
        {3, 4, 0, 4, false}, {0, 8, 2, 2, false},  // b inside a
        {2, 2, 0, 8, false},                       // a inside b
        {2, 3, 2, 3, false},                       // the same range
        {2, 0, 0, 8, true},                        // an empty range overlaps nothing
        {0, 8, 5, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(separate(block + c.aStart, c.aCount, block + c.bStart, c.bCount), c.expected)
            << c.aStart << "+" << c.aCount << " against " << c.bStart << "+" << c.bCount;
    }
    const Limb other[2] = {};
    EXPECT_TRUE(separate(block, 8, other, 2));
}

#if KESTO_CHECKS_ENABLED
TEST(AssertDeathTest, PrintsTheConditionAndTheMessage) {
    const int limbs = 3;
    EXPECT_DEATH(KESTO_ASSERT(limbs < 2, "too many limbs"),
                 "internal check failed: limbs < 2: too many limbs \\(");
    EXPECT_DEATH(KESTO_ASSERT(limbs < 2), "internal check failed: limbs < 2 \\(");
}
#endif

}  // namespace
}  // namespace kesto::bigint

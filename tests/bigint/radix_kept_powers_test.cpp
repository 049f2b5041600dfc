// Each radix keeps its table of powers from one conversion to the next: a
// table built for one size, direction or radix must serve the others exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bigint/radix.h"
#include "bigint/thresholds.h"
#include "support/bigint_support.h"
#include "support/seeded_random.h"

namespace kesto::bigint {
namespace {

using test_support::Limbs;
using test_support::SeededRandom;
using test_support::toMpz;
using test_support::withNonZeroTop;

Limbs randomNumber(SeededRandom& random, std::size_t n) {
    return withNonZeroTop(test_support::randomLimbs(random, n));
}

TEST(RadixKeptPowersTest, MixedSizesDirectionsAndRadixes) {
    SeededRandom random(0x6b657074);
    // Sizes that grow, shrink and grow past the kept table; text to limbs
    // asks for every power below its size, limbs to text stops early, so
    // each direction meets tables the other one built.
    const std::size_t sizes[] = {3000, 40, 700, 5000, 33, 2000, 9000, 100};
    for (const std::uint32_t radix : {10u, 3u, 10u, 12u}) {
        for (const std::size_t n : sizes) {
            SCOPED_TRACE("radix " + std::to_string(radix) + ", " + std::to_string(n) + " limbs");
            const Limbs limbs = randomNumber(random, n);
            const std::string expected = toMpz(limbs).get_str(-static_cast<int>(radix));
            ASSERT_EQ(limbsToText(limbs.data(), n, radix, 0), expected);
            ASSERT_EQ(textToLimbs(expected, static_cast<std::int32_t>(radix)), limbs);
        }
    }
}

TEST(RadixKeptPowersTest, TablesTooLargeToKeepStillConvert) {
    SeededRandom random(0x6c61726765);
    Thresholds setting = thresholds;
    setting.keptPowerLimbs = 64;
    ScopedThresholds scoped(setting);
    for (const std::size_t n : {50u, 600u, 4000u, 45u}) {
        SCOPED_TRACE(std::to_string(n) + " limbs");
        const Limbs limbs = randomNumber(random, n);
        const std::string expected = toMpz(limbs).get_str(7);
        ASSERT_EQ(limbsToText(limbs.data(), n, 7, 0), expected);
        ASSERT_EQ(textToLimbs(expected, 7), limbs);
    }
}

}  // namespace
}  // namespace kesto::bigint

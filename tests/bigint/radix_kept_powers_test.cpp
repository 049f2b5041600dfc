// Each radix keeps its table of powers from one conversion to the next: a
// table built for one size, direction or radix must serve the others exactly.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bigint/radix.h"
#include "bigint/thresholds.h"

namespace kesto::bigint {
namespace {

std::vector<Limb> randomLimbs(std::mt19937_64& random, std::size_t n) {
    std::vector<Limb> limbs(n);
    for (Limb& limb : limbs) limb = static_cast<Limb>(random());
    if (limbs.back() == 0) limbs.back() = 1;
    return limbs;
}

mpz_class toMpz(const std::vector<Limb>& limbs) {
    mpz_class value;
    mpz_import(value.get_mpz_t(), limbs.size(), -1, sizeof(Limb), 0, 0, limbs.data());
    return value;
}

TEST(RadixKeptPowersTest, MixedSizesDirectionsAndRadixes) {
    std::mt19937_64 random(0x6b657074);
    // Sizes that grow, shrink and grow past the kept table; text to limbs
    // asks for every power below its size, limbs to text stops early, so
    // each direction meets tables the other one built.
    const std::size_t sizes[] = {3000, 40, 700, 5000, 33, 2000, 9000, 100};
    for (const std::uint32_t radix : {10u, 3u, 10u, 12u}) {
        for (const std::size_t n : sizes) {
            SCOPED_TRACE("radix " + std::to_string(radix) + ", " + std::to_string(n) + " limbs");
            const std::vector<Limb> limbs = randomLimbs(random, n);
            const std::string expected = toMpz(limbs).get_str(-static_cast<int>(radix));
            ASSERT_EQ(limbsToText(limbs.data(), n, radix, 0), expected);
            ASSERT_EQ(textToLimbs(expected, static_cast<std::int32_t>(radix)), limbs);
        }
    }
}

TEST(RadixKeptPowersTest, TablesTooLargeToKeepStillConvert) {
    std::mt19937_64 random(0x6c61726765);
    Thresholds setting = thresholds;
    setting.keptPowerLimbs = 64;
    ScopedThresholds scoped(setting);
    for (const std::size_t n : {50, 600, 4000, 45}) {
        SCOPED_TRACE(std::to_string(n) + " limbs");
        const std::vector<Limb> limbs = randomLimbs(random, n);
        const std::string expected = toMpz(limbs).get_str(7);
        ASSERT_EQ(limbsToText(limbs.data(), n, 7, 0), expected);
        ASSERT_EQ(textToLimbs(expected, 7), limbs);
    }
}

}  // namespace
}  // namespace kesto::bigint

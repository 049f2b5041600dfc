// kesto_tune divide: the divisor lengths from which the divide-and-conquer
// division beats the schoolbook one, and the division by a reciprocal the
// divide-and-conquer one, measured on 2n-by-n limb divisions.
#include "tune.h"

#include "bigint/divide.h"
#include "bigint/thresholds.h"

#include <limits>
#include <random>
#include <vector>

namespace kesto::tune {
namespace {

using bigint::Limb;

// Seconds for one division of 2n limbs by n with the given setting.
double divisionSeconds(std::size_t n, const bigint::Thresholds& setting) {
    std::mt19937_64 rng(n);
    std::vector<Limb> dividend(2 * n), divisor(n), quotient(n + 1), remainder(n);
    for (Limb& limb : dividend) limb = static_cast<Limb>(rng());
    for (Limb& limb : divisor) limb = static_cast<Limb>(rng());
    bigint::ScopedThresholds scope(setting);
    return secondsPerCall([&] {
        bigint::divideLimbs(quotient.data(), remainder.data(), dividend.data(), 2 * n,
                            divisor.data(), n);
    });
}

constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

double divisionSeconds(std::size_t n, std::size_t divideAndConquer, std::size_t divideByReciprocal) {
    bigint::Thresholds setting = bigint::thresholds;
    setting.divideAndConquer = divideAndConquer;
    setting.divideByReciprocal = divideByReciprocal;
    return divisionSeconds(n, setting);
}

const Registration divide("divide", [] {
    const std::vector<std::size_t> sizes{16,   24,   32,   48,   64,   96,    128,
                                         192,  256,  384,  512,  768,  1024,  1536,
                                         2048, 3072, 4096, 6144, 8192, 12288, 16384};
    // At size n the faster side splits once and leaves the halves to the
    // schoolbook division.
    report("divideAndConquer",
           crossover(
               "divideAndConquer", sizes,
               [](std::size_t n) { return divisionSeconds(n, kNever, kNever); },
               [](std::size_t n) { return divisionSeconds(n, n, kNever); }, sizes.back()));
    // The transform's lengths fit some sizes much better than others, so
    // the sizes are dense: a crossover needs two wins in a row.
    const std::vector<std::size_t> largeSizes{2000, 3000, 4000, 5000,  6000,  7000,  7500,
                                              8000, 9000, 10000, 12000, 15000, 20000, 30000};
    const std::size_t divideAndConquer = bigint::thresholds.divideAndConquer;
    report("divideByReciprocal",
           crossover(
               "divideByReciprocal", largeSizes,
               [=](std::size_t n) { return divisionSeconds(n, divideAndConquer, kNever); },
               [=](std::size_t n) { return divisionSeconds(n, divideAndConquer, n); },
               largeSizes.back()));
});

}  // namespace
}  // namespace kesto::tune

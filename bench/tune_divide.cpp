// kesto_tune divide: the divisor lengths from which the divide-and-conquer
// division beats the schoolbook one, and the Newton reciprocal beats the
// split, measured on 2n-by-n limb divisions.
#include "tune.h"

#include "bigint/divide.h"
#include "bigint/thresholds.h"

#include <limits>
#include <random>
#include <vector>

namespace kesto::tune {
namespace {

using bigint::Limb;

// Seconds for one division of 2n limbs by n with the given crossovers.
double divisionSeconds(std::size_t n, std::size_t divideAndConquer, std::size_t newtonDivide) {
    std::mt19937_64 rng(n);
    std::vector<Limb> dividend(2 * n), divisor(n), quotient(n + 1), remainder(n);
    for (Limb& limb : dividend) limb = static_cast<Limb>(rng());
    for (Limb& limb : divisor) limb = static_cast<Limb>(rng());
    bigint::Thresholds setting = bigint::thresholds;
    setting.divideAndConquer = divideAndConquer;
    setting.newtonDivide = newtonDivide;
    bigint::ScopedThresholds scope(setting);
    return secondsPerCall([&] {
        bigint::divideLimbs(quotient.data(), remainder.data(), dividend.data(), 2 * n,
                            divisor.data(), n);
    });
}

constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

const Registration divide("divide", [] {
    const std::vector<std::size_t> sizes{16,   24,   32,   48,   64,   96,    128,
                                         192,  256,  384,  512,  768,  1024,  1536,
                                         2048, 3072, 4096, 6144, 8192, 12288, 16384};
    // At size n the faster side splits once and leaves the halves to the
    // schoolbook division.
    const std::size_t divideAndConquer = crossover(
        "divideAndConquer", sizes, [](std::size_t n) { return divisionSeconds(n, kNever, kNever); },
        [](std::size_t n) { return divisionSeconds(n, n, kNever); }, sizes.back());
    report("divideAndConquer", divideAndConquer);
    // The Newton reciprocal against the split at its own crossover.
    const std::vector<std::size_t> large{1024, 2048, 4096, 8192, 16384, 32768, 65536};
    report("newtonDivide",
           crossover(
               "newtonDivide", large,
               [=](std::size_t n) { return divisionSeconds(n, divideAndConquer, kNever); },
               [=](std::size_t n) { return divisionSeconds(n, divideAndConquer, n); }, 1u << 30));
});

}  // namespace
}  // namespace kesto::tune

// kesto_tune divide: the divisor length from which the divide-and-conquer
// division beats the schoolbook one, measured on 2n-by-n limb divisions.
#include "tune.h"

#include "bigint/divide.h"
#include "bigint/thresholds.h"

#include <limits>
#include <random>
#include <vector>

namespace kesto::tune {
namespace {

using bigint::Limb;

// Seconds for one division of 2n limbs by n with the given crossover.
double divisionSeconds(std::size_t n, std::size_t divideAndConquer) {
    std::mt19937_64 rng(n);
    std::vector<Limb> dividend(2 * n), divisor(n), quotient(n + 1), remainder(n);
    for (Limb& limb : dividend) limb = static_cast<Limb>(rng());
    for (Limb& limb : divisor) limb = static_cast<Limb>(rng());
    bigint::Thresholds setting = bigint::thresholds;
    setting.divideAndConquer = divideAndConquer;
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
    report("divideAndConquer",
           crossover(
               "divideAndConquer", sizes, [](std::size_t n) { return divisionSeconds(n, kNever); },
               [](std::size_t n) { return divisionSeconds(n, n); }, sizes.back()));
});

}  // namespace
}  // namespace kesto::tune

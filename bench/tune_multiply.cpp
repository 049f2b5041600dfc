// kesto_tune multiply: the crossovers of products and squares. Each method is
// timed against the one below it with only the top level switched: the
// threshold just above the size keeps the lower method on top, the threshold
// at the size puts the higher one there (with the lower one beneath it).
// Crossovers found earlier are in force while the later ones are measured.
#include "tune.h"

#include "bigint/multiply.h"
#include "bigint/thresholds.h"

#include <random>
#include <vector>

namespace {

using kesto::bigint::Limb;
using kesto::bigint::Thresholds;
using kesto::bigint::thresholds;

std::vector<Limb> randomLimbs(std::size_t n, std::mt19937_64& rng) {
    std::vector<Limb> limbs(n);
    for (Limb& limb : limbs) limb = static_cast<Limb>(rng());
    limbs[n - 1] |= 0x80000000u;
    return limbs;
}

// Seconds per product (or square) of n limbs with `field` set to `value`.
double timeProduct(std::size_t n, bool square, std::size_t Thresholds::*field, std::size_t value) {
    std::mt19937_64 rng(n);
    const std::vector<Limb> a = randomLimbs(n, rng);
    const std::vector<Limb> b = square ? a : randomLimbs(n, rng);
    std::vector<Limb> result(2 * n);
    const std::size_t saved = thresholds.*field;
    thresholds.*field = value;
    const double seconds = kesto::tune::secondsPerCall(
        [&] { kesto::bigint::multiplyLimbs(result.data(), 2 * n, a.data(), n, b.data(), n); });
    thresholds.*field = saved;
    return seconds;
}

std::vector<std::size_t> sizesFrom(std::size_t first, std::size_t last, double factor) {
    std::vector<std::size_t> sizes;
    for (double size = static_cast<double>(first); size <= static_cast<double>(last);
         size *= factor) {
        sizes.push_back(static_cast<std::size_t>(size) & ~std::size_t{1});
    }
    return sizes;
}

std::size_t tune(const char* name, std::size_t Thresholds::*field, bool square,
                 const std::vector<std::size_t>& sizes) {
    const std::size_t found = kesto::tune::crossover(
        name, sizes, [&](std::size_t n) { return timeProduct(n, square, field, n + 2); },
        [&](std::size_t n) { return timeProduct(n, square, field, n); }, thresholds.*field);
    thresholds.*field = found;
    kesto::tune::report(name, found);
    return found;
}

void tuneMultiply() {
    tune("karatsubaMultiply", &Thresholds::karatsubaMultiply, false, sizesFrom(8, 400, 1.15));
    tune("karatsubaSquare", &Thresholds::karatsubaSquare, true, sizesFrom(8, 400, 1.15));
    tune("toom3Multiply", &Thresholds::toom3Multiply, false, sizesFrom(60, 3000, 1.15));
    tune("toom3Square", &Thresholds::toom3Square, true, sizesFrom(60, 3000, 1.15));
    tune("transformMultiply", &Thresholds::transformMultiply, false, sizesFrom(500, 200000, 1.25));
    tune("transformSquare", &Thresholds::transformSquare, true, sizesFrom(500, 200000, 1.25));
}

const kesto::tune::Registration registration("multiply", tuneMultiply);

}  // namespace

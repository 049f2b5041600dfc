// Radix conversion: from how many chunks (digits in radix 10^9, about one
// limb each) splitting a decimal number into halves beats the digit-by-digit
// methods, in each direction. Each size is timed with the split taken once at
// the top and the digit-by-digit method below it, against no split at all.
#include <random>
#include <string>
#include <vector>

#include "bigint/radix.h"
#include "bigint/thresholds.h"
#include "tune.h"

namespace {

using kesto::bigint::Limb;
using kesto::bigint::ScopedThresholds;
using kesto::bigint::Thresholds;
using kesto::bigint::thresholds;

std::string randomDigits(std::size_t count) {
    std::mt19937_64 random(count);
    std::string text(count, '0');
    for (char& c : text) c = static_cast<char>('0' + random() % 10);
    text[0] = '7';
    return text;
}

double timeTextToLimbs(std::size_t chunks, std::size_t split) {
    const std::string text = randomDigits(9 * chunks);
    Thresholds setting = thresholds;
    setting.textToLimbsSplit = split;
    ScopedThresholds scoped(setting);
    return kesto::tune::secondsPerCall([&] { kesto::bigint::textToLimbs(text, 10); });
}

double timeLimbsToText(std::size_t limbs, std::size_t split) {
    std::mt19937_64 random(limbs);
    std::vector<Limb> value(limbs);
    for (Limb& limb : value) limb = static_cast<Limb>(random());
    value.back() |= 1;
    Thresholds setting = thresholds;
    setting.limbsToTextSplit = split;
    ScopedThresholds scoped(setting);
    return kesto::tune::secondsPerCall([&] { kesto::bigint::limbsToText(value.data(), value.size(), 10, 0); });
}

const std::vector<std::size_t> kSizes = {8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768,
                                         1024, 1536, 2048, 3072, 4096, 6144, 8192};
constexpr std::size_t kNever = 1 << 30;

const kesto::tune::Registration radix("radix", [] {
    kesto::tune::report(
        "textToLimbsSplit",
        kesto::tune::crossover(
            "textToLimbsSplit (chunks)", kSizes, [](std::size_t n) { return timeTextToLimbs(n, kNever); },
            [](std::size_t n) { return timeTextToLimbs(n, n - 1); }, kNever));
    kesto::tune::report(
        "limbsToTextSplit",
        kesto::tune::crossover(
            "limbsToTextSplit (limbs)", kSizes, [](std::size_t n) { return timeLimbsToText(n, kNever); },
            [](std::size_t n) { return timeLimbsToText(n, n - 1); }, kNever));
});

}  // namespace

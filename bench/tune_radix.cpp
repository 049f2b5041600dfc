// Radix conversion of decimal numbers: from how many chunks (digits in
// radix 10^9, about one limb each) splitting into halves beats the
// digit-by-digit methods.
//
//   textToLimbsPiece  the halving always on, leaves of s chunks against
//                     leaves split once more, on a number of 8s chunks
//   textToLimbsSplit  the whole halving (with the piece size just found,
//                     power table included) against none, on s chunks
//   limbsToTextSplit  one split at the top of s limbs against none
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

double timeTextToLimbs(std::size_t chunks, std::size_t split, std::size_t piece) {
    const std::string text = randomDigits(9 * chunks);
    Thresholds setting = thresholds;
    setting.textToLimbsSplit = split;
    setting.textToLimbsPiece = piece;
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
    return kesto::tune::secondsPerCall(
        [&] { kesto::bigint::limbsToText(value.data(), value.size(), 10, 0); });
}

const std::vector<std::size_t> kSizes = {8,    12,   16,   24,   32,   48,   64,
                                         96,   128,  192,  256,  384,  512,  768,
                                         1024, 1536, 2048, 3072, 4096, 6144, 8192};
constexpr std::size_t kNever = std::size_t{1} << 40;

const kesto::tune::Registration radix("radix", [] {
    const std::size_t piece = kesto::tune::crossover(
        "textToLimbsPiece (chunks)", kSizes,
        [](std::size_t n) { return timeTextToLimbs(8 * n, 0, n); },
        [](std::size_t n) { return timeTextToLimbs(8 * n, 0, n / 2); }, kNever);
    kesto::tune::report("textToLimbsPiece", piece);
    kesto::tune::report(
        "textToLimbsSplit",
        kesto::tune::crossover(
            "textToLimbsSplit (chunks)", kSizes,
            [piece](std::size_t n) { return timeTextToLimbs(n, kNever, piece); },
            [piece](std::size_t n) { return timeTextToLimbs(n, 0, piece); }, kNever));
    kesto::tune::report("limbsToTextSplit",
                        kesto::tune::crossover(
                            "limbsToTextSplit (limbs)", kSizes,
                            [](std::size_t n) { return timeLimbsToText(n, kNever); },
                            [](std::size_t n) { return timeLimbsToText(n, n - 1); }, kNever));
});

}  // namespace

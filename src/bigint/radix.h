// Conversion between digit texts in radix 2 to 16 and magnitudes as limb
// arrays. Signs, widths and fill belong to Int; this handles unsigned digit
// strings, the radix prefixes, the "_" separator and the digit alphabet
// "0123456789ABCDEF" (upper case only).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bigint/lowlevel.h"

namespace kesto::bigint {

struct RadixInfo {
    std::uint32_t bigBase;        // the largest power radix^k below 2^32
    std::uint32_t digitsPerLimb;  // that k
    std::uint64_t reciprocal;     // floor(2^32 / radix)
};

inline constexpr RadixInfo kRadix10Info{1000000000u, 9u, 429496729u};

RadixInfo makeRadixInfo(std::uint32_t radix);

// n for the powers 2^n from 1 to 2^31, -1 for any other value.
int exactLog2(std::uint32_t value);

// radix is -1 (the text selects it) or 2 to 16. Returns the magnitude
// without zero limbs on top; zero is the single limb 0. Throws IntException
// "Leading zero not permitted if radix unspecified" or
// "Invalid digit encountered during radix conversion".
std::vector<Limb> textToLimbs(std::string_view text, std::int32_t radix);

// The digits of value (any zero limbs on top allowed), most significant
// first, with "_" between groups of `group` digits when group is not 0.
std::string limbsToText(const Limb* value, std::size_t n, std::uint32_t radix, std::uint32_t group);

// The two above on zero scratch of their ...Itch limbs, taken by the caller,
// for a text of textSize bytes and for n significant limbs (no zero limbs on
// top) in the method that the size and radix choose.
std::vector<Limb> textToLimbs(std::string_view text, std::int32_t radix, Limb* scratch);
std::size_t textToLimbsItch(std::size_t textSize, std::int32_t radix);
std::string limbsToText(const Limb* value, std::size_t n, std::uint32_t radix, std::uint32_t group,
                        Limb* scratch);
std::size_t limbsToTextItch(std::size_t n, std::uint32_t radix);

}  // namespace kesto::bigint

// The limb: the unit Int keeps its value in, and all that Int's own header
// needs to know of the kernels (lowlevel.h), which its users do not see.
#pragma once

#include <cstdint>

namespace kesto::bigint {

using Limb = std::uint32_t;
using DoubleLimb = std::uint64_t;

// Bits per limb: every shift or count that steps from one limb to the next
// says it with this.
inline constexpr unsigned kLimbBits = 32;
inline constexpr Limb kAllOnes = 0xFFFFFFFFu;
static_assert(sizeof(Limb) * 8 == kLimbBits && sizeof(DoubleLimb) * 8 == 2 * kLimbBits);

}  // namespace kesto::bigint

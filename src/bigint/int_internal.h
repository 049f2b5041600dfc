// What the two halves of Int (bigint_int.cpp and bigint_arith.cpp) share and
// nothing else includes: the normal-form check and the building of results.
#pragma once

#include <cstddef>

#include "base/checks.h"
#include "bigint/bigint_int.h"
#include "bigint/lowlevel.h"

#if KESTO_CHECKS_ENABLED
#define KESTO_CHECK_NORMAL(value) (value).checkNormal()
#else
#define KESTO_CHECK_NORMAL(value) static_cast<void>(0)
#endif

namespace kesto::bigint {

// The length that normalize gives a limb array whose last limb is a sign
// limb: the significant limbs below it, at least one, plus the sign limb.
inline std::size_t normalLength(const Limb* limbs, std::size_t n) noexcept {
    const std::size_t significant = significantLength(limbs, n - 1, limbs[n - 1]);
    return significant <= 1 ? 2 : significant + 1;
}

// A result of kInlineLimbs + 1 limbs is worked out on the stack first: most
// of them normalize back to a size the object holds, and would otherwise go
// to the heap and back. fill must write all n limbs.
template <class Fill>
Int Int::build(std::size_t n, Fill&& fill) {
    KESTO_ASSERT(n >= 2);
    if (n == kInlineLimbs + 1) {
        Limb scratch[kInlineLimbs + 1];
        fill(scratch);
        const std::size_t length = normalLength(scratch, n);
        Int result = allocate(length);
        copyLimbs(result.mutableData(), scratch, length);
        KESTO_CHECK_NORMAL(result);
        return result;
    }
    Int result = allocateUncleared(n);
    Limb* limbs = result.mutableData();
    fill(limbs);
    // Most results are normal as built: the limb under the sign says so.
    if (limbs[n - 2] == limbs[n - 1]) result.normalize();
    KESTO_CHECK_NORMAL(result);
    return result;
}

}  // namespace kesto::bigint

#include "bigint/divide.h"

#include "base/checks.h"

namespace kesto::bigint {

void divideLimbs(Limb* quotient, Limb* remainder, const Limb* dividend, std::size_t m,
                 const Limb* divisor, std::size_t n) {
    KESTO_ASSERT(m >= n && n >= 1 && divisor[n - 1] != 0);
    if (n == 1) {
        remainder[0] = divLimb(quotient, dividend, divisor[0], m);
        return;
    }
    longDivide(quotient, m - n + 1, remainder, n, dividend, m, divisor, n);
}

}  // namespace kesto::bigint

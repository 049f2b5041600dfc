#include "bigint/thresholds.h"

namespace kesto::bigint {

Thresholds thresholds;

Thresholds lowestThresholds() {
    Thresholds low;
    // Products and squares.
    low.karatsubaMultiply = 10;
    low.karatsubaSquare = 10;

    // Division.
    low.divideAndConquer = 8;
    low.newtonDivide = 8;

    // Greatest common divisor.

    // Radix conversion.

    return low;
}

}  // namespace kesto::bigint

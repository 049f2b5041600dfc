#include "bigint/thresholds.h"

namespace kesto::bigint {

Thresholds thresholds;

Thresholds lowestThresholds() {
    Thresholds low;
    // Products and squares.
    low.karatsubaMultiply = 10;
    low.karatsubaSquare = 10;

    // Division.

    // Greatest common divisor.
    low.lehmerGcd = 1;
    low.halfGcd = 5;
    low.lehmerTerms = 3;

    // Radix conversion.

    return low;
}

}  // namespace kesto::bigint

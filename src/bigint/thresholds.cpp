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

    // Radix conversion.
    low.textToLimbsSplit = 1;
    low.textToLimbsPiece = 1;
    low.limbsToTextSplit = 1;

    return low;
}

}  // namespace kesto::bigint

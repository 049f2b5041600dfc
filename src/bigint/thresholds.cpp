#include "bigint/thresholds.h"

namespace kesto::bigint {

Thresholds thresholds;

Thresholds lowestThresholds() {
    Thresholds low;
    // Products and squares.
    // Karatsuba needs two words, Toom-3 three; the transform takes any size.
    low.karatsubaMultiply = 4;
    low.karatsubaSquare = 4;
    low.toom3Multiply = 6;
    low.toom3Square = 6;
    low.transformMultiply = 16;
    low.transformSquare = 16;

    // Division.
    low.divideAndConquer = 8;
    // Newton's steps need reciprocals of three words.
    low.divideByReciprocal = 8;
    low.reciprocalBasecase = 4;
    low.wrappedProduct = 4;

    // Greatest common divisor.
    low.lehmerGcd = 1;
    low.halfGcd = 5;
    low.halfGcdBasecase = 2;
    low.lehmerTerms = 3;

    // Radix conversion.
    low.textToLimbsSplit = 1;
    low.textToLimbsPiece = 1;
    low.limbsToTextSplit = 1;
    low.keptPowerLimbs = 0;  // every table built for its conversion alone

    return low;
}

}  // namespace kesto::bigint

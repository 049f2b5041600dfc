// GMP twin of the bigliteral workload. Reads the same program text as kesto
// (one decimal literal, then "!"), makes the number and invokes it: its only
// continued-fraction term is no character, so the run ends with kesto's error
// message, which holds the whole number in decimal.
#include <gmp.h>

#include "gmp_twin.h"

int main() {
    const std::string input = twin::readStandardInput();
    mpq_t value;
    mpq_init(value);
    twin::readLiteral(input, value);
    mpq_canonicalize(value);
    twin::writeContinuedFraction(value);
    mpq_clear(value);
    return 0;
}

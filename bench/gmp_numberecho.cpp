// GMP twin of the numberecho workload: the same digit work as the DROSK
// program, on integers. Reads a line of decimal digits, builds its value digit
// by digit (v = 10 v + d) and writes it back in decimal, digit by digit from
// repeated division by 10, and a line feed.
#include <gmp.h>

#include <string>

#include "gmp_twin.h"

int main() {
    const std::string input = twin::readStandardInput();
    std::size_t pos = twin::afterProgram(input);
    mpz_t value;
    mpz_init(value);
    twin::readDecimalLine(input, pos, value);
    twin::writeDecimalByDivision(value);
    mpz_clear(value);
    return 0;
}

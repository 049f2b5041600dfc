// GMP twin of the useradd workload: the same digit work as the DROSK program,
// on integers. Reads two lines of decimal digits, builds each value digit by
// digit (v = 10 v + d), adds the two and writes the sum in decimal, digit by
// digit from repeated division by 10, and a line feed.
#include <gmp.h>

#include <string>

#include "gmp_twin.h"

int main() {
    const std::string input = twin::readStandardInput();
    std::size_t pos = twin::afterProgram(input);
    mpz_t first, second, sum;
    mpz_inits(first, second, sum, nullptr);
    twin::readDecimalLine(input, pos, first);
    twin::readDecimalLine(input, pos, second);
    mpz_add(sum, first, second);
    twin::writeDecimalByDivision(sum);
    mpz_clears(first, second, sum, nullptr);
    return 0;
}

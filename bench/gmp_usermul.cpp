// GMP twin of the usermul workload. Reads two lines of decimal digits, builds
// each value digit by digit (v = 10 v + d) as gmp_useradd does, multiplies
// them as the DROSK program does, a / (1/b) with rationals (b = 0 makes the
// product 0), and writes the product in decimal, digit by digit from repeated
// division by 10, and a line feed.
#include <gmp.h>

#include <string>

#include "gmp_twin.h"

int main() {
    const std::string input = twin::readStandardInput();
    std::size_t pos = twin::afterProgram(input);
    mpz_t first, second, quotient;
    mpz_inits(first, second, quotient, nullptr);
    twin::readDecimalLine(input, pos, first);
    twin::readDecimalLine(input, pos, second);
    if (mpz_sgn(second) > 0) {
        mpq_t a, inverse, product;
        mpq_inits(a, inverse, product, nullptr);
        mpq_set_z(a, first);
        mpq_set_z(inverse, second);
        mpq_inv(inverse, inverse);
        mpq_div(product, a, inverse);
        mpz_set(quotient, mpq_numref(product));
        mpq_clears(a, inverse, product, nullptr);
    }
    twin::writeDecimalByDivision(quotient);
    mpz_clears(first, second, quotient, nullptr);
    return 0;
}

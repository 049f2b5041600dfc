// GMP twin of the usermul workload. Reads two lines of decimal digits, builds
// each value digit by digit (v = 10 v + d) as gmp_useradd does, multiplies
// them as the DROSK program does, a / (1/b) with rationals (b = 0 makes the
// product 0), and writes the product in decimal, digit by digit from repeated
// division by 10, and a line feed.
#include <gmp.h>

#include <algorithm>
#include <string>

#include "gmp_twin.h"

namespace {

// The value of the digits from pos up to the line end; pos moves past it.
void readNumber(const std::string& input, std::size_t& pos, mpz_t value) {
    mpz_set_ui(value, 0);
    for (; pos < input.size() && input[pos] != '\n'; ++pos) {
        mpz_mul_ui(value, value, 10);
        mpz_add_ui(value, value, static_cast<unsigned long>(input[pos] - '0'));
    }
    ++pos;
}

}  // namespace

int main() {
    const std::string input = twin::readStandardInput();
    std::size_t pos = input.find('$');
    if (pos == std::string::npos) twin::fail("no $");
    pos = input.find('\n', pos) + 1;
    mpz_t first, second, quotient;
    mpz_inits(first, second, quotient, nullptr);
    readNumber(input, pos, first);
    readNumber(input, pos, second);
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
    std::string digits;
    do {
        digits += static_cast<char>('0' + mpz_fdiv_q_ui(quotient, quotient, 10));
    } while (mpz_sgn(quotient) > 0);
    std::reverse(digits.begin(), digits.end());
    digits += '\n';
    std::fwrite(digits.data(), 1, digits.size(), stdout);
    mpz_clears(first, second, quotient, nullptr);
    return 0;
}

// GMP twin of the numberecho workload: the same digit work as the DROSK
// program, on integers. Reads a line of decimal digits, builds its value digit
// by digit (v = 10 v + d) and writes it back in decimal, digit by digit from
// repeated division by 10, and a line feed.
#include <gmp.h>

#include <algorithm>
#include <string>

#include "gmp_twin.h"

int main() {
    const std::string input = twin::readStandardInput();
    std::size_t pos = input.find('$');
    if (pos == std::string::npos) twin::fail("no $");
    pos = input.find('\n', pos) + 1;
    mpz_t value;
    mpz_init(value);
    for (; pos < input.size() && input[pos] != '\n'; ++pos) {
        mpz_mul_ui(value, value, 10);
        mpz_add_ui(value, value, static_cast<unsigned long>(input[pos] - '0'));
    }
    std::string digits;
    do {
        digits += static_cast<char>('0' + mpz_fdiv_q_ui(value, value, 10));
    } while (mpz_sgn(value) > 0);
    std::reverse(digits.begin(), digits.end());
    digits += '\n';
    std::fwrite(digits.data(), 1, digits.size(), stdout);
    mpz_clear(value);
    return 0;
}

// GMP twin of the fracdigits workload: gmp_fracdigits P/Q K writes the
// fraction P/Q in decimal to K places (K at least 1) with the DROSK program's
// arithmetic: the integer part by floor division and the fraction as the rest
// (Lib1 by 1), the integer part in decimal by repeated division by 10, a
// point, then per place: the fraction divided by 1/10 (Lib2), its integer part
// and rest again, the digit plus 48 written as a character, the counter less
// one; last a line feed.
#include <gmp.h>

#include <algorithm>
#include <string>

#include "gmp_twin.h"

namespace {

// Floor division by 1: the integer part of value to whole, the rest to rest.
void splitWhole(const mpq_t value, mpq_t whole, mpq_t rest) {
    mpz_fdiv_q(mpq_numref(whole), mpq_numref(value), mpq_denref(value));
    mpz_set_ui(mpq_denref(whole), 1);
    mpq_sub(rest, value, whole);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    mpq_t value, whole, fraction, tenth;
    mpq_inits(value, whole, fraction, tenth, nullptr);
    twin::readLiteral(argv[1], value);
    mpq_canonicalize(value);
    mpq_set_ui(tenth, 1, 10);
    mpz_t places, digit;
    mpz_init_set_str(places, argv[2], 10);
    mpz_init(digit);

    splitWhole(value, whole, fraction);
    std::string text;
    mpz_set(digit, mpq_numref(whole));
    do {
        text += static_cast<char>('0' + mpz_fdiv_q_ui(digit, digit, 10));
    } while (mpz_sgn(digit) > 0);
    std::reverse(text.begin(), text.end());
    text += '.';
    do {
        mpq_div(value, fraction, tenth);
        splitWhole(value, whole, fraction);
        mpz_add_ui(digit, mpq_numref(whole), 48);
        text += static_cast<char>(mpz_get_ui(digit));
        mpz_sub_ui(places, places, 1);
    } while (mpz_cmp_ui(places, 1) >= 0);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
    mpz_clears(places, digit, nullptr);
    mpq_clears(value, whole, fraction, tenth, nullptr);
    return 0;
}

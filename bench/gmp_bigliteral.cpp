// GMP twin of the bigliteral workload. Reads the same program text as kesto
// (one decimal literal), converts it to an integer and writes its decimal
// text back as " digits/1", the way the stack trace shows a whole number.
#include <gmp.h>

#include <cstring>

#include "gmp_twin.h"

int main() {
    const std::string input = twin::readStandardInput();
    std::size_t pos = 0;
    const std::string digits = twin::takeDigits(input, pos);
    mpz_t value;
    mpz_init(value);
    mpz_set_str(value, digits.c_str(), 10);
    std::string text(mpz_sizeinbase(value, 10) + 2, '\0');
    mpz_get_str(text.data(), 10, value);
    text.resize(std::strlen(text.c_str()));
    std::fputs(" ", stdout);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputs("/1\n", stdout);
    mpz_clear(value);
    return 0;
}

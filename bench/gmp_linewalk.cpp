// GMP twin of the linewalk workload. Reads the same standard input as kesto
// (the program up to "$", then the line), builds the number whose continued
// fraction is the line's characters, as Lib4 does, and takes its terms off one
// at a time with the program's arithmetic: the integer part by floor division
// (Lib1 by 1), the rest by subtraction, and the next number as the inverse of
// the rest (Lib2, 1 by the rest). Writes each term as a character, then a line
// feed.
#include <gmp.h>

#include <vector>

#include "gmp_twin.h"

int main() {
    const std::string input = twin::readStandardInput();
    const std::vector<unsigned long> codes = twin::firstLineCodes(input);

    // Two consecutive convergents are coprime, so a/b is canonical as it
    // stands.
    mpz_t a, b;
    twin::continuedFractionValue(codes, a, b);
    mpq_t value, whole, rest;
    mpq_inits(value, whole, rest, nullptr);
    mpq_set_num(value, a);
    mpq_set_den(value, b);
    mpz_clears(a, b, nullptr);

    std::string text;
    for (;;) {
        mpz_fdiv_q(mpq_numref(whole), mpq_numref(value), mpq_denref(value));
        mpq_sub(rest, value, whole);
        const unsigned long code = mpz_get_ui(mpq_numref(whole));
        twin::appendUtf8(text, code);
        if (mpq_sgn(rest) == 0) break;
        mpq_inv(value, rest);
    }
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
    mpq_clears(value, whole, rest, nullptr);
    return 0;
}

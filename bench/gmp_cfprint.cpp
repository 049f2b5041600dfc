// GMP twin of the cfprint workload. Reads the same program text as kesto
// (one literal "p/q" followed by "!"), makes the canonical rational and, in
// the mode "full", writes its continued fraction as characters; the mode
// "parse" stops after the rational is made, so that the printing can be
// timed as the difference of the two.
#include <gmp.h>

#include <cstring>

#include "gmp_twin.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const bool print = std::strcmp(argv[1], "full") == 0;
    const std::string input = twin::readStandardInput();
    std::size_t pos = 0;
    const std::string numerator = twin::takeDigits(input, pos);
    if (pos >= input.size() || input[pos] != '/') twin::fail("expected p/q");
    ++pos;
    const std::string denominator = twin::takeDigits(input, pos);
    mpq_t value;
    mpq_init(value);
    mpz_set_str(mpq_numref(value), numerator.c_str(), 10);
    mpz_set_str(mpq_denref(value), denominator.c_str(), 10);
    mpq_canonicalize(value);
    if (print) twin::writeContinuedFraction(value);
    mpq_clear(value);
    return 0;
}

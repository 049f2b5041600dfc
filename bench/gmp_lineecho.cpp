// GMP twin of the lineecho workload. Reads the same standard input as kesto
// (the program up to "$", then the line), builds the number whose continued
// fraction is the line's characters, as Lib4 does, and writes it back.
#include <gmp.h>

#include <vector>

#include "gmp_twin.h"

int main() {
    const std::string input = twin::readStandardInput();
    const std::vector<unsigned long> codes = twin::firstLineCodes(input);

    mpz_t a, b;
    twin::continuedFractionValue(codes, a, b);
    mpq_t value;
    mpq_init(value);
    mpq_set_num(value, a);
    mpq_set_den(value, b);
    mpq_canonicalize(value);
    twin::writeContinuedFraction(value);
    mpq_clear(value);
    mpz_clears(a, b, nullptr);
    return 0;
}

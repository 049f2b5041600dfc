// GMP twin of the cfprint workload. Reads the same program text as kesto
// (one literal "p/q" followed by "!"), makes the canonical rational and, in
// the mode "full", writes its continued fraction as characters, term by term;
// the mode "parse" stops after the rational is made, so that the printing can
// be timed as the difference of the two.
#include <gmp.h>

#include <cstring>

#include "gmp_twin.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const bool print = std::strcmp(argv[1], "full") == 0;
    const std::string input = twin::readStandardInput();
    mpq_t value;
    mpq_init(value);
    twin::readLiteral(input, value);
    mpq_canonicalize(value);
    if (print) twin::writeContinuedFraction(value);
    mpq_clear(value);
    return 0;
}

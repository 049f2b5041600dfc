// GMP twin of the bigfraction workload. Reads the same program text as kesto
// (one literal "a/b" whose parts share a large factor, then "@") and makes the
// canonical rational. With the argument "print" it also writes the result as
// " num/den", the way the stack trace shows it, for the checks on small sizes.
#include <gmp.h>

#include <cstring>

#include "gmp_twin.h"

int main(int argc, char** argv) {
    const bool print = argc == 2 && std::strcmp(argv[1], "print") == 0;
    const std::string input = twin::readStandardInput();
    mpq_t value;
    mpq_init(value);
    twin::readLiteral(input, value);
    mpq_canonicalize(value);
    if (print) {
        std::fputs(" ", stdout);
        mpz_out_str(stdout, 10, mpq_numref(value));
        std::fputs("/", stdout);
        mpz_out_str(stdout, 10, mpq_denref(value));
        std::fputs("\n", stdout);
    }
    mpq_clear(value);
    return 0;
}

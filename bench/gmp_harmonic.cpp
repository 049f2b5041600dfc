// GMP twin of the harmonic workload: the sum of 1/k for k = 1..N with the
// steps of the DROSK loop (k counted up by subtracting -1, the term -1/k by
// division, the sum by subtraction), then the sum written as " num/den" the
// way the stack trace shows it. With the argument "trace" it writes the
// running sum after every addition as well, as often as kesto's stack trace
// shows it (once per pass, and once more at the end).
#include <gmp.h>

#include <cstdio>
#include <cstring>

namespace {

void writeSum(const mpq_t sum) {
    std::fputs(" ", stdout);
    mpz_out_str(stdout, 10, mpq_numref(sum));
    std::fputs("/", stdout);
    mpz_out_str(stdout, 10, mpq_denref(sum));
    std::fputs("\n", stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) return 2;
    const bool trace = argc == 3 && std::strcmp(argv[2], "trace") == 0;
    mpq_t limit, sum, k, minusOne, term;
    mpq_inits(limit, sum, k, minusOne, term, nullptr);
    mpq_set_str(limit, argv[1], 10);
    mpq_set_si(minusOne, -1, 1);
    for (;;) {
        mpq_sub(k, k, minusOne);
        mpq_div(term, minusOne, k);
        if (mpq_cmp(limit, k) < 0) break;
        mpq_sub(sum, sum, term);
        if (trace) writeSum(sum);
    }
    writeSum(sum);
    mpq_clears(limit, sum, k, minusOne, term, nullptr);
    return 0;
}

// GMP twin of the countdown workload: subtract 1 from N until it drops
// below 1, comparing after every step, as the DROSK loop does with Lib3 and
// Lib0.
#include <gmp.h>

#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    mpq_t n, one;
    mpq_inits(n, one, nullptr);
    mpq_set_str(n, argv[1], 10);
    mpq_set_ui(one, 1, 1);
    for (;;) {
        mpq_sub(n, n, one);
        if (mpq_cmp(n, one) < 0) break;
    }
    const int status = mpq_sgn(n) == 0 ? 0 : 1;
    mpq_clears(n, one, nullptr);
    return status;
}

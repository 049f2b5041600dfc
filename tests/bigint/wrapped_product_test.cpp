// The transform's product modulo 2^(64 L) - 1 against GMP: lengths on
// either side of the ones it wraps at, operands from one word to the whole
// length, and all-ones operands (2^(64 L) - 1 itself, which is 0 there).
#include "bigint/transform.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace kesto::bigint::words {
namespace {

using Words = std::vector<Word>;

mpz_class toMpz(const Words& x) {
    mpz_class z;
    mpz_import(z.get_mpz_t(), x.size(), -1, sizeof(Word), 0, 0, x.data());
    return z;
}

TEST(TransformMultiplyWrapped, MatchesGmpModulo) {
    std::mt19937_64 rng(12);
    for (std::size_t least : {1u, 2u, 3u, 5u, 17u, 45u, 46u, 47u, 92u, 93u, 1000u, 4097u}) {
        const std::size_t length = transformWrappedLength(least);
        ASSERT_GE(length, least);
        ASSERT_EQ(transformWrappedLength(length), length);
        const mpz_class modulus = (mpz_class(1) << (64 * length)) - 1;
        for (std::size_t na : {std::size_t{1}, length / 2 + 1, length}) {
            for (std::size_t nb : {std::size_t{1}, length - length / 3, length}) {
                for (bool ones : {false, true}) {
                    Words a(na), b(nb);
                    for (Word& w : a) w = ones ? ~Word{0} : rng();
                    for (Word& w : b) w = ones ? ~Word{0} : rng();
                    Words r(length + 1, 0x5A5A5A5A5A5A5A5Au);
                    Words scratch(transformWrappedItch(length));
                    transformMultiplyWrapped(r.data(), length, a.data(), na, b.data(), nb,
                                             scratch.data());
                    EXPECT_EQ(r.back(), 0x5A5A5A5A5A5A5A5Au);
                    r.pop_back();
                    EXPECT_EQ(toMpz(r), toMpz(a) * toMpz(b) % modulus)
                        << "length " << length << ", " << na << " by " << nb << " words"
                        << (ones ? ", all ones" : "");
                }
            }
        }
    }
}

}  // namespace
}  // namespace kesto::bigint::words

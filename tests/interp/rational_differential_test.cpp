// Rational's operations take shortcuts (cross gcds, no gcd at all for an
// integer operand, a remainder that is canonical by construction). Each is
// compared here with the plain textbook form and with GMP's rationals, on
// random pairs drawn from small parts, parts at the machine-word boundaries,
// long parts and parts that share factors.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp/errors.h"
#include "interp/rational.h"
#include "interp/rational_reference.h"
#include "support/bigint_support.h"

namespace kesto::interp {
namespace {

using test_support::toInt;
using test_support::toMpz;

// Magnitudes around the word boundaries, where a value changes its number of
// limbs or stops fitting a machine integer.
std::vector<mpz_class> boundaryMagnitudes() {
    std::vector<mpz_class> values = {1, 2, 3, 10};
    for (unsigned bits : {31u, 32u, 63u, 64u}) {
        const mpz_class power = test_support::mpzPowerOfTwo(bits);
        values.push_back(power - 1);
        values.push_back(power);
        values.push_back(power + 1);
    }
    return values;
}

class Parts {
public:
    explicit Parts(std::mt19937_64& rng) : rng_(rng), boundary_(boundaryMagnitudes()) {}

    // A magnitude of at least one.
    mpz_class magnitude() {
        switch (rng_() % 4) {
            case 0: return boundary_[rng_() % boundary_.size()];
            case 1: return mpz_class(static_cast<unsigned long>(rng_() % 1000 + 1));
            case 2: return toMpz(test_support::randomInt(rng_, 1 + rng_() % 12));
            default: {
                // Products of small primes share factors more often than
                // random numbers do.
                mpz_class value = 1;
                for (int i = static_cast<int>(rng_() % 30); i > 0; --i) {
                    static constexpr unsigned long kPrimes[] = {2, 3, 5, 7, 11, 13, 4294967291ul};
                    value *= kPrimes[rng_() % std::size(kPrimes)];
                }
                return value;
            }
        }
    }

    mpq_class number() {
        mpz_class numerator = rng_() % 8 == 0 ? mpz_class(0) : magnitude();
        if (rng_() % 2) numerator = -numerator;
        mpz_class denominator = rng_() % 3 == 0 ? mpz_class(1) : magnitude();
        // A shared factor that the construction has to take out.
        if (rng_() % 4 == 0) {
            const mpz_class factor = magnitude();
            numerator *= factor;
            denominator *= factor;
        }
        mpq_class value(numerator, denominator);
        value.canonicalize();
        return value;
    }

private:
    std::mt19937_64& rng_;
    std::vector<mpz_class> boundary_;
};

Ref<Rational> toRational(const mpq_class& value) {
    return Rational::make(toInt(value.get_num()), toInt(value.get_den()));
}

std::string text(const Rational& r) {
    return r.numerator().toString() + "/" + r.denominator().toString();
}

std::string text(const mpq_class& value) {
    return value.get_num().get_str() + "/" + value.get_den().get_str();
}

// The result as text, or the error's message.
template <class Operation>
std::string outcome(Operation&& operation) {
    try {
        return text(*operation());
    } catch (const ProgramRuntimeException& e) {
        return "error: " + e.message();
    }
}

TEST(RationalDifferential, ShortcutsAgreeWithTextbookFormsAndGmp) {
    test_support::SeededRandom rng(20261214);
    Parts parts(rng);
    for (int round = 0; round < 4000; ++round) {
        const mpq_class x = parts.number();
        const mpq_class y = rng() % 6 == 0 ? x : parts.number();
        const Ref<Rational> fx = toRational(x);
        const Ref<Rational> fy = toRational(y);
        SCOPED_TRACE(text(x) + " and " + text(y));
        ASSERT_EQ(text(*fx), text(x));

        const int order = fx->compare(*fy);
        EXPECT_EQ(order, reference::compare(*fx, *fy));
        EXPECT_EQ(order < 0 ? -1 : order > 0 ? 1 : 0, cmp(x, y) < 0 ? -1 : cmp(x, y) > 0 ? 1 : 0);

        const std::string difference = outcome([&] { return fx->subtract(*fy); });
        EXPECT_EQ(difference, outcome([&] { return reference::subtract(*fx, *fy); }));
        EXPECT_EQ(difference, text(mpq_class(x - y)));

        const std::string product = outcome([&] { return fx->multiply(*fy); });
        EXPECT_EQ(product, outcome([&] { return reference::multiply(*fx, *fy); }));
        EXPECT_EQ(product, text(mpq_class(x * y)));

        const std::string quotient = outcome([&] { return fx->divide(*fy); });
        EXPECT_EQ(quotient, outcome([&] { return reference::divide(*fx, *fy); }));
        if (y != 0) {
            EXPECT_EQ(quotient, text(mpq_class(x / y)));
        } else {
            EXPECT_EQ(quotient, "error: Division by zero");
        }

        if (y == 0) {
            Ref<Rational> remainder;
            EXPECT_THROW(fx->floorDivMod(*fy, remainder), ProgramRuntimeException);
            continue;
        }
        Ref<Rational> remainder;
        Ref<Rational> expectedRemainder;
        const Int floor = fx->floorDivMod(*fy, remainder);
        EXPECT_EQ(floor.toString(), reference::floorDivMod(*fx, *fy, expectedRemainder).toString());
        EXPECT_EQ(text(*remainder), text(*expectedRemainder));
        mpq_class ratio = x / y;
        mpz_class gmpFloor;
        mpz_fdiv_q(gmpFloor.get_mpz_t(), ratio.get_num_mpz_t(), ratio.get_den_mpz_t());
        EXPECT_EQ(floor.toString(), gmpFloor.get_str());
        EXPECT_EQ(text(*remainder), text(mpq_class(x - gmpFloor * y)));
    }
}

}  // namespace
}  // namespace kesto::interp

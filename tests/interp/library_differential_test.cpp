// Lib0 to Lib3 take a path of their own for two small integers and go
// through Rational otherwise, and each result must come back in canonical
// form: in the slot exactly when it is an integer within int32. Both paths
// and the switch between them are compared here with GMP's rationals, run
// through a machine as a program invokes them, on every pair of a set of
// corner values and on random pairs around the int32 and machine-word
// boundaries, with long integers and with fractions.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "interp/errors.h"
#include "interp/library.h"
#include "interp/machine.h"
#include "interp/memory_io.h"
#include "interp/rational.h"
#include "interp/stack.h"
#include "interp/text_form.h"
#include "support/bigint_support.h"
#include "support/seeded_random.h"

namespace kesto::interp {
namespace {

using test_support::mpzPowerOfTwo;
using test_support::toInt;
using test_support::toMpz;
using testing::MemorySink;
using testing::MemorySource;

constexpr int kProcedures = 4;  // Lib0 to Lib3

const mpz_class kInt32Min(static_cast<long>(std::numeric_limits<std::int32_t>::min()));
const mpz_class kInt32Max(static_cast<long>(std::numeric_limits<std::int32_t>::max()));

Value toValue(const mpq_class& value) {
    return Value(Rational::make(toInt(value.get_num()), toInt(value.get_den())));
}

std::string numberText(const mpq_class& value) {
    std::string text = " ";
    text += value.get_num().get_str();
    text += '/';
    text += value.get_den().get_str();
    return text;
}

std::string procedureName(int number) {
    std::string name = "Lib";
    name += std::to_string(number);
    return name;
}

std::string stacksText(const std::string& main, const std::string& aux) {
    return "main:" + main + " aux:" + aux;
}

std::string stackText(const Stack& stack) {
    std::string text;
    for (const Value& item : stack.items()) appendText(text, item);
    return text;
}

// A number held by an object must be one the slot cannot hold; judged by
// GMP, not by Rational's own test, which the conversion itself relies on.
void expectCanonical(const Stack& stack, const char* name) {
    for (const Value& item : stack.items()) {
        if (!item.isNumber() || item.isSmallInteger()) continue;
        const Rational& number = item.as<Rational>();
        const mpz_class numerator = toMpz(number.numerator());
        EXPECT_FALSE(number.denominator().equals(1u) && numerator >= kInt32Min &&
                     numerator <= kInt32Max)
            << "the integer" << numberText(mpq_class(numerator)) << " on the " << name
            << " stack is an object";
    }
}

// The arithmetic procedures as start-up leaves them, found by their text
// form; the main stack is left empty.
std::vector<Value> takeArithmeticProcedures(Machine& machine) {
    startLibrary(machine);
    std::vector<Value> procedures(kProcedures);
    for (const Value& library : machine.mainStack->items()) {
        for (const Value& item : library.as<Stack>().items()) {
            std::string name;
            appendText(name, item);
            for (int i = 0; i < kProcedures; ++i) {
                if (name == procedureName(i)) procedures[static_cast<std::size_t>(i)] = item;
            }
        }
    }
    while (machine.mainStack->size() != 0) machine.mainStack->pop();
    return procedures;
}

// What the procedure leaves on the stacks, or the error it raises, for x on
// main and y on aux, each above a marker: an empty stack, which shows what
// was dropped and is no number.
std::string expectedOutcome(int procedure, const mpq_class& x, const mpq_class& y) {
    const std::string marker = "{}";
    if (procedure == 0) return x < y ? stacksText(marker, "") : stacksText("", marker);
    if (procedure == 3) return stacksText(marker + numberText(mpq_class(x - y)), marker);
    if (y == 0) return "error: Division by zero";
    const mpq_class ratio = x / y;
    if (procedure == 2) return stacksText(marker + numberText(ratio), marker);
    mpz_class floor;
    mpz_fdiv_q(floor.get_mpz_t(), ratio.get_num_mpz_t(), ratio.get_den_mpz_t());
    return stacksText(marker + numberText(mpq_class(floor)),
                      marker + numberText(mpq_class(x - floor * y)));
}

std::string runProcedure(Machine& machine, const Value& procedure, const mpq_class& x,
                         const mpq_class& y) {
    while (machine.mainStack->size() != 0) machine.mainStack->pop();
    while (machine.auxStack->size() != 0) machine.auxStack->pop();
    machine.mainStack->push(Ref<Stack>(new Stack));
    machine.auxStack->push(Ref<Stack>(new Stack));
    machine.mainStack->push(toValue(x));
    machine.auxStack->push(toValue(y));
    try {
        machine.invoke(procedure);
    } catch (const ProgramRuntimeException& e) {
        return "error: " + e.message();
    }
    expectCanonical(*machine.mainStack, "main");
    expectCanonical(*machine.auxStack, "aux");
    return stacksText(stackText(*machine.mainStack), stackText(*machine.auxStack));
}

// Integers that change form when one is added or taken away, zero and the
// units, and fractions of either size.
std::vector<mpq_class> cornerValues() {
    std::vector<mpq_class> values = {0, 1, -1, 2, -2, 3};
    for (unsigned bits : {31u, 32u, 63u, 64u}) {
        const mpz_class power = mpzPowerOfTwo(bits);
        for (const mpz_class& magnitude : {mpz_class(power - 1), power, mpz_class(power + 1)}) {
            values.emplace_back(magnitude);
            values.emplace_back(-magnitude);
        }
    }
    const mpz_class big = mpzPowerOfTwo(100) + 7;
    values.emplace_back(big);
    values.emplace_back(-big);
    for (const mpq_class& fraction :
         {mpq_class(1, 2), mpq_class(-1, 2), mpq_class(-7, 3), mpq_class(big, 3),
          mpq_class(mpz_class(-5), mpz_class(mpzPowerOfTwo(64) + 1))}) {
        values.push_back(fraction);
    }
    return values;
}

// Random operands: small integers (the int32 ends and just beyond them
// among them), integers around the word boundaries, long integers, and
// fractions with small and long numerators and denominators.
class OperandMix {
public:
    explicit OperandMix(std::mt19937_64& rng) : rng_(rng) {}

    mpq_class number() {
        switch (rng_() % 8) {
            case 0:
            case 1: return mpq_class(smallInteger());
            case 2: return mpq_class(signed_(boundary()));
            case 3: return mpq_class(signed_(toMpz(test_support::randomInt(rng_, 2 + rng_() % 6))));
            case 4:
            case 5: {
                const mpz_class numerator = signed_(magnitude());
                mpq_class value(numerator, magnitude());
                value.canonicalize();
                return value;
            }
            default: return mpq_class(static_cast<long>(rng_() % 3) - 1);
        }
    }

private:
    // Within int32, or one beyond an end.
    mpz_class smallInteger() {
        static constexpr std::int64_t kEnds[] = {
            INT32_MIN, std::int64_t{INT32_MIN} + 1, std::int64_t{INT32_MIN} - 1,
            INT32_MAX, std::int64_t{INT32_MAX} - 1, std::int64_t{INT32_MAX} + 1};
        switch (rng_() % 4) {
            case 0: return mpz_class(static_cast<long>(kEnds[rng_() % std::size(kEnds)]));
            case 1: return mpz_class(static_cast<long>(static_cast<std::int32_t>(rng_())));
            case 2: {
                // Near an end, so that a difference or a quotient leaves int32.
                const long offset = static_cast<long>(rng_() % 1000);
                return rng_() % 2 ? mpz_class(kInt32Max - offset) : mpz_class(kInt32Min + offset);
            }
            default: return mpz_class(static_cast<long>(rng_() % 2001) - 1000);
        }
    }

    // 2^k - 1, 2^k or 2^k + 1 for k = 31, 32, 63, 64.
    mpz_class boundary() {
        static constexpr unsigned kBits[] = {31, 32, 63, 64};
        const mpz_class power = mpzPowerOfTwo(kBits[rng_() % std::size(kBits)]);
        return power + (static_cast<long>(rng_() % 3) - 1);
    }

    // At least one.
    mpz_class magnitude() {
        switch (rng_() % 4) {
            case 0: return mpz_class(static_cast<unsigned long>(rng_() % 20 + 1));
            case 1: return mpz_class(static_cast<unsigned long>(rng_() % 100000 + 1));
            case 2: return boundary();
            default: return toMpz(test_support::randomInt(rng_, 1 + rng_() % 5));
        }
    }

    mpz_class signed_(mpz_class value) {
        if (rng_() % 2) value = -value;
        return value;
    }

    std::mt19937_64& rng_;
};

class LibraryDifferential : public ::testing::Test {
protected:
    void SetUp() override {
        for (const Value& procedure : procedures_) ASSERT_FALSE(procedure.isEmpty());
    }

    // Each of Lib0 to Lib3 on x and y, against GMP.
    void expectAgreement(const mpq_class& x, const mpq_class& y) {
        for (int i = 0; i < kProcedures; ++i) {
            SCOPED_TRACE(procedureName(i) + " with x" + numberText(x) + " and y" + numberText(y));
            EXPECT_EQ(runProcedure(machine_, procedures_[static_cast<std::size_t>(i)], x, y),
                      expectedOutcome(i, x, y));
        }
    }

    MemorySource input_{""};
    MemorySink output_;
    Machine machine_{input_, output_};
    std::vector<Value> procedures_ = takeArithmeticProcedures(machine_);
};

// Every pair, so that the rare ones (INT32_MIN / -1, INT32_MIN - 1, a
// difference of two int32 ends) are sure to be met.
TEST_F(LibraryDifferential, CornerPairsAgreeWithGmp) {
    const std::vector<mpq_class> corners = cornerValues();
    for (const mpq_class& x : corners) {
        for (const mpq_class& y : corners) expectAgreement(x, y);
    }
}

TEST_F(LibraryDifferential, RandomPairsAgreeWithGmp) {
    test_support::SeededRandom rng(20260311);
    OperandMix mix(rng);
    for (int round = 0; round < 3000; ++round) {
        const mpq_class y = mix.number();
        mpq_class x;
        // x tied to y, so that long or fractional operands give a difference
        // or an exact quotient drawn from the mix, small integers among them.
        switch (rng() % 6) {
            case 0: x = y; break;
            case 1: x = y + mix.number(); break;
            case 2: x = y * mix.number(); break;
            default: x = mix.number(); break;
        }
        expectAgreement(x, y);
    }
}

}  // namespace
}  // namespace kesto::interp

#include "interp/library.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <new>
#include <vector>

#include "base/checks.h"
#include "interp/errors.h"
#include "interp/line_value.h"

namespace kesto::interp {

namespace {

// An integer result: held in the slot when it fits there.
[[gnu::noinline]] Value integerObject(std::int64_t n) {
    return Value(Ref<Rational>(new Rational(Int(n))));
}

Value integer(std::int64_t n) {
    if (n >= INT32_MIN && n <= INT32_MAX) return Value::smallInteger(static_cast<std::int32_t>(n));
    return integerObject(n);
}

Value integer(Int n) {
    if (n.fitsInt()) return Value::smallInteger(n.toInt());
    return Value(Ref<Rational>(new Rational(std::move(n))));
}

Value count(std::size_t n) {
    if (n <= INT32_MAX) return Value::smallInteger(static_cast<std::int32_t>(n));
    return integer(Int::create(std::uint64_t{n}));
}

// A number operand as a Rational, for the general operations: the object the
// value holds, or a small integer made into one here. It must not outlive
// the value.
class Number {
public:
    explicit Number(const Value& value) {
        if (value.isSmallInteger()) {
            number_ = ::new (static_cast<void*>(made_)) Rational(Int(value.smallValue()));
        } else {
            number_ = &value.as<Rational>();
        }
    }
    ~Number() {
        if (number_ == static_cast<const void*>(made_)) number_->~Rational();
    }
    Number(const Number&) = delete;
    Number& operator=(const Number&) = delete;
    const Rational& operator*() const noexcept { return *number_; }
    const Rational* operator->() const noexcept { return number_; }

private:
    // A Rational made here only for a small integer.
    alignas(Rational) std::byte made_[sizeof(Rational)];
    const Rational* number_;
};

bool bothSmall(const Value& x, const Value& y) { return x.isSmallInteger() && y.isSmallInteger(); }

[[noreturn]] void divisionByZero() { throw ProgramRuntimeException("Division by zero"); }

#if KESTO_VERIFY_ENABLED
// The checked build recomputes each result of the paths for two small
// integers by Rational's general operations.
bool sameNumber(const Value& value, const Rational& expected) {
    const Number number(value);
    return number->numerator().equals(expected.numerator()) &&
           number->denominator().equals(expected.denominator());
}
#endif

struct Operands {
    Value x;  // from the main stack
    Value y;  // from the aux stack
};

// Pops the main stack, then the aux stack, and checks that both objects are
// numbers (the main stack's first).
Operands popOperands(Machine& machine) {
    Value x = machine.mainStack->pop();
    Value y = machine.auxStack->pop();
    if (!x.isNumber()) throw ProgramRuntimeException("Object on the main stack is not a number");
    if (!y.isNumber()) {
        throw ProgramRuntimeException("Object on the auxiliary stack is not a number");
    }
    return {std::move(x), std::move(y)};
}

// The numbers on top of the main and aux stacks, where they stand. Lib0 and
// Lib3 work on them there; when either top is no number, or a stack is
// empty, this raises the error popping them would.
struct TopOperands {
    Value* x;  // the main stack's top
    Value* y;  // the aux stack's top
};

// Raises the error that popping the operands raises, for tops that are
// not two numbers.
[[noreturn, gnu::noinline]] void failOperands(Machine& machine) {
    popOperands(machine);
    KESTO_ASSERT(false, "popOperands accepted what its caller refused");
    std::abort();
}

TopOperands numbersOnTop(Machine& machine) {
    Value* x = machine.mainStack->topSlot();
    Value* y = machine.auxStack->topSlot();
    if (!x || !y || !x->isNumber() || !y->isNumber()) failOperands(machine);
    return {x, y};
}

// Lib0: x < y drops the aux stack's top, otherwise the main stack's. Two
// small integers are compared in line, other numbers by compareNumbers.
void dropLoser(Machine& machine, bool less) {
    (less ? machine.auxStack : machine.mainStack)->pop();
}

// x compared with y, neither made a Rational when it is a small integer.
int compareNumbers(const Value& x, const Value& y) {
    if (y.isSmallInteger()) {
        if (x.isSmallInteger())
            return (x.smallValue() > y.smallValue()) - (x.smallValue() < y.smallValue());
        return x.as<Rational>().compare(y.smallValue());
    }
    if (x.isSmallInteger()) return -y.as<Rational>().compare(x.smallValue());
    return x.as<Rational>().compare(y.as<Rational>());
}

void conditionalDrop(Machine& machine) {
    const Value* x = machine.mainStack->top();
    const Value* y = machine.auxStack->top();
    if (!x || !y || !bothSmall(*x, *y)) {
        if (!x || !y || !x->isNumber() || !y->isNumber()) failOperands(machine);
        // Numbers, one of them at least an object.
        const bool less = compareNumbers(*x, *y) < 0;
        machine.mainStack->dropTop();
        machine.auxStack->dropTop();
        dropLoser(machine, less);
        return;
    }
    const bool less = x->smallValue() < y->smallValue();
#if KESTO_VERIFY_ENABLED
    KESTO_ASSERT(less == (Number(*x)->compare(*Number(*y)) < 0),
                 "Lib0 on small integers differs from compare");
#endif
    machine.mainStack->dropUncounted();
    machine.auxStack->dropUncounted();
    dropLoser(machine, less);
}

void floorDivision(Machine& machine) {
    Operands operands = popOperands(machine);
    Value quotient;
    Value remainder;
    if (bothSmall(operands.x, operands.y)) {
        const std::int64_t x = operands.x.smallValue();
        const std::int64_t y = operands.y.smallValue();
        if (y == 0) divisionByZero();
        // The remainder takes the divisor's sign, and |r| < |y| fits.
        std::int64_t q = x / y;
        std::int64_t r = x % y;
        if (r != 0 && (r < 0) != (y < 0)) {
            --q;
            r += y;
        }
        quotient = integer(q);
        remainder = Value::smallInteger(static_cast<std::int32_t>(r));
#if KESTO_VERIFY_ENABLED
        Ref<Rational> expected;
        const Int q2 = Number(operands.x)->floorDivMod(*Number(operands.y), expected);
        KESTO_ASSERT(sameNumber(quotient, Rational(q2)) && sameNumber(remainder, *expected),
                     "Lib1 on small integers differs from floorDivMod");
#endif
    } else {
        Ref<Rational> rest;
        quotient = integer(Number(operands.x)->floorDivMod(*Number(operands.y), rest));
        remainder = Value(std::move(rest));
    }
    machine.mainStack->push(std::move(quotient));
    machine.auxStack->push(std::move(remainder));
}

// Lib4: the rest of the line as the continued fraction [c1; c2, ..., cn].
void readLineAsNumber(Machine& machine) {
    std::vector<std::uint32_t> terms;
    if (!machine.reader.readRestOfLine(terms)) return;
    // The convergents a/b of a continued fraction are coprime, so the result
    // is canonical as it stands.
    Int a;
    Int b;
    continuedFractionValue(terms, a, b);
    if (b.isZero()) divisionByZero();
    machine.mainStack->push(Value(Rational::makeCanonical(std::move(a), std::move(b))));
}

// Lib5: one character, or the newline constant at the end of a line.
void readCharacter(Machine& machine) {
    std::uint32_t code = 0;
    switch (machine.reader.readCharacter(code)) {
        case ConsoleReader::Next::character:
            machine.mainStack->push(integer(std::int64_t{code}));
            break;
        case ConsoleReader::Next::lineEnd: machine.mainStack->push(machine.newline); break;
        case ConsoleReader::Next::endOfInput: break;
    }
}

// Lib2 and Lib3: arithmetic on x and y.
void divide(Machine& machine) {
    Operands operands = popOperands(machine);
    if (bothSmall(operands.x, operands.y) && operands.y.smallValue() != 0 &&
        std::int64_t{operands.x.smallValue()} % operands.y.smallValue() == 0) {
        // An exact quotient, taken in 64 bits: -2^31 / -1 does not fit 32.
        Value quotient = integer(std::int64_t{operands.x.smallValue()} / operands.y.smallValue());
#if KESTO_VERIFY_ENABLED
        KESTO_ASSERT(sameNumber(quotient, *Number(operands.x)->divide(*Number(operands.y))),
                     "Lib2 on small integers differs from divide");
#endif
        machine.mainStack->push(std::move(quotient));
        return;
    }
    machine.mainStack->push(Value(Number(operands.x)->divide(*Number(operands.y))));
}

// Lib3: the difference takes the minuend's place on the main stack.
[[gnu::noinline]] void subtractInGeneral(Machine& machine) {
    const TopOperands operands = numbersOnTop(machine);
    Value difference(Number(*operands.x)->subtract(*Number(*operands.y)));
    *operands.x = std::move(difference);
    machine.auxStack->dropTop();
}

// A difference of two small integers that does not fit 32 bits is made by
// the general path too.
void subtract(Machine& machine) {
    Value* x = machine.mainStack->topSlot();
    const Value* y = machine.auxStack->top();
    if (!x || !y || !bothSmall(*x, *y)) return subtractInGeneral(machine);
    const std::int64_t difference = std::int64_t{x->smallValue()} - y->smallValue();
    if (difference != static_cast<std::int32_t>(difference)) return subtractInGeneral(machine);
#if KESTO_VERIFY_ENABLED
    KESTO_ASSERT(sameNumber(Value::smallInteger(static_cast<std::int32_t>(difference)),
                            *Number(*x)->subtract(*Number(*y))),
                 "Lib3 on small integers differs from subtract");
#endif
    x->setUncounted(static_cast<std::int32_t>(difference));
    machine.auxStack->dropUncounted();
}

// Lib6 and Lib7: the depths of the stacks.
void auxDepth(Machine& machine) { machine.mainStack->push(count(machine.auxStack->size())); }
void mainDepth(Machine& machine) { machine.mainStack->push(count(machine.mainStack->size())); }

constexpr LibraryRow kLibrary[] = {
    {0, 0, conditionalDrop},  {1, 0, floorDivision}, {2, 0, divide},   {3, 0, subtract},
    {4, 1, readLineAsNumber}, {5, 1, readCharacter}, {6, 2, auxDepth}, {7, 2, mainDepth},
};
constexpr int kLibraryStacks = 3;

}  // namespace

void startLibrary(Machine& machine) {
    machine.newline = Value::smallInteger(10);
    // Each stack gets its procedures from the highest number down, so the
    // lowest ends on top; the stacks go onto the main stack the same way.
    Ref<Stack> stacks[kLibraryStacks] = {Ref<Stack>(new Stack), Ref<Stack>(new Stack),
                                         Ref<Stack>(new Stack)};
    machine.library = kLibrary;
    for (auto row = std::rbegin(kLibrary); row != std::rend(kLibrary); ++row) {
        stacks[row->startStack]->push(Value::libraryProcedure(row->number));
    }
    for (int i = kLibraryStacks; i-- > 0;) machine.mainStack->push(stacks[i]);
}

}  // namespace kesto::interp

#include "interp/library.h"

#include <cstdlib>
#include <iterator>
#include <vector>

#include "base/checks.h"
#include "interp/errors.h"
#include "interp/line_value.h"

namespace kesto::interp {

namespace {

Ref<Rational> integer(Int value) { return Ref<Rational>(new Rational(std::move(value))); }

Ref<Rational> count(std::size_t n) { return integer(Int::create(std::uint64_t{n})); }

struct Operands {
    Ref<Rational> x;  // from the main stack
    Ref<Rational> y;  // from the aux stack
};

// Pops the main stack, then the aux stack, and checks that both objects are
// numbers (the main stack's first).
Operands popOperands(Machine& machine) {
    Ref<Object> x = machine.mainStack->pop();
    Ref<Object> y = machine.auxStack->pop();
    if (x->kind() != Object::Kind::rational)
        throw ProgramRuntimeException("Object on the main stack is not a number");
    if (y->kind() != Object::Kind::rational) {
        throw ProgramRuntimeException("Object on the auxiliary stack is not a number");
    }
    return {std::move(x).downcast<Rational>(), std::move(y).downcast<Rational>()};
}

// The numbers on top of the main and aux stacks, where they stand. Lib0 and
// Lib3 work on them there; when either top is no number, or a stack is
// empty, this raises the error popping them would.
struct TopOperands {
    Rational* x;  // the main stack's top
    Rational* y;  // the aux stack's top
};

TopOperands numbersOnTop(Machine& machine) {
    Object* x = machine.mainStack->top();
    Object* y = machine.auxStack->top();
    if (!x || !y || x->kind() != Object::Kind::rational || y->kind() != Object::Kind::rational) {
        popOperands(machine);
        KESTO_ASSERT(false, "popOperands accepted what numbersOnTop refused");
        std::abort();
    }
    return {static_cast<Rational*>(x), static_cast<Rational*>(y)};
}

// Lib0: x < y drops the aux stack's top, otherwise the main stack's.
void conditionalDrop(Machine& machine) {
    const TopOperands operands = numbersOnTop(machine);
    const bool less = operands.x->compare(*operands.y) < 0;
    machine.mainStack->dropTop();
    machine.auxStack->dropTop();
    (less ? machine.auxStack : machine.mainStack)->pop();
}

void floorDivision(Machine& machine) {
    Operands operands = popOperands(machine);
    Ref<Rational> remainder;
    Int q = operands.x->floorDivMod(*operands.y, remainder);
    machine.mainStack->push(integer(std::move(q)));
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
    if (b.isZero()) throw ProgramRuntimeException("Division by zero");
    machine.mainStack->push(Rational::makeCanonical(std::move(a), std::move(b)));
}

// Lib5: one character, or the newline constant at the end of a line.
void readCharacter(Machine& machine) {
    std::uint32_t code = 0;
    switch (machine.reader.readCharacter(code)) {
        case ConsoleReader::Next::character:
            machine.mainStack->push(integer(Int::create(code)));
            break;
        case ConsoleReader::Next::lineEnd: machine.mainStack->push(machine.newline); break;
        case ConsoleReader::Next::endOfInput: break;
    }
}

// Lib2 and Lib3: arithmetic on x and y.
void divide(Machine& machine) {
    Operands operands = popOperands(machine);
    machine.mainStack->push(operands.x->divide(*operands.y));
}

void subtract(Machine& machine) {
    const TopOperands operands = numbersOnTop(machine);
    // A minuend held by the main stack alone becomes the difference where
    // it stands.
    if (!operands.x->isShared() && operands.x->subtractInPlace(*operands.y)) {
        machine.auxStack->dropTop();
        return;
    }
    Ref<Rational> difference = operands.x->subtract(*operands.y);
    machine.mainStack->dropTop();
    machine.auxStack->dropTop();
    machine.mainStack->push(std::move(difference));
}

// Lib6 and Lib7: the depths of the stacks.
void auxDepth(Machine& machine) { machine.mainStack->push(count(machine.auxStack->size())); }
void mainDepth(Machine& machine) { machine.mainStack->push(count(machine.mainStack->size())); }

constexpr LibraryRow kLibrary[] = {
    {0, "Lib0", 0, conditionalDrop},  {1, "Lib1", 0, floorDivision},
    {2, "Lib2", 0, divide},           {3, "Lib3", 0, subtract},
    {4, "Lib4", 1, readLineAsNumber}, {5, "Lib5", 1, readCharacter},
    {6, "Lib6", 2, auxDepth},         {7, "Lib7", 2, mainDepth},
};
constexpr int kLibraryStacks = 3;

}  // namespace

void startLibrary(Machine& machine) {
    machine.newline = integer(Int::create(std::int32_t{10}));
    // Each stack gets its procedures from the highest number down, so the
    // lowest ends on top; the stacks go onto the main stack the same way.
    Ref<Stack> stacks[kLibraryStacks] = {Ref<Stack>(new Stack), Ref<Stack>(new Stack),
                                         Ref<Stack>(new Stack)};
    for (auto row = std::rbegin(kLibrary); row != std::rend(kLibrary); ++row) {
        stacks[row->startStack]->push(Ref<Object>(new LibraryProcedure(*row)));
    }
    for (int i = kLibraryStacks; i-- > 0;) machine.mainStack->push(stacks[i]);
}

}  // namespace kesto::interp

#include "interp/library.h"

#include <iterator>
#include <vector>

#include "interp/errors.h"
#include "interp/line_number.h"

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
Operands popOperands(Interpreter& interp) {
    Ref<Object> x = interp.mainStack->pop();
    Ref<Object> y = interp.auxStack->pop();
    if (x->kind() != Object::Kind::rational) throw ProgramRuntimeException("Object on the main stack is not a number");
    if (y->kind() != Object::Kind::rational) {
        throw ProgramRuntimeException("Object on the auxiliary stack is not a number");
    }
    return {Ref<Rational>(static_cast<Rational*>(x.get())), Ref<Rational>(static_cast<Rational*>(y.get()))};
}

// Lib0: x < y drops the aux stack's top, otherwise the main stack's.
void conditionalDrop(Interpreter& interp) {
    Operands operands = popOperands(interp);
    if (operands.x->compare(*operands.y) < 0) {
        interp.auxStack->pop();
    } else {
        interp.mainStack->pop();
    }
}

void floorDivision(Interpreter& interp) {
    Operands operands = popOperands(interp);
    Ref<Rational> remainder;
    Int q = operands.x->floorDivMod(*operands.y, remainder);
    interp.mainStack->push(integer(std::move(q)));
    interp.auxStack->push(std::move(remainder));
}

// Lib4: the rest of the line as the continued fraction [c1; c2, ..., cn].
void readLineAsNumber(Interpreter& interp) {
    std::vector<std::uint32_t> terms;
    if (!interp.reader.readRestOfLine(terms)) return;
    // The convergents a/b of a continued fraction are coprime, so the result
    // is canonical as it stands.
    Int a;
    Int b;
    continuedFractionValue(terms, a, b);
    if (b.isZero()) throw ProgramRuntimeException("Division by zero");
    interp.mainStack->push(Rational::makeCanonical(std::move(a), std::move(b)));
}

// Lib5: one character, or the newline constant at the end of a line.
void readCharacter(Interpreter& interp) {
    std::uint32_t code = 0;
    switch (interp.reader.readCharacter(code)) {
        case ConsoleReader::Next::character:
            interp.mainStack->push(integer(Int::create(code)));
            break;
        case ConsoleReader::Next::lineEnd:
            interp.mainStack->push(interp.newline);
            break;
        case ConsoleReader::Next::endOfInput:
            break;
    }
}

// Lib2 and Lib3: arithmetic on x and y.
void divide(Interpreter& interp) {
    Operands operands = popOperands(interp);
    interp.mainStack->push(operands.x->divide(*operands.y));
}

void subtract(Interpreter& interp) {
    Operands operands = popOperands(interp);
    interp.mainStack->push(operands.x->subtract(*operands.y));
}

// Lib6 and Lib7: the depths of the stacks.
void auxDepth(Interpreter& interp) { interp.mainStack->push(count(interp.auxStack->size())); }
void mainDepth(Interpreter& interp) { interp.mainStack->push(count(interp.mainStack->size())); }

constexpr LibraryRow kLibrary[] = {
    {0, "Lib0", 0, conditionalDrop},
    {1, "Lib1", 0, floorDivision},
    {2, "Lib2", 0, divide},
    {3, "Lib3", 0, subtract},
    {4, "Lib4", 1, readLineAsNumber},
    {5, "Lib5", 1, readCharacter},
    {6, "Lib6", 2, auxDepth},
    {7, "Lib7", 2, mainDepth},
};
constexpr int kLibraryStacks = 3;

}  // namespace

void startLibrary(Interpreter& interp) {
    interp.newline = integer(Int::create(std::int32_t{10}));
    // Each stack gets its procedures from the highest number down, so the
    // lowest ends on top; the stacks go onto the main stack the same way.
    Ref<Stack> stacks[kLibraryStacks] = {Ref<Stack>(new Stack), Ref<Stack>(new Stack), Ref<Stack>(new Stack)};
    for (auto row = std::rbegin(kLibrary); row != std::rend(kLibrary); ++row) {
        stacks[row->startStack]->push(Ref<Object>(new LibraryProcedure(*row)));
    }
    for (int i = kLibraryStacks; i-- > 0;) interp.mainStack->push(stacks[i]);
}

}  // namespace kesto::interp

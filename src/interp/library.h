// The eight built-in library procedures and the start-up that places them on
// the main stack.
#pragma once

#include <cstdint>

#include "interp/object.h"
#include "interp/rational.h"

namespace kesto::interp {

class Interpreter;

class LibraryProcedure final : public Object {
public:
    explicit LibraryProcedure(std::int32_t number) noexcept : Object(Kind::libraryProcedure), number_(number) {}
    std::int32_t number() const noexcept { return number_; }
    // Runs the procedure against the interpreter's stacks and input.
    void invoke(Interpreter& interpreter) const;

private:
    std::int32_t number_;
};

struct Operands {
    Ref<Rational> x;  // from the main stack
    Ref<Rational> y;  // from the aux stack
};
// Pops the main stack, then the aux stack, and checks that both objects are
// numbers (the main stack's first).
Operands popOperands(Interpreter& interpreter);

// Makes the newline constant and pushes the three library stacks onto the
// (empty) main stack.
void startLibrary(Interpreter& interpreter);

}  // namespace kesto::interp

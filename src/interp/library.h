// The eight built-in library procedures and the start-up that places them on
// the main stack.
#pragma once

#include "interp/interpreter.h"

namespace kesto::interp {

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

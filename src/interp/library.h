// The eight built-in library procedures and the start-up that places them on
// the main stack.
#pragma once

#include "interp/machine.h"

namespace kesto::interp {

// Makes the newline constant and pushes the three library stacks onto the
// (empty) main stack.
void startLibrary(Machine& machine);

}  // namespace kesto::interp

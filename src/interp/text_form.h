// The text form of every object, as the traces show it: a number as
// " numerator/denominator", an instruction as its character, a library
// procedure as its name, a procedure as its elements in brackets and a
// stack as its objects, bottom first, in braces.
#pragma once

#include <string>

#include "interp/object.h"
#include "interp/value.h"

namespace kesto::interp {

// Appends the text form of object to out. Nested stacks and procedures are
// walked with an explicit work list, so any depth is fine.
void appendText(std::string& out, const Object& object);
void appendText(std::string& out, const Value& value);

}  // namespace kesto::interp

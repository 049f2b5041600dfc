// Stack objects as kesto-dev shows them: numbers as they are written in a
// program ("72", "-3/4"), procedures in brackets and stacks in braces with
// their items apart, bottom first.
#pragma once

#include <cstddef>
#include <string>

#include "interp/object.h"
#include "interp/stack.h"
#include "interp/value.h"

namespace kesto::dev {

// Cut after about maxBytes with "...". Nested objects are walked with a
// work list, so any depth is fine.
std::string showObject(const interp::Value& value, std::size_t maxBytes = 200);

// "main stack (3), top: {Lib3 Lib2 Lib1 Lib0}", or "aux stack (0)".
std::string showStackTop(const char* name, const interp::Stack& stack);

// Every item, bottom first: "72 [1 !] {Lib7 Lib6}", or "(empty)".
std::string showStack(const interp::Stack& stack, std::size_t maxBytes = 2000);

}  // namespace kesto::dev

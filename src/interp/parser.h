// Turns program text into the top-level list of program elements.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "interp/object.h"
#include "interp/rational.h"

namespace kesto::interp {

class Interpreter;

// Throws ProgramParseException for a bracket without its partner or an
// illegal character; passes on the errors of number construction. Every
// procedure records where its elements start in the text; so does
// topLevelPositions, when given, for the top-level elements.
std::vector<Ref<Object>> parseProgram(std::string_view text, const Interpreter& interpreter,
                                      std::vector<std::size_t>* topLevelPositions = nullptr);

// The number literal that starts at position (a "-" or a digit); position is
// moved to the literal's last character.
Ref<Rational> parseNumber(std::string_view text, std::size_t& position);

}  // namespace kesto::interp

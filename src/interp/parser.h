// Turns program text into the top-level list of program elements. Which
// characters are instructions is the machine's instruction set
// (Machine::instruction).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "interp/value.h"

namespace kesto::interp {

class Machine;

// Throws ProgramParseException for a bracket without its partner or an
// illegal character; passes on the errors of number construction. Every
// procedure records where its elements start in the text; so does
// topLevelPositions, when given, for the top-level elements. When the text
// does not parse, failurePosition, when given, tells where: the illegal
// character, the ']' without partner, the last '[' left open, or the start
// of the literal that makes no number. Parsing begins at start; positions
// are offsets in the whole text, so that the lines a session adds one by
// one can share one text.
std::vector<Value> parseProgram(std::string_view text, const Machine& machine,
                                std::vector<std::size_t>* topLevelPositions = nullptr,
                                std::size_t* failurePosition = nullptr, std::size_t start = 0);

}  // namespace kesto::interp

// Program elements that are not numbers, and the library procedures: the
// one-character instructions, procedures (bracketed groups of elements) and
// the built-in procedures that stand on stacks. What an instruction or a
// library procedure does is the machine's: each is one row of its table
// (kInstructionSet in machine.cpp, kLibrary in library.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "interp/object.h"

namespace kesto::interp {

class Machine;

// One instruction of the language: its character (also its text form), its
// name, and what it does to the machine.
struct InstructionRow {
    char op;
    const char* name;
    void (*execute)(Machine& machine);
};

class Instruction final : public Object {
public:
    // row is the index-th row of the instruction set.
    Instruction(const InstructionRow& row, std::uint8_t index) noexcept
        : Object(Kind::instruction, index), op_(row.op) {}
    char op() const noexcept { return op_; }

private:
    char op_;  // the row of the instruction set is found by its character
};

class Procedure final : public Object {
public:
    explicit Procedure(std::vector<Ref<Object>> body,
                       std::vector<std::size_t> sourcePositions = {}) noexcept
        : Object(Kind::procedure),
          body_(std::move(body)),
          sourcePositions_(std::move(sourcePositions)) {}
    // The elements between the brackets; never changed after construction.
    const std::vector<Ref<Object>>& body() const noexcept { return body_; }
    // The byte offset in the program text where each element of the body
    // starts, for tools that point into the text; empty when not known.
    const std::vector<std::size_t>& sourcePositions() const noexcept { return sourcePositions_; }

private:
    std::vector<Ref<Object>> body_;
    std::vector<std::size_t> sourcePositions_;
};

// One library procedure: its number, its name (also its text form, "Lib0"
// to "Lib7"), the library stack that start-up puts it on, and what it does.
struct LibraryRow {
    std::int32_t number;
    const char* name;
    int startStack;  // 0 for the stack on top of the main stack at start-up
    void (*invoke)(Machine& machine);
};

class LibraryProcedure final : public Object {
public:
    explicit LibraryProcedure(const LibraryRow& row) noexcept
        : Object(Kind::libraryProcedure), row_(row) {}
    const LibraryRow& row() const noexcept { return row_; }
    std::int32_t number() const noexcept { return row_.number; }

private:
    const LibraryRow& row_;
};

}  // namespace kesto::interp

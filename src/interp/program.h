// Program elements that are not numbers, and the library procedures: the
// one-character instructions, procedures (bracketed groups of elements) and
// the built-in procedures that stand on stacks. What an instruction or a
// library procedure does is the machine's: each is one row of its table
// (kInstructionSet in machine.cpp, kLibrary in library.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "interp/object.h"
#include "interp/value.h"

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

// The run loop's plan of a body: one dense code per element, so that the
// loop's switch is one jump table: an instruction's row in the instruction
// set, or one of the codes below, where two or three elements or a last one
// run as one step. A code for several elements leaves the others their own
// codes, which run when the step cannot be taken at once (a stack too short
// or full). Literals in a row run as one step on their own codes. The rows
// of "!", "<", ">", "*", "@" and "\" are fixed (machine.cpp checks them).
namespace plan {
constexpr std::uint8_t kInvokeRow = 0;
constexpr std::uint8_t kFromAuxRow = 1;
constexpr std::uint8_t kToAuxRow = 2;
constexpr std::uint8_t kDupRow = 3;
constexpr std::uint8_t kDropRow = 5;
constexpr std::uint8_t kSwapRow = 6;
constexpr std::uint8_t kRows = 7;
// A number or procedure pushes itself.
constexpr std::uint8_t kPushItself = kRows;
// "<" followed by "!": invoke the aux stack's top straight from there.
constexpr std::uint8_t kFromAuxInvoke = kRows + 1;
// "<" followed by "@": drop the aux stack's top.
constexpr std::uint8_t kFromAuxDrop = kRows + 2;
// "!" as the last element of a body.
constexpr std::uint8_t kInvokeLast = kRows + 3;
// "<" followed by "!" as the last two.
constexpr std::uint8_t kFromAuxInvokeLast = kRows + 4;
// What never stands in the queue (stacks and library procedures).
constexpr std::uint8_t kNotExecutable = kRows + 5;
// The pairs that the cookbook's stack idioms are made of, as one step each:
// "<" followed by "\" moves the aux stack's second item to the main stack;
constexpr std::uint8_t kFromAuxSwap = kRows + 6;
// "@" followed by "<": the aux stack's top replaces the main stack's;
constexpr std::uint8_t kDropFromAux = kRows + 7;
// "\" followed by "@": the main stack's top replaces the aux stack's;
constexpr std::uint8_t kSwapDrop = kRows + 8;
// a number or procedure followed by ">" pushes itself onto the aux stack;
constexpr std::uint8_t kPushToAux = kRows + 9;
// "*" followed by "!" invokes the main stack's top where it stands, and
// as the last two elements, with "!" as the last.
constexpr std::uint8_t kDupInvoke = kRows + 10;
constexpr std::uint8_t kDupInvokeLast = kRows + 11;
// "\" followed by "@" and "<" drops the aux stack's top and keeps the main
// stack's: how the tools below a wanted one are dropped.
constexpr std::uint8_t kDropAuxTop = kRows + 12;
// "\" followed by ">" puts the main stack's top under the aux stack's.
constexpr std::uint8_t kSwapToAux = kRows + 13;
// After the last element: the body is done.
constexpr std::uint8_t kEnd = kRows + 14;
}  // namespace plan

class Procedure final : public Object {
public:
    explicit Procedure(std::vector<Value> body, std::vector<std::size_t> sourcePositions = {});
    // The elements between the brackets; never changed after construction.
    const std::vector<Value>& body() const noexcept { return body_; }
    // The body's plan (see plan above), one code per element and kEnd.
    const std::uint8_t* plan() const noexcept { return plan_.data(); }
    // The byte offset in the program text where each element of the body
    // starts, for tools that point into the text; empty when not known.
    const std::vector<std::size_t>& sourcePositions() const noexcept { return sourcePositions_; }
    ~Procedure() override;
    // The text form (text_form.h) once it has been written and kept, or
    // empty. A body never changes, and neither do the numbers in it, so the
    // text written once stands; traces write it at nearly every step.
    const std::string& knownText() const noexcept { return text_; }
    // Keeps text as the known text while all procedures together keep no
    // more than a few megabytes: nested procedures would otherwise keep
    // their text once per level.
    void keepText(std::string_view text) const;

private:
    mutable std::string text_;
    std::vector<Value> body_;
    std::vector<std::uint8_t> plan_;
    std::vector<std::size_t> sourcePositions_;
};

// One library procedure: its number (its text form is "Lib" and the
// number), the library stack that start-up puts it on, and what it does. A
// library procedure stands on a stack as a Value of its own (value.h), and
// the machine finds its row by the number.
struct LibraryRow {
    std::uint8_t number;
    int startStack;  // 0 for the stack on top of the main stack at start-up
    void (*invoke)(Machine& machine);
};

// Appends "Lib" and the number, a single digit.
inline void appendLibraryName(std::string& out, std::uint8_t number) {
    out += "Lib";
    out += static_cast<char>('0' + number % 10);
}

}  // namespace kesto::interp

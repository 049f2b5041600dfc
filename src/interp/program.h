// Program elements that are not numbers: the seven one-character instructions
// and procedures (bracketed groups of elements).
#pragma once

#include <cstddef>
#include <vector>

#include "interp/object.h"

namespace kesto::interp {

class Instruction final : public Object {
public:
    explicit Instruction(char op) noexcept : Object(Kind::instruction), op_(op) {}
    char op() const noexcept { return op_; }

private:
    char op_;
};

// The seven instruction characters, in the order their shared objects are
// made.
inline constexpr char kInstructionChars[] = {'!', '<', '>', '*', '&', '@', '\\'};

class Procedure final : public Object {
public:
    explicit Procedure(std::vector<Ref<Object>> body, std::vector<std::size_t> sourcePositions = {}) noexcept
        : Object(Kind::procedure), body_(std::move(body)), sourcePositions_(std::move(sourcePositions)) {}
    // The elements between the brackets; never changed after construction.
    const std::vector<Ref<Object>>& body() const noexcept { return body_; }
    // The byte offset in the program text where each element of the body
    // starts, for tools that point into the text; empty when not known.
    const std::vector<std::size_t>& sourcePositions() const noexcept { return sourcePositions_; }

private:
    std::vector<Ref<Object>> body_;
    std::vector<std::size_t> sourcePositions_;
};

}  // namespace kesto::interp

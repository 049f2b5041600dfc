// Stacks of stack objects. A Stack is itself a stack object, so stacks nest.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "interp/object.h"

namespace kesto::interp {

class Output;

class Stack final : public Object {
public:
    Stack() noexcept : Object(Kind::stack) {}

    // Appends x as the new top.
    void push(Ref<Object> x) { items_.push_back(std::move(x)); }
    // Removes and returns the top; fails on an empty stack, which it leaves
    // unchanged.
    Ref<Object> pop();
    // The top, or null on an empty stack.
    Object* top() const noexcept { return items_.empty() ? nullptr : items_.back().get(); }
    // Pushes the top again (the same reference).
    void dup();
    std::size_t size() const noexcept { return items_.size(); }
    const std::vector<Ref<Object>>& items() const noexcept { return items_; }

    // Pushes this stack's objects onto aux, from this stack's top down to its
    // bottom, leaving this stack as it was.
    void invoke(Stack& aux);

    // The "s" trace: one line "label (count) Top: text", or with verbose
    // the label and then one line per object from the top down.
    void printTrace(Output& out, const char* label, bool verbose) const;

private:
    std::vector<Ref<Object>> items_;
};

// Appends the text form of object to out. Nested stacks and procedures are
// walked with an explicit work list, so any depth is fine.
void appendText(std::string& out, const Object& object);

}  // namespace kesto::interp

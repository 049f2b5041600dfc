// Stacks of stack objects. A Stack is itself a stack object, so stacks nest.
#pragma once

#include <cstddef>
#include <vector>

#include "base/checks.h"
#include "interp/object.h"

namespace kesto::interp {

class Stack final : public Object {
public:
    Stack() noexcept : Object(Kind::stack) {}

    // Appends x as the new top.
    void push(Ref<Object> x) { items_.push_back(std::move(x)); }
    // Removes and returns the top; fails on an empty stack, which it leaves
    // unchanged.
    Ref<Object> pop() {
        if (items_.empty()) failEmptyPop();
        Ref<Object> top = std::move(items_.back());
        items_.pop_back();
        return top;
    }
    // Drops the top of a stack known not to be empty.
    void dropTop() noexcept {
        KESTO_ASSERT(!items_.empty(), "dropping the top of an empty stack");
        items_.pop_back();
    }
    // Pops this stack's top and pushes it onto other, as pop and push do;
    // fails on an empty stack, which it leaves unchanged.
    void moveTopTo(Stack& other) {
        if (items_.empty()) failEmptyPop();
        if (this == &other) return;
        other.items_.push_back(std::move(items_.back()));
        items_.pop_back();
    }
    // The top, or null on an empty stack.
    Object* top() const noexcept { return items_.empty() ? nullptr : items_.back().get(); }
    // Pushes the top again (the same reference).
    void dup() {
        if (items_.empty()) failEmptyDup();
        items_.push_back(items_.back());
    }
    // Exchanges the tops of two distinct stacks that are both not empty, as
    // popping both and pushing each onto the other does; false, with nothing
    // changed, otherwise.
    bool swapTopWith(Stack& other) noexcept {
        if (this == &other || items_.empty() || other.items_.empty()) return false;
        swap(items_.back(), other.items_.back());
        return true;
    }
    std::size_t size() const noexcept { return items_.size(); }
    const std::vector<Ref<Object>>& items() const noexcept { return items_; }

    // Pushes this stack's objects onto aux, from this stack's top down to its
    // bottom, leaving this stack as it was.
    void invoke(Stack& aux);

private:
    [[noreturn]] static void failEmptyPop();
    [[noreturn]] static void failEmptyDup();

    std::vector<Ref<Object>> items_;
};

}  // namespace kesto::interp

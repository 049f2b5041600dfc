// Stacks of stack objects. A Stack is itself a stack object, so stacks nest.
#pragma once

#include <cstddef>
#include <span>

#include "base/checks.h"
#include "interp/object.h"
#include "interp/value.h"

namespace kesto::interp {

class Stack final : public Object {
public:
    Stack() noexcept : Object(Kind::stack) {}
    ~Stack() override;

    // Appends x as the new top.
    void push(Value x) {
        if (top_ == limit_) grow(1);
        ::new (static_cast<void*>(top_++)) Value(std::move(x));
    }
    // Removes and returns the top; fails on an empty stack, which it leaves
    // unchanged.
    Value pop() {
        if (top_ == bottom_) failEmptyPop();
        Value top(std::move(*--top_));
        top_->~Value();
        return top;
    }
    // Drops the top of a stack known not to be empty.
    void dropTop() noexcept {
        KESTO_ASSERT(top_ != bottom_, "dropping the top of an empty stack");
        (--top_)->~Value();
    }
    // The same for a top that holds no object, which needs no release.
    void dropUncounted() noexcept {
        KESTO_ASSERT(top_ != bottom_ && !top_[-1].holdsObject(), "dropping a counted top");
        --top_;
    }
    // Pops this stack's top and pushes it onto other, another stack, as pop
    // and push do; fails on an empty stack, which it leaves unchanged.
    void moveTopTo(Stack& other) {
        KESTO_ASSERT(this != &other, "moving a top onto its own stack");
        if (top_ == bottom_) failEmptyPop();
        if (other.top_ == other.limit_) other.grow(1);
        Value::relocate(*--top_, other.top_++);
    }
    // The top, or null on an empty stack.
    const Value* top() const noexcept { return top_ == bottom_ ? nullptr : top_ - 1; }
    // The same, to be replaced where it stands.
    Value* topSlot() noexcept { return top_ == bottom_ ? nullptr : top_ - 1; }
    // Pushes the top again (the same reference).
    void dup() {
        if (top_ == bottom_) failEmptyDup();
        if (top_ == limit_) grow(1);
        ::new (static_cast<void*>(top_)) Value(top_[-1]);
        ++top_;
    }
    // Exchanges the tops of this and another stack when both are not empty,
    // as popping both and pushing each onto the other does; false, with
    // nothing changed, otherwise.
    bool swapTopWith(Stack& other) noexcept {
        KESTO_ASSERT(this != &other, "swapping a top with itself");
        if (top_ == bottom_ || other.top_ == other.bottom_) return false;
        swap(top_[-1], other.top_[-1]);
        return true;
    }
    std::size_t size() const noexcept { return static_cast<std::size_t>(top_ - bottom_); }
    // Bottom first.
    std::span<const Value> items() const noexcept { return {bottom_, size()}; }

    // Pushes this stack's objects onto aux, another stack, from this
    // stack's top down to its bottom, leaving this stack as it was.
    void invoke(Stack& aux);

    // The run loop's hold on a stack's top, which it keeps in a register
    // across steps instead of in the stack: a chain of pushes and pops then
    // waits for no store and load of the top through memory. While a hold
    // is taken the stack is reached through it alone; release() gives the
    // top back before anything else looks at the stack, and take() takes it
    // again afterwards. A hold does only what can neither fail nor grow the
    // stack: each try... does nothing and returns false when it cannot.
    class Hold {
    public:
        explicit Hold(Stack& stack) noexcept : stack_(&stack), top_(stack.top_) {}
        void release() const noexcept { stack_->top_ = top_; }
        void take() noexcept { top_ = stack_->top_; }
        bool empty() const noexcept { return top_ == stack_->bottom_; }
        bool full() const noexcept { return top_ == stack_->limit_; }
        // The top, of a hold that is not empty.
        Value& top() const noexcept { return top_[-1]; }
        Value pop() noexcept {
            KESTO_ASSERT(!empty(), "popping an empty hold");
            Value top(std::move(*--top_));
            top_->~Value();
            return top;
        }
        bool tryPush(const Value& x) noexcept {
            if (full()) return false;
            ::new (static_cast<void*>(top_++)) Value(x);
            return true;
        }
        bool tryDup() noexcept { return !empty() && tryPush(top_[-1]); }
        bool tryDrop() noexcept {
            if (empty()) return false;
            (--top_)->~Value();
            return true;
        }
        bool tryMoveTopTo(Hold& other) noexcept {
            if (empty() || other.full()) return false;
            Value::relocate(*--top_, other.top_++);
            return true;
        }
        // This stack's second item moves to other's top.
        bool tryMoveSecondTo(Hold& other) noexcept {
            if (top_ - stack_->bottom_ < 2 || other.full()) return false;
            Value::relocate(top_[-2], other.top_++);
            Value::relocate(top_[-1], top_ - 2);
            --top_;
            return true;
        }
        // This stack's top replaces other's, which is dropped.
        bool tryReplaceTopOf(Hold& other) noexcept {
            if (empty() || other.empty()) return false;
            other.top() = pop();
            return true;
        }
        // This stack's top goes under other's top.
        bool tryMoveTopUnder(Hold& other) noexcept {
            if (empty() || other.empty() || other.full()) return false;
            Value::relocate(other.top_[-1], other.top_);
            Value::relocate(*--top_, other.top_ - 1);
            ++other.top_;
            return true;
        }
        bool trySwapTopWith(Hold& other) noexcept {
            if (empty() || other.empty()) return false;
            swap(top(), other.top());
            return true;
        }

    private:
        Stack* stack_;
        Value* top_;
    };

private:
    [[noreturn]] static void failEmptyPop();
    [[noreturn]] static void failEmptyDup();
    // Makes room for at least n more values, growing geometrically.
    void grow(std::size_t n);

    // The slots from bottom_ up to top_ hold values; those up to limit_
    // are raw memory.
    Value* bottom_ = nullptr;
    Value* top_ = nullptr;
    Value* limit_ = nullptr;
};

}  // namespace kesto::interp

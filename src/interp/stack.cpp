#include "interp/stack.h"

#include <algorithm>
#include <new>

#include "interp/errors.h"

namespace kesto::interp {

Stack::~Stack() {
    for (Value* slot = bottom_; slot != top_; ++slot) slot->~Value();
    ::operator delete(bottom_);
}

void Stack::failEmptyPop() { throw ProgramRuntimeException("Attempting to pop an empty stack"); }

void Stack::failEmptyDup() {
    throw ProgramRuntimeException("Attempting to duplicate the top of an empty stack");
}

void Stack::grow(std::size_t n) {
    // The capacity never exceeds kMostValues, so neither the room left nor
    // the doubling can wrap, where size_t is 32 bits as well.
    constexpr std::size_t kMostValues = static_cast<std::size_t>(-1) / sizeof(Value) / 2;
    const std::size_t used = size();
    const std::size_t capacity = static_cast<std::size_t>(limit_ - bottom_);
    if (n > kMostValues - used) throw std::bad_alloc();
    const std::size_t wanted =
        std::min(kMostValues, std::max({used + n, 2 * capacity, std::size_t{8}}));
    auto* slots = static_cast<Value*>(::operator new(wanted * sizeof(Value)));
    for (std::size_t i = 0; i < used; ++i) Value::relocate(bottom_[i], slots + i);
    ::operator delete(bottom_);
    bottom_ = slots;
    top_ = slots + used;
    limit_ = slots + wanted;
}

void Stack::invoke(Stack& aux) {
    // The aux stack never stands on a stack ("&" replaces it as it pushes
    // it), so it is never the one invoked.
    KESTO_ASSERT(&aux != this, "a stack invoked onto itself");
    const std::size_t n = size();
    if (static_cast<std::size_t>(aux.limit_ - aux.top_) < n) aux.grow(n);
    // Copying counts references, which the compiler cannot tell from the
    // stacks' own fields: the cursors stay local.
    Value* out = aux.top_;
    for (const Value* item = top_; item != bottom_;)
        ::new (static_cast<void*>(out++)) Value(*--item);
    aux.top_ = out;
}

}  // namespace kesto::interp

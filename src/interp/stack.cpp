#include "interp/stack.h"

#include "interp/errors.h"

namespace kesto::interp {

void Stack::failEmptyPop() { throw ProgramRuntimeException("Attempting to pop an empty stack"); }

void Stack::failEmptyDup() {
    throw ProgramRuntimeException("Attempting to duplicate the top of an empty stack");
}

void Stack::invoke(Stack& aux) {
    if (&aux == this) {
        // Pushing onto ourselves: walk a copy taken before the first push.
        std::vector<Ref<Object>> copy = items_;
        for (auto it = copy.rbegin(); it != copy.rend(); ++it) aux.push(*it);
        return;
    }
    // A range insert grows the vector geometrically; reserving the exact
    // size at every invoke would copy the whole aux stack each time.
    aux.items_.insert(aux.items_.end(), items_.rbegin(), items_.rend());
}

}  // namespace kesto::interp

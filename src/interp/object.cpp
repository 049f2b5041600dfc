#include "interp/object.h"

namespace kesto::interp {

namespace {
// Objects whose last reference went away while another object was being
// destroyed, linked through their own nextToDestroy_ field so that queuing
// them never allocates. Plain globals: the interpreter has one thread.
const Object* destroyQueue = nullptr;
bool destroying = false;
}  // namespace

void Object::destroy(const Object* object) noexcept {
    object->nextToDestroy_ = destroyQueue;
    destroyQueue = object;
    if (destroying) return;
    destroying = true;
    while (destroyQueue) {
        const Object* next = destroyQueue;
        destroyQueue = next->nextToDestroy_;
        delete next;
    }
    destroying = false;
}

}  // namespace kesto::interp

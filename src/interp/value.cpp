/*
 * Packs a handed-over reference into a slot's word, storing a small integer's value in place of
 * its object.
 */
#include "interp/value.h"

#include "interp/rational.h"

namespace kesto::interp {

std::uint64_t Value::adopt(Object* object) noexcept {
    if (object == nullptr) return kEmpty;
    if (object->kind() == Object::Kind::rational) {
        const auto& number = static_cast<const Rational&>(*object);
        if (number.isSmallInteger()) {
            // Read before the release, which may free number.
            const std::uint64_t bits = smallInteger(number.smallValue()).bits_;
            object->release();
            return bits;
        }
    }
    // The address goes in unshifted, since kObjectTag is 0.
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
}

}  // namespace kesto::interp

// What stands in a slot of a stack or of a procedure's body (the program
// queue runs bodies): a counted reference to an object, an integer within
// ±2^31 held in the slot itself, or one of the eight library procedures,
// named by its number.
//
// Such integers are the loop counters, characters, digits and counts of
// nearly every program, and the library procedures are what every program
// invokes to compute anything. Held in the slot they need no memory, no
// reference count and no look through a pointer, so moving, copying and
// dropping one is a word's work, and the library's arithmetic on two small
// integers is a machine instruction or two. A number is held so whenever it
// is such an integer (constructing a Value from a reference converts it), so
// a Value that refers to a Rational refers to one that is not: numbers are
// values, and which form holds one is never seen by a program.
#pragma once

#include <cstdint>
#include <new>
#include <utility>

#include "base/checks.h"
#include "interp/object.h"

namespace kesto::interp {

class Value {
public:
    // No object: the state of a slot that was moved from.
    Value() noexcept = default;
    // The object, or the integer it holds when it is a number that fits;
    // null gives the empty value.
    template <class T>
    Value(Ref<T> object) noexcept : bits_(adopt(object.detach())) {}
    static Value smallInteger(std::int32_t n) noexcept {
        return Value(tagged(static_cast<std::uint64_t>(std::int64_t{n}), kSmallTag), Raw{});
    }
    static Value libraryProcedure(std::uint8_t number) noexcept {
        return Value(tagged(number, kLibraryTag), Raw{});
    }

    Value(const Value& other) noexcept : bits_(other.bits_) {
        if (holdsObject()) object()->retain();
    }
    Value(Value&& other) noexcept : bits_(std::exchange(other.bits_, kEmpty)) {}
    Value& operator=(const Value& other) noexcept {
        // Taking the new reference first keeps self-assignment safe.
        if (other.holdsObject()) other.object()->retain();
        drop();
        bits_ = other.bits_;
        return *this;
    }
    Value& operator=(Value&& other) noexcept {
        const std::uint64_t bits = std::exchange(other.bits_, kEmpty);
        drop();
        bits_ = bits;
        return *this;
    }
    ~Value() { drop(); }

    bool isEmpty() const noexcept { return bits_ == kEmpty; }
    bool holdsObject() const noexcept { return (bits_ & kTagMask) == kObjectTag; }
    bool isSmallInteger() const noexcept { return (bits_ & kTagMask) == kSmallTag; }
    bool isLibraryProcedure() const noexcept { return (bits_ & kTagMask) == kLibraryTag; }
    // For a small integer only.
    std::int32_t smallValue() const noexcept {
        return static_cast<std::int32_t>(static_cast<std::int64_t>(bits_) >> kTagBits);
    }
    // For a library procedure only.
    std::uint8_t libraryNumber() const noexcept {
        return static_cast<std::uint8_t>(bits_ >> kTagBits);
    }
    // For a value that holds an object only.
    Object* object() const noexcept {
        return reinterpret_cast<Object*>(static_cast<std::uintptr_t>(bits_));
    }
    // For a value that is not empty.
    Object::Kind kind() const noexcept {
        switch (bits_ & kTagMask) {
            case kObjectTag: return object()->kind();
            case kSmallTag: return Object::Kind::rational;
            default: return Object::Kind::libraryProcedure;
        }
    }
    // An object of this kind.
    bool holds(Object::Kind kind) const noexcept {
        return holdsObject() && object()->kind() == kind;
    }
    bool isNumber() const noexcept { return isSmallInteger() || holds(Object::Kind::rational); }
    // The run loop's dispatch code (object.h), for a value that is not empty.
    std::uint8_t runCode() const noexcept {
        if (holdsObject()) return object()->runCode();
        return isSmallInteger() ? Object::kPushItself : Object::kNotExecutable;
    }
    // The object held, as the class it is known to be.
    template <class T>
    const T& as() const noexcept {
        return static_cast<const T&>(*object());
    }

    // Makes a value that holds no object the small integer n: nothing to
    // release.
    void setUncounted(std::int32_t n) noexcept {
        KESTO_ASSERT(!holdsObject(), "a counted value overwritten");
        bits_ = tagged(static_cast<std::uint64_t>(std::int64_t{n}), kSmallTag);
    }

    // Hands over the reference to the object held, leaving this empty.
    template <class T>
    Ref<T> takeObject() && noexcept {
        T* object = static_cast<T*>(this->object());
        bits_ = kEmpty;
        return Ref<T>::adopt(object);
    }

    // Moves the value in from to the raw slot to without counting, leaving
    // from raw as well, as if destroyed: for containers that move their
    // slots as words.
    static void relocate(Value& from, Value* to) noexcept {
        ::new (static_cast<void*>(to)) Value(from.bits_, Raw{});
    }

    friend void swap(Value& a, Value& b) noexcept { std::swap(a.bits_, b.bits_); }

private:
    // An object's address has its two low bits clear; a small integer or a
    // library procedure's number is shifted past a tag of its own; the empty
    // value is the fourth tag. The word is 64 bits wide also where addresses
    // are 32.
    static constexpr unsigned kTagBits = 2;
    static constexpr std::uint64_t kTagMask = 3;
    static constexpr std::uint64_t kObjectTag = 0;
    static constexpr std::uint64_t kSmallTag = 1;
    static constexpr std::uint64_t kLibraryTag = 2;
    static constexpr std::uint64_t kEmpty = 3;

    struct Raw {};
    Value(std::uint64_t bits, Raw) noexcept : bits_(bits) {}
    static constexpr std::uint64_t tagged(std::uint64_t payload, std::uint64_t tag) noexcept {
        return (payload << kTagBits) | tag;
    }

    // The bits for an object whose reference the caller hands over.
    static std::uint64_t adopt(Object* object) noexcept;
    void drop() noexcept {
        if (holdsObject()) object()->release();
    }

    std::uint64_t bits_ = kEmpty;
};

}  // namespace kesto::interp

// The root of every object a running program touches, with intrusive
// reference counting.
//
// Two roles are played by these objects: a program element can stand in the
// program queue (Instruction, Procedure, Rational) and a stack object can
// stand on a stack (Procedure, Stack, Rational). The role is told by the
// kind tag; the run loop dispatches on it with a switch. Small integers and
// the library procedures are no objects: a Value holds them itself
// (value.h), and reports their kind all the same.
//
// The interpreter runs on one thread: reference counts are plain integers,
// and the queue of objects being destroyed (object.cpp) is a plain global.
#pragma once

#include <cstdint>
#include <utility>

namespace kesto::interp {

class Object {
public:
    enum class Kind : std::uint8_t { instruction, procedure, stack, rational, libraryProcedure };

    // The run loop's dispatch in one byte (machine.cpp): an instruction's row
    // in the instruction set, or one of these two.
    static constexpr std::uint8_t kPushItself = 0xFE;     // numbers and procedures
    static constexpr std::uint8_t kNotExecutable = 0xFF;  // never in the queue

    explicit Object(Kind kind) noexcept
        : kind_(kind),
          runCode_(kind == Kind::rational || kind == Kind::procedure ? kPushItself
                                                                     : kNotExecutable) {}
    Object(Kind kind, std::uint8_t runCode) noexcept : kind_(kind), runCode_(runCode) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    Kind kind() const noexcept { return kind_; }
    std::uint8_t runCode() const noexcept { return runCode_; }

    void retain() const noexcept { ++refs_; }
    void release() const noexcept {
        if (--refs_ == 0) destroy(this);
    }

private:
    // Releases an object whose last reference went away. Objects that die
    // because a container died are queued and destroyed one after another,
    // so that dropping a structure nested a million deep does not recurse.
    static void destroy(const Object* object) noexcept;

    mutable std::uint32_t refs_ = 0;  // not atomic: one thread
    Kind kind_;
    std::uint8_t runCode_;
    mutable const Object* nextToDestroy_ = nullptr;
};

// A counted reference to an Object (or a class derived from it).
template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(T* object) noexcept : object_(object) {
        if (object_) object_->retain();
    }
    Ref(const Ref& other) noexcept : Ref(other.object_) {}
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& other) noexcept : Ref(other.get()) {}
    template <class U>
    Ref(Ref<U>&& other) noexcept : object_(other.detach()) {}
    ~Ref() {
        if (object_) object_->release();
    }
    Ref& operator=(Ref other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }

    T* get() const noexcept { return object_; }
    T* operator->() const noexcept { return object_; }
    T& operator*() const noexcept { return *object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }
    // Gives up the reference without releasing it.
    T* detach() noexcept { return std::exchange(object_, nullptr); }
    // Takes over a reference that detach gave up.
    static Ref adopt(T* object) noexcept {
        Ref result;
        result.object_ = object;
        return result;
    }
    friend void swap(Ref& a, Ref& b) noexcept { std::swap(a.object_, b.object_); }

private:
    T* object_ = nullptr;
};

}  // namespace kesto::interp

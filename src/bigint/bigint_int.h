// Int: an immutable arbitrary-precision signed integer.
//
// The value is an array of 32-bit limbs in two's complement, least
// significant first, with a whole sign limb on top (0 or 0xFFFFFFFF). Every
// Int handed out is in normal form:
//   1. at least two limbs;
//   2. the last limb is 0 or 0xFFFFFFFF;
//   3. with three limbs or more, the limb below the last differs from it.
// So every value has exactly one limb array, and equal values have equal
// arrays.
//
// An Int is a reference to an immutable value: copying one is O(1) (values
// of up to kInlineLimbs limbs are stored in the object itself, longer ones in
// a shared, reference-counted block), and an operation may return its
// receiver, its argument or a shared constant when the result equals it.
// The reference counts are plain integers: kesto is single-threaded, and an
// Int and its copies are never used from two threads.
// A default-constructed Int holds no value (no limbs); it serves as the empty
// state of out parameters and may only be assigned to or tested with
// hasValue().
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "bigint/int_exception.h"
#include "bigint/limb.h"

namespace kesto::bigint {

enum class Rounding : int { truncate = 0, ceiling = 1, floor = 2 };
enum class SignStyle : int { none = 0, space = 1, plus = 2 };
// The limb-wise operations of two Ints; defined where they are carried out.
enum class BitOp : int;

class Int {
public:
    static const Int zero;
    static const Int one;
    static const Int two;
    static const Int minusOne;

    constexpr Int() noexcept : size_(0), inline_{} {}
    constexpr explicit Int(std::int32_t value) noexcept
        : size_(2), inline_{static_cast<Limb>(value), value < 0 ? kAllOnes : 0u} {}
    constexpr explicit Int(std::uint32_t value) noexcept : size_(2), inline_{value, 0u} {}
    // Two body limbs only when the high half is not zero.
    constexpr explicit Int(std::uint64_t value) noexcept
        : size_(value >> kLimbBits == 0 ? 2 : 3),
          inline_{static_cast<Limb>(value), static_cast<Limb>(value >> kLimbBits), 0u, 0u} {}
    // One body limb when the high half is only the sign extension.
    explicit Int(std::int64_t value) noexcept : size_(2), inline_{} {
        const auto bits = static_cast<std::uint64_t>(value);
        const Limb sign = value < 0 ? kAllOnes : 0u;
        const auto high = static_cast<Limb>(bits >> kLimbBits);
        inline_[0] = static_cast<Limb>(bits);
        inline_[1] = high;
        if (high != sign) {
            inline_[2] = sign;
            size_ = 3;
        }
    }
    // radix -1 lets the text select the radix (prefixes 0b, 0o, 0d, 0x).
    Int(std::string_view text, std::int32_t radix);
    explicit Int(std::string_view text);
    // Copies share the stored value: O(1) whatever its size.
    Int(const Int& other) noexcept : size_(other.size_) {
        copyStorage(other);
        if (onHeap()) ++block_->refs;
    }
    Int(Int&& other) noexcept : size_(other.size_) {
        copyStorage(other);
        other.size_ = 0;
    }
    Int& operator=(const Int& other) noexcept {
        // Taking the new reference first keeps self-assignment safe.
        if (other.onHeap()) ++other.block_->refs;
        release();
        size_ = other.size_;
        copyStorage(other);
        return *this;
    }
    Int& operator=(Int&& other) noexcept {
        if (this != &other) {
            release();
            size_ = other.size_;
            copyStorage(other);
            other.size_ = 0;
        }
        return *this;
    }
    ~Int() { release(); }

    static Int create(std::int32_t value) { return Int(value); }
    static Int create(std::uint32_t value) { return Int(value); }
    static Int create(std::uint64_t value) { return Int(value); }
    static Int create(std::string_view text) { return Int(text); }

    // The non-negative value of a magnitude given as limbs (zero limbs on
    // top allowed), or its negation when negative is set.
    static Int fromMagnitude(const Limb* magnitude, std::size_t n, bool negative = false);

    bool hasValue() const noexcept { return size_ != 0; }

    // Text forms.
    std::string toString() const;
    std::string toHexString() const;
    std::string format(std::int32_t radix, std::uint32_t width, std::uint32_t group, bool zeroFill,
                       SignStyle signStyle) const;

    // Conversions to machine numbers; out-of-range values give fixed values.
    std::int32_t toInt() const noexcept;
    std::uint32_t toUint() const noexcept;
    std::int64_t toLong() const noexcept;
    std::uint64_t toUlong() const noexcept;
    float toFloat() const;
    double toDouble() const;
    long double toReal() const;
    // Two limbs are always inline: the small cases read them directly.
    bool fitsInt() const noexcept {
        return size_ == 2 && ((inline_[0] ^ inline_[1]) >> (kLimbBits - 1)) == 0;
    }
    bool fitsUint() const noexcept { return size_ == 2 && inline_[1] == 0; }
    bool fitsLong() const noexcept;
    bool fitsUlong() const noexcept;

    // Tests and comparisons.
    bool isZero() const noexcept {
        return size_ == 2 && inline_[0] == 0 && inline_[1] == 0;
    }
    bool isPositive() const noexcept { return !isNegative() && !isZero(); }
    bool isNegative() const noexcept { return (limbData()[size_ - 1] >> (kLimbBits - 1)) != 0; }
    std::int32_t signLimb() const noexcept {
        return static_cast<std::int32_t>(limbData()[size_ - 1]);
    }
    int compare(const Int& other) const noexcept;
    int compare(std::int32_t k) const;
    int compare(std::uint32_t k) const;
    bool equals(const Int& other) const noexcept;
    bool equals(std::int32_t k) const noexcept;
    bool equals(std::uint32_t k) const noexcept { return fitsUint() && inline_[0] == k; }
    // True when both refer to the same stored value (identity, not equality).
    bool isSameObject(const Int& other) const noexcept;
    std::size_t hash() const noexcept;

    // Arithmetic.
    Int add(const Int& b) const;
    Int add(std::int32_t k) const;
    Int add(std::uint32_t k) const;
    Int subtract(const Int& b) const;
    Int subtract(std::int32_t k) const;
    Int subtract(std::uint32_t k) const;
    Int subtractReversed(std::uint32_t k) const;  // k - this
    Int subtractReversed(std::int32_t k) const;
    Int negate() const;
    Int multiply(const Int& b) const;
    Int multiply(std::int32_t k) const;
    Int multiply(std::uint32_t k) const;
    Int divide(const Int& b) const;  // truncated toward zero
    // this / b for a b known to divide this (the checked build verifies
    // it): by one limb a product with b's inverse, no division.
    Int divideExact(const Int& b) const;
    Int divide(std::int32_t k) const;
    Int divide(std::uint32_t k) const;
    Int divideReversed(std::int32_t k) const;  // k / this
    Int divideReversed(std::uint32_t k) const;
    Int remainder(const Int& b) const;  // zero or of the receiver's sign
    Int remainder(std::int32_t k) const;
    Int remainder(std::uint32_t k) const;
    Int remainderReversed(std::int32_t k) const;  // k % this
    Int remainderReversed(std::uint32_t k) const;

    // Bitwise operations on the infinite two's complement form.
    Int bitAnd(const Int& b) const;
    Int bitAnd(std::int32_t k) const;
    std::uint32_t bitAnd(std::uint32_t k) const noexcept;
    Int bitOr(const Int& b) const;
    Int bitOr(std::int32_t k) const;
    Int bitOr(std::uint32_t k) const;
    Int bitXor(const Int& b) const;
    Int bitXor(std::int32_t k) const;
    Int bitXor(std::uint32_t k) const;
    Int complement() const;

    // Shifts. A negative count shifts the other way.
    Int shiftLeft(const Int& count) const;
    Int shiftLeft(std::int32_t count) const;
    Int shiftLeft(std::uint32_t count) const;
    Int shiftLeftReversed(std::int32_t k) const;  // k << this
    Int shiftLeftReversed(std::uint32_t k) const;
    Int shiftRight(const Int& count) const;  // rounds toward minus infinity
    Int shiftRight(std::int32_t count) const;
    Int shiftRight(std::uint32_t count) const;
    Int shiftRightReversed(std::uint32_t k) const;  // k >> this
    Int shiftRightReversed(std::int32_t k) const;
    Int unsignedShiftRight(const Int& count) const;
    Int unsignedShiftRight(std::int32_t count) const;
    Int unsignedShiftRight(std::uint32_t count) const;
    Int unsignedShiftRightReversed(std::uint32_t k) const;
    Int unsignedShiftRightReversed(std::int32_t k) const;

    // Limb access. limbCount is the number of limbs below the sign limb.
    std::uint32_t limbCount() const noexcept { return size_ - 1; }
    Limb limbAt(std::uint32_t index) const noexcept;
    std::vector<Limb> limbRange(std::uint32_t from, std::uint32_t to) const;
    Int withSignLimbInverted() const;

    // The whole limb array, sign limb included, for the kernels.
    const Limb* limbData() const noexcept { return onHeap() ? block_->limbs() : inline_; }
    std::uint32_t length() const noexcept { return size_; }

private:
    friend Int divModRounded(const Int& x, const Int& y, Int& r, Rounding mode);
    friend std::uint32_t ge2(const Int& x);

    struct Block {
        std::uint32_t refs;
        std::uint32_t capacity;
        Limb* limbs() noexcept { return reinterpret_cast<Limb*>(this + 1); }
    };
    static constexpr std::uint32_t kInlineLimbs = 4;

    // A result under construction: n zero limbs, not yet in normal form.
    static Int allocate(std::size_t n);
    // The same with limbs the caller writes, every one of them, before it
    // reads any: a result that a pass writes whole need not be cleared
    // first. The checked build fills them with a pattern instead, so a limb
    // left unwritten shows in a wrong result rather than passing as zero.
    static Int allocateUncleared(std::size_t n);
    // The normalized result of n limbs that fill writes (all of them).
    template <class Fill>
    static Int build(std::size_t n, Fill&& fill);
    Limb* mutableData() noexcept { return onHeap() ? block_->limbs() : inline_; }
    // Brings a limb array whose last limb is a valid sign limb into normal
    // form; a value that now fits the object moves out of its block.
    void normalize() noexcept;
    void checkNormal() const noexcept;
    bool onHeap() const noexcept { return size_ > kInlineLimbs; }
    void copyStorage(const Int& other) noexcept {
        std::memcpy(&inline_, &other.inline_, sizeof inline_);
    }
    void release() noexcept {
        if (onHeap() && --block_->refs == 0) freeBlock(block_);
    }
    static void freeBlock(Block* block) noexcept;

    // bitAnd, bitOr and bitXor of two Ints: one loop, the operation named.
    Int combineBits(const Int& b, BitOp op) const;
    Int shiftLeftUnsigned(std::uint32_t n) const;
    Int shiftRightUnsigned(std::uint32_t n) const;
    Int withLimb0(Limb w) const;

    std::uint32_t size_;  // limbs, the sign limb included; 0 when empty
    union {
        Limb inline_[kInlineLimbs];
        Block* block_;
    };
};

// |x|: x itself when it is not negative.
Int abs(const Int& x);
// Truncated division: returns the quotient, r receives the remainder.
Int divMod(const Int& x, const Int& y, Int& r);
// y*q + r == x and |r| < |y| in every mode. Throws IntException
// "Divide by zero" (r then holds no value).
Int divModRounded(const Int& x, const Int& y, Int& r, Rounding mode);
// The number of trailing zero bits of x; throws for zero.
std::uint32_t ge2(const Int& x);

inline bool operator==(const Int& a, const Int& b) noexcept { return a.equals(b); }
std::ostream& operator<<(std::ostream& out, const Int& value);

}  // namespace kesto::bigint

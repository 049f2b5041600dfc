// Int: storage, construction, comparison, conversions, text forms, bitwise
// operations and shifts. The arithmetic lives in bigint_arith.cpp.
#include "bigint/bigint_int.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <new>
#include <ostream>

#include "base/checks.h"
#include "base/poison.h"
#include "base/wipe.h"
#include "bigint/int_internal.h"
#include "bigint/radix.h"

namespace kesto::bigint {

namespace {

// A limb count must leave room for the sign limb in a 32-bit length.
constexpr std::size_t kMaxLimbs = 0xFFFFFFFEu;

// Freed blocks of small values wait here for the next result of the same
// capacity: a program that keeps making and dropping values of a few dozen
// limbs (every product of a rational step) then reuses them instead of
// calling the system allocator, whose round trip costs about as much as a
// 10-limb product. Bounded by size and count: at most kCachedPerSize blocks
// of each capacity up to kCachedLimbs, under 70 KiB in all. Static, zeroed
// and trivially destroyed, so an Int freed during exit still finds it.
constexpr std::size_t kCachedLimbs = 64;
constexpr std::size_t kCachedPerSize = 8;
struct BlockCache {
    void* blocks[kCachedLimbs + 1][kCachedPerSize];
    std::uint8_t counts[kCachedLimbs + 1];
};
BlockCache blockCache;

[[maybe_unused]] std::size_t blockBytes(std::size_t limbs) noexcept {
    return 8 + limbs * sizeof(Limb);
}

}  // namespace

// The machine-integer constructors are constexpr, so the constants are
// initialized before any code runs.
const Int Int::zero(std::int32_t{0});
const Int Int::one(std::int32_t{1});
const Int Int::two(std::int32_t{2});
const Int Int::minusOne(std::int32_t{-1});

// ---------------------------------------------------------------------------
// Storage

void Int::freeBlock(Block* block) noexcept {
    const std::size_t capacity = block->capacity;
    if (capacity <= kCachedLimbs && blockCache.counts[capacity] < kCachedPerSize) {
        // Poisoned while it waits, so a use after free still shows.
        KESTO_POISON_MEMORY(block, blockBytes(capacity));
        blockCache.blocks[capacity][blockCache.counts[capacity]++] = block;
        return;
    }
    ::operator delete(block);
}

Int Int::allocate(std::size_t n) {
    Int result = allocateUncleared(n);
    clearLimbs(result.mutableData(), n);
    return result;
}

Int Int::allocateUncleared(std::size_t n) {
    if (n > kMaxLimbs) throw std::bad_alloc();
    Int result;
    if (n <= kInlineLimbs) {
        result.size_ = static_cast<std::uint32_t>(n);
        return result;  // the default constructor zeroed the limbs
    }
    static_assert(sizeof(Block) == 8);
    void* memory = nullptr;
    if (n <= kCachedLimbs && blockCache.counts[n] != 0) {
        memory = blockCache.blocks[n][--blockCache.counts[n]];
        KESTO_UNPOISON_MEMORY(memory, blockBytes(n));
    } else {
        memory = ::operator new(sizeof(Block) + n * sizeof(Limb));
    }
    Block* block = static_cast<Block*>(memory);
    block->refs = 1;
    block->capacity = static_cast<std::uint32_t>(n);
#if KESTO_CHECKS_ENABLED
    std::fill_n(block->limbs(), n, Limb{0xA5A5A5A5u});
#endif
    result.block_ = block;
    result.size_ = static_cast<std::uint32_t>(n);
    return result;
}

void Int::normalize() noexcept {
    KESTO_ASSERT(size_ >= 2);
    Limb* limbs = mutableData();
    KESTO_ASSERT(limbs[size_ - 1] == 0 || limbs[size_ - 1] == kAllOnes);
    if (size_ == 2) return;  // any limb 0 under a sign limb is normal
    // Most results are normal as built: the limb under the sign says so.
    if (limbs[size_ - 2] != limbs[size_ - 1]) return;
    const auto length = static_cast<std::uint32_t>(normalLength(limbs, size_));
    if (length == size_) return;
    if (!onHeap()) {
        size_ = length;
        return;
    }
    Block* block = block_;
    KESTO_ASSERT(block->refs == 1);
    if (length <= kInlineLimbs) {
        // Small values never keep a block.
        copyLimbs(inline_, block->limbs(), length);
        size_ = length;
        freeBlock(block);
        return;
    }
    size_ = length;
    // A value that shrank far below its block (a near cancellation) moves to
    // a fitting one, so long-lived values do not pin the memory of their
    // intermediate results. Without memory for the move it stays.
    if (length > block->capacity / 2) return;
    void* memory =
        ::operator new (sizeof(Block) + std::size_t{length} * sizeof(Limb), std::nothrow);
    if (memory == nullptr) return;
    Block* fitting = static_cast<Block*>(memory);
    fitting->refs = 1;
    fitting->capacity = length;
    copyLimbs(fitting->limbs(), block->limbs(), length);
    block_ = fitting;
    freeBlock(block);
}

void Int::checkNormal() const noexcept {
    KESTO_ASSERT(size_ >= 2);
    const Limb* limbs = limbData();
    const Limb sign = limbs[size_ - 1];
    KESTO_ASSERT(sign == 0 || sign == kAllOnes);
    KESTO_ASSERT(size_ == 2 || limbs[size_ - 2] != sign);
    KESTO_ASSERT(!onHeap() || (block_->refs >= 1 && block_->capacity >= size_));
    static_cast<void>(limbs);
    static_cast<void>(sign);
}

Int Int::fromMagnitude(const Limb* magnitude, std::size_t n, bool negative) {
    const std::size_t significant = significantLength(magnitude, n);
    if (significant == 0) return Int(0u);
    Int result = allocate(significant + 1);
    Limb* limbs = result.mutableData();
    copyLimbs(limbs, magnitude, significant);
    if (negative) {
        negateLimbs(limbs, limbs, significant + 1);
        result.normalize();
    }
    KESTO_CHECK_NORMAL(result);
    return result;
}

Int Int::negate() const {
    KESTO_CHECK_NORMAL(*this);
    if (isZero()) return *this;
    const std::uint32_t n = size_;
    const Limb* limbs = limbData();
    const Limb sign = limbs[n - 1];
    return build(std::size_t{n} + 1, [&](Limb* out) {
        const Limb borrow = negateLimbs(out, limbs, n);
        out[n] = 0u - sign - borrow;
    });
}

// ---------------------------------------------------------------------------
// Construction from text

Int::Int(std::string_view text, std::int32_t radix) : size_(0), inline_{} {
    // A lone "+" or "-" is left for the digit reader to reject.
    bool negative = false;
    if (text.size() >= 2 && text.front() == '+') {
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text.front() == '-') {
        text.remove_prefix(1);
        negative = true;
    }
    const std::vector<Limb> magnitude = textToLimbs(text, radix);
    *this = fromMagnitude(magnitude.data(), magnitude.size(), negative);
}

Int::Int(std::string_view text) : Int(text, -1) {}

// ---------------------------------------------------------------------------
// Conversions to machine numbers

bool Int::fitsLong() const noexcept {
    const Limb* limbs = limbData();
    return size_ == 2 || (size_ == 3 && ((limbs[1] ^ limbs[2]) >> (kLimbBits - 1)) == 0);
}

bool Int::fitsUlong() const noexcept { return size_ <= 3 && !isNegative(); }

std::int32_t Int::toInt() const noexcept {
    KESTO_CHECK_NORMAL(*this);
    if (fitsInt()) return static_cast<std::int32_t>(limbData()[0]);
    return isNegative() ? std::numeric_limits<std::int32_t>::min()
                        : std::numeric_limits<std::int32_t>::max();
}

std::uint32_t Int::toUint() const noexcept {
    KESTO_CHECK_NORMAL(*this);
    return fitsUint() ? limbData()[0] : kAllOnes;
}

std::int64_t Int::toLong() const noexcept {
    KESTO_CHECK_NORMAL(*this);
    if (fitsLong()) {
        const Limb* limbs = limbData();
        return static_cast<std::int64_t>((DoubleLimb{limbs[1]} << kLimbBits) | limbs[0]);
    }
    return isNegative() ? std::numeric_limits<std::int64_t>::min()
                        : std::numeric_limits<std::int64_t>::max();
}

std::uint64_t Int::toUlong() const noexcept {
    KESTO_CHECK_NORMAL(*this);
    if (!fitsUlong()) return std::numeric_limits<std::uint64_t>::max();
    const Limb* limbs = limbData();
    return (DoubleLimb{limbs[1]} << kLimbBits) | limbs[0];
}

long double Int::toReal() const {
    KESTO_CHECK_NORMAL(*this);
    if (isNegative()) return -negate().toReal();
    // Horner's rule from the top limb; every step rounds, so a long value is
    // rounded and one beyond the range becomes infinity.
    constexpr long double kLimbRadix = static_cast<long double>(DoubleLimb{1} << kLimbBits);
    const Limb* limbs = limbData();
    long double value = 0.0L;
    for (std::uint32_t i = size_ - 1; i-- > 0;) value = value * kLimbRadix + limbs[i];
    return value;
}

double Int::toDouble() const { return static_cast<double>(toReal()); }

float Int::toFloat() const { return static_cast<float>(toReal()); }

// ---------------------------------------------------------------------------
// Tests and comparisons

int Int::compare(const Int& other) const noexcept {
    KESTO_CHECK_NORMAL(*this);
    KESTO_CHECK_NORMAL(other);
    if (this == &other) return 0;
    const Limb* a = limbData();
    const Limb* b = other.limbData();
    if (size_ == 2 && other.size_ == 2) {
        // Both fit a signed 64-bit integer exactly.
        const auto valueA = static_cast<std::int64_t>((DoubleLimb{a[1]} << kLimbBits) | a[0]);
        const auto valueB = static_cast<std::int64_t>((DoubleLimb{b[1]} << kLimbBits) | b[0]);
        return (valueA > valueB) - (valueA < valueB);
    }
    if (a == b) return 0;  // one shared block
    const auto signA = static_cast<std::int32_t>(a[size_ - 1]);
    const auto signB = static_cast<std::int32_t>(b[other.size_ - 1]);
    if (signA != signB) return signA < signB ? -1 : 1;
    // With equal signs, two's complement order is the unsigned order of the
    // limbs once the shorter array is extended by its sign limb.
    if (size_ > other.size_) {
        const int result =
            compareRepeated(a + other.size_, static_cast<Limb>(signB), size_ - other.size_);
        if (result != 0) return result;
    } else if (other.size_ > size_) {
        const int result =
            compareRepeatedReversed(static_cast<Limb>(signA), b + size_, other.size_ - size_);
        if (result != 0) return result;
    }
    return compareLimbs(a, b, std::min(size_, other.size_));
}

int Int::compare(std::int32_t k) const {
    KESTO_CHECK_NORMAL(*this);
    if (fitsInt()) {
        const auto value = static_cast<std::int32_t>(limbData()[0]);
        return (value > k) - (value < k);
    }
    return compare(Int(k));
}

int Int::compare(std::uint32_t k) const {
    KESTO_CHECK_NORMAL(*this);
    if (fitsUint()) {
        const Limb value = limbData()[0];
        return (value > k) - (value < k);
    }
    return compare(Int(k));
}

bool Int::equals(const Int& other) const noexcept {
    KESTO_CHECK_NORMAL(*this);
    KESTO_CHECK_NORMAL(other);
    if (size_ != other.size_) return false;
    const Limb* a = limbData();
    const Limb* b = other.limbData();
    if (size_ == 2) return a[0] == b[0] && a[1] == b[1];
    return a == b || equalLimbs(a, b, size_);
}

bool Int::equals(std::int32_t k) const noexcept {
    return fitsInt() && limbData()[0] == static_cast<Limb>(k);
}

bool Int::isSameObject(const Int& other) const noexcept {
    if (size_ != other.size_) return false;
    // Values stored in the object have no identity apart from their limbs.
    if (onHeap()) return block_ == other.block_;
    return equalLimbs(inline_, other.inline_, size_);
}

std::size_t Int::hash() const noexcept {
    std::uint64_t mixed = 0xCBF29CE484222325u ^ size_;
    const Limb* limbs = limbData();
    for (std::uint32_t i = 0; i < size_; ++i) mixed = (mixed ^ limbs[i]) * 0x100000001B3u;
    return static_cast<std::size_t>(mixed ^ (mixed >> 32));
}

// ---------------------------------------------------------------------------
// Limb access

Limb Int::limbAt(std::uint32_t index) const noexcept {
    const Limb* limbs = limbData();
    return index < size_ ? limbs[index] : limbs[size_ - 1];
}

std::vector<Limb> Int::limbRange(std::uint32_t from, std::uint32_t to) const {
    KESTO_CHECK_NORMAL(*this);
    if (from >= to) return {};
    std::vector<Limb> range(to - from, limbData()[size_ - 1]);
    if (from < size_) {
        const std::uint32_t stored = std::min(to, size_) - from;
        copyLimbs(range.data(), limbData() + from, stored);
    }
    return range;
}

Int Int::withSignLimbInverted() const {
    KESTO_CHECK_NORMAL(*this);
    Int result = allocate(size_);
    Limb* out = result.mutableData();
    copyLimbs(out, limbData(), size_);
    out[size_ - 1] = ~out[size_ - 1];
    result.normalize();
    KESTO_CHECK_NORMAL(result);
    return result;
}

// ---------------------------------------------------------------------------
// Text forms

std::string Int::format(std::int32_t radix, std::uint32_t width, std::uint32_t group, bool zeroFill,
                        SignStyle signStyle) const {
    KESTO_CHECK_NORMAL(*this);
    const bool negative = isNegative();
    const bool valueIsZero = isZero();
    const Int magnitude = negative ? negate() : *this;
    std::string digits = limbsToText(magnitude.limbData(), magnitude.size_,
                                     static_cast<std::uint32_t>(radix), group);

    const std::size_t digitCount = digits.size();
    const std::size_t length = std::max<std::size_t>(digitCount + 1, width);
    std::string text;
    text.reserve(length);
    text.assign(length - digitCount, zeroFill ? '0' : ' ');
    text += digits;
    // The sign goes before the fill when filling with zeros, else just
    // before the digits.
    const std::size_t signPosition = zeroFill ? 0 : length - digitCount - 1;
    if (negative) {
        text[signPosition] = '-';
    } else if (signStyle == SignStyle::none) {
        text.erase(0, length - std::max<std::size_t>(digitCount, width));
    } else {
        text[signPosition] = valueIsZero || signStyle == SignStyle::space ? ' ' : '+';
    }
    secureWipe(digits);
    return text;
}

std::string Int::toString() const {
    std::string text;
    if (size_ == 2) {
        // A value of two limbs (one limb under its sign limb, so within
        // ±2^32) read as a signed 64-bit number: most numbers a trace or a
        // program prints, worth sparing the general conversion.
        const std::int64_t value = static_cast<std::int64_t>(
            (std::uint64_t{inline_[1]} << kLimbBits) | inline_[0]);
        char buffer[24];
        const std::to_chars_result end = std::to_chars(buffer, buffer + sizeof buffer, value);
        text.assign(buffer, end.ptr);
    } else {
        text = format(10, 0, 0, false, SignStyle::none);
    }
#if KESTO_VERIFY_ENABLED
    KESTO_ASSERT(Int(text, -1).equals(*this), "the decimal text reads back as another value");
#endif
    return text;
}

std::string Int::toHexString() const {
    std::string text = format(16, 0, 8, false, SignStyle::none);
#if KESTO_VERIFY_ENABLED
    KESTO_ASSERT(Int(text, 16).equals(*this), "the hexadecimal text reads back as another value");
#endif
    return text;
}

std::ostream& operator<<(std::ostream& out, const Int& value) { return out << value.toString(); }

// ---------------------------------------------------------------------------
// Bitwise operations

enum class BitOp : int { bitAnd, bitOr, bitXor };

namespace {

Limb applyBitOp(BitOp op, Limb a, Limb b) noexcept {
    switch (op) {
        case BitOp::bitAnd: return a & b;
        case BitOp::bitOr: return a | b;
        case BitOp::bitXor: return a ^ b;
    }
    return 0;
}

// The two operands of a bitwise operation, the longer one first. The limbs
// that only the longer one has meet the shorter one's sign extension.
struct BitOperands {
    const Limb* longer;
    const Limb* shorter;
    std::size_t longerSize;
    std::size_t shorterSize;

    BitOperands(const Limb* a, std::size_t aSize, const Limb* b, std::size_t bSize) noexcept
        : longer(aSize >= bSize ? a : b),
          shorter(aSize >= bSize ? b : a),
          longerSize(std::max(aSize, bSize)),
          shorterSize(std::min(aSize, bSize)) {}

    Limb longerSign() const noexcept { return longer[longerSize - 1]; }
    Limb shorterSign() const noexcept { return shorter[shorterSize - 1]; }

    // The extension decides: AND with zeros and OR with ones make the extra
    // limbs constant, so the result stops at the shorter length.
    std::size_t resultLength(BitOp op) const noexcept {
        const bool shorterNegative = shorterSign() != 0;
        switch (op) {
            case BitOp::bitAnd: return shorterNegative ? longerSize : shorterSize;
            case BitOp::bitOr: return shorterNegative ? shorterSize : longerSize;
            case BitOp::bitXor: return longerSize;
        }
        return longerSize;
    }

    // Writes the length limbs of the result, sign limb included.
    void combine(BitOp op, Limb* out, std::size_t length) const noexcept {
        const std::size_t common = shorterSize - 1;
        switch (op) {
            case BitOp::bitAnd: andLimbs(out, longer, shorter, common); break;
            case BitOp::bitOr: orLimbs(out, longer, shorter, common); break;
            case BitOp::bitXor: xorLimbs(out, longer, shorter, common); break;
        }
        if (length > shorterSize) {
            // AND with ones, OR with zeros and XOR with zeros copy; XOR with
            // ones complements.
            const std::size_t extra = length - 1 - common;
            if (op == BitOp::bitXor && shorterSign() != 0) {
                notLimbs(out + common, longer + common, extra);
            } else {
                copyLimbs(out + common, longer + common, extra);
            }
        }
        out[length - 1] = applyBitOp(op, longerSign(), shorterSign());
    }
};

}  // namespace

Int Int::combineBits(const Int& b, BitOp op) const {
    KESTO_CHECK_NORMAL(*this);
    KESTO_CHECK_NORMAL(b);
    const BitOperands operands(limbData(), size_, b.limbData(), b.size_);
    Int result = allocate(operands.resultLength(op));
    operands.combine(op, result.mutableData(), result.size_);
    result.normalize();
    KESTO_CHECK_NORMAL(result);
    return result;
}

Int Int::bitAnd(const Int& b) const { return combineBits(b, BitOp::bitAnd); }

Int Int::bitOr(const Int& b) const { return combineBits(b, BitOp::bitOr); }

Int Int::bitXor(const Int& b) const { return combineBits(b, BitOp::bitXor); }

// A machine operand's higher limbs are its sign extension, so only limb 0
// meets its bits; the rest of the receiver is kept, cleared or set whole.

Int Int::withLimb0(Limb w) const {
    Int result = allocate(size_);
    Limb* out = result.mutableData();
    copyLimbs(out, limbData(), size_);
    out[0] = w;  // the top limbs, which the normal form concerns, are unchanged
    KESTO_CHECK_NORMAL(result);
    return result;
}

Int Int::bitAnd(std::int32_t k) const {
    KESTO_CHECK_NORMAL(*this);
    const Limb limb0 = limbData()[0];
    if (k >= 0) return Int(limb0 & static_cast<Limb>(k));
    const Limb w = limb0 & static_cast<Limb>(k);
    return w == limb0 ? *this : withLimb0(w);
}

std::uint32_t Int::bitAnd(std::uint32_t k) const noexcept {
    KESTO_CHECK_NORMAL(*this);
    return limbData()[0] & k;
}

Int Int::bitOr(std::int32_t k) const {
    KESTO_CHECK_NORMAL(*this);
    if (k >= 0) return bitOr(static_cast<std::uint32_t>(k));
    return Int(static_cast<std::int32_t>(limbData()[0] | static_cast<Limb>(k)));
}

Int Int::bitOr(std::uint32_t k) const {
    KESTO_CHECK_NORMAL(*this);
    const Limb limb0 = limbData()[0];
    const Limb w = limb0 | k;
    return w == limb0 ? *this : withLimb0(w);
}

Int Int::bitXor(std::int32_t k) const {
    KESTO_CHECK_NORMAL(*this);
    if (k >= 0) return bitXor(static_cast<std::uint32_t>(k));
    const Limb* limbs = limbData();
    Int result = allocate(size_);
    Limb* out = result.mutableData();
    out[0] = limbs[0] ^ static_cast<Limb>(k);
    notLimbs(out + 1, limbs + 1, size_ - 1);
    result.normalize();
    KESTO_CHECK_NORMAL(result);
    return result;
}

Int Int::bitXor(std::uint32_t k) const {
    KESTO_CHECK_NORMAL(*this);
    return k == 0 ? *this : withLimb0(limbData()[0] ^ k);
}

Int Int::complement() const {
    KESTO_CHECK_NORMAL(*this);
    Int result = allocate(size_);
    // Complementing both top limbs keeps them different: still normal.
    notLimbs(result.mutableData(), limbData(), size_);
    KESTO_CHECK_NORMAL(result);
    return result;
}

// ---------------------------------------------------------------------------
// Shifts

namespace {

// -n as an unsigned count; -2^31 gives 2^31.
std::uint32_t negatedCount(std::int32_t n) noexcept { return 0u - static_cast<std::uint32_t>(n); }

}  // namespace

Int Int::shiftLeftUnsigned(std::uint32_t n) const {
    KESTO_CHECK_NORMAL(*this);
    if (n == 0 || isZero()) return *this;
    const std::size_t whole = n / kLimbBits;
    const unsigned bits = n % kLimbBits;
    const Limb* limbs = limbData();
    const Limb sign = limbs[size_ - 1];
    // Whole limbs of zeros below, the receiver shifted by the bits above, and
    // a spare sign limb on top. Counted in size_t: no overflow before
    // allocate refuses a length.
    const std::size_t length = std::size_t{size_} + whole + 1;
    return build(length, [&](Limb* out) {
        clearLimbs(out, whole);
        shiftLeftBits(out + whole, limbs, bits, size_);
        out[length - 1] = sign;
    });
}

Int Int::shiftRightUnsigned(std::uint32_t n) const {
    KESTO_CHECK_NORMAL(*this);
    if (n == 0) return *this;
    const std::size_t whole = n / kLimbBits;
    const unsigned bits = n % kLimbBits;
    const Limb* limbs = limbData();
    const Limb sign = limbs[size_ - 1];
    // Every body limb shifted out leaves the sign: 0 or -1.
    if (whole >= std::size_t{size_} - 1) return sign == 0 ? zero : minusOne;
    const std::size_t length = size_ - whole;
    Int result = allocate(length);
    Limb* out = result.mutableData();
    shiftRightBits(out, limbs + whole, bits, length);
    // Zeros entered at the top; a negative value needs ones there.
    if (sign != 0 && bits != 0) out[length - 1] |= ~(kAllOnes >> bits);
    result.normalize();
    KESTO_CHECK_NORMAL(result);
    return result;
}

Int Int::shiftLeft(std::uint32_t count) const { return shiftLeftUnsigned(count); }

Int Int::shiftLeft(std::int32_t count) const {
    return count < 0 ? shiftRightUnsigned(negatedCount(count))
                     : shiftLeftUnsigned(static_cast<std::uint32_t>(count));
}

Int Int::shiftLeft(const Int& count) const {
    KESTO_CHECK_NORMAL(*this);
    KESTO_CHECK_NORMAL(count);
    if (count.fitsInt()) return shiftLeft(static_cast<std::int32_t>(count.limbData()[0]));
    if (count.isNegative()) return shiftRight(count.negate());
    if (isZero()) return *this;
    throw IntException("(x << y) overflow: y too big");
}

Int Int::shiftRight(std::uint32_t count) const { return shiftRightUnsigned(count); }

Int Int::shiftRight(std::int32_t count) const {
    return count < 0 ? shiftLeftUnsigned(negatedCount(count))
                     : shiftRightUnsigned(static_cast<std::uint32_t>(count));
}

Int Int::shiftRight(const Int& count) const {
    KESTO_CHECK_NORMAL(*this);
    KESTO_CHECK_NORMAL(count);
    if (count.fitsInt()) return shiftRight(static_cast<std::int32_t>(count.limbData()[0]));
    if (count.isNegative()) return shiftLeft(count.negate());
    return Int(signLimb());
}

Int Int::unsignedShiftRight(std::uint32_t count) const {
    KESTO_CHECK_NORMAL(*this);
    if (count == 0) return *this;
    if (isNegative()) throw IntException("(x >>> y) not defined for x < 0");
    return shiftRightUnsigned(count);
}

Int Int::unsignedShiftRight(std::int32_t count) const {
    return count < 0 ? shiftLeftUnsigned(negatedCount(count))
                     : unsignedShiftRight(static_cast<std::uint32_t>(count));
}

Int Int::unsignedShiftRight(const Int& count) const {
    KESTO_CHECK_NORMAL(*this);
    KESTO_CHECK_NORMAL(count);
    if (count.fitsInt()) return unsignedShiftRight(static_cast<std::int32_t>(count.limbData()[0]));
    if (count.isNegative()) return shiftLeft(count.negate());
    if (isNegative()) throw IntException("(x >>> y) not defined for x < 0");
    return zero;
}

// The receiver is the count: k shifted by this.
Int Int::shiftLeftReversed(std::int32_t k) const { return Int(k).shiftLeft(*this); }
Int Int::shiftLeftReversed(std::uint32_t k) const { return Int(k).shiftLeft(*this); }
Int Int::shiftRightReversed(std::uint32_t k) const { return Int(k).shiftRight(*this); }
Int Int::shiftRightReversed(std::int32_t k) const { return Int(k).shiftRight(*this); }
Int Int::unsignedShiftRightReversed(std::uint32_t k) const {
    return Int(k).unsignedShiftRight(*this);
}
Int Int::unsignedShiftRightReversed(std::int32_t k) const {
    return Int(k).unsignedShiftRight(*this);
}

std::uint32_t ge2(const Int& x) {
    KESTO_CHECK_NORMAL(x);
    // Negation keeps the trailing zero bits, so the two's complement limbs
    // give the answer for negative values as well.
    const Limb* limbs = x.limbData();
    for (std::uint32_t i = 0; i < x.size_; ++i) {
        if (limbs[i] != 0)
            return i * kLimbBits + static_cast<std::uint32_t>(std::countr_zero(limbs[i]));
    }
    throw IntException("ge2(x) not defined for x == 0");
}

}  // namespace kesto::bigint

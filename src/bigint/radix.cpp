// Text to limbs: the text (after the prefix rules) becomes an array of digit
// values, least significant first, which is packed bit-wise for the radixes
// that are powers of two and otherwise collected k digits at a time into
// limb-sized chunks. Limbs to text runs the same steps backwards.
//
// Long numbers in the other radixes are split in halves instead, over a table
// of the powers bigBase^(2^i): text to limbs converts the halves and joins
// them as high * power + low, limbs to text divides by the largest power in
// the table that is not above the number and converts quotient and
// remainder. Both work on chunks, the digits of the number in radix bigBase,
// which the digit-by-digit steps turn into digits and back.
#include "bigint/radix.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <vector>

#include "base/checks.h"
#include "bigint/int_exception.h"
#include "bigint/divide.h"
#include "bigint/multiply.h"
#include "bigint/scratch.h"
#include "bigint/thresholds.h"
#include "bigint/word.h"

namespace kesto::bigint {
namespace {

constexpr char kAlphabet[] = "0123456789ABCDEF";
constexpr char kSeparator = '_';
constexpr const char* kLeadingZeroMessage = "Leading zero not permitted if radix unspecified";
constexpr const char* kInvalidDigitMessage = "Invalid digit encountered during radix conversion";

RadixInfo radixInfoFor(std::uint32_t radix) {
    return radix == 10 ? kRadix10Info : makeRadixInfo(radix);
}

// The radix that the first two bytes select, or 0 when they are no prefix.
std::int32_t prefixRadix(std::string_view text) {
    if (text[0] != '0') return 0;
    switch (text[1]) {
        case 'B':
        case 'b': return 2;
        case 'O':
        case 'o': return 8;
        case 'D':
        case 'd': return 10;
        case 'X':
        case 'x': return 16;
        default: return 0;
    }
}

// Digit values (0 to 15), least significant first, one byte each.
using Digit = unsigned char;

// Limbs of scratch that hold `count` digits.
std::size_t digitLimbs(std::size_t count) { return (count + sizeof(Limb) - 1) / sizeof(Limb); }

// The count without the zero digits on top.
std::size_t significantDigits(const Digit* digits, std::size_t count) {
    while (count != 0 && digits[count - 1] == 0) --count;
    return count;
}

// The index of c in the alphabet, or -1. Lower-case letters are no digits.
int digitValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes the digit values of text into digits (room for one per byte), least
// significant first, and returns their count. The digits and the separator
// are ASCII, and in UTF-8 a byte below 0x80 is always a whole code point, so
// any byte from 0x80 up belongs to a character that is no digit, or to a
// malformed sequence; walking the bytes therefore rejects exactly what a
// walk over decoded code points would.
std::size_t parseDigits(std::string_view text, std::uint32_t radix, Digit* digits) {
    std::size_t count = 0;
    for (std::size_t i = text.size(); i-- > 0;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == kSeparator) continue;
        const int value = digitValue(c);
        // Every conversion method needs the values below the radix.
        if (value < 0 || static_cast<std::uint32_t>(value) >= radix) {
            throw IntException(kInvalidDigitMessage);
        }
        digits[count++] = static_cast<Digit>(value);
    }
    return count;
}

// Packs digits of `bits` bits, floor(32/bits) of them per limb, each limb
// holding the value of its group right-aligned. Returns the limbs stored.
std::size_t packDigits(const Digit* digits, std::size_t count, unsigned bits, Limb* limbs) {
    const unsigned perLimb = kLimbBits / bits;
    std::size_t stored = 0;
    Limb accumulator = 0;
    unsigned inGroup = 0;
    for (std::size_t i = 0; i < count; ++i) {
        KESTO_ASSERT(digits[i] < (1u << bits));
        accumulator = (accumulator >> bits) | (Limb{digits[i]} << (kLimbBits - bits));
        if (++inGroup == perLimb) {
            limbs[stored++] = accumulator >> (kLimbBits - perLimb * bits);
            accumulator = 0;
            inGroup = 0;
        }
    }
    if (inGroup != 0) limbs[stored++] = accumulator >> (kLimbBits - inGroup * bits);
    return stored;
}

std::vector<Limb> digitsToLimbsPow2(const Digit* digits, std::size_t count, unsigned bits) {
    std::vector<Limb> limbs(count / (kLimbBits / bits) + 1);
    limbs.resize(packDigits(digits, count, bits, limbs.data()));
    return limbs;
}

std::vector<Limb> digitsToLimbsOctal(const Digit* digits, std::size_t count) {
    std::vector<Limb> limbs(count / 10 + 1);
    const std::size_t stored = packDigits(digits, count, 3, limbs.data());
    // Every limb holds 30 bits. From the top down, limbs e and up already form
    // one number; shifting it right by 2 moves its lowest 2 bits into the
    // empty top of limb e-1, and then limbs e-1 and up form one number.
    for (std::size_t e = stored; e-- > 1;) {
        limbs[e - 1] |= shiftRightBits(limbs.data() + e, limbs.data() + e, 2, stored - e);
    }
    limbs.resize(stored);
    return limbs;
}

// The value of the `length` digits below digits[next], most significant
// first; moves next down past them. Radix 10 has its own copy with the
// radix a constant, a shift and an add where a multiplication would be.
template <std::uint32_t kRadix = 0>
Limb hornerChunk(const Digit* digits, std::size_t& next, std::size_t length, std::uint32_t radix) {
    if constexpr (kRadix != 0) radix = kRadix;
    Limb value = 0;
    for (std::size_t j = 0; j < length; ++j) {
        const Limb digit = digits[--next];
        value = value * radix + digit;
        KESTO_ASSERT(digit < radix);
    }
    return value;
}

// The chunks of the digits, digits in radix bigBase, least significant
// first: k digits each but the top one, which has what is left.
template <std::uint32_t kRadix = 0>
void digitsToChunksIn(const Digit* digits, std::size_t count, std::uint32_t radix,
                      std::size_t perChunk, Limb* chunks) {
    std::size_t j = 0;
    for (std::size_t top = perChunk; top < count; top += perChunk) {
        std::size_t next = top;
        chunks[j++] = hornerChunk<kRadix>(digits, next, perChunk, radix);
    }
    std::size_t next = count;
    chunks[j] = hornerChunk<kRadix>(digits, next, count - j * perChunk, radix);
}

// The number of chunks is (count + k - 1) / k.
void digitsToChunks(const Digit* digits, std::size_t count, std::uint32_t radix, Limb* chunks) {
    if (radix == 10) {
        digitsToChunksIn<10>(digits, count, radix, kRadix10Info.digitsPerLimb, chunks);
    } else {
        digitsToChunksIn(digits, count, radix, radixInfoFor(radix).digitsPerLimb, chunks);
    }
}

// The powers bigBase^(2^i) for i = 0, 1, ..., each squared from the one
// before into one block that is sized up front: entry i has room for 2^i
// limbs, which always holds bigBase^(2^i) < 2^(32*2^i). Whole zero limbs at
// the bottom are left out and kept as a count (`shift`): bigBase is even for
// every even radix, and 10^(9*2^i) ends in 9*2^i zero bits, so the products
// and divisions by a power work on about a third fewer limbs in radix 10.
class PowerTable {
public:
    // Builds `entries` powers, or fewer: with stopLimbs set it stops at the
    // first power whose square exceeds every number of stopLimbs limbs.
    PowerTable(Limb bigBase, std::size_t entries, std::size_t stopLimbs = 0)
        : block_((std::size_t{1} << entries) - 1) {
        KESTO_ASSERT(entries >= 1 && entries < kMaxEntries);
        block_.data()[0] = bigBase;
        offsets_[0] = 0;
        lengths_[0] = 1;
        shifts_[0] = 0;
        count_ = 1;
        while (count_ < entries && (stopLimbs == 0 || 2 * fullLength(count_ - 1) - 2 < stopLimbs)) {
            const std::size_t last = count_ - 1;
            const std::size_t room = offsets_[last] + (std::size_t{1} << last);
            Limb* square = block_.data() + room;
            multiplyInto(square, data(last), lengths_[last], data(last), lengths_[last]);
            const std::size_t length = significantLength(square, 2 * lengths_[last]);
            std::size_t zeros = 0;
            while (square[zeros] == 0) ++zeros;
            offsets_[count_] = room + zeros;
            lengths_[count_] = length - zeros;
            shifts_[count_] = 2 * shifts_[last] + zeros;
            ++count_;
        }
    }

    std::size_t count() const noexcept { return count_; }
    std::size_t limbs() const noexcept { return block_.size(); }

    // How many of this table's powers a table built with these arguments
    // would hold, or 0 when it would hold more than this one has: the powers
    // do not depend on how many were asked for.
    std::size_t countFor(std::size_t entries, std::size_t stopLimbs) const noexcept {
        std::size_t count = 1;
        while (count < entries && (stopLimbs == 0 || 2 * fullLength(count - 1) - 2 < stopLimbs)) {
            if (count == count_) return 0;
            ++count;
        }
        return count;
    }
    // Power i is data(i)[0..length(i)) shifted up by shift(i) whole limbs.
    const Limb* data(std::size_t i) const noexcept { return block_.data() + offsets_[i]; }
    std::size_t length(std::size_t i) const noexcept { return lengths_[i]; }
    std::size_t shift(std::size_t i) const noexcept { return shifts_[i]; }
    std::size_t fullLength(std::size_t i) const noexcept { return lengths_[i] + shifts_[i]; }

    // Whether power i is not above the n significant limbs of value; its
    // zero limbs are never above the value's.
    bool notAbove(std::size_t i, const Limb* value, std::size_t n) const {
        if (fullLength(i) != n) return fullLength(i) < n;
        return compareLimbs(data(i), value + shifts_[i], lengths_[i]) <= 0;
    }

private:
    static constexpr std::size_t kMaxEntries = 48;
    // Its own allocation: a kept table outlives the conversion that built it,
    // so it cannot come from the stack-ordered arena.
    std::vector<Limb> block_;
    std::size_t offsets_[kMaxEntries];
    std::size_t lengths_[kMaxEntries];
    std::size_t shifts_[kMaxEntries];
    std::size_t count_;
};

// The powers for one conversion: `count` of them, from a table kept for the
// radix or, when too large to keep, built for this conversion alone.
struct Powers {
    const PowerTable* table;
    std::size_t count;
    std::unique_ptr<PowerTable> own;
};

// Numbers of similar size are often converted one after another (a trace
// prints the stacks at every step), and squaring the same powers again would
// take a good part of each conversion. So each radix keeps the largest table
// it has needed, up to thresholds.keptPowerLimbs; a conversion that needs
// more powers replaces it. Like the rest of kesto, this assumes one thread.
Powers powersFor(std::uint32_t radix, Limb bigBase, std::size_t entries,
                 std::size_t stopLimbs = 0) {
    static std::unique_ptr<PowerTable> kept[17];
    KESTO_ASSERT(radix < 17);
    std::unique_ptr<PowerTable>& table = kept[radix];
    if (table) {
        if (const std::size_t count = table->countFor(entries, stopLimbs); count != 0) {
            return {table.get(), count, nullptr};
        }
    }
    auto built = std::make_unique<PowerTable>(bigBase, entries, stopLimbs);
    const std::size_t count = built->count();
    if (built->limbs() > thresholds.keptPowerLimbs) {
        // The table lives on the heap: the pointer stays good once moved.
        const PowerTable* own = built.get();
        return {own, count, std::move(built)};
    }
    table = std::move(built);
    return {table.get(), count, nullptr};
}

// The largest i with 2^i < c, for c >= 2.
std::size_t lowerHalfExponent(std::size_t c) {
    return static_cast<std::size_t>(std::bit_width(c - 1)) - 1;
}

// The limbs of the number whose digits in radix bigBase are chunks[0..c),
// least significant first, into out[0..c] (c limbs hold it; any limb above
// comes out 0): M = M * bigBase^2 + the next two chunks, from the top down,
// on words made of out's limbs in pairs.
void chunksToLimbsBasecase(const Limb* chunks, std::size_t c, Limb bigBase, Limb* out) {
    clearLimbs(out, c + 1);
    const Word base = Word{bigBase} * bigBase;
    std::size_t next = c;
    if (c % 2 != 0) out[0] = chunks[--next];
    std::size_t words = 1;
    while (next != 0) {
        next -= 2;
        Word carry = Word{chunks[next + 1]} * bigBase + chunks[next];
        for (std::size_t i = 0; i < words; ++i) {
            Word high;
            setWordAt(out, i, multiplyAdd(wordAt(out, i), base, carry, high));
            carry = high;
        }
        if (carry != 0) {
            KESTO_ASSERT(2 * words + 1 <= c);
            setWordAt(out, words++, carry);
        }
    }
}

// Scratch limbs that chunksToLimbsHalving needs for c chunks: the converted
// half that waits for the other, at every level.
std::size_t chunksToLimbsHalvingItch(std::size_t c) {
    if (c <= thresholds.textToLimbsPiece) return 0;
    const std::size_t low = std::size_t{1} << lowerHalfExponent(c);
    const std::size_t high = c - low;
    return std::max(high + 1 + chunksToLimbsHalvingItch(high),
                    low + 1 + chunksToLimbsHalvingItch(low));
}

// As chunksToLimbsBasecase, by halves: the top c - 2^i chunks times
// bigBase^(2^i) plus the low 2^i chunks, for the largest 2^i below c.
void chunksToLimbsHalving(const Limb* chunks, std::size_t c, Limb bigBase, const PowerTable& powers,
                          Limb* out, Limb* scratch) {
    if (c <= thresholds.textToLimbsPiece) {
        chunksToLimbsBasecase(chunks, c, bigBase, out);
        return;
    }
    const std::size_t i = lowerHalfExponent(c);
    const std::size_t low = std::size_t{1} << i;
    const std::size_t high = c - low;
    KESTO_ASSERT(i < powers.count());
    Limb* half = scratch;
    chunksToLimbsHalving(chunks + low, high, bigBase, powers, half, scratch + high + 1);
    clearLimbs(out, c + 1);
    multiplyInto(out + powers.shift(i), half, high + 1, powers.data(i), powers.length(i));
    chunksToLimbsHalving(chunks, low, bigBase, powers, half, scratch + low + 1);
    [[maybe_unused]] const Limb carry = addUneven(out, out, c + 1, half, low + 1);
    KESTO_ASSERT(carry == 0);
}

// Scratch limbs of digitsToLimbsByChunks for `count` digits: the chunks,
// and the halves waiting for each other when there are enough of them.
std::size_t digitsToLimbsByChunksItch(std::size_t count, std::uint32_t radix) {
    const std::size_t perLimb = radixInfoFor(radix).digitsPerLimb;
    const std::size_t c = (count + perLimb - 1) / perLimb;
    return c + (c > thresholds.textToLimbsSplit ? chunksToLimbsHalvingItch(c) : 0);
}

// The number of the digits (radix not a power of two), by halves for long
// texts.
std::vector<Limb> digitsToLimbsByChunks(const Digit* digits, std::size_t count, std::uint32_t radix,
                                        Limb* scratch) {
    const RadixInfo info = radixInfoFor(radix);
    const std::size_t perLimb = info.digitsPerLimb;
    const std::size_t c = (count + perLimb - 1) / perLimb;
    Limb* chunks = scratch;
    digitsToChunks(digits, count, radix, chunks);
    std::vector<Limb> limbs(c + 1);
    if (c <= thresholds.textToLimbsSplit) {
        chunksToLimbsBasecase(chunks, c, info.bigBase, limbs.data());
        return limbs;
    }
    const Powers powers = powersFor(radix, info.bigBase, c >= 2 ? lowerHalfExponent(c) + 1 : 1);
    chunksToLimbsHalving(chunks, c, info.bigBase, *powers.table, limbs.data(), chunks + c);
    return limbs;
}

std::vector<Limb> digitsToLimbs(const Digit* digits, std::size_t count, std::uint32_t radix,
                                Limb* scratch) {
    count = significantDigits(digits, count);
    if (count == 0) return {0};
    const int bits = exactLog2(radix);
    std::vector<Limb> limbs;
    if (bits >= 0 && exactLog2(static_cast<std::uint32_t>(bits)) >= 0) {
        limbs = digitsToLimbsPow2(digits, count, static_cast<unsigned>(bits));
    } else if (bits >= 0) {
        limbs = digitsToLimbsOctal(digits, count);
    } else {
        limbs = digitsToLimbsByChunks(digits, count, radix, scratch);
    }
    limbs.resize(significantLength(limbs.data(), limbs.size()));
    KESTO_ASSERT(!limbs.empty());
    return limbs;
}

// Chunks that hold every number of n limbs: bigBase is at least 2^b with
// b = floor(log2 bigBase), so 32n/b + 1 of them exceed 2^(32n).
std::size_t halvingChunkSlots(std::size_t n, const RadixInfo& info) {
    const auto bits = static_cast<std::size_t>(std::bit_width(info.bigBase)) - 1;
    return kLimbBits * n / bits + 1;
}

// Entries the power table may need for a number of n limbs: the lengths
// grow at least as fast as floor(b * 2^i / 32) + 1, and the table stops at
// the first power whose square exceeds n limbs.
std::size_t halvingPowerEntries(std::size_t n, const RadixInfo& info) {
    const auto bits = static_cast<std::size_t>(std::bit_width(info.bigBase)) - 1;
    std::size_t entries = 1;
    while (2 * (bits * (std::size_t{1} << (entries - 1)) / kLimbBits + 1) - 2 < n) ++entries;
    return entries;
}

// Chunks that limbsToDigitsGeneral gives n limbs: bigBase is at least 2^16,
// so there are at most two chunks per limb; the sweeps of four for radix 10
// may add up to three zero chunks.
std::size_t generalChunkSlots(std::size_t n) { return 2 * n + 3; }

// Room for the digits of n significant limbs in the method that limbsToDigits
// chooses for them. Each chunk becomes exactly digitsPerLimb digits.
std::size_t digitCapacity(std::size_t n, std::uint32_t radix) {
    if (n == 0) return 1;
    const int bits = exactLog2(radix);
    if (bits >= 0 && exactLog2(static_cast<std::uint32_t>(bits)) >= 0)
        return n * (kLimbBits / static_cast<unsigned>(bits));
    if (bits >= 0) return n * 11;
    const RadixInfo info = radixInfoFor(radix);
    const std::size_t slots =
        n > thresholds.limbsToTextSplit ? halvingChunkSlots(n, info) : generalChunkSlots(n);
    return slots * info.digitsPerLimb;
}

std::size_t limbsToDigitsPow2(const Limb* value, std::size_t n, unsigned bits, Digit* digits) {
    const unsigned perLimb = kLimbBits / bits;
    const Limb mask = (Limb{1} << bits) - 1;
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Limb limb = value[i];
        for (unsigned j = 0; j < perLimb; ++j) {
            digits[count++] = static_cast<Digit>(limb & mask);
            limb >>= bits;
        }
    }
    return count;
}

// The working length only ever loses a top limb that became 0, which keeps
// the top limb nonzero until the whole array is zero.
// work holds n limbs.
std::size_t limbsToDigitsOctal(const Limb* value, std::size_t n, Digit* digits, Limb* work) {
    Limb* rest = work;
    copyLimbs(rest, value, n);
    std::size_t length = n;
    std::size_t count = 0;
    while (!allZero(rest, length)) {
        digits[count++] = static_cast<Digit>(rest[0] & 7);
        shiftRightBits(rest, rest, 3, length);
        if (rest[length - 1] == 0) --length;
    }
    return count;
}

// Divides rest by 10^9 four times over in one sweep from the top limb down:
// each stage divides the quotient limb that the stage before it has just
// produced. The four remainder chains do not wait on each other, so the
// processor overlaps them, where one divLimb pass per chunk waits on its
// single chain. With the divisor a compile-time constant, the divisions are
// multiplications. chunks receives the four remainders, lowest first.
void divideByBillionFourTimes(Limb* rest, std::size_t n, Limb* chunks) {
    constexpr DoubleLimb kBillion = 1000000000u;
    DoubleLimb r0 = 0, r1 = 0, r2 = 0, r3 = 0;
    for (std::size_t i = n; i-- > 0;) {
        const DoubleLimb c0 = (r0 << kLimbBits) | rest[i];
        const DoubleLimb q0 = c0 / kBillion;
        r0 = c0 - q0 * kBillion;
        const DoubleLimb c1 = (r1 << kLimbBits) | q0;
        const DoubleLimb q1 = c1 / kBillion;
        r1 = c1 - q1 * kBillion;
        const DoubleLimb c2 = (r2 << kLimbBits) | q1;
        const DoubleLimb q2 = c2 / kBillion;
        r2 = c2 - q2 * kBillion;
        const DoubleLimb c3 = (r3 << kLimbBits) | q2;
        const DoubleLimb q3 = c3 / kBillion;
        r3 = c3 - q3 * kBillion;
        rest[i] = static_cast<Limb>(q3);
    }
    chunks[0] = static_cast<Limb>(r0);
    chunks[1] = static_cast<Limb>(r1);
    chunks[2] = static_cast<Limb>(r2);
    chunks[3] = static_cast<Limb>(r3);
}

// Each chunk, a digit in radix bigBase, yields exactly k digits, least
// significant first, leading zeros included. Returns the digits written.
std::size_t chunksToDigits(const Limb* chunks, std::size_t chunkCount, std::uint32_t radix,
                           Digit* digits) {
    const RadixInfo info = radixInfoFor(radix);
    // Zero chunks on top would only become zero digits to be dropped again;
    // the halving method leaves up to half its slots so.
    while (chunkCount != 0 && chunks[chunkCount - 1] == 0) --chunkCount;
    std::size_t count = 0;
    if (radix == 10) {
        // A constant divisor: the compiler's exact reciprocal, no correction.
        for (std::size_t c = 0; c < chunkCount; ++c) {
            Limb x = chunks[c];
            for (std::uint32_t j = 0; j < kRadix10Info.digitsPerLimb; ++j) {
                digits[count++] = static_cast<Digit>(x % 10);
                x /= 10;
            }
        }
        return count;
    }
    for (std::size_t c = 0; c < chunkCount; ++c) {
        Limb x = chunks[c];
        for (std::uint32_t j = 0; j < info.digitsPerLimb; ++j) {
            // The reciprocal never overestimates, so the correction only adds.
            Limb quotient = static_cast<Limb>((DoubleLimb{x} * info.reciprocal) >> kLimbBits);
            Limb remainder = x - quotient * radix;
            while (remainder >= radix) {
                remainder -= radix;
                ++quotient;
            }
            digits[count++] = static_cast<Digit>(remainder);
            x = quotient;
        }
    }
    return count;
}

// The n limbs of value as exactly `slots` chunks, digits in radix bigBase,
// least significant first and zero above the value's own, by repeated
// division by bigBase; work holds n limbs.
void limbsToChunksBasecase(const Limb* value, std::size_t n, const RadixInfo& info, Limb* chunks,
                           std::size_t slots, Limb* work) {
    copyLimbs(work, value, n);
    std::size_t length = significantLength(work, n);
    std::size_t produced = 0;
    if (info.bigBase == kRadix10Info.bigBase) {
        while (length != 0 && produced + 4 <= slots) {
            divideByBillionFourTimes(work, length, chunks + produced);
            produced += 4;
            length = significantLength(work, length);
        }
    }
    while (length != 0) {
        KESTO_ASSERT(produced < slots);
        chunks[produced++] = divLimb(work, work, info.bigBase, length);
        length = significantLength(work, length);
    }
    KESTO_ASSERT(produced <= slots);
    clearLimbs(chunks + produced, slots - produced);
}

// scratch holds n limbs of work and generalChunkSlots(n) chunks.
std::size_t limbsToDigitsGeneral(const Limb* value, std::size_t n, std::uint32_t radix,
                                 Digit* digits, Limb* scratch) {
    const RadixInfo info = radixInfoFor(radix);
    const std::size_t slots = generalChunkSlots(n);
    Limb* chunks = scratch + n;
    limbsToChunksBasecase(value, n, info, chunks, slots, scratch);
    return chunksToDigits(chunks, slots, radix, digits);
}

// As limbsToChunksBasecase, by halves: the remainder of the division by the
// largest power bigBase^(2^i) in the table that is not above the value gives
// the low 2^i chunks, leading zeros included, and the quotient the rest.
// Every quotient and remainder is below the power that split its parent, so
// each level uses a smaller power; scratch holds n + 1 limbs per level.
void limbsToChunksHalving(const Limb* value, std::size_t n, const RadixInfo& info,
                          const PowerTable& powers, std::size_t count, Limb* chunks,
                          std::size_t slots, Limb* scratch) {
    n = significantLength(value, n);
    if (n <= thresholds.limbsToTextSplit) {
        limbsToChunksBasecase(value, n, info, chunks, slots, scratch);
        return;
    }
    // n >= 2 limbs exceed bigBase, the power of index 0.
    std::size_t i = count - 1;
    while (!powers.notAbove(i, value, n)) --i;
    const std::size_t low = std::size_t{1} << i;
    const std::size_t powerLength = powers.fullLength(i);
    const std::size_t shift = powers.shift(i);
    KESTO_ASSERT(low < slots);
    Limb* quotient = scratch;
    const std::size_t quotientLength = n - powerLength + 1;
    Limb* remainder = scratch + quotientLength;
    // The power's zero limbs divide exactly: they pass the value's low limbs
    // to the remainder unchanged, and the rest divides by the power's others.
    copyLimbs(remainder, value, shift);
    divideLimbs(quotient, remainder + shift, value + shift, n - shift, powers.data(i),
                powers.length(i));
    Limb* rest = remainder + powerLength;
    limbsToChunksHalving(remainder, powerLength, info, powers, i, chunks, low, rest);
    limbsToChunksHalving(quotient, quotientLength, info, powers, i, chunks + low, slots - low,
                         rest);
}

// Scratch limbs of limbsToDigitsHalving for n limbs: the chunks, and the
// levels' quotients and remainders, n + 1 limbs at the top and below it at
// most the length of the power that split the level above, plus one. With
// bigBase below 2^w, power i has at most ceil(w * 2^i / 32) limbs, and the
// table has at most halvingPowerEntries of them.
std::size_t limbsToDigitsHalvingItch(std::size_t n, const RadixInfo& info) {
    std::size_t itch = halvingChunkSlots(n, info) + n + 1;
    const auto width = static_cast<std::size_t>(std::bit_width(info.bigBase));
    const std::size_t entries = halvingPowerEntries(n, info);
    for (std::size_t i = 0; i < entries; ++i) {
        itch += (width * (std::size_t{1} << i) + kLimbBits - 1) / kLimbBits + 1;
    }
    return itch;
}

// limbsToDigitsGeneral by halves, for long numbers of n significant limbs.
std::size_t limbsToDigitsHalving(const Limb* value, std::size_t n, std::uint32_t radix,
                                 Digit* digits, Limb* scratch) {
    const RadixInfo info = radixInfoFor(radix);
    const Powers powers = powersFor(radix, info.bigBase, halvingPowerEntries(n, info), n);
    const std::size_t slots = halvingChunkSlots(n, info);
    Limb* chunks = scratch;
    limbsToChunksHalving(value, n, info, *powers.table, powers.count, chunks, slots,
                         chunks + slots);
    return chunksToDigits(chunks, slots, radix, digits);
}

// Scratch limbs of limbsToDigits for n significant limbs, by the method
// their size and the radix choose.
std::size_t limbsToDigitsItch(std::size_t n, std::uint32_t radix) {
    if (n == 0) return 0;
    const int bits = exactLog2(radix);
    if (bits >= 0 && exactLog2(static_cast<std::uint32_t>(bits)) >= 0) return 0;
    if (bits >= 0) return n;
    if (n > thresholds.limbsToTextSplit) return limbsToDigitsHalvingItch(n, radixInfoFor(radix));
    return n + generalChunkSlots(n);
}

// The digits of the n significant limbs of value, least significant first,
// without zero digits on top; zero is the single digit 0.
std::size_t limbsToDigits(const Limb* value, std::size_t n, std::uint32_t radix, Digit* digits,
                          Limb* scratch) {
    if (n == 0) {
        digits[0] = 0;
        return 1;
    }
    const int bits = exactLog2(radix);
    std::size_t count;
    if (bits >= 0 && exactLog2(static_cast<std::uint32_t>(bits)) >= 0) {
        count = limbsToDigitsPow2(value, n, static_cast<unsigned>(bits), digits);
    } else if (bits >= 0) {
        count = limbsToDigitsOctal(value, n, digits, scratch);
    } else if (n > thresholds.limbsToTextSplit) {
        count = limbsToDigitsHalving(value, n, radix, digits, scratch);
    } else {
        count = limbsToDigitsGeneral(value, n, radix, digits, scratch);
    }
    count = significantDigits(digits, count);
    KESTO_ASSERT(count != 0);
    return count;
}

// The characters of the digits, most significant first, with a separator
// before every digit that starts a new group counted from the least
// significant end. Filled from the back so no reversed copy is needed.
std::string digitsToText(const Digit* digits, std::size_t count, std::uint32_t group) {
    const std::size_t separators = group == 0 ? 0 : (count - 1) / group;
    std::string text(count + separators, kSeparator);
    if (group == 0) {
        // The common case in a loop of its own: the digits, last first.
        for (std::size_t i = 0; i < count; ++i) {
            KESTO_ASSERT(digits[i] < 16);
            text[count - 1 - i] = kAlphabet[digits[i]];
        }
        return text;
    }
    std::size_t position = text.size();
    std::uint32_t inGroup = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (inGroup == group) {
            text[--position] = kSeparator;
            inGroup = 0;
        }
        KESTO_ASSERT(digits[i] < 16);
        text[--position] = kAlphabet[digits[i]];
        ++inGroup;
    }
    KESTO_ASSERT(position == 0);
    return text;
}

}  // namespace

RadixInfo makeRadixInfo(std::uint32_t radix) {
    KESTO_ASSERT(radix >= 2);
    RadixInfo info{1, 0, 0};
    for (DoubleLimb power = 1, exponent = 0; power < (DoubleLimb{1} << kLimbBits);
         power *= radix, ++exponent) {
        info.bigBase = static_cast<std::uint32_t>(power);
        info.digitsPerLimb = static_cast<std::uint32_t>(exponent);
    }
    info.reciprocal = (DoubleLimb{1} << kLimbBits) / radix;
    return info;
}

int exactLog2(std::uint32_t value) {
    if (!std::has_single_bit(value)) return -1;
    return std::countr_zero(value);
}

std::size_t textToLimbsItch(std::size_t textSize, std::int32_t radix) {
    // The digits, one a byte, and the chunk method's scratch for as many
    // digits; a text that selects its radix may select 10.
    const auto chunked = radix == -1 ? 10u : static_cast<std::uint32_t>(radix);
    const int bits = exactLog2(chunked);
    return digitLimbs(textSize) + (bits >= 0 ? 0 : digitsToLimbsByChunksItch(textSize, chunked));
}

std::vector<Limb> textToLimbs(std::string_view text, std::int32_t radix, Limb* scratch) {
    KESTO_ASSERT(radix == -1 || (radix >= 2 && radix <= 16));
    if (text.empty()) return {0};
    if (radix == -1) {
        // Texts of one or two bytes are always decimal, so 05 and 00 pass.
        radix = 10;
        if (text.size() > 2) {
            if (const std::int32_t selected = prefixRadix(text); selected != 0) {
                radix = selected;
                text.remove_prefix(2);
            } else if (text[0] == '0') {
                throw IntException(kLeadingZeroMessage);
            }
        }
    }
    const auto digitRadix = static_cast<std::uint32_t>(radix);
    // Limbs may alias as bytes.
    auto* digits = reinterpret_cast<Digit*>(scratch);
    const std::size_t count = parseDigits(text, digitRadix, digits);
    return digitsToLimbs(digits, count, digitRadix, scratch + digitLimbs(text.size()));
}

namespace {

// The value of a text of at most 19 decimal digits read in decimal, as
// nearly every literal is, when that is what the text says: false for
// anything else (a prefix, a leading zero where none may stand, a
// separator, another character), which the general reader takes.
bool shortDecimal(std::string_view text, std::int32_t radix, std::uint64_t& value) {
    if (text.empty() || text.size() > 19 || (radix != 10 && radix != -1)) return false;
    if (radix == -1 && text.size() > 2 && text[0] == '0') return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

}  // namespace

std::vector<Limb> textToLimbs(std::string_view text, std::int32_t radix) {
    // No scratch for a short literal: at a run's start it would be the
    // arena's first chunk, made and zeroed for two digits.
    if (std::uint64_t value; shortDecimal(text, radix, value)) {
        std::vector<Limb> limbs{static_cast<Limb>(value)};
        if (value >> kLimbBits != 0) limbs.push_back(static_cast<Limb>(value >> kLimbBits));
#if KESTO_VERIFY_ENABLED
        ScratchMark scratch;
        KESTO_ASSERT(limbs == textToLimbs(text, radix,
                                          scratch.take<Limb>(textToLimbsItch(text.size(), radix))),
                     "a short decimal text read otherwise than by the general reader");
#endif
        return limbs;
    }
    ScratchMark scratch;
    return textToLimbs(text, radix, scratch.take<Limb>(textToLimbsItch(text.size(), radix)));
}

std::size_t limbsToTextItch(std::size_t n, std::uint32_t radix) {
    return digitLimbs(digitCapacity(n, radix)) + limbsToDigitsItch(n, radix);
}

std::string limbsToText(const Limb* value, std::size_t n, std::uint32_t radix, std::uint32_t group,
                        Limb* scratch) {
    KESTO_ASSERT(radix >= 2 && radix <= 16);
    KESTO_ASSERT(significantLength(value, n) == n);
    auto* digits = reinterpret_cast<Digit*>(scratch);
    const std::size_t count =
        limbsToDigits(value, n, radix, digits, scratch + digitLimbs(digitCapacity(n, radix)));
    return digitsToText(digits, count, group);
}

std::string limbsToText(const Limb* value, std::size_t n, std::uint32_t radix,
                        std::uint32_t group) {
    n = significantLength(value, n);
    ScratchMark scratch;
    return limbsToText(value, n, radix, group, scratch.take<Limb>(limbsToTextItch(n, radix)));
}

}  // namespace kesto::bigint

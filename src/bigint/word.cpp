#include "bigint/word.h"

#include "base/checks.h"

namespace kesto::bigint {

namespace {

// The odd limb at the top of a sum or difference: *r = a + b + carry (or
// a - b - borrow); returns the carry (or borrow) out.
inline Word addLimb(Limb* r, Limb a, Limb b, Word carry) noexcept {
    const DoubleLimb sum = DoubleLimb{a} + b + carry;
    *r = static_cast<Limb>(sum);
    return sum >> kLimbBits;
}

inline Word subLimb(Limb* r, Limb a, Limb b, Word borrow) noexcept {
    const DoubleLimb difference = DoubleLimb{a} - b - borrow;
    *r = static_cast<Limb>(difference);
    return (difference >> kLimbBits) & 1;
}

}  // namespace

Limb mulLimbsByLimb(Limb* r, const Limb* x, std::size_t n, Limb factor) noexcept {
#if KESTO_WIDE_WORDS
    // A word times a limb plus a carry below 2^32 stays below 2^96, so the
    // carry into the next word stays below 2^32 too.
    Word carry = mulByWord(r, x, n / 2, factor);
    if (n % 2 != 0) {
        const Word product = Word{x[n - 1]} * factor + carry;
        r[n - 1] = static_cast<Limb>(product);
        carry = product >> kLimbBits;
    }
    return static_cast<Limb>(carry);
#else
    return mulLimb(r, x, factor, n);
#endif
}

Limb subMulLimbsByLimb(Limb* r, const Limb* a, const Limb* x, std::size_t n,
                       Limb factor) noexcept {
    std::size_t i = 0;
    Word carry = 0;
#if KESTO_WIDE_WORDS
    // The product of a word by a limb is below 2^96, so its high word, plus
    // the borrow, is a limb again.
    carry = subMulByWord(r, a, x, n / 2, factor);
    i = n - n % 2;
#endif
    for (; i < n; ++i) {
        const DoubleLimb product = DoubleLimb{x[i]} * factor + carry;
        const auto low = static_cast<Limb>(product);
        const Limb before = a[i];
        r[i] = before - low;
        carry = (product >> kLimbBits) + (low > before ? 1 : 0);
    }
    return static_cast<Limb>(carry);
}

Limb addLimbSpans(Limb* r, const Limb* a, std::size_t m, const Limb* b, std::size_t n) noexcept {
    KESTO_ASSERT(m >= n);
    Word carry = addWords(r, a, b, n / 2);
    if (n % 2 != 0) carry = addLimb(r + n - 1, a[n - 1], b[n - 1], carry);
    const std::size_t rest = m - n;
    carry = r == a ? addCarryWords(r + n, rest / 2, carry)
                   : addCarryWords(r + n, a + n, rest / 2, carry);
    if (rest % 2 != 0) carry = addLimb(r + m - 1, a[m - 1], 0, carry);
    return static_cast<Limb>(carry);
}

Limb subLimbSpans(Limb* r, const Limb* a, std::size_t m, const Limb* b, std::size_t n) noexcept {
    KESTO_ASSERT(m >= n);
    Word borrow = subWords(r, a, b, n / 2);
    if (n % 2 != 0) borrow = subLimb(r + n - 1, a[n - 1], b[n - 1], borrow);
    const std::size_t rest = m - n;
    borrow = r == a ? subBorrowWords(r + n, rest / 2, borrow)
                    : subBorrowWords(r + n, a + n, rest / 2, borrow);
    if (rest % 2 != 0) borrow = subLimb(r + m - 1, a[m - 1], 0, borrow);
    return static_cast<Limb>(borrow);
}

}  // namespace kesto::bigint

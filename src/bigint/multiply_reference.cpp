// The specified limb-wise products: schoolbook and Karatsuba, for products
// and squares. They stay small and plain: the checked build compares the fast
// methods against them, and they check themselves against the schoolbook
// product.
#include "bigint/multiply.h"

#include "base/checks.h"
#include "bigint/scratch.h"
#include "bigint/word.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Where the compiler offers a 128-bit product, the schoolbook references take
// limbs in pairs, as 64-bit words; the sums and differences of the limb-wise
// Karatsuba are the word family's (word.h).

namespace kesto::bigint {

namespace {

#if KESTO_WIDE_WORDS
// row[0..n+2) += b[0..n) * factor. The caller guarantees that the sum fits,
// so nothing is carried out of row[n+1].
void addPairRow(Limb* row, const Limb* b, std::size_t n, Word factor) {
    Word carry = 0;
    std::size_t j = 0;
    for (; j + 2 <= n; j += 2) {
        const DoubleWord sum =
            static_cast<DoubleWord>(loadWord(b + j)) * factor + loadWord(row + j) + carry;
        storeWord(row + j, static_cast<Word>(sum));
        carry = static_cast<Word>(sum >> 64);
    }
    if (j < n) {
        // Odd length: a 32-bit limb times the 64-bit factor, below 2^96.
        const DoubleWord sum = static_cast<DoubleWord>(b[j]) * factor + row[j] + carry;
        row[j] = static_cast<Limb>(sum);
        carry = static_cast<Word>(sum >> kLimbBits);
        ++j;
    }
    storeWord(row + j, loadWord(row + j) + carry);
}
#endif

// row[0..n+1) += b[0..n) * factor, the sum fitting as above.
void addLimbRow(Limb* row, const Limb* b, std::size_t n, Limb factor) {
    DoubleLimb carry = 0;
    for (std::size_t j = 0; j < n; ++j) {
        // At most (2^32-1)^2 + 2*(2^32-1) = 2^64-1.
        const DoubleLimb sum = DoubleLimb{b[j]} * factor + row[j] + carry;
        row[j] = static_cast<Limb>(sum);
        carry = sum >> kLimbBits;
    }
    row[n] += static_cast<Limb>(carry);
}

// dest[0..m] = a[0..m) + b[0..n) for m >= n, the carry going to dest[m].
void sumOfParts(Limb* dest, const Limb* a, std::size_t m, const Limb* b, std::size_t n) {
    dest[m] = addLimbSpans(dest, a, m, b, n);
}

// The window step of both split methods: window[0..w) += middle - low - high,
// modulo 2^(32*w), one term after the other.
void combineMiddle(Limb* window, std::size_t w, const Limb* middle, std::size_t middleLength,
                   const Limb* low, std::size_t lowLength, const Limb* high,
                   std::size_t highLength) {
    KESTO_ASSERT(lowLength <= w && highLength <= w);
    addLimbSpans(window, window, w, middle, std::min(middleLength, w));
    subLimbSpans(window, window, w, low, lowLength);
    subLimbSpans(window, window, w, high, highLength);
}

}  // namespace

void schoolbookMultiply(Limb* result, const Limb* a, std::size_t la, const Limb* b,
                        std::size_t lb) {
    // Each row adds a*limb straight into the result. No carry leaves a row's
    // top: the partial sum so far is below 2^(32*(i+lb+rowLimbs)).
#if KESTO_WIDE_WORDS
    std::size_t i = 0;
    if (la % 2 != 0) {
        // An odd limb goes first, so that the pairs end exactly at la.
        if (a[0] != 0) addLimbRow(result, b, lb, a[0]);
        i = 1;
    }
    for (; i < la; i += 2) {
        const Word factor = loadWord(a + i);
        if (factor != 0) addPairRow(result + i, b, lb, factor);
    }
#else
    for (std::size_t i = 0; i < la; ++i) {
        if (a[i] != 0) addLimbRow(result + i, b, lb, a[i]);
    }
#endif
}

void karatsubaMultiply(Limb* result, const Limb* a, std::size_t la, const Limb* b, std::size_t lb) {
    KESTO_ASSERT(la >= lb && lb >= 1 && la >= 2);
    const std::size_t total = la + lb;
    // When b is shorter than half of a, b has no high part (k = lb).
    const std::size_t k = std::min(la / 2, lb);
    const std::size_t highA = la - k;
    const std::size_t highB = lb - k;
    const std::size_t lsa = highA + 1;
    const std::size_t lsb = std::max(highB, k) + 1;

    ScratchMark scratch;
    Limb* z0 = scratch.take<Limb>(total + 2 * (lsa + lsb));
    Limb* z2 = z0 + 2 * k;
    Limb* sa = z2 + (total - 2 * k);
    Limb* sb = sa + lsa;
    Limb* z1 = sb + lsb;

    multiplyInto(z0, a, k, b, k);
    multiplyInto(z2, a + k, highA, b + k, highB);

    sumOfParts(sa, a + k, highA, a, k);
    if (k > highB) {
        sumOfParts(sb, b, k, b + k, highB);
    } else {
        sumOfParts(sb, b + k, highB, b, k);
    }
    multiplyInto(z1, sa, significantLength(sa, lsa), sb, significantLength(sb, lsb));

    std::memcpy(result, z0, 2 * k * sizeof(Limb));
    std::memcpy(result + 2 * k, z2, (total - 2 * k) * sizeof(Limb));

    // The middle term z1 - z0 - z2 goes in at limb k. Everything is taken
    // modulo the window: in the unbalanced case z1 may reach one limb past
    // it, and that excess cancels against z0 and z2 since a*b fits.
    combineMiddle(result + k, total - k, z1, significantLength(z1, lsa + lsb), z0, 2 * k, z2,
                  total - 2 * k);

#if KESTO_VERIFY_ENABLED
    {
        ScratchMark check;
        Limb* reference = check.take<Limb>(total);
        schoolbookMultiply(reference, a, la, b, lb);
        KESTO_ASSERT(equalLimbs(result, reference, total), "differs from the schoolbook product");
    }
#endif
}

void schoolbookSquare(Limb* result, const Limb* a, std::size_t n) {
    // Each cross product once, a row per limb (or pair of limbs) times all
    // limbs below it; then the cross products are doubled and the squares of
    // the limbs (or pairs) added, in one pass.
#if KESTO_WIDE_WORDS
    // With an odd count the lowest limb stands alone and the pairs start at 1.
    const std::size_t first = n % 2;
    for (std::size_t i = first == 0 ? 2 : 1; i < n; i += 2) {
        addPairRow(result + i, a, i, loadWord(a + i));
    }
    // Every square covers whole words: a[0]^2 the word 0 when it stands
    // alone, the square of the pair at i the words at limbs 2i and 2i+2.
    Word shiftedOut = 0;
    Limb carry = 0;
    Limb* word = result;
    auto addDoubled = [&](Word square) {
        const Word cross = loadWord(word);
        const Word doubled = (cross << 1) | shiftedOut;
        shiftedOut = cross >> 63;
        const DoubleWord sum = static_cast<DoubleWord>(doubled) + square + carry;
        storeWord(word, static_cast<Word>(sum));
        carry = static_cast<Limb>(sum >> 64);
        word += 2;
    };
    if (first == 1) addDoubled(Word{a[0]} * a[0]);
    for (std::size_t i = first; i < n; i += 2) {
        const Word pair = loadWord(a + i);
        const DoubleWord square = static_cast<DoubleWord>(pair) * pair;
        addDoubled(static_cast<Word>(square));
        addDoubled(static_cast<Word>(square >> 64));
    }
#else
    for (std::size_t i = 1; i < n; ++i) {
        addLimbRow(result + i, a, i, a[i]);
    }
    Limb shiftedOut = 0;
    Limb carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const DoubleLimb square = DoubleLimb{a[i]} * a[i];
        for (std::size_t half = 0; half < 2; ++half) {
            Limb& limb = result[2 * i + half];
            const Limb cross = limb;
            const Limb doubled = (cross << 1) | shiftedOut;
            shiftedOut = cross >> (kLimbBits - 1);
            const DoubleLimb sum =
                DoubleLimb{doubled} + static_cast<Limb>(square >> (kLimbBits * half)) + carry;
            limb = static_cast<Limb>(sum);
            carry = static_cast<Limb>(sum >> kLimbBits);
        }
    }
#endif

#if KESTO_VERIFY_ENABLED
    {
        ScratchMark check;
        Limb* reference = check.take<Limb>(2 * n);
        schoolbookMultiply(reference, a, n, a, n);
        KESTO_ASSERT(equalLimbs(result, reference, 2 * n), "differs from the schoolbook product");
    }
#endif
}

void karatsubaSquare(Limb* result, const Limb* a, std::size_t n) {
    KESTO_ASSERT(n >= 2);
    const std::size_t k = n / 2;
    const std::size_t high = n - k;
    const std::size_t ls = high + 1;

    ScratchMark scratch;
    Limb* z0 = scratch.take<Limb>(2 * n + 3 * ls);
    Limb* z2 = z0 + 2 * k;
    Limb* s = z2 + 2 * high;
    Limb* s2 = s + ls;

    squareInto(z0, a, k);
    squareInto(z2, a + k, high);
    sumOfParts(s, a + k, high, a, k);
    squareInto(s2, s, significantLength(s, ls));

    copyLimbs(result, z0, 2 * k);
    copyLimbs(result + 2 * k, z2, 2 * high);

    // The middle term s^2 - z0 - z2 goes in at limb k; s^2 always fits the
    // window.
    combineMiddle(result + k, 2 * n - k, s2, significantLength(s2, 2 * ls), z0, 2 * k, z2,
                  2 * high);

#if KESTO_VERIFY_ENABLED
    {
        ScratchMark check;
        Limb* reference = check.take<Limb>(2 * n);
        schoolbookSquare(reference, a, n);
        KESTO_ASSERT(equalLimbs(result, reference, 2 * n), "differs from the schoolbook square");
    }
#endif
}

}  // namespace kesto::bigint

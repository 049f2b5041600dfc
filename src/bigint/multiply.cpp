#include "bigint/multiply.h"

#include "base/checks.h"

#include <algorithm>
#include <utility>

namespace kesto::bigint {

namespace {

#if KESTO_CHECKS_ENABLED
// Recomputes a*b by the schoolbook method, which never recurses, and checks
// the first la+lb limbs of result against it.
void checkProduct(const Limb* result, const Limb* a, std::size_t la, const Limb* b,
                  std::size_t lb) {
    ScratchLimbs reference(la + lb);
    schoolbookMultiply(reference.data(), a, la, b, lb);
    KESTO_ASSERT(equalLimbs(result, reference.data(), la + lb));
}
#endif

// a*b for la >= 2*lb, lb >= 5: a is cut into pieces of lb limbs, each
// multiplied by b and added in at its offset. This keeps the work at about
// (la/lb) balanced products with one scratch block, where splitting a ever
// again by lb would nest la/lb levels deep.
void multiplyUnbalanced(Limb* result, const Limb* a, std::size_t la, const Limb* b,
                        std::size_t lb) {
    ScratchLimbs block(2 * lb);
    Limb* piece = block.data();
    for (std::size_t offset = 0; offset < la; offset += lb) {
        const std::size_t length = std::min(lb, la - offset);
        clearLimbs(piece, length + lb);
        multiplyInto(piece, a + offset, length, b, lb);
        // Below offset+lb the result holds the earlier pieces; above, zeros.
        Limb* target = result + offset;
        const Limb carry = addEqual(target, target, piece, lb);
        addCarry(target + lb, piece + lb, carry, length);
    }
}

}  // namespace

void multiplyLimbs(Limb* result, std::size_t lr, const Limb* a, std::size_t la, const Limb* b,
                   std::size_t lb) {
    KESTO_ASSERT(lr >= la + lb);
    clearLimbs(result, lr);
    multiplyInto(result, a, la, b, lb);
}

void multiplyInto(Limb* result, const Limb* a, std::size_t la, const Limb* b, std::size_t lb) {
    la = significantLength(a, la);
    lb = significantLength(b, lb);
    // Squares are recognised by content, so equal copies take the cheaper path.
    if (la == lb && equalLimbs(a, b, la)) {
        squareInto(result, a, la);
        return;
    }
    if (la < lb) {
        std::swap(a, b);
        std::swap(la, lb);
    }
    if (lb == 0) return;  // result is already zero
    if (la + lb < kKaratsubaThreshold || 2 * lb < kKaratsubaThreshold) {
        schoolbookMultiply(result, a, la, b, lb);
    } else if (la >= 2 * lb) {
        multiplyUnbalanced(result, a, la, b, lb);
    } else {
        karatsubaMultiply(result, a, la, b, lb);
    }
}

void schoolbookMultiply(Limb* result, const Limb* a, std::size_t la, const Limb* b,
                        std::size_t lb) {
    ScratchLimbs rowBlock(lb + 1);
    Limb* row = rowBlock.data();
    for (std::size_t i = 0; i < la; ++i) {
        if (a[i] == 0) continue;
        row[lb] = mulLimb(row, b, a[i], lb);
        // No carry leaves position i+lb: the partial sum so far is below
        // 2^(32*(i+lb+1)).
        addEqual(result + i, result + i, row, lb + 1);
    }
}

void karatsubaMultiply(Limb* result, const Limb* a, std::size_t la, const Limb* b,
                       std::size_t lb) {
    KESTO_ASSERT(la >= lb && lb >= 1 && la + lb >= kKaratsubaThreshold);
    const std::size_t total = la + lb;
    // When b is shorter than half of a, b has no high part (k = lb).
    const std::size_t k = std::min(la / 2, lb);
    const std::size_t highA = la - k;
    const std::size_t highB = lb - k;
    const std::size_t lsa = highA + 1;
    const std::size_t lsb = std::max(highB, k) + 1;

    ScratchLimbs block(total + 2 * (lsa + lsb));
    Limb* z0 = block.data();
    Limb* z2 = z0 + 2 * k;
    Limb* sa = z2 + (total - 2 * k);
    Limb* sb = sa + lsa;
    Limb* z1 = sb + lsb;

    multiplyInto(z0, a, k, b, k);
    multiplyInto(z2, a + k, highA, b + k, highB);

    sa[highA] = addUneven(sa, a + k, highA, a, k);
    if (k > highB) {
        sb[k] = addUneven(sb, b, k, b + k, highB);
    } else {
        sb[highB] = addUneven(sb, b + k, highB, b, k);
    }
    multiplyInto(z1, sa, significantLength(sa, lsa), sb, significantLength(sb, lsb));

    copyLimbs(result, z0, 2 * k);
    copyLimbs(result + 2 * k, z2, total - 2 * k);

    // The middle term z1 - z0 - z2 goes in at limb k. Everything is taken
    // modulo the window: in the unbalanced case z1 may reach one limb past
    // it, and that excess cancels against z0 and z2 since a*b fits.
    Limb* window = result + k;
    const std::size_t windowLength = total - k;
    const std::size_t middleLength =
        std::min(significantLength(z1, lsa + lsb), windowLength);
    addUneven(window, window, windowLength, z1, middleLength);
    subUneven(window, window, windowLength, z0, 2 * k);
    subUneven(window, window, windowLength, z2, total - 2 * k);

#if KESTO_CHECKS_ENABLED
    checkProduct(result, a, la, b, lb);
#endif
}

void squareInto(Limb* result, const Limb* a, std::size_t n) {
    n = significantLength(a, n);
    if (2 * n < kKaratsubaThreshold) {
        schoolbookSquare(result, a, n);
    } else {
        karatsubaSquare(result, a, n);
    }
}

void schoolbookSquare(Limb* result, const Limb* a, std::size_t n) {
    ScratchLimbs termsBlock(2 * n);
    Limb* terms = termsBlock.data();

    // Each cross product a[i]*a[j] with j < i once; the limbs of terms above
    // i are still zero from the start.
    for (std::size_t i = 1; i < n; ++i) {
        terms[i] = mulLimb(terms, a, a[i], i);
        addEqual(result + i, result + i, terms, n + 1);
    }
    // Every cross product stands for two.
    addEqual(result, result, result, 2 * n);

    for (std::size_t i = 0; i < n; ++i) {
        DoubleLimb square = DoubleLimb{a[i]} * a[i];
        terms[2 * i] = static_cast<Limb>(square);
        terms[2 * i + 1] = static_cast<Limb>(square >> 32);
    }
    addEqual(result, result, terms, 2 * n);

#if KESTO_CHECKS_ENABLED
    checkProduct(result, a, n, a, n);
#endif
}

void karatsubaSquare(Limb* result, const Limb* a, std::size_t n) {
    KESTO_ASSERT(2 * n >= kKaratsubaThreshold);
    const std::size_t k = n / 2;
    const std::size_t high = n - k;
    const std::size_t ls = high + 1;

    ScratchLimbs block(2 * n + 3 * ls);
    Limb* z0 = block.data();
    Limb* z2 = z0 + 2 * k;
    Limb* s = z2 + 2 * high;
    Limb* s2 = s + ls;

    squareInto(z0, a, k);
    squareInto(z2, a + k, high);
    s[high] = addUneven(s, a + k, high, a, k);
    squareInto(s2, s, significantLength(s, ls));

    copyLimbs(result, z0, 2 * k);
    copyLimbs(result + 2 * k, z2, 2 * high);

    // The middle term s^2 - z0 - z2 goes in at limb k; s^2 always fits the
    // window.
    Limb* window = result + k;
    const std::size_t windowLength = 2 * n - k;
    addUneven(window, window, windowLength, s2, significantLength(s2, 2 * ls));
    subUneven(window, window, windowLength, z0, 2 * k);
    subUneven(window, window, windowLength, z2, 2 * high);

#if KESTO_CHECKS_ENABLED
    {
        ScratchLimbs reference(2 * n);
        schoolbookSquare(reference.data(), a, n);
        KESTO_ASSERT(equalLimbs(result, reference.data(), 2 * n));
    }
#endif
}

}  // namespace kesto::bigint

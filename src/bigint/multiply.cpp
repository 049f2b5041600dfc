#include "bigint/multiply.h"

#include "base/checks.h"
#include "bigint/multiply_words.h"
#include "bigint/scratch.h"
#include "bigint/word.h"

#include <utility>

// The entry for products: it picks the method and, in the checked build,
// compares the result against the schoolbook reference
// (multiply_reference.cpp).

namespace kesto::bigint {

namespace {

#if KESTO_VERIFY_ENABLED
// Recomputes a*b by the schoolbook method, which never recurses, and checks
// the first la+lb limbs of result against it.
void checkProduct(const Limb* result, const Limb* a, std::size_t la, const Limb* b,
                  std::size_t lb) {
    ScratchMark scratch;
    Limb* reference = scratch.take<Limb>(la + lb);
    schoolbookMultiply(reference, a, la, b, lb);
    KESTO_ASSERT(equalLimbs(result, reference, la + lb), "differs from the schoolbook product");
}

// a mod p for a prime p below 2^32, from the top limb down.
DoubleLimb residue(const Limb* a, std::size_t n, DoubleLimb p) {
    DoubleLimb r = 0;
    for (std::size_t i = n; i > 0; --i) r = ((r << kLimbBits) | a[i - 1]) % p;
    return r;
}

// Products up to this many limbs are recomputed in full; larger ones are
// checked modulo two primes, which costs a pass over the limbs.
constexpr std::size_t kFullCheckLimbs = 128;

void checkAnyProduct(const Limb* result, const Limb* a, std::size_t la, const Limb* b,
                     std::size_t lb) {
    if (la + lb <= kFullCheckLimbs) {
        checkProduct(result, a, la, b, lb);
        return;
    }
    for (DoubleLimb p : {DoubleLimb{4294967291u}, DoubleLimb{4294967279u}}) {
        KESTO_ASSERT(residue(a, la, p) * residue(b, lb, p) % p == residue(result, la + lb, p),
                     "the product is wrong modulo a prime");
    }
}
#endif

// The square of a significant operand (n >= 1, top limb not zero).
void squareSignificant(Limb* result, const Limb* a, std::size_t n) {
    KESTO_ASSERT(separate(result, 2 * n, a, n), "a square overlaps its operand");
    squareByWords(result, a, n);
#if KESTO_VERIFY_ENABLED
    checkAnyProduct(result, a, n, a, n);
#endif
}

// Overwrites result[0..w) with a*b and returns w, the sum of the significant
// lengths (0 when an operand is zero); the limbs above are not touched.
std::size_t writeProduct(Limb* result, const Limb* a, std::size_t la, const Limb* b,
                         std::size_t lb) {
    la = significantLength(a, la);
    lb = significantLength(b, lb);
    if (la == 0 || lb == 0) return 0;
    multiplySignificant(result, a, la, b, lb);
    return la + lb;
}

}  // namespace

Limb multiplyByLimb(Limb* dest, const Limb* src, std::size_t n, Limb factor) {
    return mulLimbsByLimb(dest, src, n, factor);
}

void multiplyLimbs(Limb* result, std::size_t lr, const Limb* a, std::size_t la, const Limb* b,
                   std::size_t lb) {
    KESTO_ASSERT(lr >= la + lb);
    const std::size_t written = writeProduct(result, a, la, b, lb);
    clearLimbs(result + written, lr - written);
}

void multiplyInto(Limb* result, const Limb* a, std::size_t la, const Limb* b, std::size_t lb) {
    multiplyLimbs(result, la + lb, a, la, b, lb);
}

void multiplySignificant(Limb* result, const Limb* a, std::size_t la, const Limb* b,
                         std::size_t lb) {
    KESTO_ASSERT(la >= 1 && lb >= 1 && a[la - 1] != 0 && b[lb - 1] != 0,
                 "an operand has zeros on top");
    // Squares are recognised by content, so equal copies take the cheaper path.
    // Compared from the top, where two different operands usually differ.
    if (la == lb && (a == b || compareLimbs(a, b, la) == 0)) {
        squareSignificant(result, a, la);
        return;
    }
    if (la < lb) {
        std::swap(a, b);
        std::swap(la, lb);
    }
    KESTO_ASSERT(separate(result, la + lb, a, la) && separate(result, la + lb, b, lb),
                 "a product overlaps an operand");
    multiplyByWords(result, a, la, b, lb);
#if KESTO_VERIFY_ENABLED
    checkAnyProduct(result, a, la, b, lb);
#endif
}

void squareInto(Limb* result, const Limb* a, std::size_t n) {
    const std::size_t significant = significantLength(a, n);
    // Zeros on top of a square the limbs above its significant part.
    clearLimbs(result + 2 * significant, 2 * (n - significant));
    if (significant != 0) squareSignificant(result, a, significant);
}

}  // namespace kesto::bigint

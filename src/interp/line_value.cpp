// Term by term, (a, b) = (a*c + b, a) from the last term back costs a
// multiplication of the whole numerator per term: quadratic in the length of
// the line. Instead the matrices [[c, 1], [1, 0]], whose product is
// [[p_n, p_n-1], [q_n, q_n-1]], are multiplied as a balanced tree, so the
// large products are few and between operands of equal size.
#include "interp/line_value.h"

namespace kesto::interp {
namespace {

using bigint::Int;

// [[p, pBefore], [q, qBefore]]
struct TermMatrix {
    Int p, pBefore, q, qBefore;
};

// Below this many terms a stretch is multiplied out term by term: its
// numbers stay a few limbs long, where the tree would only add overhead.
constexpr std::size_t kTermsTermByTerm = 16;

// The product of the matrices of terms[0..n), or only its first column
// (p and q) when `firstColumn` is set.
TermMatrix termProduct(std::span<const std::uint32_t> terms, bool firstColumn) {
    if (terms.size() <= kTermsTermByTerm) {
        // Multiplying by [[c, 1], [1, 0]] on the right: p, pBefore = p*c + pBefore, p.
        TermMatrix m{Int::one, Int::zero, Int::zero, Int::one};
        for (const std::uint32_t c : terms) {
            Int p = m.p.multiply(c).add(m.pBefore);
            m.pBefore = std::move(m.p);
            m.p = std::move(p);
            Int q = m.q.multiply(c).add(m.qBefore);
            m.qBefore = std::move(m.q);
            m.q = std::move(q);
        }
        return m;
    }
    const std::size_t half = terms.size() / 2;
    const TermMatrix left = termProduct(terms.first(half), false);
    // The first column of a product needs only the first column of its
    // right factor.
    const TermMatrix right = termProduct(terms.subspan(half), firstColumn);
    TermMatrix m{left.p.multiply(right.p).add(left.pBefore.multiply(right.q)), Int::zero,
                 left.q.multiply(right.p).add(left.qBefore.multiply(right.q)), Int::zero};
    if (!firstColumn) {
        m.pBefore = left.p.multiply(right.pBefore).add(left.pBefore.multiply(right.qBefore));
        m.qBefore = left.q.multiply(right.pBefore).add(left.qBefore.multiply(right.qBefore));
    }
    return m;
}

}  // namespace

void continuedFractionValue(std::span<const std::uint32_t> terms, Int& numerator,
                            Int& denominator) {
    TermMatrix m = termProduct(terms, true);
    // The empty product is the identity: 1 over 0, as the term-by-term start.
    numerator = std::move(m.p);
    denominator = std::move(m.q);
}

}  // namespace kesto::interp

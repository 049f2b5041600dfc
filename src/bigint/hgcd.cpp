// Schoenhage's half-gcd in Moeller's form, on limb sequences. A reduction of
// a pair (a, b) is a matrix M, entries not negative, determinant +-1, with
// (a; b) = M (alpha; beta) for a positive pair (alpha, beta): the two pairs
// have the same greatest common divisor. When alpha * beta >= max(a, b),
// every entry is outweighed by the number it does not multiply, and M also
// reduces any longer pair that begins with the bits of (a, b) to a positive
// pair. A level therefore reduces its n-bit pair only as far as both numbers
// keep n/2 + 2 bits, which is what lets its caller work on leading halves.
//
// Every reduction is applied to the whole numbers exactly and kept only if
// both results are positive and above the floor, so a rare bad guess costs
// time, never correctness.
#include "bigint/hgcd.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "base/checks.h"
#include "bigint/divide.h"
#include "bigint/gcd_steps.h"
#include "bigint/multiply.h"
#include "bigint/thresholds.h"

namespace kesto::bigint {

#if KESTO_GCD_STEPS

namespace {

// Bits the second half of a level keeps above the floor, so that the error
// of its leading-bits reduction rarely takes the whole pair below it.
constexpr std::size_t kMarginBits = 64;

// The scratch of one top-level call, taken and given back in stack order.
class Arena {
public:
    explicit Arena(std::size_t limbs) : block_(limbs) {}
    Limb* take(std::size_t n) {
        // The size is worked out up front; running past it is a fault here.
        KESTO_ASSERT(used_ + n <= block_.size(), "half-gcd scratch exhausted");
        Limb* p = block_.data() + used_;
        used_ += n;
        return p;
    }
    std::size_t mark() const noexcept { return used_; }
    void release(std::size_t mark) noexcept { used_ = mark; }

private:
    ScratchLimbs block_;
    std::size_t used_ = 0;
};

// Two numbers in blocks of the same room, zero above their lengths; first
// is the larger.
struct Pair {
    Limb* first;
    Limb* second;
    std::size_t firstLength;
    std::size_t secondLength;
};

// Entries m00, m01, m10, m11; (a; b) = M (first; second).
struct Matrix {
    Limb* entry[4];
    std::size_t length[4];
    bool odd;  // determinant -1
};

// Euclid's quotients of the steps a reduction took, in order, when the
// caller wants them: a reduction whose pair stays in decreasing order is
// a run of true Euclid steps, x/y = [q1; ..., qk, alpha/beta] with
// alpha/beta > 1 pinning every qi.
class Terms {
public:
    std::size_t mark() const noexcept { return words_.size(); }
    // Forgets the quotients from `mark` on, those of a reduction given up.
    void truncate(std::size_t mark) {
        words_.resize(mark);
        while (!large_.empty() && large_.back().first >= mark) large_.pop_back();
    }
    void add(std::uint64_t q) { words_.push_back(q); }
    void add(const Limb* q, std::size_t n) {
        if (n <= 2) {
            add(n == 0 ? 0 : n == 1 ? q[0] : (std::uint64_t{q[1]} << kLimbBits) | q[0]);
            return;
        }
        // Quotients are never 0: a 0 word stands for one of the large ones.
        large_.emplace_back(words_.size(), Int::fromMagnitude(q, n));
        words_.push_back(0);
    }
    void forEach(const std::function<void(const Int&)>& term) const {
        std::size_t next = 0;
        for (std::size_t i = 0; i < words_.size(); ++i) {
            if (words_[i] == 0) {
                term(large_[next++].second);
                continue;
            }
            term(Int(words_[i]));
        }
    }
    void clear() {
        words_.clear();
        large_.clear();
    }

private:
    std::vector<std::uint64_t> words_;
    std::vector<std::pair<std::size_t, Int>> large_;
};

bool decreasing(const Pair& pair) {
    return pair.firstLength > pair.secondLength ||
           (pair.firstLength == pair.secondLength &&
            compareLimbs(pair.first, pair.second, pair.firstLength) > 0);
}

Matrix takeIdentity(Arena& arena, std::size_t room) {
    Matrix m;
    for (std::size_t i = 0; i < 4; ++i) {
        m.entry[i] = arena.take(room);
        m.length[i] = 0;
    }
    m.entry[0][0] = 1;
    m.length[0] = 1;
    m.entry[3][0] = 1;
    m.length[3] = 1;
    m.odd = false;
    return m;
}

bool isIdentity(const Matrix& m) {
    return m.length[1] == 0 && m.length[2] == 0 && m.length[0] == 1 && m.entry[0][0] == 1 &&
           m.length[3] == 1 && m.entry[3][0] == 1 && !m.odd;
}

void setLimbs(Limb* dest, std::size_t room, const Limb* src, std::size_t n) {
    copyLimbs(dest, src, n);
    clearLimbs(dest + n, room - n);
}

// Keeps the larger number first, swapping the matrix's columns with it.
void putLargerFirst(Pair& pair, Matrix* m) {
    if (pair.firstLength > pair.secondLength ||
        (pair.firstLength == pair.secondLength &&
         compareLimbs(pair.first, pair.second, pair.firstLength) >= 0)) {
        return;
    }
    std::swap(pair.first, pair.second);
    std::swap(pair.firstLength, pair.secondLength);
    if (m == nullptr) return;
    std::swap(m->entry[0], m->entry[1]);
    std::swap(m->length[0], m->length[1]);
    std::swap(m->entry[2], m->entry[3]);
    std::swap(m->length[2], m->length[3]);
    m->odd = !m->odd;
}

// dest (room nx + ny, not overlapping) = x * y; returns its length.
std::size_t writeProduct(Limb* dest, const Limb* x, std::size_t nx, const Limb* y, std::size_t ny) {
    if (nx == 0 || ny == 0) return 0;
    KESTO_ASSERT(separate(dest, nx + ny, x, nx) && separate(dest, nx + ny, y, ny));
    multiplyInto(dest, x, nx, y, ny);
    return significantLength(dest, nx + ny);
}

// dest (room max + 1, may be either operand) = x + y; returns its length.
std::size_t writeSum(Limb* dest, const Limb* x, std::size_t nx, const Limb* y, std::size_t ny) {
    if (nx < ny) {
        std::swap(x, y);
        std::swap(nx, ny);
    }
    const Limb carry = addUneven(dest, x, nx, y, ny);
    dest[nx] = carry;
    return nx + (carry != 0 ? 1 : 0);
}

// x -= y in place when x >= y (lengths significant); false otherwise.
bool subtractInPlace(Limb* x, std::size_t& nx, const Limb* y, std::size_t ny) {
    if (nx < ny || (nx == ny && compareLimbs(x, y, nx) < 0)) return false;
    subUneven(x, x, nx, y, ny);
    nx = significantLength(x, nx);
    return true;
}

// dest (room max(nx, ny) + 3, not overlapping) = x * p + y * q, for factors
// below 2^63; returns its length.
std::size_t writeCombination(Limb* dest, const Limb* x, std::size_t nx, std::uint64_t p,
                             const Limb* y, std::size_t ny, std::uint64_t q) {
    const std::size_t n = std::max(nx, ny);
    KESTO_ASSERT(separate(dest, n + 3, x, nx) && separate(dest, n + 3, y, ny));
    DoubleWord carry = 0;  // below 2^65
    for (std::size_t i = 0; i < n; ++i) {
        DoubleWord value = carry;
        if (i < nx) value += static_cast<DoubleWord>(x[i]) * p;
        if (i < ny) value += static_cast<DoubleWord>(y[i]) * q;
        dest[i] = static_cast<Limb>(value);
        carry = value >> kLimbBits;
    }
    dest[n] = static_cast<Limb>(carry);
    dest[n + 1] = static_cast<Limb>(carry >> kLimbBits);
    dest[n + 2] = static_cast<Limb>(carry >> (2 * kLimbBits));
    return significantLength(dest, n + 3);
}

// One exact division, first = q * second + r, taken when r keeps floorBits
// bits: the pair becomes (second, r) and m becomes m [[q, 1], [1, 0]]. Entry
// rooms hold at least the pair's room plus 4.
bool divisionStep(Pair& pair, std::size_t room, Matrix* m, std::size_t floorBits, Arena& arena,
                  Terms* terms) {
    if (pair.secondLength == 0) return false;
    const std::size_t mark = arena.mark();
    const std::size_t quotientLength = pair.firstLength - pair.secondLength + 1;
    Limb* quotient = arena.take(quotientLength);
    Limb* remainder = arena.take(pair.secondLength);
    divideLimbs(quotient, remainder, pair.first, pair.firstLength, pair.second, pair.secondLength);
    const std::size_t remainderLength = significantLength(remainder, pair.secondLength);
    if (bitLength(remainder, remainderLength) < floorBits) {
        arena.release(mark);
        return false;
    }
    if (terms != nullptr) terms->add(quotient, significantLength(quotient, quotientLength));
    // Above the first's old length the block is zero already.
    setLimbs(pair.first, pair.firstLength, remainder, remainderLength);
    std::swap(pair.first, pair.second);
    pair.firstLength = pair.secondLength;
    pair.secondLength = remainderLength;
    if (m != nullptr) {
        const std::size_t q = significantLength(quotient, quotientLength);
        Limb* scratch = arena.take(room + 4 + quotientLength);
        for (std::size_t row = 0; row < 4; row += 2) {
            // (m0, m1) becomes (m0 q + m1, m0): the new left entry is
            // written over the old right one.
            std::size_t n = writeProduct(scratch, m->entry[row], m->length[row], quotient, q);
            n = writeSum(scratch, scratch, n, m->entry[row + 1], m->length[row + 1]);
            copyLimbs(m->entry[row + 1], scratch, n);
            std::swap(m->entry[row], m->entry[row + 1]);
            m->length[row + 1] = m->length[row];
            m->length[row] = n;
        }
        m->odd = !m->odd;
    }
    arena.release(mark);
    return true;
}

// (a; b) = c (alpha; beta) in place, undoing applyCofactorsInverse.
void applyCofactors(Limb* x, Limb* y, std::size_t n, const Cofactors& c) {
    DoubleWord first = 0;
    DoubleWord second = 0;
    for (std::size_t i = 0; i < n; ++i) {
        first += static_cast<DoubleWord>(x[i]) * c.m00 + static_cast<DoubleWord>(y[i]) * c.m01;
        second += static_cast<DoubleWord>(x[i]) * c.m10 + static_cast<DoubleWord>(y[i]) * c.m11;
        x[i] = static_cast<Limb>(first);
        y[i] = static_cast<Limb>(second);
        first >>= 32;
        second >>= 32;
    }
    KESTO_ASSERT(first == 0 && second == 0);
}

// Lehmer's runs on the leading 128 bits, applied to the whole pair in place,
// and single divisions where no run qualifies, while the smaller number
// keeps floorBits bits.
bool reduceByRuns(Pair& pair, std::size_t room, Matrix& m, std::size_t floorBits, Arena& arena,
                  Terms* terms) {
    std::uint64_t quotients[kMaxCofactorSteps];
    const std::size_t mark = arena.mark();
    // The entries are rebuilt into spare blocks and the blocks swapped; the
    // ones the matrix came with get its entries back at the end.
    Limb* const own[4] = {m.entry[0], m.entry[1], m.entry[2], m.entry[3]};
    Limb* spare[4];
    for (Limb*& entry : spare) entry = arena.take(room + 4);
    bool progress = false;
    for (;;) {
        putLargerFirst(pair, &m);
        if (bitLength(pair.second, pair.secondLength) <= floorBits) break;
        bool stepped = false;
        // Limbs above the first's length are zero up to the room.
        KESTO_ASSERT(pair.firstLength + pair.firstLength % 2 <= room);
        const LehmerRun run = lehmerRun(pair.first, pair.second, pair.first, pair.firstLength,
                                        pair.second, pair.secondLength, quotients, floorBits);
        if (run.steps != 0) {
            const Cofactors& c = run.cofactors;
            const Pair reduced{pair.first, pair.second, run.alphaLength, run.betaLength};
            if (bitLength(pair.first, run.alphaLength) >= floorBits &&
                bitLength(pair.second, run.betaLength) >= floorBits &&
                (terms == nullptr || decreasing(reduced))) {
                pair.firstLength = run.alphaLength;
                pair.secondLength = run.betaLength;
                if (terms != nullptr) {
                    for (std::size_t i = 0; i < run.steps; ++i) terms->add(quotients[i]);
                }
                for (std::size_t row = 0; row < 4; row += 2) {
                    const std::size_t nx = m.length[row];
                    const std::size_t ny = m.length[row + 1];
                    const std::size_t left = writeCombination(spare[row], m.entry[row], nx, c.m00,
                                                              m.entry[row + 1], ny, c.m10);
                    const std::size_t right = writeCombination(spare[row + 1], m.entry[row], nx,
                                                               c.m01, m.entry[row + 1], ny, c.m11);
                    std::swap(spare[row], m.entry[row]);
                    std::swap(spare[row + 1], m.entry[row + 1]);
                    m.length[row] = left;
                    m.length[row + 1] = right;
                }
                m.odd = m.odd != c.odd;
                stepped = true;
            } else {
                applyCofactors(pair.first, pair.second, pair.firstLength + pair.firstLength % 2, c);
            }
        }
        if (!stepped && !divisionStep(pair, room, &m, floorBits, arena, terms)) break;
        progress = true;
    }
    for (Limb*& entry : m.entry) {
        if (std::find(std::begin(own), std::end(own), entry) != std::end(own)) continue;
        // One of the matrix's own blocks is free: it is now in spare.
        for (Limb*& free : spare) {
            if (std::find(std::begin(own), std::end(own), free) == std::end(own)) continue;
            copyLimbs(free, entry, m.length[&entry - m.entry]);
            std::swap(free, entry);
            break;
        }
    }
    arena.release(mark);
    return progress;
}

// The limbs one level of the recursion and everything below it take for a
// pair of the given room (the longer number's length plus at least 2).
std::size_t scratchForReduceToHalf(std::size_t room) {
    // Runs: their pair and entries, and a division step's quotient,
    // remainder and entry.
    const std::size_t runs = 2 * room + 4 * (room + 4) + 4 * room + 8;
    if (room <= 3) return runs;
    const std::size_t topRoom = (room - 1) / 2 + 2;  // ceil((room - 2) / 2) + 2
    const std::size_t held = 2 * topRoom + 4 * (topRoom + 4);
    const std::size_t apply = 2 * room + 2 * (room + topRoom + 4) + 2 * (2 * room + 8);
    return held + std::max({scratchForReduceToHalf(topRoom), apply, runs});
}

// (alpha; beta) = sub^-1 (first; second), written over the pair when both
// come out with floorBits bits or more; m then becomes m * sub (when given).
bool applyReduction(Pair& pair, std::size_t room, Matrix* m, const Matrix& sub, const Pair& top,
                    std::size_t dropped, std::size_t floorBits, Arena& arena, bool keepOrder) {
    const std::size_t mark = arena.mark();
    std::size_t entryLength = 0;
    for (std::size_t length : sub.length) entryLength = std::max(entryLength, length);
    // The leading part's reduced pair is known: only the dropped limbs are
    // left to bring in, alpha = top alpha * B^dropped + det (m11 aLow -
    // m01 bLow), beta = top beta * B^dropped + det (m00 bLow - m10 aLow).
    const std::size_t firstLow = significantLength(pair.first, dropped);
    const std::size_t secondLow = significantLength(pair.second, dropped);
    Limb* results[2];
    std::size_t resultLengths[2];
    const std::size_t productRoom = dropped + entryLength;
    Limb* p = arena.take(productRoom);
    Limb* q = arena.take(productRoom);
    const std::size_t plus[2][2] = {{3, 1}, {0, 2}};
    const Limb* operands[2][2] = {{pair.first, pair.second}, {pair.second, pair.first}};
    const std::size_t operandLengths[2][2] = {{firstLow, secondLow}, {secondLow, firstLow}};
    const Limb* leading[2] = {top.first, top.second};
    const std::size_t leadingLengths[2] = {top.firstLength, top.secondLength};
    bool valid = true;
    for (std::size_t i = 0; i < 2 && valid; ++i) {
        std::size_t np = writeProduct(p, sub.entry[plus[i][0]], sub.length[plus[i][0]],
                                      operands[i][0], operandLengths[i][0]);
        std::size_t nq = writeProduct(q, sub.entry[plus[i][1]], sub.length[plus[i][1]],
                                      operands[i][1], operandLengths[i][1]);
        if (sub.odd) {
            std::swap(p, q);
            std::swap(np, nq);
        }
        // The low part's sign: subtract the smaller product from the larger.
        const bool negative = np < nq || (np == nq && compareLimbs(p, q, np) < 0);
        if (negative) {
            std::swap(p, q);
            std::swap(np, nq);
        }
        subtractInPlace(p, np, q, nq);
        Limb* result = arena.take(room);
        results[i] = result;
        std::size_t length = leadingLengths[i] == 0 ? 0 : dropped + leadingLengths[i];
        valid = length + 2 <= room && np + 2 <= room;
        if (!valid) break;
        clearLimbs(result, dropped);
        setLimbs(result + dropped, room - dropped, leading[i], leadingLengths[i]);
        if (negative) {
            valid = subtractInPlace(result, length, p, np);
        } else if (np > length) {
            const Limb carry = addUneven(result, p, np, result, length);
            result[np] = carry;
            length = np + (carry != 0 ? 1 : 0);
        } else {
            const Limb carry = addUneven(result, result, length, p, np);
            result[length] = carry;
            length += carry != 0 ? 1 : 0;
        }
        valid = valid && length + 2 <= room && bitLength(result, length) >= floorBits;
        resultLengths[i] = length;
    }
    if (valid && keepOrder) {
        valid = decreasing(Pair{results[0], results[1], resultLengths[0], resultLengths[1]});
    }
    if (!valid) {
        arena.release(mark);
        return false;
    }
    setLimbs(pair.first, room, results[0], resultLengths[0]);
    setLimbs(pair.second, room, results[1], resultLengths[1]);
    pair.firstLength = resultLengths[0];
    pair.secondLength = resultLengths[1];
    if (m != nullptr) {
        if (isIdentity(*m)) {
            for (std::size_t i = 0; i < 4; ++i) {
                copyLimbs(m->entry[i], sub.entry[i], sub.length[i]);
                m->length[i] = sub.length[i];
            }
            m->odd = sub.odd;
        } else {
            // Row by row: (x, y) sub = (x s00 + y s10, x s01 + y s11).
            Limb* left = arena.take(2 * room + 8);
            Limb* right = arena.take(2 * room + 8);
            for (std::size_t row = 0; row < 4; row += 2) {
                std::size_t entries[2];
                Limb* outputs[2] = {results[0], results[1]};
                for (std::size_t column = 0; column < 2; ++column) {
                    std::size_t nl = writeProduct(left, m->entry[row], m->length[row],
                                                  sub.entry[column], sub.length[column]);
                    const std::size_t nr =
                        writeProduct(right, m->entry[row + 1], m->length[row + 1],
                                     sub.entry[column + 2], sub.length[column + 2]);
                    nl = writeSum(left, left, nl, right, nr);
                    KESTO_ASSERT(nl <= room);
                    setLimbs(outputs[column], room, left, nl);
                    entries[column] = nl;
                }
                for (std::size_t column = 0; column < 2; ++column) {
                    copyLimbs(m->entry[row + column], outputs[column], entries[column]);
                    m->length[row + column] = entries[column];
                }
            }
            m->odd = m->odd != sub.odd;
        }
    }
    arena.release(mark);
    return true;
}

bool reduceToHalf(Pair& pair, std::size_t room, Matrix& m, Arena& arena, Terms* terms);

// Reduces the pair by a reduction of its limbs from `dropped` up.
bool reduceByLeadingPart(Pair& pair, std::size_t room, Matrix* m, std::size_t dropped,
                         std::size_t floorBits, Arena& arena, Terms* terms) {
    if (pair.secondLength <= dropped) return false;
    const std::size_t mark = arena.mark();
    const std::size_t length = pair.firstLength - dropped;
    const std::size_t topRoom = length + 2;
    Pair top{arena.take(topRoom), arena.take(topRoom), length, pair.secondLength - dropped};
    setLimbs(top.first, topRoom, pair.first + dropped, top.firstLength);
    setLimbs(top.second, topRoom, pair.second + dropped, top.secondLength);
    top.secondLength = significantLength(top.second, top.secondLength);
    Matrix sub = takeIdentity(arena, topRoom + 4);
    const std::size_t termsMark = terms != nullptr ? terms->mark() : 0;
    const bool reduced =
        reduceToHalf(top, topRoom, sub, arena, terms) &&
        applyReduction(pair, room, m, sub, top, dropped, floorBits, arena, terms != nullptr);
    if (!reduced && terms != nullptr) terms->truncate(termsMark);
    arena.release(mark);
    return reduced;
}

// For the pair of the level (first >= second, room at least the first's
// length plus 2): a reduction that holds for any longer pair beginning with
// these bits, both numbers kept at half the first's bits plus 2.
bool reduceToHalf(Pair& pair, std::size_t room, Matrix& m, Arena& arena, Terms* terms) {
    putLargerFirst(pair, &m);
    if (pair.secondLength == 0) return false;
    const std::size_t n = pair.firstLength;
    const std::size_t floorBits = bitLength(pair.first, n) / 2 + 2;
    if (n < std::max<std::size_t>(thresholds.halfGcdBasecase, 2))
        return reduceByRuns(pair, room, m, floorBits, arena, terms);
    // The leading half reduces to a quarter, and so the whole to three
    // quarters of the bits.
    bool progress = reduceByLeadingPart(pair, room, &m, n / 2, floorBits, arena, terms);
    putLargerFirst(pair, &m);
    progress = divisionStep(pair, room, &m, floorBits, arena, terms) || progress;
    putLargerFirst(pair, &m);
    // The second half may take off only what lies above the floor plus the
    // margin, from the leading bits of twice that.
    const std::size_t firstBits = bitLength(pair.first, pair.firstLength);
    if (bitLength(pair.second, pair.secondLength) > floorBits + kMarginBits) {
        const std::size_t keep = 2 * (floorBits + kMarginBits);
        std::size_t dropped = keep < firstBits ? 0 : (keep - firstBits + kLimbBits - 1) / kLimbBits;
        dropped = std::max(dropped, pair.firstLength - (n + 1) / 2);
        progress =
            reduceByLeadingPart(pair, room, &m, dropped, floorBits, arena, terms) || progress;
    }
    return progress;
}

// The outer loop: reductions of the leading two thirds, and single
// divisions while the numbers are far apart, applied to the whole numbers
// without keeping their matrices. With terms, every step keeps the pair in
// decreasing order and its quotients go to `term` once it is taken.
void reduceWhileLong(Int& a, Int& b, const std::function<void(const Int&)>* term) {
    const std::size_t room = a.limbCount() + 2;
    const std::size_t topRoom = room;  // the leading two thirds, rounded up generously
    Arena arena(
        2 * room + 2 * topRoom + 4 * (topRoom + 4) +
        std::max(scratchForReduceToHalf(topRoom), 2 * room + 2 * (room + topRoom + 4) + 2 * room));
    Pair pair{arena.take(room), arena.take(room), a.limbCount(), b.limbCount()};
    setLimbs(pair.first, room, a.limbData(), pair.firstLength);
    setLimbs(pair.second, room, b.limbData(), pair.secondLength);
    Terms terms;
    Terms* const kept = term != nullptr ? &terms : nullptr;
    while (pair.secondLength >= thresholds.halfGcd) {
        if (kept == nullptr) putLargerFirst(pair, nullptr);
        const std::size_t firstBits = bitLength(pair.first, pair.firstLength);
        const std::size_t secondBits = bitLength(pair.second, pair.secondLength);
        // A reduction of the leading two thirds takes off a third; the
        // numbers need to be of about the same size for it, otherwise one
        // division brings them there.
        const bool reduced =
            firstBits - secondBits < firstBits / 4 &&
            reduceByLeadingPart(pair, room, nullptr, pair.firstLength / 3, 1, arena, kept);
        if (!reduced) divisionStep(pair, room, nullptr, 0, arena, kept);
        if (kept != nullptr) {
            terms.forEach(*term);
            terms.clear();
        }
        if (pair.secondLength == 0) break;
    }
    if (kept == nullptr) putLargerFirst(pair, nullptr);
    a = Int::fromMagnitude(pair.first, pair.firstLength);
    b = Int::fromMagnitude(pair.second, pair.secondLength);
}

}  // namespace

void reduceByHalfGcd(Int& a, Int& b) {
    KESTO_ASSERT(a.compare(b) >= 0 && b.isPositive());
    reduceWhileLong(a, b, nullptr);
}

void continuedFractionByHalfGcd(Int& x, Int& y, const std::function<void(const Int&)>& term) {
    KESTO_ASSERT(x.compare(y) > 0 && y.isPositive());
    reduceWhileLong(x, y, &term);
}

#else

void reduceByHalfGcd(Int&, Int&) {}
void continuedFractionByHalfGcd(Int&, Int&, const std::function<void(const Int&)>&) {}

#endif

}  // namespace kesto::bigint

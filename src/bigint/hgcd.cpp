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

#include "base/checks.h"
#include "bigint/divide.h"
#include "bigint/gcd_steps.h"
#include "bigint/multiply.h"
#include "bigint/scratch.h"
#include "bigint/thresholds.h"

namespace kesto::bigint {

#if KESTO_GCD_STEPS

namespace {

// Bits the second half of a level keeps above the floor, so that the error
// of its leading-bits reduction rarely takes the whole pair below it.
constexpr std::size_t kMarginBits = 64;

// The next n limbs of a level's scratch. Each function takes its blocks from
// the scratch it is given and passes the rest down, so that what a call took
// is free again when it returns.
Limb* take(Limb*& scratch, std::size_t n) noexcept {
    Limb* block = scratch;
    scratch += n;
    return block;
}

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
// alpha/beta > 1 pinning every qi. They are kept in limbs of the scratch:
// a quotient below 2^32 as itself, a larger one as a 0 (quotients are never
// 0), its length and its limbs.
class Terms {
public:
    Terms(Limb* limbs, std::size_t capacity) noexcept : limbs_(limbs), capacity_(capacity) {}

    std::size_t mark() const noexcept { return used_; }
    // Forgets the quotients from `mark` on, those of a reduction given up.
    void truncate(std::size_t mark) noexcept { used_ = mark; }
    void add(std::uint64_t q) noexcept {
        if (q >> kLimbBits == 0) {
            KESTO_ASSERT(q != 0 && used_ < capacity_, "half-gcd terms exceed their itch");
            limbs_[used_++] = static_cast<Limb>(q);
            return;
        }
        const Limb both[2] = {static_cast<Limb>(q), static_cast<Limb>(q >> kLimbBits)};
        add(both, 2);
    }
    void add(const Limb* q, std::size_t n) noexcept {
        if (n <= 1) {
            add(n == 0 ? 0 : q[0]);
            return;
        }
        KESTO_ASSERT(used_ + 2 + n <= capacity_, "half-gcd terms exceed their itch");
        limbs_[used_] = 0;
        limbs_[used_ + 1] = static_cast<Limb>(n);
        copyLimbs(limbs_ + used_ + 2, q, n);
        used_ += 2 + n;
    }
    void forEach(const std::function<void(const Int&)>& term) const {
        for (std::size_t i = 0; i < used_;) {
            if (limbs_[i] != 0) {
                term(Int(static_cast<std::uint32_t>(limbs_[i])));
                ++i;
                continue;
            }
            const std::size_t n = limbs_[i + 1];
            term(Int::fromMagnitude(limbs_ + i + 2, n));
            i += 2 + n;
        }
    }
    void clear() noexcept { used_ = 0; }

private:
    Limb* limbs_;
    std::size_t capacity_;
    std::size_t used_ = 0;
};

bool decreasing(const Pair& pair) {
    return pair.firstLength > pair.secondLength ||
           (pair.firstLength == pair.secondLength &&
            compareLimbs(pair.first, pair.second, pair.firstLength) > 0);
}

Matrix takeIdentity(Limb*& scratch, std::size_t room) {
    Matrix m;
    for (std::size_t i = 0; i < 4; ++i) {
        m.entry[i] = take(scratch, room);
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
bool divisionStep(Pair& pair, std::size_t room, Matrix* m, std::size_t floorBits, Limb* scratch,
                  Terms* terms) {
    if (pair.secondLength == 0) return false;
    const std::size_t quotientLength = pair.firstLength - pair.secondLength + 1;
    Limb* quotient = take(scratch, quotientLength);
    Limb* remainder = take(scratch, pair.secondLength);
    divideLimbs(quotient, remainder, pair.first, pair.firstLength, pair.second, pair.secondLength);
    const std::size_t remainderLength = significantLength(remainder, pair.secondLength);
    if (bitLength(remainder, remainderLength) < floorBits) return false;
    if (terms != nullptr) terms->add(quotient, significantLength(quotient, quotientLength));
    // Above the first's old length the block is zero already.
    setLimbs(pair.first, pair.firstLength, remainder, remainderLength);
    std::swap(pair.first, pair.second);
    pair.firstLength = pair.secondLength;
    pair.secondLength = remainderLength;
    if (m != nullptr) {
        const std::size_t q = significantLength(quotient, quotientLength);
        Limb* entry = take(scratch, room + 4 + quotientLength);
        for (std::size_t row = 0; row < 4; row += 2) {
            // (m0, m1) becomes (m0 q + m1, m0): the new left entry is
            // written over the old right one.
            std::size_t n = writeProduct(entry, m->entry[row], m->length[row], quotient, q);
            n = writeSum(entry, entry, n, m->entry[row + 1], m->length[row + 1]);
            copyLimbs(m->entry[row + 1], entry, n);
            std::swap(m->entry[row], m->entry[row + 1]);
            m->length[row + 1] = m->length[row];
            m->length[row] = n;
        }
        m->odd = !m->odd;
    }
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
bool reduceByRuns(Pair& pair, std::size_t room, Matrix& m, std::size_t floorBits, Limb* scratch,
                  Terms* terms) {
    std::uint64_t quotients[kMaxCofactorSteps];
    // The entries are rebuilt into spare blocks and the blocks swapped; the
    // ones the matrix came with get its entries back at the end.
    Limb* const own[4] = {m.entry[0], m.entry[1], m.entry[2], m.entry[3]};
    Limb* spare[4];
    for (Limb*& entry : spare) entry = take(scratch, room + 4);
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
        if (!stepped && !divisionStep(pair, room, &m, floorBits, scratch, terms)) break;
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
    return progress;
}

// The limbs one level of the recursion and everything below it take for a
// pair of the given room (the longer number's length plus at least 2).
// Each level holds its leading part's pair and matrix while it recurses on
// that part (whose first has at most ceil(n/2) of the level's n <= room - 2
// limbs), then applies the reduction or takes runs and division steps.
std::size_t reduceToHalfItch(std::size_t room) {
    // Runs: their pair and entries, and a division step's quotient,
    // remainder and entry.
    const std::size_t runs = 2 * room + 4 * (room + 4) + 4 * room + 8;
    if (room <= 3) return runs;
    const std::size_t topRoom = (room - 1) / 2 + 2;  // ceil((room - 2) / 2) + 2
    const std::size_t held = 2 * topRoom + 4 * (topRoom + 4);
    // The two products of the low parts, the results and the matrix rows.
    const std::size_t apply = 2 * room + 2 * (room + topRoom + 4) + 2 * (2 * room + 8);
    return held + std::max({reduceToHalfItch(topRoom), apply, runs});
}

// The limbs of Terms while a level of the given room, and those below it,
// may still give up their reductions. A level with n <= room - 2 limbs keeps
// its pair above the floor f = B/2 + 2 of its B <= 32n bits, so after k
// Euclid steps phi^k <= F(k+2) <= first / second < 2^(B - f + 1) <= 2^16n:
// k < 1.4405 * 16n, one limb each at most below 2^32. A larger quotient q
// takes 2 + ceil(log2(q) / 32) <= log2(q) / 8 limbs, and the log2(q) of the
// steps add up to at most log2(first / second) < 16n: 2n limbs more. The
// level below holds its own quotients on top until it keeps or gives them up.
std::size_t termsItch(std::size_t room) {
    const std::size_t level = 26 * room + 2;
    if (room <= 3) return level;
    return level + termsItch((room - 1) / 2 + 2);
}

// (alpha; beta) = sub^-1 (first; second), written over the pair when both
// come out with floorBits bits or more; m then becomes m * sub (when given).
bool applyReduction(Pair& pair, std::size_t room, Matrix* m, const Matrix& sub, const Pair& top,
                    std::size_t dropped, std::size_t floorBits, Limb* scratch, bool keepOrder) {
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
    Limb* p = take(scratch, productRoom);
    Limb* q = take(scratch, productRoom);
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
        Limb* result = take(scratch, room);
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
    if (!valid) return false;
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
            Limb* left = take(scratch, 2 * room + 8);
            Limb* right = take(scratch, 2 * room + 8);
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
    return true;
}

bool reduceToHalf(Pair& pair, std::size_t room, Matrix& m, Limb* scratch, Terms* terms);

// Reduces the pair by a reduction of its limbs from `dropped` up.
bool reduceByLeadingPart(Pair& pair, std::size_t room, Matrix* m, std::size_t dropped,
                         std::size_t floorBits, Limb* scratch, Terms* terms) {
    if (pair.secondLength <= dropped) return false;
    const std::size_t length = pair.firstLength - dropped;
    const std::size_t topRoom = length + 2;
    Pair top{take(scratch, topRoom), take(scratch, topRoom), length, pair.secondLength - dropped};
    setLimbs(top.first, topRoom, pair.first + dropped, top.firstLength);
    setLimbs(top.second, topRoom, pair.second + dropped, top.secondLength);
    top.secondLength = significantLength(top.second, top.secondLength);
    Matrix sub = takeIdentity(scratch, topRoom + 4);
    const std::size_t termsMark = terms != nullptr ? terms->mark() : 0;
    const bool reduced =
        reduceToHalf(top, topRoom, sub, scratch, terms) &&
        applyReduction(pair, room, m, sub, top, dropped, floorBits, scratch, terms != nullptr);
    if (!reduced && terms != nullptr) terms->truncate(termsMark);
    return reduced;
}

// For the pair of the level (first >= second, room at least the first's
// length plus 2): a reduction that holds for any longer pair beginning with
// these bits, both numbers kept at half the first's bits plus 2.
bool reduceToHalf(Pair& pair, std::size_t room, Matrix& m, Limb* scratch, Terms* terms) {
    putLargerFirst(pair, &m);
    if (pair.secondLength == 0) return false;
    const std::size_t n = pair.firstLength;
    const std::size_t floorBits = bitLength(pair.first, n) / 2 + 2;
    if (n < std::max<std::size_t>(thresholds.halfGcdBasecase, 2))
        return reduceByRuns(pair, room, m, floorBits, scratch, terms);
    // The leading half reduces to a quarter, and so the whole to three
    // quarters of the bits.
    bool progress = reduceByLeadingPart(pair, room, &m, n / 2, floorBits, scratch, terms);
    putLargerFirst(pair, &m);
    progress = divisionStep(pair, room, &m, floorBits, scratch, terms) || progress;
    putLargerFirst(pair, &m);
    // The second half may take off only what lies above the floor plus the
    // margin, from the leading bits of twice that.
    const std::size_t firstBits = bitLength(pair.first, pair.firstLength);
    if (bitLength(pair.second, pair.secondLength) > floorBits + kMarginBits) {
        const std::size_t keep = 2 * (floorBits + kMarginBits);
        std::size_t dropped = keep < firstBits ? 0 : (keep - firstBits + kLimbBits - 1) / kLimbBits;
        dropped = std::max(dropped, pair.firstLength - (n + 1) / 2);
        progress =
            reduceByLeadingPart(pair, room, &m, dropped, floorBits, scratch, terms) || progress;
    }
    return progress;
}

// The outer loop: reductions of the leading two thirds, and single
// divisions while the numbers are far apart, applied to the whole numbers
// without keeping their matrices. With terms, every step keeps the pair in
// decreasing order and its quotients go to `term` once it is taken.
// The scratch of reduceWhileLong for a first number of `limbs` limbs: its
// pair, and either a division step (quotient and remainder, within the
// room) or a reduction of the leading part (its pair and matrix, and then
// the part's recursion or the application to the pair without a matrix:
// the low parts' two products and the results). With terms, the quotients
// of the steps not yet passed on.
std::size_t reduceWhileLongItch(std::size_t limbs, bool withTerms) {
    const std::size_t room = limbs + 2;
    const std::size_t topRoom = room;  // the leading two thirds, rounded up generously
    const std::size_t apply = 2 * (room + topRoom + 4) + 2 * room;
    const std::size_t reduce =
        2 * room + 2 * topRoom + 4 * (topRoom + 4) + std::max(reduceToHalfItch(topRoom), apply);
    return reduce + (withTerms ? termsItch(topRoom) : 0);
}

void reduceWhileLong(Int& a, Int& b, const std::function<void(const Int&)>* term, Limb* scratch) {
    const std::size_t room = a.limbCount() + 2;
    // The quotients go last, where they cannot be confused with the levels'
    // blocks below them.
    Terms terms(scratch + reduceWhileLongItch(a.limbCount(), false),
                term != nullptr ? termsItch(room) : 0);
    Pair pair{take(scratch, room), take(scratch, room), a.limbCount(), b.limbCount()};
    setLimbs(pair.first, room, a.limbData(), pair.firstLength);
    setLimbs(pair.second, room, b.limbData(), pair.secondLength);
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
            reduceByLeadingPart(pair, room, nullptr, pair.firstLength / 3, 1, scratch, kept);
        if (!reduced) divisionStep(pair, room, nullptr, 0, scratch, kept);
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

std::size_t reduceByHalfGcdItch(std::size_t longLength) {
    return reduceWhileLongItch(longLength, false);
}

std::size_t continuedFractionByHalfGcdItch(std::size_t longLength) {
    return reduceWhileLongItch(longLength, true);
}

void reduceByHalfGcd(Int& a, Int& b, Limb* scratch) {
    KESTO_ASSERT(a.compare(b) >= 0 && b.isPositive());
    reduceWhileLong(a, b, nullptr, scratch);
}

void continuedFractionByHalfGcd(Int& x, Int& y, const std::function<void(const Int&)>& term,
                                Limb* scratch) {
    KESTO_ASSERT(x.compare(y) > 0 && y.isPositive());
    reduceWhileLong(x, y, &term, scratch);
}

void reduceByHalfGcd(Int& a, Int& b) {
    ScratchMark scratch;
    reduceByHalfGcd(a, b, scratch.take<Limb>(reduceByHalfGcdItch(a.limbCount())));
}

void continuedFractionByHalfGcd(Int& x, Int& y, const std::function<void(const Int&)>& term) {
    ScratchMark scratch;
    continuedFractionByHalfGcd(x, y, term,
                               scratch.take<Limb>(continuedFractionByHalfGcdItch(x.limbCount())));
}

#else

std::size_t reduceByHalfGcdItch(std::size_t) { return 0; }
std::size_t continuedFractionByHalfGcdItch(std::size_t) { return 0; }
void reduceByHalfGcd(Int&, Int&, Limb*) {}
void continuedFractionByHalfGcd(Int&, Int&, const std::function<void(const Int&)>&, Limb*) {}
void reduceByHalfGcd(Int&, Int&) {}
void continuedFractionByHalfGcd(Int&, Int&, const std::function<void(const Int&)>&) {}

#endif

}  // namespace kesto::bigint

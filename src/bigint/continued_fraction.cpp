// The quotients of a run of Euclid's steps on the leading 128 bits are the
// true ones when the whole numbers, reduced by the cofactors of the run,
// still come out in decreasing order: x/y = [q1; ..., qk, alpha/beta] with
// alpha/beta > 1 pins every qi. Each run is checked that way on a copy, and
// a run that fails gives way to one exact division.
#include "bigint/continued_fraction.h"

#include <utility>

#include "base/checks.h"
#include "bigint/divide.h"
#include "bigint/gcd_steps.h"
#include "bigint/hgcd.h"
#include "bigint/scratch.h"
#include "bigint/thresholds.h"

namespace kesto::bigint {

namespace {

// The Euclidean steps one at a time, on Int values.
void termsByDivision(Int x, Int y, const std::function<void(const Int&)>& term) {
    while (!y.equals(1u)) {
        KESTO_ASSERT(!y.isZero());
        Int rest;
        term(divMod(x, y, rest));
        x = std::move(y);
        y = std::move(rest);
    }
    term(x);
}

}  // namespace

#if KESTO_GCD_STEPS
std::size_t termsByRunsItch(std::size_t longLength) {
    // The pair, the pair a run leads to (kept apart until it is known to
    // hold), and a division step's quotient and remainder, each in a block
    // that holds the longer number in whole words.
    return 6 * lehmerBlockLimbs(longLength);
}

void termsByRuns(const Int& x, const Int& y, const std::function<void(const Int&)>& term,
                 Limb* scratch) {
    if (y.limbCount() < thresholds.lehmerTerms) return termsByDivision(x, y, term);
    const std::size_t longLength = x.limbCount();
    const std::size_t room = lehmerBlockLimbs(longLength);
    Limb* u = scratch;
    Limb* v = scratch + room;
    Limb* alpha = scratch + 2 * room;
    Limb* beta = scratch + 3 * room;
    Limb* quotient = scratch + 4 * room;
    Limb* remainder = scratch + 5 * room;
    copyLimbs(u, x.limbData(), longLength);
    copyLimbs(v, y.limbData(), y.limbCount());
    std::size_t nu = longLength;
    std::size_t nv = significantLength(v, y.limbCount());
    std::uint64_t quotients[kMaxCofactorSteps];
    // Limbs above nu and nv stay zero throughout, in all four buffers.
    while (nv >= thresholds.lehmerTerms && nv > 2) {
        const LehmerRun run = lehmerRun(alpha, beta, u, nu, v, nv, quotients);
        if (run.steps != 0) {
            if (compareValues(alpha, run.alphaLength, beta, run.betaLength) > 0) {
                for (std::size_t i = 0; i < run.steps; ++i) term(Int(quotients[i]));
                clearLimbs(u, nu);
                clearLimbs(v, nu);
                std::swap(u, alpha);
                std::swap(v, beta);
                nu = run.alphaLength;
                nv = run.betaLength;
                continue;
            }
            clearLimbs(alpha, nu + nu % 2);
            clearLimbs(beta, nu + nu % 2);
        }
        // One exact step: a large quotient, or a run that did not hold.
        divideLimbs(quotient, remainder, u, nu, v, nv);
        term(Int::fromMagnitude(quotient, nu - nv + 1));
        clearLimbs(quotient, nu - nv + 1);
        clearLimbs(u, nu);
        copyLimbs(u, remainder, nv);
        std::swap(u, v);
        nu = nv;
        nv = significantLength(v, nv);
    }
    termsByDivision(Int::fromMagnitude(u, nu), Int::fromMagnitude(v, nv), term);
}

namespace {

// termsByRuns with its scratch taken here.
void termsByRunsWithScratch(const Int& x, const Int& y,
                            const std::function<void(const Int&)>& term) {
    ScratchMark scratch;
    termsByRuns(x, y, term, scratch.take<Limb>(termsByRunsItch(x.limbCount())));
}

}  // namespace
#endif

void forEachContinuedFractionTerm(const Int& x, const Int& y,
                                  const std::function<void(const Int&)>& term) {
    KESTO_ASSERT(x.compare(y) > 0 && y.isPositive());
#if KESTO_GCD_STEPS
    if (y.limbCount() < thresholds.lehmerTerms) return termsByDivision(x, y, term);
    if (y.limbCount() >= thresholds.halfGcd) {
        // Long numbers: the half-gcd's reductions down to Lehmer's sizes.
        Int first = x;
        Int second = y;
        continuedFractionByHalfGcd(first, second, term);
        return termsByRunsWithScratch(first, second, term);
    }
    termsByRunsWithScratch(x, y, term);
#else
    termsByDivision(x, y, term);
#endif
}

}  // namespace kesto::bigint

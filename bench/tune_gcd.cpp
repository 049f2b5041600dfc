// Crossovers of the greatest common divisor: Stein's method against
// Lehmer's, Lehmer's against the half-gcd at the top of the reduction, and
// continued fraction terms one division at a time against Lehmer's runs.
#include <cstdint>
#include <random>
#include <vector>

#include "bigint/bigint_int.h"
#include "bigint/continued_fraction.h"
#include "bigint/gcd.h"
#include "bigint/thresholds.h"
#include "tune.h"

namespace {

using kesto::bigint::Int;
using kesto::bigint::Limb;
using kesto::bigint::ScopedThresholds;
using kesto::bigint::Thresholds;
using kesto::bigint::thresholds;

constexpr std::size_t kNever = 1000000;

Int randomOperand(std::mt19937_64& rng, std::size_t limbs) {
    std::vector<Limb> magnitude(limbs);
    for (Limb& limb : magnitude) limb = static_cast<Limb>(rng());
    magnitude.back() |= 0x80000000u;
    return Int::fromMagnitude(magnitude.data(), limbs);
}

// Seconds per gcd of two random operands of `limbs` limbs under `setting`.
double timeGcd(std::size_t limbs, const Thresholds& setting) {
    std::mt19937_64 rng(limbs);
    const Int a = randomOperand(rng, limbs);
    const Int b = randomOperand(rng, limbs);
    ScopedThresholds scope(setting);
    return kesto::tune::secondsPerCall([&] { static_cast<void>(kesto::bigint::gcd(a, b)); });
}

// Seconds per run of continued fraction terms of a coprime pair.
double timeTerms(std::size_t limbs, const Thresholds& setting) {
    std::mt19937_64 rng(limbs);
    Int a = randomOperand(rng, limbs);
    Int b = randomOperand(rng, limbs).shiftRight(1u);
    const Int g = kesto::bigint::gcd(a, b);
    a = a.divide(g);
    b = b.divide(g);
    ScopedThresholds scope(setting);
    return kesto::tune::secondsPerCall(
        [&] { kesto::bigint::forEachContinuedFractionTerm(a, b, [](const Int&) {}); });
}

void tuneGcd() {
    Thresholds base = thresholds;
    base.halfGcd = kNever;

    const std::size_t lehmer = kesto::tune::crossover(
        "lehmerGcd", {2, 3, 4, 5, 6, 8, 10, 12, 16},
        [&](std::size_t n) {
            Thresholds stein = base;
            stein.lehmerGcd = kNever;
            return timeGcd(n, stein);
        },
        [&](std::size_t n) {
            Thresholds lehmerOnly = base;
            lehmerOnly.lehmerGcd = 1;
            return timeGcd(n, lehmerOnly);
        },
        kNever);
    kesto::tune::report("lehmerGcd", lehmer);
    base.lehmerGcd = lehmer;

    // The half-gcd's leaves: the size below which its levels run Lehmer's
    // steps instead of recursing, the fastest of a few on long operands.
    std::size_t basecase = base.halfGcdBasecase;
    double best = 0;
    for (std::size_t candidate : {100u, 200u, 400u, 800u, 1600u}) {
        Thresholds setting = base;
        setting.halfGcd = 100;
        setting.halfGcdBasecase = candidate;
        const double seconds = timeGcd(16000, setting);
        if (best == 0 || seconds < best) {
            best = seconds;
            basecase = candidate;
        }
    }
    kesto::tune::report("halfGcdBasecase", basecase);
    base.halfGcdBasecase = basecase;

    // The half-gcd at the top only, Lehmer's method below it.
    const std::size_t half = kesto::tune::crossover(
        "halfGcd", {200, 300, 500, 800, 1200, 2000, 3000, 5000, 8000, 12000, 20000},
        [&](std::size_t n) { return timeGcd(n, base); },
        [&](std::size_t n) {
            Thresholds top = base;
            top.halfGcd = n;
            return timeGcd(n, top);
        },
        kNever);
    kesto::tune::report("halfGcd", half);

    const std::size_t terms = kesto::tune::crossover(
        "lehmerTerms", {3, 4, 5, 6, 8, 12, 16},
        [&](std::size_t n) {
            Thresholds oneAtATime = base;
            oneAtATime.lehmerTerms = kNever;
            return timeTerms(n, oneAtATime);
        },
        [&](std::size_t n) {
            Thresholds runs = base;
            runs.lehmerTerms = 3;
            return timeTerms(n, runs);
        },
        kNever);
    kesto::tune::report("lehmerTerms", terms);
}

const kesto::tune::Registration registration("gcd", tuneGcd);

}  // namespace

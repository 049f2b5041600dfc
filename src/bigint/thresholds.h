// Crossovers between the big-integer algorithms, in 32-bit limbs. Every size
// test of the kernels reads them from here, so one place says which method
// runs at which size.
//
// The defaults come from `kesto_tune` (bench/tune.cpp), which measures each
// crossover on the machine it runs on and prints these lines; the run that
// chose them is noted beside each group. The test executable and the fuzz
// targets lower them (ScopedThresholds, lowestThresholds) so that small
// operands cross every algorithm.
#pragma once

#include <cstddef>

namespace kesto::bigint {

struct Thresholds {
    // Products and squares.
    std::size_t karatsubaMultiply = 10;  // la+lb below this: schoolbook
    std::size_t karatsubaSquare = 10;    // 2n below this: schoolbook

    // Division.

    // Greatest common divisor. 2026-12-14, the shared 2-core build machine,
    // "kesto_tune gcd". The half-gcd lost to Lehmer's method at every size up
    // to 20000 limbs on the products of that day: off until tuned again.
    std::size_t lehmerGcd = 4;        // shorter operand's limbs below this: Stein
    std::size_t halfGcd = 1000000;    // shorter operand's limbs below this: Lehmer
    std::size_t lehmerTerms = 3;      // continued fraction terms by single divisions below this

    // Radix conversion.
};

// The settings in force. kesto is single-threaded: nothing but a test or a
// fuzz target's set-up writes this, and never while an operation runs.
extern Thresholds thresholds;

// The lowest setting at which every algorithm is still correct: tiny operands
// then take every path.
Thresholds lowestThresholds();

// Puts a setting in force for one scope and restores the previous one.
class ScopedThresholds {
public:
    explicit ScopedThresholds(const Thresholds& setting) : saved_(thresholds) {
        thresholds = setting;
    }
    ~ScopedThresholds() { thresholds = saved_; }
    ScopedThresholds(const ScopedThresholds&) = delete;
    ScopedThresholds& operator=(const ScopedThresholds&) = delete;

private:
    Thresholds saved_;
};

}  // namespace kesto::bigint

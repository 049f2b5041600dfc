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
    // Measured 2026-12-14 on the shared 2-core build machine (busy), with
    // interleaved runs of one method against the next (kesto_tune multiply
    // was too noisy there to take its figures as they came).
    // Each is compared with the shorter operand's length in limbs (a
    // square's operand for the square ones); below it the previous method
    // runs. The transform also needs both operands to fit its length.
    std::size_t karatsubaMultiply = 48;
    std::size_t karatsubaSquare = 80;
    std::size_t toom3Multiply = 400;
    std::size_t toom3Square = 300;
    // The transform's two: 2026-12-14 again, after it got faster (lengths
    // 3*2^k, Shoup's products), the transform against Toom-3 on the top
    // level, nine alternating rounds each: products at 2,500-3,500 limbs
    // 0.89-1.06, from 3,500 on 0.95 and below; squares from 4,000 on
    // 0.69-0.91.
    std::size_t transformMultiply = 3500;
    std::size_t transformSquare = 4000;

    // Division.
    // 2026-12-14, 2 shared cores, on the word products and Toom-3: kesto_tune
    // divide put the split's crossover between 64 and 256 limbs; instruction
    // counts of 2n-by-n divisions (n = 128 to 2048) chose 192.
    std::size_t divideAndConquer = 192;  // divisor and quotient limbs below this: schoolbook
    // 2026-12-14, 2 busy shared cores, CPU times of 2n-by-n divisions: the
    // reciprocal won at 5000 limbs, lost at 6000 and 7000 (the transform's
    // lengths fit those badly) and won at every size tried from 7500 (by 1.8
    // times at 30,000). The leaves of Newton's iteration and the wrapped
    // products' crossover moved the time by less than the noise between
    // 200 and 1600 limbs and 1000 and 4000 limbs. Then, on the faster
    // transform (lengths 3*2^k), seven alternating rounds: 1.0 at 3,500,
    // 0.82-0.91 from 4,000 to 7,000, 0.69 at 8,000.
    std::size_t divideByReciprocal = 4000;  // divisor and quotient limbs from this: by a reciprocal
    std::size_t reciprocalBasecase = 400;   // reciprocals of up to this many limbs: by one division
    std::size_t wrappedProduct = 2000;  // products modulo 2^(32 L) - 1 from L limbs: by the transform

    // Greatest common divisor. 2026-12-14, the shared 2-core build machine,
    // "kesto_tune gcd" (halfGcd 8000 there too; it chose leaves of 200 on one
    // noisy run, callgrind counts at 3000 to 8000 limbs favour 400 narrowly).
    std::size_t lehmerGcd = 4;          // shorter operand's limbs below this: Stein
    std::size_t halfGcd = 8000;         // shorter operand's limbs below this: Lehmer
    std::size_t halfGcdBasecase = 400;  // half-gcd levels below this: Lehmer's runs
    std::size_t lehmerTerms = 3;        // continued fraction terms by single divisions below this

    // Radix conversion.
    // 2026-12-13, 2 shared busy cores, kesto_tune radix and whole conversions of 10^3 to 10^5
    // digits, on the mul and div branches' kernels (on Karatsuba and long division alone the
    // halving loses below 10^5 digits).
    std::size_t textToLimbsSplit = 1024;  // chunks (about limbs) up to this: digit by digit
    std::size_t textToLimbsPiece = 64;    // halves are split down to pieces of this many chunks
    std::size_t limbsToTextSplit = 32;    // limbs up to this: division by bigBase
    // Not a crossover but a memory bound: each radix keeps the largest table of its powers up
    // to this many limbs (4 MiB) for the next conversion; larger tables live for one.
    std::size_t keptPowerLimbs = std::size_t{1} << 20;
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

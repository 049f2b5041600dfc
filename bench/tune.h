// The tuning program's frame: each area (products, division, gcd, radix
// conversion) measures its own crossovers in a tune_<area>.cpp file that
// registers itself here, and prints one line per threshold in the form of
// src/bigint/thresholds.h, ready to be copied there.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace kesto::tune {

using Area = std::function<void()>;

// Registers an area; `kesto_tune [area...]` runs the named ones (all by
// default) in the order of their names.
struct Registration {
    Registration(const std::string& name, Area run);
};

// Median seconds per call of `call`, each sample repeated until it lasts a
// few milliseconds, so that short calls are timed in bulk.
double secondsPerCall(const std::function<void()>& call);

// The smallest size, walking `sizes` upwards, from which `faster` beats
// `slower` at this size and the next one too (one win can be noise). Each
// function times one call at the given size. Returns `fallback` when
// `faster` never wins. Prints the measurements as it goes.
std::size_t crossover(const std::string& threshold, const std::vector<std::size_t>& sizes,
                      const std::function<double(std::size_t)>& slower,
                      const std::function<double(std::size_t)>& faster, std::size_t fallback);

// Prints "    std::size_t <name> = <value>;" as the header spells it.
void report(const std::string& name, std::size_t value);

}  // namespace kesto::tune

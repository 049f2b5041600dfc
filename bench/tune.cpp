// kesto_tune: measures the crossovers between the big-integer algorithms on
// this machine and prints them as src/bigint/thresholds.h spells them.
//
//   build/bench/kesto_tune              every area
//   build/bench/kesto_tune multiply     only the named areas
//
// Run it on an idle machine: the crossovers are where two timings meet, and
// noise moves them.
#include "tune.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>

namespace kesto::tune {

namespace {

// The map is a local static, built on first use, so a Registration constructed during another
// file's static initialisation finds it ready whatever the initialisation order. Its sorted keys
// give main the default running order.
std::map<std::string, Area>& areas() {
    static std::map<std::string, Area> registry;
    return registry;
}

double secondsOf(const std::function<void()>& call, std::size_t repeats) {
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < repeats; ++i) call();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

}  // namespace

// Assigning through operator[] means a second area registered under the same name replaces the
// first.
Registration::Registration(const std::string& name, Area run) { areas()[name] = std::move(run); }

double secondsPerCall(const std::function<void()>& call) {
    constexpr double kSampleSeconds = 0.003;
    std::size_t repeats = 1;
    // A call of 1 us stops doubling at 4096 repeats, about 4.1 ms, since 2048 last only about 2
    // ms. The cap ends the doubling for calls too short to measure.
    while (secondsOf(call, repeats) < kSampleSeconds && repeats < (std::size_t{1} << 30))
        repeats *= 2;
    std::vector<double> samples;
    for (int i = 0; i < 7; ++i)
        samples.push_back(secondsOf(call, repeats) / static_cast<double>(repeats));
    // Only the median of the seven has to land in its place, at index 3, so a full sort is not
    // needed.
    std::nth_element(samples.begin(), samples.begin() + 3, samples.end());
    return samples[3];
}

std::size_t crossover(const std::string& threshold, const std::vector<std::size_t>& sizes,
                      const std::function<double(std::size_t)>& slower,
                      const std::function<double(std::size_t)>& faster, std::size_t fallback) {
    // Progress goes to stderr, leaving stdout with just the lines meant for the header.
    std::fprintf(stderr, "%s:\n", threshold.c_str());
    bool previousWon = false;
    std::size_t previousSize = fallback;
    for (std::size_t size : sizes) {
        const double a = slower(size);
        const double b = faster(size);
        const bool won = b < a;
        std::fprintf(stderr, "  %8zu  %.3g s  %.3g s  %s\n", size, a, b, won ? "faster" : "");
        // With sizes 10, 20, 30, 40 and wins at 20, 30 and 40, this returns 20 while measuring 30,
        // and 40 is never timed. A loss resets the run, and a lone win at the last size yields the
        // fallback.
        if (won && previousWon) return previousSize;
        previousWon = won;
        previousSize = size;
    }
    return fallback;
}

void report(const std::string& name, std::size_t value) {
    std::printf("    std::size_t %s = %zu;\n", name.c_str(), value);
    std::fflush(stdout);
}

}  // namespace kesto::tune

int main(int argc, char** argv) {
    auto& registry = kesto::tune::areas();
    std::vector<std::string> chosen(argv + 1, argv + argc);
    if (chosen.empty()) {
        for (const auto& [name, run] : registry) chosen.push_back(name);
    }
    for (const std::string& name : chosen) {
        const auto found = registry.find(name);
        // Names are checked one at a time, so areas listed before an unknown one have already run
        // and printed.
        if (found == registry.end()) {
            std::fprintf(stderr, "kesto_tune: no area %s (areas:", name.c_str());
            for (const auto& [known, run] : registry) std::fprintf(stderr, " %s", known.c_str());
            std::fprintf(stderr, ")\n");
            return 2;
        }
        std::printf("    // %s\n", name.c_str());
        found->second();
    }
    return 0;
}

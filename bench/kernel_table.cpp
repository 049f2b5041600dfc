// The big-integer kernels through Int, as a program meets them, timed by
// the program itself: no GMP and no benchmark library, so that the very same
// source builds natively and as WebAssembly and tells what a playground user
// waits for beside what the command-line program takes.
//
// Prints one line per case, "kernel<TAB>size<TAB>seconds per call" (the
// median of five samples of at least 50 ms each); scripts/bench.sh --wasm
// joins the two builds' lines into a table. With an argument "quick", the
// largest sizes are left out.
//
// "count KERNEL SIZE CALLS" (KERNEL mul, sqr or div) runs one case a fixed
// number of times, untimed, inside countedCalls, for instruction counts
// that do not depend on the clock:
//   valgrind --tool=callgrind --collect-atstart=no
//       --toggle-collect=countedCalls build/bench/bench/kesto_kernel_table count mul 10 1000
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bigint/bigint_int.h"
#include "bigint/gcd.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Node's processor time: its clock() is wall time, which on a shared
// machine counts what other processes run too.
EM_JS(double, processorSeconds, (), {
    const usage = process.cpuUsage();
    return (usage.user + usage.system) / 1e6;
});
#else
double processorSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }
#endif

namespace {

using kesto::bigint::Int;
using kesto::bigint::Limb;

// Keeps a result alive in the compiler's eyes, so that no call is dropped.
volatile std::size_t sink = 0;

// A random non-negative number of exactly n 32-bit limbs.
Int randomInt(std::size_t n, std::mt19937_64& rng) {
    std::vector<Limb> limbs(n);
    for (Limb& limb : limbs) limb = static_cast<Limb>(rng());
    limbs.back() |= Limb{1} << 31;
    return Int::fromMagnitude(limbs.data(), limbs.size());
}

std::string randomDigits(std::size_t count, std::mt19937_64& rng) {
    std::string text(count, '0');
    for (char& c : text) c = static_cast<char>('0' + rng() % 10);
    text[0] = static_cast<char>('1' + rng() % 9);
    return text;
}

// Seconds of processor time per call: calls are repeated until a sample lasts 50 ms, and the
// median of five samples is taken.
double secondsPerCall(const std::function<void()>& call) {
    constexpr double kSampleSeconds = 0.05;
    std::vector<double> samples;
    std::size_t calls = 1;
    while (samples.size() < 5) {
        const double start = processorSeconds();
        for (std::size_t i = 0; i < calls; ++i) call();
        const double elapsed = processorSeconds() - start;
        if (elapsed < kSampleSeconds && samples.empty()) {
            calls *= 2;  // still finding how many calls fill a sample
            continue;
        }
        samples.push_back(elapsed / static_cast<double>(calls));
    }
    std::sort(samples.begin(), samples.end());
    return samples[2];
}

// The calls that "count" runs; callgrind collects inside this function only.
[[gnu::noinline]] void countedCalls(const std::function<void()>& call, std::size_t calls) {
    for (std::size_t i = 0; i < calls; ++i) call();
}

// The operands of a product or quotient of n limbs, drawn as the timed
// cases draw them.
struct Operands {
    Int a, b, dividend;
};

Operands operandsOf(std::size_t n, std::mt19937_64& rng) {
    Int a = randomInt(n, rng);
    Int b = randomInt(n, rng);
    Int dividend = randomInt(2 * n, rng);
    return {a, b, dividend};
}

int runCounted(const char* kernel, std::size_t n, std::size_t calls) {
    std::mt19937_64 rng(20261214);
    const Operands x = operandsOf(n, rng);
    std::function<void()> call;
    if (std::strcmp(kernel, "mul") == 0) {
        call = [&] { sink = x.a.multiply(x.b).length(); };
    } else if (std::strcmp(kernel, "sqr") == 0) {
        call = [&] { sink = x.a.multiply(x.a).length(); };
    } else if (std::strcmp(kernel, "div") == 0) {
        call = [&] { sink = x.dividend.divide(x.a).length(); };
    } else {
        std::fprintf(stderr, "count: kernel mul, sqr or div\n");
        return 2;
    }
    countedCalls(call, calls);
    return 0;
}

void report(const char* kernel, std::size_t size, const std::function<void()>& call) {
    std::printf("%s\t%zu\t%.6g\n", kernel, size, secondsPerCall(call));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "count") == 0) {
        return runCounted(argv[2], std::strtoull(argv[3], nullptr, 10),
                          std::strtoull(argv[4], nullptr, 10));
    }
    const bool quick = argc > 1 && std::strcmp(argv[1], "quick") == 0;
    std::mt19937_64 rng(20261214);
    const std::vector<std::size_t> products =
        quick ? std::vector<std::size_t>{4, 10, 32, 100, 1000}
              : std::vector<std::size_t>{4, 10, 32, 100, 1000, 10000, 100000};
    for (std::size_t n : products) {
        const Operands x = operandsOf(n, rng);
        report("mul", n, [&] { sink = x.a.multiply(x.b).length(); });
        report("sqr", n, [&] { sink = x.a.multiply(x.a).length(); });
        report("div", n, [&] { sink = x.dividend.divide(x.a).length(); });
    }
    const std::vector<std::size_t> gcds =
        quick ? std::vector<std::size_t>{10, 100} : std::vector<std::size_t>{10, 100, 1000, 10000};
    for (std::size_t n : gcds) {
        const Int a = randomInt(n, rng);
        const Int b = randomInt(n, rng);
        report("gcd", n, [&] { sink = kesto::bigint::gcd(a, b).length(); });
    }
    const std::vector<std::size_t> digits =
        quick ? std::vector<std::size_t>{100, 1000}
              : std::vector<std::size_t>{100, 1000, 10000, 100000};
    for (std::size_t count : digits) {
        const std::string text = randomDigits(count, rng);
        const Int value = Int::create(text);
        report("text-to-int", count, [&] { sink = Int::create(text).length(); });
        report("int-to-text", count, [&] { sink = value.toString().size(); });
    }
    return 0;
}

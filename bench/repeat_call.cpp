// One operation through the public Int API, made again and again in one
// process, as a program meets it: operands of LIMBS limbs, the result built
// and destroyed by every call. Prints the median time of one call; calls on
// fewer than 1000 limbs are timed in batches of 1000, which the clock can
// resolve. Whole-process timings (farm-bench), system call counts (strace -c)
// and instruction counts (callgrind) are taken of this program: after the
// first call, a repeated operation should not ask the system for memory
// again.
//
//   repeat_call LIMBS CALLS [mul|sqr|gcd|text|parse]
//
// mul, sqr: a product or square; gcd: of two numbers; text: the decimal
// digits of one; parse: that text read back into a number.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bigint/bigint_int.h"
#include "bigint/gcd.h"

namespace {

using kesto::bigint::Int;
using kesto::bigint::Limb;

Int randomInt(std::size_t limbs, std::mt19937_64& rng) {
    std::vector<Limb> magnitude(limbs);
    for (Limb& limb : magnitude) limb = static_cast<Limb>(rng());
    magnitude.back() |= 0x80000000u;
    return Int::fromMagnitude(magnitude.data(), magnitude.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: repeat_call LIMBS CALLS [mul|sqr|gcd|text|parse]\n");
        return 2;
    }
    const std::size_t limbs = std::strtoull(argv[1], nullptr, 10);
    const std::size_t calls = std::strtoull(argv[2], nullptr, 10);
    const std::string what = argc > 3 ? argv[3] : "mul";
    if (limbs == 0 || calls == 0) return 2;
    if (what != "mul" && what != "sqr" && what != "gcd" && what != "text" && what != "parse")
        return 2;

    std::mt19937_64 rng(limbs);
    const Int a = randomInt(limbs, rng);
    const Int b = what == "sqr" ? a : randomInt(limbs, rng);
    const std::string text = a.toString();
    const auto call = [&]() -> std::uint64_t {
        if (what == "gcd") return kesto::bigint::gcd(a, b).toUlong();
        if (what == "text") return a.toString().size();
        if (what == "parse") return Int(text).toUlong();
        return a.multiply(b).toUlong();
    };
    const std::size_t batch = limbs >= 1000 ? 1 : std::min<std::size_t>(calls, 1000);
    const std::size_t batches = std::max<std::size_t>(calls / batch, 1);
    std::vector<double> seconds(batches);
    std::uint64_t sum = 0;  // keeps every result observable
    for (std::size_t i = 0; i < batches; ++i) {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t j = 0; j < batch; ++j) sum += call();
        const auto stop = std::chrono::steady_clock::now();
        seconds[i] = std::chrono::duration<double>(stop - start).count() / static_cast<double>(batch);
    }
    const auto middle = seconds.begin() + static_cast<std::ptrdiff_t>(batches / 2);
    std::nth_element(seconds.begin(), middle, seconds.end());
    std::printf("%s %zu limbs, %zu calls: median %.3f us per call (check %llu)\n", what.c_str(),
                limbs, batches * batch, *middle * 1e6, static_cast<unsigned long long>(sum % 1000));
    return 0;
}

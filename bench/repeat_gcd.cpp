// One greatest common divisor or one decimal conversion through the public
// Int API, made again and again in one process, as a program meets it.
// Prints the median time of one call. System call counts (strace -c) and
// instruction counts (callgrind) are taken of this program: after the first
// call, a repeated operation should not ask the system for memory again.
//
//   repeat_gcd LIMBS CALLS [gcd|text|parse]
//
// gcd: two numbers of LIMBS limbs; text: the decimal digits of one; parse:
// that text read back into a number.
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
        std::fprintf(stderr, "usage: repeat_gcd LIMBS CALLS [gcd|text|parse]\n");
        return 2;
    }
    const std::size_t limbs = std::strtoull(argv[1], nullptr, 10);
    const std::size_t calls = std::strtoull(argv[2], nullptr, 10);
    const char* what = argc > 3 ? argv[3] : "gcd";
    if (limbs == 0 || calls == 0) return 2;
    if (std::strcmp(what, "gcd") != 0 && std::strcmp(what, "text") != 0 &&
        std::strcmp(what, "parse") != 0) {
        return 2;
    }

    std::mt19937_64 rng(limbs);
    const Int a = randomInt(limbs, rng);
    const Int b = randomInt(limbs, rng);
    const std::string text = a.toString();
    std::vector<double> seconds(calls);
    std::uint64_t sum = 0;  // keeps every result observable
    for (std::size_t i = 0; i < calls; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (what[0] == 'g') {
            sum += kesto::bigint::gcd(a, b).toUlong();
        } else if (what[0] == 't') {
            sum += a.toString().size();
        } else {
            sum += Int(text).toUlong();
        }
        const auto stop = std::chrono::steady_clock::now();
        seconds[i] = std::chrono::duration<double>(stop - start).count();
    }
    const auto middle = seconds.begin() + static_cast<std::ptrdiff_t>(calls / 2);
    std::nth_element(seconds.begin(), middle, seconds.end());
    std::printf("%s %zu limbs, %zu calls: median %.3f us per call (check %llu)\n", what, limbs,
                calls, *middle * 1e6, static_cast<unsigned long long>(sum % 1000));
    return 0;
}

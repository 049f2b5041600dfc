// One product through the public Int API, made again and again in one
// process, as a program meets it: operands of `limbs` limbs, the result
// built and destroyed by every call. Prints the median time of one call;
// small products are timed in batches of 1000, which the clock can resolve.
// Whole-process timings (farm-bench) and system call counts (strace -c)
// are taken of this program.
//
//   repeat_product LIMBS CALLS [mul|sqr]
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "bigint/bigint_int.h"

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
        std::fprintf(stderr, "usage: repeat_product LIMBS CALLS [mul|sqr]\n");
        return 2;
    }
    const std::size_t limbs = std::strtoull(argv[1], nullptr, 10);
    const std::size_t calls = std::strtoull(argv[2], nullptr, 10);
    const bool square = argc > 3 && std::strcmp(argv[3], "sqr") == 0;
    if (limbs == 0 || calls == 0) return 2;

    std::mt19937_64 rng(limbs);
    const Int a = randomInt(limbs, rng);
    const Int b = square ? a : randomInt(limbs, rng);
    const std::size_t batch = limbs >= 1000 ? 1 : 1000;
    const std::size_t batches = std::max<std::size_t>(calls / batch, 1);
    std::vector<double> seconds(batches);
    std::uint64_t sum = 0;  // keeps every product observable
    for (std::size_t i = 0; i < batches; ++i) {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t j = 0; j < batch; ++j) {
            const Int product = a.multiply(b);
            sum += product.toUlong();
        }
        const auto stop = std::chrono::steady_clock::now();
        seconds[i] = std::chrono::duration<double>(stop - start).count() / static_cast<double>(batch);
    }
    const auto middle = seconds.begin() + static_cast<std::ptrdiff_t>(batches / 2);
    std::nth_element(seconds.begin(), middle, seconds.end());
    std::printf("%s %zu limbs, %zu calls: median %.3f us per call (check %llu)\n",
                square ? "sqr" : "mul", limbs, batches * batch, *middle * 1e6,
                static_cast<unsigned long long>(sum % 1000));
    return 0;
}

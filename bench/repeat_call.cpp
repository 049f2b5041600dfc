// One operation through the public Int API, made again and again in one
// process, as a program meets it: operands of LIMBS limbs, the result built
// and destroyed by every call. Prints the median time of one call; calls on
// fewer than 1000 limbs are timed in batches of 1000, which the clock can
// resolve. Whole-process timings (farm-bench), system call counts (strace -c)
// and instruction counts (callgrind) are taken of this program: after the
// first call, a repeated operation should not ask the system for memory
// again.
//
//   repeat_call LIMBS CALLS [mul|sqr|gcd|text|parse] [gmp]
//
// mul, sqr: a product or square; gcd: of two numbers; text: the decimal
// digits of one; parse: that text read back into a number. With gmp, GMP's
// mpz functions make the same calls on the same operands, each result
// initialised and cleared per call as kesto builds and frees its own.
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

#include <gmp.h>

#include "bigint/bigint_int.h"
#include "bigint/gcd.h"

namespace {

using kesto::bigint::Int;
using kesto::bigint::Limb;

// One random value of `limbs` limbs (top bit set), as kesto and as GMP hold
// it, both made from the same 32-bit limbs, least significant first.
struct Operand {
    Int value;
    mpz_t gmp;
    Operand(std::size_t limbs, std::mt19937_64& rng) {
        std::vector<Limb> magnitude(limbs);
        for (Limb& limb : magnitude) limb = static_cast<Limb>(rng());
        magnitude.back() |= 0x80000000u;
        value = Int::fromMagnitude(magnitude.data(), magnitude.size());
        mpz_init(gmp);
        mpz_import(gmp, magnitude.size(), -1, sizeof(Limb), 0, 0, magnitude.data());
    }
    ~Operand() { mpz_clear(gmp); }
    Operand(const Operand&) = delete;
    Operand& operator=(const Operand&) = delete;
};

// GMP's decimal digits of x.
std::string gmpText(const mpz_t x) {
    char* digits = mpz_get_str(nullptr, 10, x);
    std::string text(digits);
    void (*release)(void*, std::size_t) = nullptr;
    mp_get_memory_functions(nullptr, nullptr, &release);
    release(digits, text.size() + 1);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: repeat_call LIMBS CALLS [mul|sqr|gcd|text|parse] [gmp]\n");
        return 2;
    }
    const std::size_t limbs = std::strtoull(argv[1], nullptr, 10);
    const std::size_t calls = std::strtoull(argv[2], nullptr, 10);
    const std::string what = argc > 3 ? argv[3] : "mul";
    const bool gmp = argc > 4 && std::string(argv[4]) == "gmp";
    if (limbs == 0 || calls == 0 || (argc > 4 && !gmp)) return 2;
    if (what != "mul" && what != "sqr" && what != "gcd" && what != "text" && what != "parse")
        return 2;

    std::mt19937_64 rng(limbs);
    const Operand first(limbs, rng);
    const Operand second(limbs, rng);  // unused by sqr
    const Int& a = first.value;
    const Int& b = what == "sqr" ? a : second.value;
    const mpz_t& gmpA = first.gmp;
    const mpz_t& gmpB = what == "sqr" ? gmpA : second.gmp;
    const std::string text = a.toString();
    const auto kestoCall = [&]() -> std::uint64_t {
        if (what == "gcd") return kesto::bigint::gcd(a, b).toUlong();
        if (what == "text") return a.toString().size();
        if (what == "parse") return Int(text).toUlong();
        return a.multiply(b).toUlong();
    };
    // The result in an mpz_t initialised and cleared by the call.
    const auto gmpResult = [&](mpz_t result) {
        if (what == "gcd")
            mpz_gcd(result, gmpA, gmpB);
        else if (what == "parse")
            mpz_set_str(result, text.c_str(), 10);
        else
            mpz_mul(result, gmpA, gmpB);
    };
    const auto gmpCall = [&]() -> std::uint64_t {
        if (what == "text") return gmpText(gmpA).size();
        mpz_t result;
        mpz_init(result);
        gmpResult(result);
        const std::uint64_t low = mpz_getlimbn(result, 0);
        mpz_clear(result);
        return low;
    };
    const auto call = [&]() -> std::uint64_t { return gmp ? gmpCall() : kestoCall(); };
    if (gmp) {
        // Once, in decimal: both libraries get the same operands and agree.
        std::string kestoText, gmpAnswer;
        if (what == "text") {
            kestoText = a.toString();
            gmpAnswer = gmpText(gmpA);
        } else {
            kestoText = (what == "gcd"     ? kesto::bigint::gcd(a, b)
                         : what == "parse" ? Int(text)
                                           : a.multiply(b))
                            .toString();
            mpz_t result;
            mpz_init(result);
            gmpResult(result);
            gmpAnswer = gmpText(result);
            mpz_clear(result);
        }
        if (kestoText != gmpAnswer) {
            std::fprintf(stderr, "repeat_call: kesto and GMP disagree on %s\n", what.c_str());
            return 1;
        }
    }
    const std::size_t batch = limbs >= 1000 ? 1 : std::min<std::size_t>(calls, 1000);
    const std::size_t batches = std::max<std::size_t>(calls / batch, 1);
    std::vector<double> seconds(batches);
    std::uint64_t sum = 0;  // keeps every result observable (not comparable across libraries)
    for (std::size_t i = 0; i < batches; ++i) {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t j = 0; j < batch; ++j) sum += call();
        const auto stop = std::chrono::steady_clock::now();
        seconds[i] = std::chrono::duration<double>(stop - start).count() / static_cast<double>(batch);
    }
    const auto middle = seconds.begin() + static_cast<std::ptrdiff_t>(batches / 2);
    std::nth_element(seconds.begin(), middle, seconds.end());
    std::printf("%s%s %zu limbs, %zu calls: median %.3f us per call (check %llu)\n", what.c_str(),
                gmp ? " (gmp)" : "", limbs, batches * batch, *middle * 1e6, static_cast<unsigned long long>(sum % 1000));
    return 0;
}

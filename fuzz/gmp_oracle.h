// What the big-integer fuzz targets share: GMP as the reference, Int values
// read back into GMP, operands built from fuzzer bytes, and a failure that
// libFuzzer records as a crash with the input that caused it.
#pragma once

#include <gmp.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "bigint/bigint_int.h"

namespace kesto::fuzz {

using bigint::Int;
using bigint::Limb;

[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

inline void require(bool condition, const std::string& what) {
    if (!condition) fail(what);
}

// An mpz_t with a lifetime.
class Mpz {
public:
    Mpz() { mpz_init(value_); }
    explicit Mpz(long v) { mpz_init_set_si(value_, v); }
    Mpz(const Mpz& other) { mpz_init_set(value_, other.value_); }
    Mpz& operator=(const Mpz& other) {
        mpz_set(value_, other.value_);
        return *this;
    }
    ~Mpz() { mpz_clear(value_); }
    mpz_ptr get() { return value_; }
    mpz_srcptr get() const { return value_; }
    operator mpz_ptr() { return value_; }
    operator mpz_srcptr() const { return value_; }

    std::string text(int base = 10) const {
        std::vector<char> buffer(mpz_sizeinbase(value_, base) + 2);
        mpz_get_str(buffer.data(), -base, value_);  // negative base: upper-case letters
        return buffer.data();
    }

private:
    mpz_t value_;
};

inline int sgn(const Mpz& v) { return mpz_sgn(v.get()); }

inline void setUnsigned(Mpz& out, std::uint64_t v) { mpz_import(out, 1, -1, sizeof v, 0, 0, &v); }
inline void setSigned(Mpz& out, std::int64_t v) {
    setUnsigned(out, v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v));
    if (v < 0) mpz_neg(out, out);
}

// The value of a magnitude given as limbs, least significant first.
inline void fromLimbs(Mpz& out, const Limb* limbs, std::size_t n) {
    if (n == 0) {
        mpz_set_ui(out, 0);
        return;
    }
    mpz_import(out, n, -1, sizeof(Limb), 0, 0, limbs);
}

// Checks the normal form of x and returns its value as GMP sees it.
inline Mpz valueOf(const Int& x, const char* where) {
    require(x.hasValue(), std::string(where) + ": result holds no value");
    const std::uint32_t n = x.length();
    const Limb* limbs = x.limbData();
    require(n >= 2, std::string(where) + ": fewer than two limbs");
    const Limb sign = limbs[n - 1];
    require(sign == 0 || sign == bigint::kAllOnes,
            std::string(where) + ": top limb is no sign limb");
    require(n == 2 || limbs[n - 2] != sign, std::string(where) + ": redundant sign limb");
    Mpz value;
    fromLimbs(value, limbs, n - 1);
    if (sign != 0) {
        Mpz power;
        mpz_setbit(power, 32 * static_cast<mp_bitcnt_t>(n - 1));
        mpz_sub(value, value, power);
    }
    return value;
}

inline void expectValue(const Int& actual, const Mpz& expected, const char* where) {
    Mpz value = valueOf(actual, where);
    if (mpz_cmp(value, expected) != 0) {
        fail(std::string(where) + ": got " + value.text() + ", expected " + expected.text());
    }
}

// The digits of |value| in radix 2 to 16, upper case, with "_" between
// groups of `group` digits counted from the least significant end.
inline std::string groupedDigits(const Mpz& value, int radix, std::uint32_t group) {
    Mpz magnitude;
    mpz_abs(magnitude, value);
    std::string digits = magnitude.text(radix);
    if (group == 0 || digits.size() <= group) return digits;
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i != 0 && (n - i) % group == 0) out += '_';
        out += digits[i];
    }
    return out;
}

// Operand shapes that random bytes rarely hit: long runs of ones and zeros,
// powers of two and their neighbours, and values with a high top limb. Half
// of the operands have at most four limbs, where the edge cases live; the
// others reach a few levels of Karatsuba's split.
constexpr std::size_t kMaxOperandLimbs = 64;

inline std::vector<Limb> consumeMagnitude(FuzzedDataProvider& in,
                                          std::size_t maxLimbs = kMaxOperandLimbs) {
    const std::uint8_t shape = in.ConsumeIntegral<std::uint8_t>();
    const std::size_t n = in.ConsumeIntegralInRange<std::size_t>(
        0, (shape & 0x80) ? maxLimbs : std::min<std::size_t>(maxLimbs, 4));
    std::vector<Limb> limbs(n, 0);
    switch (shape % 7) {
        case 0:
        case 1: {  // raw bytes
            std::vector<std::uint8_t> bytes = in.ConsumeBytes<std::uint8_t>(n * sizeof(Limb));
            for (std::size_t i = 0; i < bytes.size(); ++i)
                limbs[i / 4] |= Limb{bytes[i]} << (8 * (i % 4));
            break;
        }
        case 2:  // all ones
            for (Limb& limb : limbs) limb = bigint::kAllOnes;
            break;
        case 3:    // 2^k
        case 4: {  // 2^k - 1
            if (n == 0) break;
            const std::size_t bit = in.ConsumeIntegralInRange<std::size_t>(0, 32 * n - 1);
            limbs[bit / 32] = Limb{1} << (bit % 32);
            if (shape % 7 == 4) {
                for (std::size_t i = 0; i < bit / 32; ++i) limbs[i] = bigint::kAllOnes;
                limbs[bit / 32] -= 1;
            }
            break;
        }
        case 5: {  // one repeated limb
            const Limb fill = in.ConsumeIntegral<Limb>();
            for (Limb& limb : limbs) limb = fill;
            break;
        }
        default: {  // raw bytes under a top limb with its high bit set
            std::vector<std::uint8_t> bytes = in.ConsumeBytes<std::uint8_t>(n * sizeof(Limb));
            for (std::size_t i = 0; i < bytes.size(); ++i)
                limbs[i / 4] |= Limb{bytes[i]} << (8 * (i % 4));
            if (n != 0) limbs[n - 1] |= 0x80000000u;
            break;
        }
    }
    return limbs;
}

// An operand from the fuzzer's bytes, built through fromMagnitude and
// checked against the value the bytes describe.
inline Int consumeInt(FuzzedDataProvider& in, Mpz& value, std::size_t maxLimbs = kMaxOperandLimbs) {
    std::vector<Limb> magnitude = consumeMagnitude(in, maxLimbs);
    const bool negative = in.ConsumeBool();
    fromLimbs(value, magnitude.data(), magnitude.size());
    if (negative) mpz_neg(value, value);
    Int x = Int::fromMagnitude(magnitude.data(), magnitude.size(), negative);
    expectValue(x, value, "fromMagnitude");
    return x;
}

}  // namespace kesto::fuzz

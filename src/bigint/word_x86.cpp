// The word family's product rows with mulx, the x86-64 product (BMI2) that
// leaves the flags alone and writes any two registers: four products a
// step, then their sum and its addition to r each as one unbroken
// add-with-carry chain, where the portable loops break the chain at every
// word. They are compiled for BMI2 alone (the target attribute), so the
// rest of the build stays baseline x86-64, and run only where the processor
// has it (kProcessorHasMulx, set once at start-up), in the builds that
// choose them (kWordRowsWithMulx). Two interleaved chains
// (adcx/adox) would need the compiler to keep both carries in flags, which
// neither GCC nor Clang does with the intrinsics.
#include "bigint/word.h"

#if KESTO_X86_WORDS

#include <immintrin.h>

namespace kesto::bigint::x86 {

namespace {

bool processorHasMulx() noexcept {
    __builtin_cpu_init();  // this runs in a static initializer, maybe before the runtime's
    return __builtin_cpu_supports("bmi2");
}

using Unsigned = unsigned long long;  // the intrinsics' word
static_assert(sizeof(Unsigned) == sizeof(Word));

}  // namespace

const bool kProcessorHasMulx = processorHasMulx();
#if defined(__clang__)
const bool kWordRowsWithMulx = kProcessorHasMulx;
#endif

namespace {

template <class T>
__attribute__((target("bmi2"))) Word mulRow(T* r, const T* x, std::size_t n, Word w) noexcept {
    Unsigned carry = 0;  // the high word of the step before, and its carry
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Unsigned h0, h1, h2, h3, s0, s1, s2, s3;
        const Unsigned l0 = _mulx_u64(wordAt(x, i), w, &h0);
        const Unsigned l1 = _mulx_u64(wordAt(x, i + 1), w, &h1);
        const Unsigned l2 = _mulx_u64(wordAt(x, i + 2), w, &h2);
        const Unsigned l3 = _mulx_u64(wordAt(x, i + 3), w, &h3);
        unsigned char c = _addcarry_u64(0, l0, carry, &s0);
        c = _addcarry_u64(c, l1, h0, &s1);
        c = _addcarry_u64(c, l2, h1, &s2);
        c = _addcarry_u64(c, l3, h2, &s3);
        setWordAt(r, i, s0);
        setWordAt(r, i + 1, s1);
        setWordAt(r, i + 2, s2);
        setWordAt(r, i + 3, s3);
        carry = h3 + c;  // a high word is below 2^64 - 1
    }
    for (; i < n; ++i) {
        Unsigned h, s;
        const unsigned char c = _addcarry_u64(0, _mulx_u64(wordAt(x, i), w, &h), carry, &s);
        setWordAt(r, i, s);
        carry = h + c;
    }
    return carry;
}

template <class T>
__attribute__((target("bmi2"))) Word addMulRow(T* r, const T* x, std::size_t n,
                                                   Word w) noexcept {
    Unsigned carry = 0;  // what goes to the word of the next step, below 2^64
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Unsigned h0, h1, h2, h3, p0, p1, p2, p3, s0, s1, s2, s3;
        const Unsigned l0 = _mulx_u64(wordAt(x, i), w, &h0);
        const Unsigned l1 = _mulx_u64(wordAt(x, i + 1), w, &h1);
        const Unsigned l2 = _mulx_u64(wordAt(x, i + 2), w, &h2);
        const Unsigned l3 = _mulx_u64(wordAt(x, i + 3), w, &h3);
        // The four products as one number, then added to r.
        unsigned char c = _addcarry_u64(0, l0, carry, &p0);
        c = _addcarry_u64(c, l1, h0, &p1);
        c = _addcarry_u64(c, l2, h1, &p2);
        c = _addcarry_u64(c, l3, h2, &p3);
        Unsigned top = h3 + c;
        c = _addcarry_u64(0, wordAt(r, i), p0, &s0);
        c = _addcarry_u64(c, wordAt(r, i + 1), p1, &s1);
        c = _addcarry_u64(c, wordAt(r, i + 2), p2, &s2);
        c = _addcarry_u64(c, wordAt(r, i + 3), p3, &s3);
        setWordAt(r, i, s0);
        setWordAt(r, i + 1, s1);
        setWordAt(r, i + 2, s2);
        setWordAt(r, i + 3, s3);
        carry = top + c;  // the sum so far fits below the next word
    }
    for (; i < n; ++i) {
        Unsigned h, p, s;
        unsigned char c = _addcarry_u64(0, _mulx_u64(wordAt(x, i), w, &h), carry, &p);
        const Unsigned top = h + c;
        c = _addcarry_u64(0, wordAt(r, i), p, &s);
        setWordAt(r, i, s);
        carry = top + c;
    }
    return carry;
}

}  // namespace

__attribute__((target("bmi2"))) Word mulByWord(Word* r, const Word* x, std::size_t n,
                                                   Word w) noexcept {
    return mulRow(r, x, n, w);
}

__attribute__((target("bmi2"))) Word mulByWord(Limb* r, const Limb* x, std::size_t n,
                                                   Word w) noexcept {
    return mulRow(r, x, n, w);
}

__attribute__((target("bmi2"))) Word addMulByWord(Word* r, const Word* x, std::size_t n,
                                                      Word w) noexcept {
    return addMulRow(r, x, n, w);
}

__attribute__((target("bmi2"))) Word addMulByWord(Limb* r, const Limb* x, std::size_t n,
                                                      Word w) noexcept {
    return addMulRow(r, x, n, w);
}

}  // namespace kesto::bigint::x86

#endif  // KESTO_X86_WORDS

// The word layer: the product and sum of two words, whose branch without
// the 128-bit type (the portable build) puts it together from 32-bit
// halves, and the family of loops on word spans, each member on arrays of
// words and on limbs read in pairs, against GMP's mpn functions and the
// limb references of lowlevel.h.
#include "bigint/word.h"

#include <gmp.h>
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "support/seeded_random.h"

namespace kesto::bigint {
namespace {

mpz_class mpzOf(Word high, Word low) {
    mpz_class value = static_cast<unsigned long>(high >> 32);
    for (const Word part : {high & 0xFFFFFFFFu, low >> 32, low & 0xFFFFFFFFu}) {
        value <<= 32;
        value += static_cast<unsigned long>(part);
    }
    return value;
}

// Carries out of the middle 32 bits, out of the low word when c is added,
// and the largest value, (2^64 - 1)^2 + 2^64 - 1.
TEST(WordMultiplyAdd, CarriesBetweenHalvesAndWords) {
    const struct {
        Word a, b, c, high, low;
    } cases[] = {
        {0x0000000000000000, 0x0000000000000000, 0x0000000000000000, 0x0000000000000000,
         0x0000000000000000},
        {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF,
         0x0000000000000000},
        {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0x0000000000000000, 0xFFFFFFFFFFFFFFFE,
         0x0000000000000001},
        {0x0000000100000000, 0x0000000100000000, 0x0000000000000000, 0x0000000000000001,
         0x0000000000000000},
        {0x00000000FFFFFFFF, 0x00000000FFFFFFFF, 0x0000000000000000, 0x0000000000000000,
         0xFFFFFFFE00000001},
        {0x0000000000000001, 0x0000000000000005, 0xFFFFFFFFFFFFFFFF, 0x0000000000000001,
         0x0000000000000004},
        {0xFFFFFFFFFFFFFFFF, 0x0000000000000002, 0x0000000000000001, 0x0000000000000001,
         0xFFFFFFFFFFFFFFFF},
        {0xFFFFFFFFFFFFFFFF, 0x00000001FFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0x00000001FFFFFFFF,
         0xFFFFFFFE00000000},
        {0xFFFFFFFF00000000, 0xFFFFFFFF00000000, 0x00000000FFFFFFFF, 0xFFFFFFFE00000001,
         0x00000000FFFFFFFF},
        {0x0DE0B6B3A7640000, 0x0DE0B6B3A763FFFF, 0x0DE0B6B3A763FFFF, 0x00C097CE7BC90715,
         0xB34B9F0FFFFFFFFF},  // 10^18 (10^18 - 1) + 10^18 - 1
    };
    for (const auto& c : cases) {
        Word high = 0;
        EXPECT_EQ(multiplyAdd(c.a, c.b, c.c, high), c.low) << std::hex << c.a << " " << c.b;
        EXPECT_EQ(high, c.high) << std::hex << c.a << " " << c.b;
    }
}

TEST(WordMultiplyAdd, RandomAgainstGmp) {
    test_support::SeededRandom random(0x776f72646d6164);
    for (int i = 0; i < 2000; ++i) {
        // Every fourth operand has a half of all ones or all zeros.
        auto operand = [&] {
            Word w = random();
            if (random() % 4 == 0) w |= random() % 2 == 0 ? 0xFFFFFFFFu : 0xFFFFFFFF00000000u;
            return w;
        };
        const Word a = operand(), b = operand(), c = operand();
        Word high = 0;
        const Word low = multiplyAdd(a, b, c, high);
        EXPECT_EQ(mpzOf(high, low), mpzOf(0, a) * mpzOf(0, b) + mpzOf(0, c))
            << std::hex << a << " " << b << " " << c;
    }
}

// ---------------------------------------------------------------------------
// The family of loops on word spans.

using Words = std::vector<Word>;

// Words kept as T: as they are, or as limbs, word i in limbs 2i and 2i+1.
template <class T>
std::vector<T> stored(const Words& words) {
    if constexpr (std::is_same_v<T, Word>) {
        return words;
    } else {
        std::vector<Limb> limbs(2 * words.size());
        for (std::size_t i = 0; i < words.size(); ++i) {
            limbs[2 * i] = static_cast<Limb>(words[i]);
            limbs[2 * i + 1] = static_cast<Limb>(words[i] >> 32);
        }
        return limbs;
    }
}

template <class T>
Words unstored(const std::vector<T>& values) {
    if constexpr (std::is_same_v<T, Word>) {
        return values;
    } else {
        Words words(values.size() / 2);
        for (std::size_t i = 0; i < words.size(); ++i) {
            words[i] = Word{values[2 * i]} | Word{values[2 * i + 1]} << 32;
        }
        return words;
    }
}

// The operands of one case: spans x, y and r (what r holds before) of n
// words and the factors w0, w1 (w0 is also the carry or borrow added).
struct Operands {
    Words x, y, r;
    Word w0, w1;
};

// What a member leaves: its destination's words and the words it returns.
struct Outcome {
    Words r;
    Words returned;
    bool operator==(const Outcome&) const = default;
};

std::string show(const Outcome& outcome) {
    std::string text = "r =";
    char buffer[24];
    for (Word w : outcome.r) {
        std::snprintf(buffer, sizeof buffer, " %016llx", static_cast<unsigned long long>(w));
        text += buffer;
    }
    text += ", returned";
    for (Word w : outcome.returned) {
        std::snprintf(buffer, sizeof buffer, " %016llx", static_cast<unsigned long long>(w));
        text += buffer;
    }
    return text;
}

void PrintTo(const Outcome& outcome, std::ostream* out) { *out << show(outcome); }

// Each member run on spans kept as T, out of place (r a span of its own)
// or in place (r the first source), as its contract allows. The returned
// words are taken before the destination is read: a braced list is
// evaluated in order.
template <class T>
Outcome runAdd(const Operands& o, bool inPlace) {
    auto x = stored<T>(o.x), y = stored<T>(o.y), r = stored<T>(o.r);
    T* out = inPlace ? x.data() : r.data();
    const Word carry = addWords(out, x.data(), y.data(), o.x.size());
    return {unstored(inPlace ? x : r), {carry}};
}

template <class T>
Outcome runSub(const Operands& o, bool inPlace) {
    auto x = stored<T>(o.x), y = stored<T>(o.y), r = stored<T>(o.r);
    T* out = inPlace ? x.data() : r.data();
    const Word borrow = subWords(out, x.data(), y.data(), o.x.size());
    return {unstored(inPlace ? x : r), {borrow}};
}

template <class T>
Outcome runAddCarry(const Operands& o, bool inPlace) {
    auto x = stored<T>(o.x), r = stored<T>(o.r);
    if (inPlace) {
        const Word carry = addCarryWords(x.data(), o.x.size(), o.w0);
        return {unstored(x), {carry}};
    }
    const Word carry = addCarryWords(r.data(), x.data(), o.x.size(), o.w0);
    return {unstored(r), {carry}};
}

template <class T>
Outcome runSubBorrow(const Operands& o, bool inPlace) {
    auto x = stored<T>(o.x), r = stored<T>(o.r);
    if (inPlace) {
        const Word borrow = subBorrowWords(x.data(), o.x.size(), o.w0);
        return {unstored(x), {borrow}};
    }
    const Word borrow = subBorrowWords(r.data(), x.data(), o.x.size(), o.w0);
    return {unstored(r), {borrow}};
}

template <class T>
Outcome runMul(const Operands& o, bool inPlace) {
    auto x = stored<T>(o.x), r = stored<T>(o.r);
    T* out = inPlace ? x.data() : r.data();
    const Word high = mulByWord(out, x.data(), o.x.size(), o.w0);
    return {unstored(inPlace ? x : r), {high}};
}

template <class T>
Outcome runAddMul(const Operands& o, bool) {
    auto x = stored<T>(o.x), r = stored<T>(o.r);
    const Word carry = addMulByWord(r.data(), x.data(), o.x.size(), o.w0);
    return {unstored(r), {carry}};
}

template <class T>
Outcome runSubMul(const Operands& o, bool inPlace) {
    auto x = stored<T>(o.x), y = stored<T>(o.y), r = stored<T>(o.r);
    // r = y - x*w: in place, y itself.
    if (inPlace) {
        const Word taken = subMulByWord(y.data(), x.data(), o.x.size(), o.w0);
        return {unstored(y), {taken}};
    }
    const Word taken = subMulByWord(r.data(), y.data(), x.data(), o.x.size(), o.w0);
    return {unstored(r), {taken}};
}

template <class T>
Outcome runAddMulTwo(const Operands& o, bool) {
    auto x = stored<T>(o.x);
    Words rWords = o.r;
    rWords.resize(o.r.size() + 2, 0x5A5A5A5A5A5A5A5Au);  // written, not added to
    auto r = stored<T>(rWords);
    addMulByTwoWords(r.data(), x.data(), o.x.size(), o.w0, o.w1);
    return {unstored(r), {}};
}

// GMP's answers; its limbs are 64-bit words here (checked below).
mp_limb_t* limbs(Words& words) { return reinterpret_cast<mp_limb_t*>(words.data()); }
const mp_limb_t* limbs(const Words& words) {
    return reinterpret_cast<const mp_limb_t*>(words.data());
}
mp_size_t size(const Words& words) { return static_cast<mp_size_t>(words.size()); }

Outcome gmpAdd(const Operands& o) {
    Words r(o.x.size());
    const Word carry = o.x.empty() ? 0 : mpn_add_n(limbs(r), limbs(o.x), limbs(o.y), size(o.x));
    return {r, {carry}};
}

Outcome gmpSub(const Operands& o) {
    Words r(o.x.size());
    const Word borrow = o.x.empty() ? 0 : mpn_sub_n(limbs(r), limbs(o.x), limbs(o.y), size(o.x));
    return {r, {borrow}};
}

Outcome gmpAddCarry(const Operands& o) {
    Words r(o.x.size());
    const Word carry = o.x.empty() ? o.w0 : mpn_add_1(limbs(r), limbs(o.x), size(o.x), o.w0);
    return {r, {carry}};
}

Outcome gmpSubBorrow(const Operands& o) {
    Words r(o.x.size());
    const Word borrow = o.x.empty() ? o.w0 : mpn_sub_1(limbs(r), limbs(o.x), size(o.x), o.w0);
    return {r, {borrow}};
}

Outcome gmpMul(const Operands& o) {
    Words r(o.x.size());
    const Word high = o.x.empty() ? 0 : mpn_mul_1(limbs(r), limbs(o.x), size(o.x), o.w0);
    return {r, {high}};
}

Outcome gmpAddMul(const Operands& o) {
    Words r = o.r;
    const Word carry = o.x.empty() ? 0 : mpn_addmul_1(limbs(r), limbs(o.x), size(o.x), o.w0);
    return {r, {carry}};
}

Outcome gmpSubMul(const Operands& o) {
    Words r = o.y;
    const Word taken = o.x.empty() ? 0 : mpn_submul_1(limbs(r), limbs(o.x), size(o.x), o.w0);
    return {r, {taken}};
}

Outcome gmpAddMulTwo(const Operands& o) {
    Words r = o.r;
    r.resize(o.r.size() + 2, 0);
    if (!o.x.empty()) {
        r[o.x.size()] = mpn_addmul_1(limbs(r), limbs(o.x), size(o.x), o.w0);
        r[o.x.size() + 1] = mpn_addmul_1(limbs(r) + 1, limbs(o.x), size(o.x), o.w1);
    }
    return {r, {}};
}

struct Member {
    const char* name;
    Outcome (*onWords)(const Operands&, bool inPlace);
    Outcome (*onLimbs)(const Operands&, bool inPlace);
    Outcome (*reference)(const Operands&);
    bool inPlace;  // whether the member may run in place as well
};

const Member kMembers[] = {
    {"addWords", runAdd<Word>, runAdd<Limb>, gmpAdd, true},
    {"subWords", runSub<Word>, runSub<Limb>, gmpSub, true},
    {"addCarryWords", runAddCarry<Word>, runAddCarry<Limb>, gmpAddCarry, true},
    {"subBorrowWords", runSubBorrow<Word>, runSubBorrow<Limb>, gmpSubBorrow, true},
    {"mulByWord", runMul<Word>, runMul<Limb>, gmpMul, true},
    {"addMulByWord", runAddMul<Word>, runAddMul<Limb>, gmpAddMul, false},
    {"subMulByWord", runSubMul<Word>, runSubMul<Limb>, gmpSubMul, true},
    {"addMulByTwoWords", runAddMulTwo<Word>, runAddMulTwo<Limb>, gmpAddMulTwo, false},
};

// The lengths of the table: every one up to 40 and a few long ones.
std::vector<std::size_t> spanLengths() {
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 40; ++n) lengths.push_back(n);
    for (std::size_t n : {63u, 64u, 100u, 257u, 1000u}) lengths.push_back(n);
    return lengths;
}

// The kinds of operands: random words, all ones (every carry and borrow
// runs through), zeros, and random words with runs of all ones and zeros.
enum class Kind { random, allOnes, zeros, runs };

Word wordOf(Kind kind, test_support::SeededRandom& random) {
    switch (kind) {
        case Kind::random: return random();
        case Kind::allOnes: return ~Word{0};
        case Kind::zeros: return 0;
        case Kind::runs: {
            const Word pick = random() % 4;
            return pick == 0 ? ~Word{0} : pick == 1 ? 0 : random();
        }
    }
    return 0;
}

Words wordsOf(Kind kind, std::size_t n, test_support::SeededRandom& random) {
    Words words(n);
    for (Word& w : words) w = wordOf(kind, random);
    return words;
}

TEST(WordFamily, EveryMemberAgainstGmpOnWordsAndLimbs) {
    static_assert(sizeof(mp_limb_t) == sizeof(Word) && GMP_NUMB_BITS == 64,
                  "the table reads GMP's limbs as words");
    test_support::SeededRandom random(0x776f726466616d);
    const Word factors[] = {0, 1, 2, 0xFFFFFFFFu, Word{1} << 32, Word{1} << 63, ~Word{0}};
    for (std::size_t n : spanLengths()) {
        for (Kind kind : {Kind::random, Kind::allOnes, Kind::zeros, Kind::runs}) {
            // x and y of the kind, or one of them all ones, the other random.
            for (int mix = 0; mix < 3; ++mix) {
                Operands o;
                o.x = mix == 1 ? wordsOf(Kind::allOnes, n, random) : wordsOf(kind, n, random);
                o.y = mix == 2 ? wordsOf(Kind::allOnes, n, random) : wordsOf(kind, n, random);
                o.r = wordsOf(kind == Kind::zeros ? Kind::random : kind, n, random);
                const std::size_t pick = static_cast<std::size_t>(random() % 8);
                o.w0 = pick < 7 ? factors[pick] : random();
                o.w1 = kind == Kind::allOnes ? ~Word{0} : random();
                for (const Member& member : kMembers) {
                    const Outcome expected = member.reference(o);
                    for (bool inPlace : {false, true}) {
                        if (inPlace && !member.inPlace) continue;
                        const Outcome onWords = member.onWords(o, inPlace);
                        const Outcome onLimbs = member.onLimbs(o, inPlace);
                        EXPECT_EQ(onWords, expected) << member.name << " on words, n = " << n
                                                     << (inPlace ? " in place" : "");
                        EXPECT_EQ(onLimbs, expected) << member.name << " on limbs, n = " << n
                                                     << (inPlace ? " in place" : "");
                    }
                }
            }
        }
    }
}

// The mulx rows of word_x86.cpp against the family's own, on the same
// spans, where they are built (word.h, KESTO_X86_WORDS) and the processor
// has the instructions.
#if KESTO_X86_WORDS
TEST(WordFamily, MulxRowsAgreeWithThePortableRows) {
    if (!x86::kProcessorHasMulx) GTEST_SKIP() << "the processor has no BMI2 (mulx)";
    test_support::SeededRandom random(0x6d756c78);
    for (std::size_t n : spanLengths()) {
        for (Kind kind : {Kind::random, Kind::allOnes, Kind::zeros, Kind::runs}) {
            const Words x = wordsOf(kind, n, random);
            const Words r = wordsOf(kind, n, random);
            const Word w = kind == Kind::allOnes ? ~Word{0} : wordOf(Kind::runs, random);
            Words portable(n), mulx(n, 0x5A5A5A5A5A5A5A5Au);
            EXPECT_EQ(x86::mulByWord(mulx.data(), x.data(), n, w),
                      mulByWord(portable.data(), x.data(), n, w))
                << n;
            EXPECT_EQ(mulx, portable) << "mulByWord, n = " << n;
            portable = r;
            mulx = r;
            EXPECT_EQ(x86::addMulByWord(mulx.data(), x.data(), n, w),
                      addMulByWord(portable.data(), x.data(), n, w))
                << n;
            EXPECT_EQ(mulx, portable) << "addMulByWord, n = " << n;
        }
    }
}
#endif

// The limb forms, for any limb count, odd ones included, against the limb
// references of lowlevel.h.
TEST(WordFamily, LimbSpansAgainstTheLimbReferences) {
    test_support::SeededRandom random(0x6c696d627370);
    auto limbsOf = [&](Kind kind, std::size_t n) {
        std::vector<Limb> limbs(n);
        for (Limb& limb : limbs) limb = static_cast<Limb>(wordOf(kind, random));
        return limbs;
    };
    const Limb factors[] = {0, 1, 2, 10, 0x80000000u, 0xFFFFFFFFu};
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 81; ++n) lengths.push_back(n);
    for (std::size_t n : {200u, 2001u}) lengths.push_back(n);
    for (std::size_t n : lengths) {
        for (Kind kind : {Kind::random, Kind::allOnes, Kind::zeros, Kind::runs}) {
            const std::vector<Limb> a = limbsOf(kind, n);
            const std::vector<Limb> x = limbsOf(kind == Kind::zeros ? Kind::allOnes : kind, n);
            const std::size_t pick = static_cast<std::size_t>(random() % 7);
            const Limb factor = pick < 6 ? factors[pick] : static_cast<Limb>(random());

            std::vector<Limb> expected(n), got(n, 0xA5A5A5A5u);
            const Limb expectedHigh = mulLimb(expected.data(), x.data(), factor, n);
            EXPECT_EQ(mulLimbsByLimb(got.data(), x.data(), n, factor), expectedHigh) << n;
            EXPECT_EQ(got, expected) << "mulLimbsByLimb, n = " << n;
            got = x;
            EXPECT_EQ(mulLimbsByLimb(got.data(), got.data(), n, factor), expectedHigh) << n;
            EXPECT_EQ(got, expected) << "mulLimbsByLimb in place, n = " << n;

            expected = a;
            const Limb expectedTaken = subMulLimb(expected.data(), x.data(), factor, n);
            got.assign(n, 0xA5A5A5A5u);
            EXPECT_EQ(subMulLimbsByLimb(got.data(), a.data(), x.data(), n, factor), expectedTaken)
                << n;
            EXPECT_EQ(got, expected) << "subMulLimbsByLimb, n = " << n;
            got = a;
            EXPECT_EQ(subMulLimbsByLimb(got.data(), got.data(), x.data(), n, factor),
                      expectedTaken)
                << n;
            EXPECT_EQ(got, expected) << "subMulLimbsByLimb in place, n = " << n;

            // Sums and differences of a (m = n limbs) and the first k of x.
            for (std::size_t k : {n, n / 2, n - n % 3, std::size_t{0}}) {
                for (bool subtract : {false, true}) {
                    expected.assign(n, 0);
                    const Limb expectedOut =
                        subtract ? subUneven(expected.data(), a.data(), n, x.data(), k)
                                 : addUneven(expected.data(), a.data(), n, x.data(), k);
                    auto run = [&](Limb* r) {
                        return subtract ? subLimbSpans(r, a.data(), n, x.data(), k)
                                        : addLimbSpans(r, a.data(), n, x.data(), k);
                    };
                    got.assign(n, 0xA5A5A5A5u);
                    EXPECT_EQ(run(got.data()), expectedOut) << n << " " << k;
                    EXPECT_EQ(got, expected)
                        << (subtract ? "subLimbSpans" : "addLimbSpans") << ", m = " << n
                        << ", n = " << k;
                    got = a;
                    const Limb inPlace = subtract
                                             ? subLimbSpans(got.data(), got.data(), n, x.data(), k)
                                             : addLimbSpans(got.data(), got.data(), n, x.data(), k);
                    EXPECT_EQ(inPlace, expectedOut) << n << " " << k;
                    EXPECT_EQ(got, expected)
                        << (subtract ? "subLimbSpans" : "addLimbSpans") << " in place, m = " << n
                        << ", n = " << k;
                }
            }
        }
    }
}

}  // namespace
}  // namespace kesto::bigint

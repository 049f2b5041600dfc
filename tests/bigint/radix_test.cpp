/*
 * Checks conversion between digit text and arrays of 32-bit limbs, lowest limb first, in radixes 2
 * to 16. Tables of literal cases pin down the accepted syntax, the error messages and the digit
 * grouping, while the larger tests generate values or digit strings and take the expected answer
 * from GMP. Those tests compare each direction with GMP separately, so an error in one cannot be
 * hidden by a matching error in the other. Where the halving methods are the target, a
 * ScopedThresholds object is set up before the first conversion, so that short inputs already
 * reach them.
 */
#include "bigint/radix.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bigint/bigint_int.h"
#include "bigint/thresholds.h"
#include "support/bigint_support.h"
#include "support/error_messages.h"

namespace kesto::bigint {
namespace {

using namespace kesto::test_support;

// Indexed by digit value, so kAlphabet[radix - 1] is the largest digit of a radix. Upper case
// matters: textToLimbs refuses "f" even in radix 16.
constexpr char kAlphabet[] = "0123456789ABCDEF";

// The message textToLimbs throws.
std::string errorOf(std::string_view text, std::int32_t radix) {
    // The qualified name is needed: a plain errorOf would find this two-parameter function first,
    // and it hides the helper that the using directive brings in.
    return kesto::test_support::errorOf([&] { textToLimbs(text, radix); });
}

// Digits in upper case, as the alphabet has them.
std::string gmpText(const mpz_class& value, int radix) { return value.get_str(-radix); }

// limbsToText of the whole array, for the tests' int radixes.
std::string textOf(const Limbs& limbs, int radix, std::uint32_t group) {
    // The full array size is passed, zero limbs at the top included, so padded arrays reach
    // limbsToText as they are.
    return limbsToText(limbs.data(), limbs.size(), static_cast<std::uint32_t>(radix), group);
}

// Takes its text by value, so the caller's grouped string keeps its separators for later checks.
std::string withoutSeparators(std::string text) {
    std::erase(text, '_');
    return text;
}

// A limb-sized chunk holds as many digits as fit strictly below 2^32. Radix 10 gives 9 digits,
// since 10^9 fits and 10^10 does not; radix 16 gives 7, since 16^8 is exactly 2^32 and no longer
// fits in a limb.
TEST(RadixInfoTest, RecordsTheLargestPowerBelowTwoTo32) {
    EXPECT_EQ(makeRadixInfo(10).bigBase, kRadix10Info.bigBase);
    EXPECT_EQ(makeRadixInfo(10).digitsPerLimb, kRadix10Info.digitsPerLimb);
    EXPECT_EQ(makeRadixInfo(10).reciprocal, kRadix10Info.reciprocal);
    EXPECT_EQ(makeRadixInfo(16).bigBase, 1u << 28);
    EXPECT_EQ(makeRadixInfo(2).digitsPerLimb, 31u);
    for (std::uint32_t radix = 2; radix <= 16; ++radix) {
        SCOPED_TRACE(radix);
        const RadixInfo info = makeRadixInfo(radix);
        // 64 bits are needed: the product with one more digit, checked below, reaches 2^32 or
        // more.
        std::uint64_t power = 1;
        for (std::uint32_t i = 0; i < info.digitsPerLimb; ++i) power *= radix;
        EXPECT_EQ(power, info.bigBase);
        // Shows that no further digit would fit. Equality is a legal outcome: for radix 16, 2^28 *
        // 16 is exactly 2^32.
        EXPECT_GE(power * radix, std::uint64_t{1} << 32);
        // The reciprocal is rounded down; for radix 10 it is 429496729.
        EXPECT_EQ(info.reciprocal, (std::uint64_t{1} << 32) / radix);
    }
}

// Powers of two give their exponent and everything else gives -1, 0 included. 0x80000001 has the
// same top bit as 0x80000000, so looking at the highest set bit alone would not pass.
TEST(RadixTest, ExactLog2) {
    const std::pair<std::uint32_t, int> cases[] = {
        {0, -1},           {1, 0}, {2, 1},  {3, -1},           {4, 2},
        {6, -1},           {8, 3}, {16, 4}, {0x80000000u, 31}, {0x80000001u, -1},
        {0xFFFFFFFFu, -1},
    };
    for (const auto& [value, log] : cases) EXPECT_EQ(exactLog2(value), log) << value;
}

// The expected limbs are compared as whole arrays, so their count matters too: zero is one limb
// {0}, not an empty array, and 2^32 is {0, 1} with no zero limb on top.
struct TextCase {
    std::string text;
    std::int32_t radix;
    Limbs expected;
};

// Radix -1 lets the text choose: a prefix selects the radix, otherwise it is decimal. Separators
// may lead, trail or stand alone, so "_" is 0. "05" passes because it has only two characters, and
// "_07" because its first character is not a zero.
TEST(TextToLimbsTest, AcceptedTexts) {
    const TextCase cases[] = {
        // Unspecified radix: short texts are decimal without the leading-zero rule.
        {"", -1, {0}},
        {"0", -1, {0}},
        {"00", -1, {0}},
        {"05", -1, {5}},
        {"_", -1, {0}},
        {"_07", -1, {7}},
        {"1_000", -1, {1000}},
        {"123", -1, {123}},
        {"4294967295", -1, {0xFFFFFFFFu}},
        {"4294967296", -1, {0, 1}},
        {"18446744073709551616", -1, {0, 0, 1}},
        {"1000000000", -1, {1000000000u}},
        // Prefixes, in both cases of the letter.
        {"0x1F", -1, {31}},
        {"0X1F", -1, {31}},
        {"0b101", -1, {5}},
        {"0B101", -1, {5}},
        {"0o17", -1, {15}},
        {"0O17", -1, {15}},
        {"0d19", -1, {19}},
        {"0D19", -1, {19}},
        {"0x_", -1, {0}},
        {"0x00FF", -1, {255}},
        {"0d007", -1, {7}},
        {"0xFFFFFFFF_FFFFFFFF", -1, {0xFFFFFFFFu, 0xFFFFFFFFu}},
        // An explicit radix removes nothing and allows leading zeros.
        {"007", 10, {7}},
        {"000", 10, {0}},
        {"FF", 16, {255}},
        {"100000000", 16, {0, 1}},
        {"1_0_", 10, {10}},
        {"0", 2, {0}},
        {"11111111111111111111111111111111", 2, {0xFFFFFFFFu}},
        {"100000000000000000000000000000000", 2, {0, 1}},
        {"3333333333333333", 4, {0xFFFFFFFFu}},
        {"7777777777", 8, {(1u << 30) - 1}},
        {"77777777777", 8, {0xFFFFFFFFu, 1}},
        {"40000000000", 8, {0, 1}},
        {"21", 3, {7}},
        {"EE", 15, {224}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\" radix " + std::to_string(c.radix));
        EXPECT_EQ(textToLimbs(c.text, c.radix), c.expected);
    }
}

// The leading-zero rule counts characters, separators included, so "01_" is refused although "01"
// would be short enough. It applies only with radix -1. An explicit radix strips no prefix either,
// so the x of "0x1F" is a bad digit in radix 16.
TEST(TextToLimbsTest, RejectedTexts) {
    const struct {
        std::string text;
        std::int32_t radix;
        std::string_view message;
    } cases[] = {
        {"007", -1, kLeadingZero},
        {"0_7", -1, kLeadingZero},
        {"000", -1, kLeadingZero},
        {"01_", -1, kLeadingZero},
        // The leading zero is found before any bad digit.
        {"0ab", -1, kLeadingZero},
        // Two-byte texts are plain decimal, so the prefix letter is a bad digit.
        {"0x", -1, kInvalidDigit},
        {"0b", -1, kInvalidDigit},
        {"0a", -1, kInvalidDigit},
        {"0xff", -1, kInvalidDigit},
        {"0X1f", -1, kInvalidDigit},
        {"0x1F", 16, kInvalidDigit},
        {"0xG", -1, kInvalidDigit},
        {"-5", -1, kInvalidDigit},
        {"+5", -1, kInvalidDigit},
        {"-5", 10, kInvalidDigit},
        {"-", -1, kInvalidDigit},
        {"+", -1, kInvalidDigit},
        {" 5", -1, kInvalidDigit},
        {"5 ", -1, kInvalidDigit},
        {"1.5", -1, kInvalidDigit},
        {"a", 16, kInvalidDigit},
        {"f", 16, kInvalidDigit},
        {"G", 16, kInvalidDigit},
        {std::string("1\0"
                     "2",
                     3),
         10, kInvalidDigit},
        // Digits not below the radix, for every conversion method.
        {"2", 2, kInvalidDigit},
        {"10201", 2, kInvalidDigit},
        {"4", 4, kInvalidDigit},
        {"8", 8, kInvalidDigit},
        {"9", 8, kInvalidDigit},
        {"0o78", -1, kInvalidDigit},
        {"0b102", -1, kInvalidDigit},
        {"3", 3, kInvalidDigit},
        {"9", 9, kInvalidDigit},
        {"A", 10, kInvalidDigit},
        {"12A", -1, kInvalidDigit},
        {"F", 15, kInvalidDigit},
        // Characters outside ASCII, well-formed or not, are no digits.
        {"1\xC3\xA9", -1, kInvalidDigit},
        {"\xEF\xBC\x91", 10, kInvalidDigit},
        {"5\x80", 10, kInvalidDigit},
        {"\xC3", 10, kInvalidDigit},
        {"12\xE2\x82", 10, kInvalidDigit},
        {"\xFF", 16, kInvalidDigit},
        {"\xC0\xB1", 10, kInvalidDigit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\" radix " + std::to_string(c.radix));
        EXPECT_EQ(errorOf(c.text, c.radix), c.message);
    }
}

// Groups are counted from the least significant digit, so the short one comes first: 5 in radix 2
// is 101, and groups of 2 give "1_01". Group 0 means no separators, and a number that exactly
// fills its group gets none in front.
TEST(LimbsToTextTest, DigitsAndGroups) {
    const struct {
        Limbs value;
        std::uint32_t radix;
        std::uint32_t group;
        std::string expected;
    } cases[] = {
        {{123}, 10, 0, "123"},
        {{123}, 10, 1, "1_2_3"},
        {{123}, 10, 2, "1_23"},
        {{123}, 10, 3, "123"},
        {{123}, 10, 4, "123"},
        {{12}, 10, 1, "1_2"},
        {{171}, 16, 1, "A_B"},
        {{5}, 2, 2, "1_01"},
        {{5, 0, 0}, 10, 0, "5"},
        {{0, 1}, 10, 0, "4294967296"},
        {{0, 1}, 16, 8, "1_00000000"},
        {{0xFFFFFFFFu, 0xFFFFFFFFu}, 16, 8, "FFFFFFFF_FFFFFFFF"},
        {{1000000000u}, 10, 3, "1_000_000_000"},
        {{999999999u}, 10, 0, "999999999"},
        {{0xFFFFFFFFu}, 2, 0, std::string(32, '1')},
        {{0xFFFFFFFFu, 1}, 8, 0, "77777777777"},
        {{(1u << 30) - 1}, 8, 5, "77777_77777"},
        {{255}, 15, 0, "120"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(limbsToText(c.value.data(), c.value.size(), c.radix, c.group), c.expected);
    }
}

// Zero has to come out as a single "0" for an empty array as well as for one made up of zero
// limbs. The largest group value is included because adding 1 to it in 32 bits wraps to 0.
TEST(LimbsToTextTest, ZeroInEveryForm) {
    const Limbs zeros = {0, 0, 0};
    for (std::uint32_t radix = 2; radix <= 16; ++radix) {
        for (std::uint32_t group : {0u, 1u, 2u, 3u, 8u, 0xFFFFFFFFu}) {
            SCOPED_TRACE(std::to_string(radix) + " group " + std::to_string(group));
            EXPECT_EQ(limbsToText(nullptr, 0, radix, group), "0");
            EXPECT_EQ(limbsToText(zeros.data(), 1, radix, group), "0");
            EXPECT_EQ(limbsToText(zeros.data(), 2, radix, group), "0");
            EXPECT_EQ(limbsToText(zeros.data(), 3, radix, group), "0");
        }
    }
}

// Octal packs ten digits into 30 bits and then closes the 2-bit gaps, so
// texts around and across multiples of ten digits are where it can slip.
TEST(TextToLimbsTest, OctalAgainstGmp) {
    // A text of n sevens is 8^n - 1, that is 3n one bits in a row, so a gap left open or a digit
    // shifted too far shows up as a wrong bit. Eleven sevens make 33 ones, or {0xFFFFFFFF, 1}.
    for (std::size_t length = 1; length <= 40; ++length) {
        SCOPED_TRACE(length);
        const mpz_class allOnes = (mpz_class(1) << static_cast<mp_bitcnt_t>(3 * length)) - 1;
        EXPECT_EQ(textToLimbs(std::string(length, '7'), 8), toLimbs(allOnes));
    }
    SeededRandom random(0x6f6374616c);
    for (std::size_t length = 10; length <= 40; ++length) {
        for (int round = 0; round < 20; ++round) {
            std::string text(length, '0');
            // The first digit may be 0 here, which is allowed because the radix is given
            // explicitly.
            for (char& c : text) c = static_cast<char>('0' + random() % 8);
            SCOPED_TRACE(text);
            EXPECT_EQ(textToLimbs(text, 8), toLimbs(mpz_class(text, 8)));
        }
    }
}

// Values that sit on limb, chunk and digit boundaries, plus random ones.
std::vector<mpz_class> adversarialValues(std::mt19937_64& random, int radix) {
    std::vector<mpz_class> values;
    const mpz_class one = 1;
    for (unsigned limbs :
         {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 16u, 17u, 31u, 33u, 64u, 100u, 129u, 257u, 300u}) {
        // With limbs == 0 this is 0, and the next two values become 0 and 2, which brings zero
        // itself into the list.
        const auto bits = static_cast<mp_bitcnt_t>(32 * limbs);
        values.push_back((one << bits) - 1);  // all ones
        values.push_back((one << bits) + 1);
        // A single one bit somewhere in the top limb. The guard keeps bits - 1 from wrapping below
        // zero when there are no limbs.
        if (limbs > 0) values.push_back(one << (bits - 1 - random() % 32));
        Limbs randomLimbs(limbs);
        for (Limb& limb : randomLimbs) limb = static_cast<Limb>(random());
        // Shortens the top limb by up to 31 bits so that the bit length varies within a limb;
        // back() on an empty array would be undefined.
        if (limbs > 0) randomLimbs.back() >>= random() % 32;
        values.push_back(toMpz(randomLimbs));
    }
    mpz_class power = 1;
    // Takes exponents 0 to 8 one by one and then in growing steps (10, 12, 14, 16, 19), so small
    // powers are covered densely and the large ones stay few.
    for (unsigned exponent = 0; exponent <= 600; exponent += 1 + exponent / 8) {
        mpz_pow_ui(power.get_mpz_t(), mpz_class(radix).get_mpz_t(), exponent);
        values.push_back(power);
        values.push_back(power - 1);
    }
    return values;
}

TEST(RadixTest, BothWaysAgainstGmp) {
    SeededRandom random(0x6b6573746f2d7278);
    for (int radix = 2; radix <= 16; ++radix) {
        for (const mpz_class& value : adversarialValues(random, radix)) {
            const Limbs limbs = toLimbs(value);
            const std::string expected = gmpText(value, radix);
            SCOPED_TRACE("radix " + std::to_string(radix) + ": " + expected);

            ASSERT_EQ(textOf(limbs, radix, 0), expected);
            // Zero limbs on top of the value change nothing.
            Limbs padded = limbs;
            // Only the padded copy is changed, since limbs is still the expected result of the
            // conversions back.
            padded.resize(limbs.size() + 2, 0);
            EXPECT_EQ(textOf(padded, radix, 0), expected);

            ASSERT_EQ(textToLimbs(expected, radix), limbs);
            // Leading zeros are ordinary digits with an explicit radix.
            EXPECT_EQ(textToLimbs(std::string(random() % 12, '0') + expected, radix), limbs);

            const auto group = static_cast<std::uint32_t>(1 + random() % 10);
            const std::string grouped = textOf(limbs, radix, group);
            EXPECT_EQ(withoutSeparators(grouped), expected);
            // Every group is full except the most significant one.
            const std::size_t firstGroup = (expected.size() - 1) % group + 1;
            for (std::size_t i = 0; i < grouped.size(); ++i) {
                // With 10 digits in groups of 3, firstGroup is 1 and separators belong at 1, 5 and
                // 9, as in "1_000_000_000". The first test must come before the subtraction, which
                // would wrap for a smaller i.
                const bool separatorPlace = i >= firstGroup && (i - firstGroup) % (group + 1) == 0;
                ASSERT_EQ(grouped[i] == '_', separatorPlace) << grouped << " group " << group;
            }
            EXPECT_EQ(textToLimbs(grouped, radix), limbs);
        }
    }
}

TEST(TextToLimbsTest, PrefixedTextsAgainstGmp) {
    SeededRandom random(0x7072656669786573);
    const std::pair<const char*, int> prefixes[] = {
        {"0b", 2}, {"0B", 2}, {"0o", 8}, {"0O", 8}, {"0d", 10}, {"0D", 10}, {"0x", 16}, {"0X", 16},
    };
    for (const auto& [prefix, radix] : prefixes) {
        for (unsigned limbs : {1u, 2u, 5u, 40u}) {
            Limbs value(limbs);
            for (Limb& limb : value) limb = static_cast<Limb>(random());
            const mpz_class expected = toMpz(value);
            SCOPED_TRACE(prefix + gmpText(expected, radix));
            // Compared with toLimbs(expected) rather than with value: a random top limb can be 0,
            // and the text cannot carry it.
            EXPECT_EQ(textToLimbs(prefix + gmpText(expected, radix), -1), toLimbs(expected));
        }
    }
}

// Digit texts of `length` digits in the shapes where splitting a number into
// halves can slip: zeros across a split (the low half must keep its leading
// zeros), the largest digit everywhere (carries through every join), a one
// followed by zeros (exact powers), and random digits.
std::vector<std::string> splitProneTexts(std::mt19937_64& random, int radix, std::size_t length) {
    // Expects a length of at least 4, so that the inner ranges below start after index 0 and leave
    // the first digit alone.
    const char top = kAlphabet[radix - 1];
    auto randomDigit = [&] { return kAlphabet[random() % static_cast<unsigned>(radix)]; };
    std::string randomText(length, '0');
    for (char& c : randomText) c = randomDigit();
    // Picks from 1 to radix - 1, so the text has no leading zero and its length is the true digit
    // count; otherwise GMP's text would come out shorter. In radix 2 the remainder is 0 and the
    // digit is '1'.
    randomText[0] = kAlphabet[1 + random() % static_cast<unsigned>(radix - 1)];
    std::string zerosInside = randomText;
    // The zeros run from one quarter to three quarters and so cross the middle: for 40 digits,
    // indexes 10 to 29.
    for (std::size_t i = length / 4; i < 3 * length / 4; ++i) zerosInside[i] = '0';
    std::string topInside = randomText;
    for (std::size_t i = length / 3; i < length; ++i) topInside[i] = top;
    std::string power(length, '0');  // radix^(length-1)
    power[0] = '1';
    std::string powerPlusOne = power;
    powerPlusOne.back() = '1';
    std::string zeroTail(length, '0');
    zeroTail[0] = randomText[0];
    return {
        randomText,
        zerosInside,
        topInside,
        power,
        powerPlusOne,
        zeroTail,
        std::string(length, top),  // radix^length - 1
    };
}

// The halving methods at several thresholds, so that the number of levels,
// the partial top chunk and the padded low halves all vary, against GMP in
// both directions, in every radix.
TEST(RadixTest, HalvingAgainstGmpAtSeveralThresholds) {
    SeededRandom random(0x68616c76696e67);
    for (std::size_t split : {1u, 2u, 3u, 7u}) {
        Thresholds setting = lowestThresholds();
        setting.textToLimbsSplit = split;
        setting.textToLimbsPiece = split;
        setting.limbsToTextSplit = split;
        // Has to be a named object: it lives to the end of this loop body, while a temporary would
        // be gone before the first conversion.
        ScopedThresholds scoped(setting);
        for (int radix = 2; radix <= 16; ++radix) {
            // Turns chunk counts into digit counts for this radix. In radix 10 a chunk is 9
            // digits, so 3 chunks give lengths of 26, 27 and 28.
            const auto perChunk = static_cast<std::size_t>(
                makeRadixInfo(static_cast<std::uint32_t>(radix)).digitsPerLimb);
            // Chunk counts on both sides of the threshold and of the first splits.
            for (std::size_t chunks :
                 {split, split + 1, 2 * split, 2 * split + 1, 4 * split + 3, std::size_t{37}}) {
                // One digit less leaves the top chunk partly filled, and one digit more opens a
                // new chunk holding a single digit.
                for (std::size_t length :
                     {chunks * perChunk - 1, chunks * perChunk, chunks * perChunk + 1}) {
                    for (const std::string& text : splitProneTexts(random, radix, length)) {
                        SCOPED_TRACE("split " + std::to_string(split) + " radix " +
                                     std::to_string(radix) + ": " + text);
                        const mpz_class value(text, radix);
                        const Limbs limbs = textToLimbs(text, radix);
                        // Stops the test at the first mismatch, because the checks that follow
                        // start from these limbs.
                        ASSERT_EQ(limbs, toLimbs(value));
                        ASSERT_EQ(textOf(limbs, radix, 0), gmpText(value, radix));
                        // Leading zeros and separators change nothing.
                        EXPECT_EQ(textToLimbs("000_" + text + "_", radix), limbs);
                        const auto group = static_cast<std::uint32_t>(1 + random() % 9);
                        const std::string grouped = textOf(limbs, radix, group);
                        EXPECT_EQ(withoutSeparators(grouped), gmpText(value, radix));
                        EXPECT_EQ(textToLimbs(grouped, radix), limbs);
                    }
                }
            }
        }
    }
}

// Powers of the radix and their neighbours, where a number equals one of
// the powers the halving divides by.
TEST(RadixTest, HalvingAtPowersOfTheRadix) {
    ScopedThresholds low(lowestThresholds());
    for (int radix = 2; radix <= 16; ++radix) {
        const mpz_class base = radix;
        // Steps by 1 up to exponent 5 and then by growing amounts (7, 9, 11, 14), which reaches
        // 700 in few rounds.
        for (unsigned long exponent = 1; exponent <= 700; exponent += 1 + exponent / 5) {
            mpz_class power;
            mpz_pow_ui(power.get_mpz_t(), base.get_mpz_t(), exponent);
            // Around a power p, division by p gives quotient 0 with the largest remainder, then 1
            // with remainder 0, then 1 with remainder 1. The mpz_class casts are needed because
            // GMP's operators return expression types, and the list needs a single type.
            for (const mpz_class& value : {mpz_class(power - 1), power, mpz_class(power + 1)}) {
                const Limbs limbs = toLimbs(value);
                const std::string text = gmpText(value, radix);
                SCOPED_TRACE("radix " + std::to_string(radix) + ": " + text);
                ASSERT_EQ(textOf(limbs, radix, 0), text);
                ASSERT_EQ(textToLimbs(text, radix), limbs);
            }
        }
    }
}

// Long texts are still checked whole before any conversion, by the same
// rules: the leading zero first, then the first bad character from the end.
TEST(TextToLimbsTest, LongRejectedTextsWithHalving) {
    // The 500 digits span many chunks, 56 in radix 10, so with the lowest thresholds these texts
    // are far longer than a single piece.
    ScopedThresholds low(lowestThresholds());
    const std::string digits(500, '7');
    const struct {
        std::string text;
        std::int32_t radix;
        std::string_view message;
    } cases[] = {
        {"0" + digits, -1, kLeadingZero},           {"0" + digits + "x", -1, kLeadingZero},
        {digits + "a", -1, kInvalidDigit},          {"a" + digits, -1, kInvalidDigit},
        {digits + "A" + digits, 10, kInvalidDigit}, {digits + "-" + digits, -1, kInvalidDigit},
        {digits + "7", 7, kInvalidDigit},           {"0d" + digits + "\xC3\xA9", -1, kInvalidDigit},
        {digits + " ", 12, kInvalidDigit},
    };
    for (const auto& c : cases) {
        // Only the first 20 characters go into the trace, which keeps a failure message readable
        // for texts of up to about 1000.
        SCOPED_TRACE(c.text.substr(0, 20) + "... radix " + std::to_string(c.radix));
        EXPECT_EQ(errorOf(c.text, c.radix), c.message);
    }
}

// Sets no thresholds of its own, so it runs with those in force, on a number of a little over
// 10,000 limbs.
TEST(RadixTest, HundredThousandDecimalDigitsRoundTrip) {
    SeededRandom random(0x3130303030300a);
    std::string text(100000, '0');
    for (char& c : text) c = static_cast<char>('0' + random() % 10);
    // A random first digit could be 0, which radix -1 refuses in a text this long and which the
    // conversion back would drop.
    text[0] = '7';
    const Limbs limbs = textToLimbs(text, -1);
    // GMP is consulted before the way back, so the round trip starts from limbs already known to
    // be right.
    ASSERT_EQ(limbs, toLimbs(mpz_class(text, 10)));
    EXPECT_EQ(limbsToText(limbs.data(), limbs.size(), 10, 0), text);
}

}  // namespace
}  // namespace kesto::bigint

// Edge cases of Int: representation, construction, conversions, comparison,
// arithmetic, bitwise operations and shifts, checked limb by limb.
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "bigint/bigint_int.h"
#include "support/bigint_support.h"
#include "support/error_messages.h"

namespace {

using kesto::bigint::abs;
using kesto::bigint::divMod;
using kesto::bigint::divModRounded;
using kesto::bigint::ge2;
using kesto::bigint::Int;
using kesto::bigint::Limb;
using kesto::bigint::Rounding;
using kesto::bigint::SignStyle;

using namespace kesto::test_support;

// The hex flag stays set on the stream, so one std::hex covers the whole list. Limbs are printed
// in storage order, least significant first: 2^32 held as {0, 1, 0} comes out as "(0x0, 0x1,
// 0x0)", and an empty vector as "()".
std::string hexLimbs(const Limbs& limbs) {
    std::ostringstream out;
    out << std::hex << "(";
    for (std::size_t i = 0; i < limbs.size(); ++i) out << (i ? ", " : "") << "0x" << limbs[i];
    out << ")";
    return out.str();
}

// The whole limb array, sign limb included, least significant first.
::testing::AssertionResult hasLimbs(const Int& actual, const Limbs& expected) {
    // A default-constructed Int holds no value, so this state gets its own message before limbsOf
    // is asked for limbs. A case that yields an empty result then reads differently from one that
    // yields wrong limbs.
    if (!actual.hasValue()) return ::testing::AssertionFailure() << "result holds no value";
    // Vector equality also compares lengths, which makes this stricter than numeric equality. For
    // 5 the expected form is {5, 0}; a result of {5, 0, 0} has the same value but fails, so the
    // tables also pin that results are stored without redundant upper limbs.
    const Limbs got = limbsOf(actual);
    if (got == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "limbs " << hexLimbs(got) << ", expected " << hexLimbs(expected);
}

// The computation is stored as a callable and not as a finished Int. It therefore runs inside the
// try block of checkLimbCases, where an exception is charged to the named row instead of escaping
// while the table is being built.
struct LimbCase {
    const char* name;
    std::function<Int()> compute;
    Limbs expected;
};

// Rows are independent. A wrong result is recorded with EXPECT and an exception derived from
// std::exception becomes a failure, so in both cases the loop goes on to the next row. The trace
// adds the row name to either message.
void checkLimbCases(const std::vector<LimbCase>& cases) {
    for (const LimbCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            EXPECT_TRUE(hasLimbs(c.compute(), c.expected));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "threw: " << e.what();
        }
    }
}

// The operation returns nothing because only its error matters; a result such as a quotient is
// dropped inside the lambda. The message is a view, so the text behind it has to outlive the
// table.
struct ErrorCase {
    const char* name;
    std::function<void()> operation;
    std::string_view message;
};

// The text that errorOf returns for the operation must match the whole message, not a part of it.
// Two failures with different messages, such as a bad digit and a leading zero, therefore can't
// stand in for each other.
void checkErrorCases(const std::vector<ErrorCase>& cases) {
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf(c.operation), c.message);
    }
}

// More limbs than fit inside the object, so the value lives in a shared block
// and identity is observable.
const char* const kHeapText = "0x1234567890ABCDEF_FEDCBA0987654321_0F1E2D3C4B5A6978";
// Same digits as kHeapText with a minus sign. The 48 hex digits make 192 bits, or six magnitude
// limbs, and tests that ask about object identity use this pair for that reason.
const char* const kHeapNegativeText = "-0x1234567890ABCDEF_FEDCBA0987654321_0F1E2D3C4B5A6978";

// ---------------------------------------------------------------------------
// Representation and construction

TEST(IntConstruction, ConstantsAndMachineIntegers) {
    // The rows fix the representation used throughout: two's complement limbs followed by one
    // whole limb for the sign, 0 or 0xFFFFFFFF. The sign limb is what separates -1, {0xFFFFFFFF,
    // 0xFFFFFFFF}, from unsigned 0xFFFFFFFF, {0xFFFFFFFF, 0}. For -7, limb 0 is 2^32 - 7 =
    // 0xFFFFFFF9. Signed and unsigned arguments must keep their own meaning on the way in, so the
    // literal suffixes matter.
    checkLimbCases({
        {"zero constant", [] { return Int::zero; }, {0, 0}},
        {"one constant", [] { return Int::one; }, {1, 0}},
        {"two constant", [] { return Int::two; }, {2, 0}},
        {"minus one constant", [] { return Int::minusOne; }, {kOnes, kOnes}},
        {"signed 0", [] { return Int(0); }, {0, 0}},
        {"unsigned 0", [] { return Int(0u); }, {0, 0}},
        {"signed -1", [] { return Int(-1); }, {kOnes, kOnes}},
        {"unsigned 0xFFFFFFFF is not -1", [] { return Int(0xFFFFFFFFu); }, {kOnes, 0}},
        {"signed min", [] { return Int(kMinInt); }, {0x80000000u, kOnes}},
        {"signed max", [] { return Int(kMaxInt); }, {0x7FFFFFFFu, 0}},
        {"unsigned 2^31", [] { return Int(0x80000000u); }, {0x80000000u, 0}},
        {"create signed", [] { return Int::create(-7); }, {0xFFFFFFF9u, kOnes}},
        {"create unsigned", [] { return Int::create(7u); }, {7, 0}},
        {"create text", [] { return Int::create("-7"); }, {0xFFFFFFF9u, kOnes}},
    });
}

// Without a radix argument a prefix selects the base and decimal is the default. With an explicit
// radix the text holds just sign, digits and separators, and leading zeros are accepted: "007" in
// radix 10 is 7, while the same text without a radix is rejected in TextErrorsPassThrough. Empty
// text gives zero.
TEST(IntConstruction, FromText) {
    // Negative rows show how the stored length can differ from that of the magnitude. 2^32 needs
    // {0, 1, 0}, but -2^32 is just {0, 0xFFFFFFFF}, because the sign limb alone supplies -2^32.
    // For -(2^32+1) the magnitude is (1, 1); inverting gives (0xFFFFFFFE, 0xFFFFFFFE), and adding
    // one gives (0xFFFFFFFF, 0xFFFFFFFE) under a sign limb of ones. In radix 3, 1012 is 27 + 3 + 2
    // = 32.
    checkLimbCases({
        {"0", [] { return Int("0"); }, {0, 0}},
        {"-0", [] { return Int("-0"); }, {0, 0}},
        {"+0", [] { return Int("+0"); }, {0, 0}},
        {"empty text", [] { return Int(""); }, {0, 0}},
        {"-000 in radix 10", [] { return Int("-000", 10); }, {0, 0}},
        {"+5", [] { return Int("+5"); }, {5, 0}},
        {"2^31", [] { return Int("2147483648"); }, {0x80000000u, 0}},
        {"-2^31", [] { return Int("-2147483648"); }, {0x80000000u, kOnes}},
        {"2^32-1", [] { return Int("4294967295"); }, {kOnes, 0}},
        {"2^32", [] { return Int("4294967296"); }, {0, 1, 0}},
        {"-2^32", [] { return Int("-4294967296"); }, {0, kOnes}},
        {"-(2^32+1)", [] { return Int("-4294967297"); }, {kOnes, 0xFFFFFFFEu, kOnes}},
        {"2^64-1", [] { return Int("18446744073709551615"); }, {kOnes, kOnes, 0}},
        {"-2^63", [] { return Int("-9223372036854775808"); }, {0, 0x80000000u, kOnes}},
        {"-2^64", [] { return Int("-18446744073709551616"); }, {0, 0, kOnes}},
        {"hex prefix", [] { return Int("0x1F"); }, {31, 0}},
        {"negative binary prefix", [] { return Int("-0b101"); }, {0xFFFFFFFBu, kOnes}},
        {"octal prefix", [] { return Int("0o17"); }, {15, 0}},
        {"decimal prefix", [] { return Int("0D19"); }, {19, 0}},
        {"separators", [] { return Int("-1_000"); }, {static_cast<Limb>(-1000), kOnes}},
        {"explicit radix 16", [] { return Int("FF", 16); }, {255, 0}},
        {"explicit radix keeps leading zeros", [] { return Int("007", 10); }, {7, 0}},
        {"hex with top bit set", [] { return Int("FFFFFFFF_FFFFFFFF", 16); }, {kOnes, kOnes, 0}},
        {"negative hex -2^32", [] { return Int("-1_00000000", 16); }, {0, kOnes}},
        {"radix 3", [] { return Int("-1012", 3); }, {static_cast<Limb>(-32), kOnes}},
    });
}

// Here the input limbs are an unsigned magnitude without a sign limb, and the sign comes as a
// separate flag. That is why a lone 0x80000000 means +2^31 and gains a zero sign limb instead of
// being read as negative.
TEST(IntConstruction, FromMagnitude) {
    checkLimbCases({
        {"zero limbs on top",
         [] {
             // Three zero limbs sit above the 5. They must be trimmed to one sign limb, or the
             // value would have two representations and checks by length would go wrong.
             return fromLimbs({5, 0, 0, 0});
         },
         {5, 0}},
        {"negative zero",
         [] {
             // Zero has no negative form: the sign flag is ignored for a zero magnitude, and the
             // sign limb stays 0.
             return fromLimbs({0, 0}, true);
         },
         {0, 0}},
        {"top bit set", [] { return fromLimbs({0x80000000u}); }, {0x80000000u, 0}},
        {"-2^31", [] { return fromLimbs({0x80000000u}, true); }, {0x80000000u, kOnes}},
        {"-2^32",
         [] {
             // Two's complement of the magnitude (0, 1) is (0, 0xFFFFFFFF) plus a sign limb of
             // ones. The upper limb now merely repeats the sign, so it is dropped and {0,
             // 0xFFFFFFFF} remains.
             return fromLimbs({0, 1}, true);
         },
         {0, kOnes}},
        {"-(2^64-1)",
         [] {
             // The zero limb on top is trimmed and the rest negated: (0xFFFFFFFF, 0xFFFFFFFF)
             // inverts to (0, 0), plus one is (1, 0). The zero in limb 1 differs from the sign
             // limb of ones, so it has to stay.
             return fromLimbs({kOnes, kOnes, 0}, true);
         },
         {1, 0, kOnes}},
    });
}

// Each row builds a temporary Int just for its exception. Prefixes are recognised only when no
// radix is given, so with radix 16 the x in "0x1F" counts as a bad digit. Hex digits must be upper
// case, and neither a sign nor a separator hides a leading zero: "-007" and "0_7" fail just like
// "007".
TEST(IntConstruction, TextErrorsPassThrough) {
    checkErrorCases({
        {"lone minus", [] { Int("-"); }, kInvalidDigit},
        {"lone plus", [] { Int("+"); }, kInvalidDigit},
        {"double sign", [] { Int("--5"); }, kInvalidDigit},
        {"lower-case hex digit", [] { Int("0xff"); }, kInvalidDigit},
        {"space", [] { Int("1 2"); }, kInvalidDigit},
        {"prefix with explicit radix", [] { Int("0x1F", 16); }, kInvalidDigit},
        {"two-character 0x", [] { Int("0x"); }, kInvalidDigit},
        {"leading zero", [] { Int("007"); }, kLeadingZero},
        {"leading zero after sign", [] { Int("-007"); }, kLeadingZero},
        {"leading zero before separator", [] { Int("0_7"); }, kLeadingZero},
    });
}

TEST(IntConstruction, EmptyStateAndCopies) {
    // An Int without a value is a state of its own and not a zero, so hasValue must tell the two
    // apart.
    Int empty;
    EXPECT_FALSE(empty.hasValue());
    EXPECT_TRUE(Int(0).hasValue());

    // A long value is used so that copying, moving and assigning are exercised on the shared block
    // and not just on limbs kept inside the object.
    const Int heap(kHeapText);
    Int copy(heap);
    EXPECT_TRUE(copy.equals(heap));
    // After the move just the destination is checked. The source is not read again, so nothing
    // here promises what a moved-from Int contains.
    Int moved(std::move(copy));
    EXPECT_TRUE(moved.equals(heap));
    // The same variable goes from no value to the long value and then to a short one. The second
    // assignment makes it let go of a block that heap still uses, which is what the final check on
    // heap relies on.
    empty = heap;
    EXPECT_TRUE(empty.equals(heap));
    empty = Int(3);
    EXPECT_TRUE(hasLimbs(empty, {3, 0}));
    EXPECT_TRUE(heap.equals(Int(kHeapText)));  // the source is untouched
}

// ---------------------------------------------------------------------------
// Conversions to machine numbers

TEST(IntConversion, MachineIntegersSaturate) {
    // The lowest int64 value is taken from numeric_limits because it can't be written as a plain
    // negated literal: 9223372036854775808 alone already exceeds the signed range.
    constexpr std::int64_t kMinLong = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMaxLong = std::numeric_limits<std::int64_t>::max();
    constexpr std::uint64_t kMaxUlong = std::numeric_limits<std::uint64_t>::max();
    // The four expected conversions come first and the four fits flags follow in the same order:
    // int, unsigned, long, unsigned long.
    struct Case {
        const char* text;
        std::int32_t asInt;
        std::uint32_t asUint;
        std::int64_t asLong;
        std::uint64_t asUlong;
        bool fitsInt, fitsUint, fitsLong, fitsUlong;
    };
    // Out-of-range values clamp to the nearest end for the signed targets. For the unsigned
    // targets a negative value gives the maximum, not 0: -1 and -4294967296 both convert to
    // 0xFFFFFFFF. Neighbouring rows sit on both sides of the limits, such as 2147483647 and
    // 2147483648, to catch comparisons that are off by one.
    const Case cases[] = {
        {"0", 0, 0, 0, 0, true, true, true, true},
        {"1", 1, 1, 1, 1, true, true, true, true},
        {"-1", -1, kOnes, -1, kMaxUlong, true, false, true, false},
        {"2147483647", kMaxInt, 0x7FFFFFFFu, kMaxInt, 0x7FFFFFFFu, true, true, true, true},
        {"2147483648", kMaxInt, 0x80000000u, 0x80000000ll, 0x80000000u, false, true, true, true},
        {"-2147483648", kMinInt, kOnes, kMinInt, kMaxUlong, true, false, true, false},
        {"-2147483649", kMinInt, kOnes, -2147483649ll, kMaxUlong, false, false, true, false},
        {"4294967295", kMaxInt, kOnes, 4294967295ll, 4294967295ull, false, true, true, true},
        {"4294967296", kMaxInt, kOnes, 4294967296ll, 4294967296ull, false, false, true, true},
        {"-4294967296", kMinInt, kOnes, -4294967296ll, kMaxUlong, false, false, true, false},
        {"9223372036854775807", kMaxInt, kOnes, kMaxLong, 9223372036854775807ull, false, false,
         true, true},
        {"9223372036854775808", kMaxInt, kOnes, kMaxLong, 9223372036854775808ull, false, false,
         false, true},
        {"-9223372036854775808", kMinInt, kOnes, kMinLong, kMaxUlong, false, false, true, false},
        {"-9223372036854775809", kMinInt, kOnes, kMinLong, kMaxUlong, false, false, false, false},
        {"18446744073709551615", kMaxInt, kOnes, kMaxLong, kMaxUlong, false, false, false, true},
        {"18446744073709551616", kMaxInt, kOnes, kMaxLong, kMaxUlong, false, false, false, false},
        {"-18446744073709551616", kMinInt, kOnes, kMinLong, kMaxUlong, false, false, false, false},
        {"0x1_00000000_00000000_00000000", kMaxInt, kOnes, kMaxLong, kMaxUlong, false, false, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Int x(c.text);
        EXPECT_EQ(x.toInt(), c.asInt);
        EXPECT_EQ(x.toUint(), c.asUint);
        EXPECT_EQ(x.toLong(), c.asLong);
        EXPECT_EQ(x.toUlong(), c.asUlong);
        // The fits queries are checked apart from the conversions because a clamped result can't
        // be told from an exact one. Both 2147483647 and 2147483648 convert to the same int, yet
        // only the first fits.
        EXPECT_EQ(x.fitsInt(), c.fitsInt);
        EXPECT_EQ(x.fitsUint(), c.fitsUint);
        EXPECT_EQ(x.fitsLong(), c.fitsLong);
        EXPECT_EQ(x.fitsUlong(), c.fitsUlong);
    }
}

// Exact comparison is intended here. 4294967297 needs 33 bits and so fits the mantissa of a long
// double, and powers of two are exact as long as the exponent is in range, so no tolerance is
// needed.
TEST(IntConversion, FloatingPoint) {
    EXPECT_EQ(Int("4294967296").toReal(), 4294967296.0L);
    EXPECT_EQ(Int("4294967297").toReal(), 4294967297.0L);
    EXPECT_EQ(Int("-4294967297").toReal(), -4294967297.0L);
    EXPECT_EQ(Int(-3).toDouble(), -3.0);
    EXPECT_EQ(Int(0).toDouble(), 0.0);
    // 2^100 lies below the float limit of about 2^128, so the result must be finite and exact even
    // though the integer itself needs 101 bits.
    EXPECT_EQ(powerOfTwo(100).toFloat(), std::ldexp(1.0f, 100));
    EXPECT_EQ(powerOfTwo(1000, true).toDouble(), -std::ldexp(1.0, 1000));
    // 2^64 + 1 needs 65 bits and rounds to 2^64.
    EXPECT_EQ(Int("18446744073709551617").toDouble(), std::ldexp(1.0, 64));
    // Values beyond the target's exponent range become infinity with the sign kept, and nothing is
    // thrown. 2^2000 is too large for a double, which ends just below 2^1024, and the next line
    // goes past the range of long double with -2^20000.
    EXPECT_EQ(powerOfTwo(2000).toDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(powerOfTwo(20000, true).toReal(), -std::numeric_limits<long double>::infinity());
}

// ---------------------------------------------------------------------------
// Tests and comparisons

TEST(IntComparison, SignTests) {
    // The sign limb is read here as a signed number, so it is -1 for negative values and 0
    // otherwise. It can't tell zero from positive, which is why the three predicates have their
    // own columns.
    struct Case {
        const char* text;
        bool zero, positive, negative;
        std::int32_t signLimb;
    };
    // The rows with 2^64 and -2^32 have zero in limb 0. A zero test that looked just at the lowest
    // limb would fail on them. isPositive is strict, so zero is neither positive nor negative.
    const Case cases[] = {
        {"0", true, false, false, 0},
        {"1", false, true, false, 0},
        {"-1", false, false, true, -1},
        {"4294967295", false, true, false, 0},
        {"-4294967296", false, false, true, -1},
        {"18446744073709551616", false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Int x(c.text);
        EXPECT_EQ(x.isZero(), c.zero);
        EXPECT_EQ(x.isPositive(), c.positive);
        EXPECT_EQ(x.isNegative(), c.negative);
        EXPECT_EQ(x.signLimb(), c.signLimb);
    }
}

TEST(IntComparison, OrderOfIntValues) {
    // The expected order is exactly -1, 0 or 1, because the checks use equality and also negate it
    // for the swapped operands.
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // The rows cover the separate decisions of a comparison. Different signs decide at once, even
    // when limb 0 is the same, as for 2^31 and -2^31. With equal signs more limbs mean a larger
    // magnitude, so -2^64 is below -5. With equal lengths limbs are compared as unsigned numbers
    // from the top, which puts 0x80000000_00000000 above 0x7FFFFFFF_FFFFFFFF. The last rows are
    // equal values held in distinct objects.
    const Case cases[] = {
        {"-1", "0", -1},
        {"4294967296", "4294967295", 1},  // (0, 1, 0) against (0xFFFFFFFF, 0)
        {"-4294967296", "-1", -1},
        {"-18446744073709551616", "-4294967296", -1},
        {"-5", "-18446744073709551616", 1},
        {"18446744073709551616", "4294967301", 1},
        {"4294967301", "18446744073709551616", -1},
        {"2147483648", "-2147483648", 1},
        {"-2147483648", "-2147483647", -1},
        {"0x80000000_00000000", "0x7FFFFFFF_FFFFFFFF", 1},
        {"-0x80000000_00000001", "-0x80000000_00000000", -1},
        {"0x1_00000000_00000000_00000001", "0x1_00000000_00000000_00000001", 0},
        {"-0x1_00000000_00000000_00000001", "-0x1_00000000_00000000_00000001", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const Int a(c.a);
        const Int b(c.b);
        EXPECT_EQ(a.compare(b), c.expected);
        // Swapping the operands must flip the order, so each unequal row also tests the opposite
        // length and sign combination.
        EXPECT_EQ(b.compare(a), -c.expected);
        EXPECT_EQ(a.equals(b), c.expected == 0);
        EXPECT_EQ(a == b, c.expected == 0);
        // Comparing an object with itself is a case of its own, since both operands then share the
        // same limbs.
        EXPECT_EQ(a.compare(a), 0);
    }
}

TEST(IntComparison, AgainstMachineIntegers) {
    struct SignedCase {
        const char* text;
        std::int32_t k;
        int order;
        bool equal;
    };
    // k stands for the full signed value, so its sign extension counts as well as its 32 bits.
    // 4294967295 and -1 agree in limb 0, but their sign limbs are 0 and 0xFFFFFFFF, so they are
    // unequal and the first is larger.
    const SignedCase signedCases[] = {
        {"5", -1, 1, false},
        {"-1", -1, 0, true},
        {"4294967295", -1, 1, false},  // same limb 0 as -1, but not an int
        {"2147483648", kMinInt, 1, false},
        {"-2147483648", kMinInt, 0, true},
        {"-2147483649", kMinInt, -1, false},
        {"4294967296", kMaxInt, 1, false},
        {"-4294967296", kMinInt, -1, false},
        {"-4294967296", 0, -1, false},  // limb 0 is 0 but the value is not
    };
    for (const SignedCase& c : signedCases) {
        SCOPED_TRACE(std::string(c.text) + " vs signed " + std::to_string(c.k));
        const Int x(c.text);
        // The static type of k selects the overload, so the signed and unsigned tables must keep
        // their own struct types. With one shared type a single overload would serve both.
        EXPECT_EQ(x.compare(c.k), c.order);
        EXPECT_EQ(x.equals(c.k), c.equal);
    }
    struct UnsignedCase {
        const char* text;
        std::uint32_t k;
        int order;
        bool equal;
    };
    // Here k has no sign and counts as having a zero sign limb. A negative Int is therefore below
    // any k, even when its limb 0 equals k, and 0x80000000 is above 0x7FFFFFFF instead of being a
    // negative number.
    const UnsignedCase unsignedCases[] = {
        {"-1", 0u, -1, false},
        {"-1", 0xFFFFFFFFu, -1, false},  // same limb 0, but negative
        {"4294967295", 0xFFFFFFFFu, 0, true},
        {"2147483648", 0x7FFFFFFFu, 1, false},  // compared as unsigned, not signed
        {"2147483648", 0x80000000u, 0, true},
        {"4294967296", 0xFFFFFFFFu, 1, false},
        {"4294967296", 0u, 1, false},
        {"-4294967296", 0u, -1, false},
    };
    for (const UnsignedCase& c : unsignedCases) {
        SCOPED_TRACE(std::string(c.text) + " vs unsigned " + std::to_string(c.k));
        const Int x(c.text);
        EXPECT_EQ(x.compare(c.k), c.order);
        EXPECT_EQ(x.equals(c.k), c.equal);
    }
}

// ---------------------------------------------------------------------------
// Limb access and negation

TEST(IntLimbs, Access) {
    // Reading past the stored limbs continues the sign, as if the number had endless upper limbs.
    // For -3 limb 5 is 0xFFFFFFFF, while limb 0 is 2^32 - 3 = 0xFFFFFFFD.
    const Int minusThree(-3);
    EXPECT_EQ(minusThree.limbAt(5), kOnes);
    EXPECT_EQ(minusThree.limbAt(0), 0xFFFFFFFDu);
    // The range runs from the first index up to but not including the second, and the part beyond
    // the value is filled with the sign. An equal or reversed pair of bounds gives an empty list.
    // For -(2^32+1), stored as {0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFF}, indices 1 to 3 yield
    // 0xFFFFFFFE and then the sign twice.
    EXPECT_EQ(Int(5).limbRange(0, 4), (Limbs{5, 0, 0, 0}));
    EXPECT_EQ(Int(5).limbRange(3, 3), Limbs{});
    EXPECT_EQ(Int(5).limbRange(4, 2), Limbs{});
    EXPECT_EQ(Int("-4294967297").limbRange(1, 4), (Limbs{0xFFFFFFFEu, kOnes, kOnes}));
    // The count leaves out the sign limb and describes the stored form, not the magnitude. 2^32
    // has two limbs, but its negative is stored as {0, 0xFFFFFFFF} and has one.
    EXPECT_EQ(Int(5).limbCount(), 1u);
    EXPECT_EQ(Int("4294967296").limbCount(), 2u);
    EXPECT_EQ(Int("-4294967296").limbCount(), 1u);
}

TEST(IntLimbs, NegateAndSignLimbInversion) {
    // Negation can change the length in either direction: {0, 1, 0} shrinks to {0, 0xFFFFFFFF},
    // and -2^64 grows from {0, 0, 0xFFFFFFFF} to {0, 0, 1, 0}. Inverting the sign limb is a
    // different operation that leaves the lower limbs alone. Applied to 0 it gives {0,
    // 0xFFFFFFFF}, which is -2^32 and not 0.
    checkLimbCases({
        {"negate 0", [] { return Int(0).negate(); }, {0, 0}},
        {"negate 1", [] { return Int(1).negate(); }, {kOnes, kOnes}},
        {"negate 2^31", [] { return Int(0x80000000u).negate(); }, {0x80000000u, kOnes}},
        {"negate -2^31", [] { return Int(kMinInt).negate(); }, {0x80000000u, 0}},
        {"negate 2^32-1", [] { return Int(kOnes).negate(); }, {1, kOnes}},
        {"negate -2^32", [] { return Int("-4294967296").negate(); }, {0, 1, 0}},
        {"negate 2^32", [] { return Int("4294967296").negate(); }, {0, kOnes}},
        {"negate -2^63", [] { return Int("-9223372036854775808").negate(); }, {0, 0x80000000u, 0}},
        {"negate -2^64", [] { return Int("-18446744073709551616").negate(); }, {0, 0, 1, 0}},
        {"abs -2^31", [] { return abs(Int(kMinInt)); }, {0x80000000u, 0}},
        {"abs 7", [] { return abs(Int(7)); }, {7, 0}},
        {"invert sign limb of 0", [] { return Int(0).withSignLimbInverted(); }, {0, kOnes}},
        {"invert sign limb of -1", [] { return Int(-1).withSignLimbInverted(); }, {kOnes, 0}},
        {"invert sign limb of (1, 0xFFFFFFFF, 0)",
         [] {
             // After the inversion the limbs read (1, 0xFFFFFFFF, 0xFFFFFFFF). Limb 1 now repeats
             // the sign and must be trimmed, leaving {1, 0xFFFFFFFF}, the value 1 - 2^32.
             return fromLimbs({1, kOnes}).withSignLimbInverted();
         },
         {1, kOnes}},
        {"invert sign limb of (5, 0, 1, 0)",
         [] {
             // Here the limb below the inverted sign is 1 and so carries information. Nothing may
             // be trimmed, and the length stays the same.
             return fromLimbs({5, 0, 1}).withSignLimbInverted();
         },
         {5, 0, 1, kOnes}},
    });
}

// ---------------------------------------------------------------------------
// Text forms

TEST(IntFormat, Examples) {
    // Width is a minimum for the whole text, sign and separators included, and longer text is not
    // cut. Group is the number of digits between underscores, counted from the right, with 0 for
    // none.
    struct Case {
        const char* value;
        std::int32_t radix;
        std::uint32_t width;
        std::uint32_t group;
        bool zeroFill;
        SignStyle sign;
        const char* expected;
    };
    // Blanks go before the sign, but fill zeros go between sign and digits: "  -42" against
    // "-0042". Grouping comes before filling, and the fill itself is not grouped: 1234 in groups
    // of three is "1_234", five characters, so width 8 adds three zeros for "0001_234". Zero never
    // gets a plus: with the plus style it prints " 0". A style value outside the named ones
    // behaves like plus.
    const Case cases[] = {
        {"-5", 10, 0, 0, false, SignStyle::none, "-5"},
        {"5", 10, 0, 0, false, SignStyle::none, "5"},
        {"-5", 10, 1, 0, false, SignStyle::none, "-5"},
        {"-42", 10, 5, 0, false, SignStyle::none, "  -42"},
        {"-42", 10, 5, 0, true, SignStyle::none, "-0042"},
        {"42", 10, 5, 0, true, SignStyle::none, "00042"},
        {"42", 10, 5, 0, false, SignStyle::none, "   42"},
        {"42", 10, 0, 0, false, SignStyle::plus, "+42"},
        {"42", 10, 0, 0, false, SignStyle::space, " 42"},
        {"42", 10, 5, 0, false, SignStyle::plus, "  +42"},
        {"42", 10, 5, 0, true, SignStyle::plus, "+0042"},
        {"42", 10, 0, 0, false, static_cast<SignStyle>(7), "+42"},
        {"0", 10, 0, 0, false, SignStyle::plus, " 0"},
        {"0", 10, 0, 0, false, SignStyle::space, " 0"},
        {"0", 10, 0, 0, false, SignStyle::none, "0"},
        {"0", 2, 0, 3, false, SignStyle::none, "0"},
        {"255", 2, 0, 4, false, SignStyle::none, "1111_1111"},
        {"5", 2, 0, 2, false, SignStyle::none, "1_01"},
        {"171", 16, 0, 1, false, SignStyle::none, "A_B"},
        {"123", 10, 0, 2, false, SignStyle::none, "1_23"},
        {"-1234567", 10, 8, 3, true, SignStyle::none, "-1_234_567"},
        {"1234", 10, 8, 3, true, SignStyle::none, "0001_234"},
        {"-255", 16, 0, 0, false, SignStyle::none, "-FF"},
        {"-4294967296", 8, 0, 0, false, SignStyle::none, "-40000000000"},
        {"4294967296", 3, 0, 0, false, SignStyle::none, "102002022201221111211"},
    };
    // Each argument is passed explicitly, so no row depends on a default of format.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " in radix " + std::to_string(c.radix));
        EXPECT_EQ(Int(c.value).format(c.radix, c.width, c.group, c.zeroFill, c.sign), c.expected);
    }
}

TEST(IntFormat, DecimalAndHexText) {
    EXPECT_EQ(Int(kMinInt).toString(), "-2147483648");
    EXPECT_EQ(Int(0).toString(), "0");
    EXPECT_EQ(Int("-18446744073709551616").toString(), "-18446744073709551616");
    // Hex text has upper-case digits in groups of eight, one group per limb, and no 0x prefix. It
    // shows sign and magnitude and not the stored limbs, so -255 is "-FF" although limb 0 holds
    // 0xFFFFFF01.
    EXPECT_EQ(Int("4294967296").toHexString(), "1_00000000");
    EXPECT_EQ(Int("-255").toHexString(), "-FF");
    EXPECT_EQ(Int(0).toHexString(), "0");
    EXPECT_EQ(Int("-0x1_23456789_ABCDEF01").toHexString(), "-1_23456789_ABCDEF01");
    // The stream operator has to give the same decimal text as toString for a negative value.
    std::ostringstream out;
    out << Int(-42);
    EXPECT_EQ(out.str(), "-42");
}

// ---------------------------------------------------------------------------
// Arithmetic

TEST(IntArithmetic, SumsAndDifferences) {
    // Sums often appear once per overload, since Int, signed and unsigned operands must agree. The
    // values sit where carries and borrows change the length. For -2^64 - 1 the borrow passes
    // through both zero limbs of {0, 0, 0xFFFFFFFF} and reaches the sign, which leaves 0xFFFFFFFE
    // as a new limb under a fresh sign limb. For -2^31 - 1 the result {0x7FFFFFFF, 0xFFFFFFFF}
    // means 0x7FFFFFFF - 2^32. The reversed form subtracts the receiver from its argument: 7
    // reversed from 5 is -2.
    checkLimbCases({
        {"(2^32-1) + 1", [] { return Int(kOnes).add(Int(1)); }, {0, 1, 0}},
        {"(2^32-1) + unsigned 1", [] { return Int(kOnes).add(1u); }, {0, 1, 0}},
        {"(2^32-1) + signed 1", [] { return Int(kOnes).add(1); }, {0, 1, 0}},
        {"-1 + 1", [] { return Int(-1).add(Int(1)); }, {0, 0}},
        {"-1 + unsigned 1", [] { return Int(-1).add(1u); }, {0, 0}},
        {"-2^31 - 1", [] { return Int(kMinInt).subtract(Int(1)); }, {0x7FFFFFFFu, kOnes}},
        {"-2^31 - signed 1", [] { return Int(kMinInt).subtract(1); }, {0x7FFFFFFFu, kOnes}},
        {"-2^31 + signed -1", [] { return Int(kMinInt).add(-1); }, {0x7FFFFFFFu, kOnes}},
        {"-2^31 + signed -2^31", [] { return Int(kMinInt).add(kMinInt); }, {0, kOnes}},
        {"2^31-1 + 1", [] { return Int(kMaxInt).add(1); }, {0x80000000u, 0}},
        {"0 + signed -1", [] { return Int(0).add(-1); }, {kOnes, kOnes}},
        {"0 + signed -2^31", [] { return Int(0).add(kMinInt); }, {0x80000000u, kOnes}},
        {"0 - unsigned 0xFFFFFFFF", [] { return Int(0).subtract(0xFFFFFFFFu); }, {1, kOnes}},
        {"0 - signed -2^31", [] { return Int(0).subtract(kMinInt); }, {0x80000000u, 0}},
        {"0 - unsigned 1", [] { return Int(0).subtract(1u); }, {kOnes, kOnes}},
        {"1 - 2^32 (shorter receiver)",
         [] { return Int(1).subtract(Int("4294967296")); },
         {1, kOnes}},
        {"(2^64-1) + 1", [] { return Int("18446744073709551615").add(Int(1)); }, {0, 0, 1, 0}},
        {"1 + (2^64-1)", [] { return Int(1).add(Int("18446744073709551615")); }, {0, 0, 1, 0}},
        {"(2^63-1) + unsigned 1",
         [] { return Int("9223372036854775807").add(1u); },
         {0, 0x80000000u, 0}},
        {"-2^63 - unsigned 1",
         [] { return Int("-9223372036854775808").subtract(1u); },
         {kOnes, 0x7FFFFFFFu, kOnes}},
        {"-2^32 + -2^32",
         [] { return Int("-4294967296").add(Int("-4294967296")); },
         {0, 0xFFFFFFFEu, kOnes}},
        {"0xFFFFFFFF + unsigned 0xFFFFFFFF",
         [] { return Int(kOnes).add(kOnes); },
         {0xFFFFFFFEu, 1, 0}},
        {"2^32 + signed -1", [] { return Int("4294967296").add(-1); }, {kOnes, 0}},
        {"-2^32 + 2^32", [] { return Int("-4294967296").add(Int("4294967296")); }, {0, 0}},
        {"2^64 - (2^64-1)",
         [] { return Int("18446744073709551616").subtract(Int("18446744073709551615")); },
         {1, 0}},
        {"(2^64-1) - 2^64",
         [] { return Int("18446744073709551615").subtract(Int("18446744073709551616")); },
         {kOnes, kOnes}},
        {"-2^64 - 1 (borrow through zero limbs)",
         [] { return Int("-18446744073709551616").subtract(Int(1)); },
         {kOnes, kOnes, 0xFFFFFFFEu, kOnes}},
        {"2^96 - 1 (borrow through zero limbs)",
         [] { return Int("0x1_00000000_00000000_00000000").subtract(1u); },
         {kOnes, kOnes, kOnes, 0}},
        {"7 reversed from unsigned 5",
         [] { return Int(7).subtractReversed(5u); },
         {0xFFFFFFFEu, kOnes}},
        {"2^32 reversed from signed -1",
         [] { return Int("4294967296").subtractReversed(-1); },
         {kOnes, 0xFFFFFFFEu, kOnes}},
        {"-1 reversed from unsigned 0xFFFFFFFF",
         [] { return Int(-1).subtractReversed(kOnes); },
         {0, 1, 0}},
    });
}

TEST(IntArithmetic, ResultsEqualToAnOperandAreThatOperand) {
    const Int big(kHeapText);
    const Int bigNegative(kHeapNegativeText);
    // One more than big, so that big % bigger has quotient 0 and its remainder is big itself.
    const Int bigger = big.add(Int(1));
    // The identity checks below mean something only when the value lives in a shared block. If
    // kHeapText were ever shortened, this stops the test instead of letting it check something
    // else.
    ASSERT_GT(big.length(), 4u);
    struct Case {
        const char* name;
        Int result;
        // Expected is a reference because a row names one of the locals declared above, which
        // outlive the table. The result is a value that was computed when the table was built.
        const Int& expected;
    };
    // Not all rows use a neutral operand; some become neutral through the value. ORing in bits
    // taken from limb 0 adds nothing new. A negative signed mask extends with ones, so it keeps
    // the upper limbs, and its low limb has at least the bits of limb 0: 0x4B5A6978 & 0xCB5A6978
    // is 0x4B5A6978. Operations have to notice that nothing changed and hand back the operand's
    // block.
    const Case cases[] = {
        {"x + 0", big.add(Int::zero), big},
        {"x + signed 0", big.add(0), big},
        {"x + unsigned 0", big.add(0u), big},
        {"x - 0", big.subtract(Int::zero), big},
        {"x - signed 0", big.subtract(0), big},
        {"x - unsigned 0", big.subtract(0u), big},
        {"negative x + 0", bigNegative.add(Int::zero), bigNegative},
        {"negative x - signed 0", bigNegative.subtract(0), bigNegative},
        {"x * unsigned 1", big.multiply(1u), big},
        {"x * signed 1", big.multiply(1), big},
        {"x * Int 1", big.multiply(Int::one), big},
        {"abs of x", abs(big), big},
        {"remainder of smaller x", big.remainder(bigger), big},
        {"x << unsigned 0", big.shiftLeft(0u), big},
        {"x << signed 0", big.shiftLeft(0), big},
        {"x << Int 0", big.shiftLeft(Int::zero), big},
        {"x >> unsigned 0", big.shiftRight(0u), big},
        {"negative x >> signed 0", bigNegative.shiftRight(0), bigNegative},
        {"negative x >>> unsigned 0", bigNegative.unsignedShiftRight(0u), bigNegative},
        {"negative x >>> signed 0", bigNegative.unsignedShiftRight(0), bigNegative},
        {"negative x >>> Int 0", bigNegative.unsignedShiftRight(Int::zero), bigNegative},
        {"x ^ unsigned 0", big.bitXor(0u), big},
        {"x | unsigned bits of limb 0", big.bitOr(big.limbAt(0) & 0xF0F0F0F0u), big},
        {"negative x & signed -1", bigNegative.bitAnd(-1), bigNegative},
        {"x & negative signed keeping limb 0",
         big.bitAnd(static_cast<std::int32_t>(big.limbAt(0) | 0x80000000u)), big},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Equality comes first, so a wrong value can be told from a correct value that was
        // needlessly rebuilt in a new block.
        EXPECT_TRUE(c.result.equals(c.expected));
        EXPECT_TRUE(c.result.isSameObject(c.expected));
    }
    // 0 + x is a value equal to x.
    EXPECT_TRUE(Int::zero.add(big).equals(big));
    // With zero on the left just the value is required, not the identity, so this order stays out
    // of the table above.
    EXPECT_TRUE(Int::zero.add(bigNegative).equals(bigNegative));
}

TEST(IntArithmetic, ProductByZeroIsZero) {
    const Int big(kHeapText);
    const Int bigNegative(kHeapNegativeText);
    // Zero appears as an Int, as a signed and as an unsigned factor, and on both sides of a
    // multiplication. The negative operand is there because a sign worked out from the factors
    // alone would give a negative zero.
    const Int products[] = {
        big.multiply(Int::zero),         big.multiply(0),          big.multiply(0u),
        bigNegative.multiply(Int::zero), bigNegative.multiply(0u), Int::zero.multiply(big),
        Int::zero.multiply(bigNegative),
    };
    // The limb check also demands the one proper form of zero. A product with leftover zero limbs
    // from the long operand would not pass as {0, 0}.
    for (const Int& p : products) {
        EXPECT_TRUE(p.equals(Int::zero));
        EXPECT_TRUE(hasLimbs(p, {0, 0}));
    }
}

TEST(IntArithmetic, ProductsBySmallFactors) {
    // The values mix one-limb, two-limb and long operands of both signs. Some have the top bit of
    // a limb set, where even a small factor produces a carry.
    const Int values[] = {Int(5),
                          Int(-5),
                          Int("0x7FFFFFFF_FFFFFFFF"),
                          Int("-0x80000000_00000000"),
                          Int(kHeapText),
                          Int(kHeapNegativeText),
                          Int(kMinInt),
                          Int(kOnes)};
    for (const Int& a : values) {
        // The reference is a plain running sum.
        Int sum = Int::zero;
        // At the start of each round sum equals a * k, built by addition alone so that
        // multiplication isn't checked against itself. For a = -5 and k = 3 it is -15.
        for (std::uint32_t k = 0; k <= 12; ++k) {
            SCOPED_TRACE(a.toString() + " * " + std::to_string(k));
            EXPECT_TRUE(a.multiply(k).equals(sum));
            EXPECT_TRUE(a.multiply(static_cast<std::int32_t>(k)).equals(sum));
            EXPECT_TRUE(a.multiply(Int(k)).equals(sum));
            // A negative factor must give the negated sum. In the first round k is 0, so both
            // sides are plain zero.
            EXPECT_TRUE(a.multiply(-static_cast<std::int32_t>(k)).equals(sum.negate()));
            // The update has to come after the checks. Moved above them, sum would already be a *
            // (k + 1).
            sum = sum.add(a);
        }
    }
    // These products go past one limb or change sign at the edge of the int range. (2^32-1) * 7 is
    // 7 * 2^32 - 7, which is 6 * 2^32 + 0xFFFFFFF9 and so needs a second limb holding 6. -2^31 *
    // -1 is 2^31, which no longer fits an int but needs just one limb with a zero sign. -2^31 * 2
    // goes the other way and keeps the short form {0, 0xFFFFFFFF}.
    checkLimbCases({
        {"-5 * unsigned 11", [] { return Int(-5).multiply(11u); }, {static_cast<Limb>(-55), kOnes}},
        {"1 * signed -2^31", [] { return Int(1).multiply(kMinInt); }, {0x80000000u, kOnes}},
        {"-1 * signed -2^31", [] { return Int(-1).multiply(kMinInt); }, {0x80000000u, 0}},
        {"-2^31 * signed -1", [] { return Int(kMinInt).multiply(-1); }, {0x80000000u, 0}},
        {"-2^31 * signed -2^31",
         [] { return Int(kMinInt).multiply(kMinInt); },
         {0, 0x40000000u, 0}},
        {"0xFFFFFFFF * unsigned 0xFFFFFFFF",
         [] { return Int(kOnes).multiply(kOnes); },
         {1, 0xFFFFFFFEu, 0}},
        {"0xFFFFFFFF * signed -1", [] { return Int(kOnes).multiply(-1); }, {1, kOnes}},
        {"(2^32-1) * 7 carries into a new limb",
         [] { return Int(kOnes).multiply(7u); },
         {0xFFFFFFF9u, 6, 0}},
        {"2^31 * 2", [] { return Int(0x80000000u).multiply(2u); }, {0, 1, 0}},
        {"-2^31 * 2", [] { return Int(kMinInt).multiply(2u); }, {0, kOnes}},
        {"(2^64-1) * unsigned 12",
         [] { return Int("18446744073709551615").multiply(12u); },
         {0xFFFFFFF4u, kOnes, 11, 0}},
    });
}

// (2^(32a)-1)(2^(32b)-1) = 2^(32(a+b)) - 2^(32a) - 2^(32b) + 1, for a >= b.
Limbs allOnesProduct(std::size_t a, std::size_t b) {
    // One limb more than the product needs, which stays 0 as the sign limb. The formula requires a
    // >= b >= 1; with b = 0 the loop below would overwrite limb 0.
    Limbs limbs(a + b + 1, 0);
    limbs[0] = 1;
    // The terms of the formula become limbs here. For a = 2 and b = 1 the result is {1,
    // 0xFFFFFFFF, 0xFFFFFFFE, 0}: the ones come from 2^64 - 2^32, and the limb at index a has lost
    // one for each of the two borrows. For a = b this loop does nothing, and the limbs between
    // index 0 and a stay 0, as in {1, 0, 0xFFFFFFFE, 0xFFFFFFFF, 0} for two limbs each.
    for (std::size_t i = b; i < a; ++i) limbs[i] = kOnes;
    limbs[a] = 0xFFFFFFFEu;
    for (std::size_t i = a + 1; i < a + b; ++i) limbs[i] = kOnes;
    return limbs;
}

TEST(IntArithmetic, AllOnesProductsAcrossTheSplitThreshold) {
    // b stops at a because allOnesProduct needs the longer length first. Lopsided pairs are still
    // tested both ways, since each product is formed with the operands swapped as well. All-ones
    // limbs produce large carries throughout.
    for (std::size_t a = 1; a <= 22; ++a) {
        for (std::size_t b = 1; b <= a; ++b) {
            SCOPED_TRACE(std::to_string(a) + " limbs times " + std::to_string(b) + " limbs");
            const Int x = allOnes(a);
            const Int y = allOnes(b);
            const Limbs expected = allOnesProduct(a, b);
            EXPECT_TRUE(hasLimbs(x.multiply(y), expected));
            EXPECT_TRUE(hasLimbs(y.multiply(x), expected));
            // The expected limbs end in a zero sign limb, which is passed along as part of the
            // magnitude and trimmed. The negative reference is thus built from the formula without
            // calling negate or multiply.
            const Int negativeProduct = Int::fromMagnitude(expected.data(), expected.size(), true);
            EXPECT_TRUE(x.negate().multiply(y).equals(negativeProduct));
            EXPECT_TRUE(x.multiply(y.negate()).equals(negativeProduct));
            // Two negative factors must give the same limbs as the positive ones, so a sign
            // handled just once shows up here.
            EXPECT_TRUE(hasLimbs(x.negate().multiply(y.negate()), expected));
        }
    }
    // The product of (0xFFFFFFFF, 0xFFFFFFFF, 0) with itself, as one object
    // and as two equal ones.
    const Int x = allOnes(2);
    EXPECT_TRUE(hasLimbs(x.multiply(x), {1, 0, 0xFFFFFFFEu, kOnes, 0}));
    EXPECT_TRUE(hasLimbs(x.multiply(allOnes(2)), {1, 0, 0xFFFFFFFEu, kOnes, 0}));
    // The positive square has the limbs (1, 0, 0xFFFFFFFE, 0xFFFFFFFF). Inverting and adding one
    // gives (0xFFFFFFFF, 0xFFFFFFFF, 1, 0), and limb 3 stays because 0 differs from the sign limb
    // of ones.
    EXPECT_TRUE(hasLimbs(x.negate().multiply(x), {kOnes, kOnes, 1, 0, kOnes}));
}

TEST(IntArithmetic, PowersOfTwoProductsAcrossTheSplitThreshold) {
    // A top bit set in every limb count from 2 to 24 and both signs.
    for (unsigned i = 32; i < 32 * 12; i += 31) {
        // The steps 31 and 37 are odd, so the single set bit moves to another place within its
        // limb as the lengths grow: 2^32, 2^63 and 2^94 use bit 0, bit 31 and bit 30. The product
        // has an exact reference in 2^(i+j), so carries into the right limb are checked without a
        // second multiplication.
        for (unsigned j = 32; j < 32 * 12; j += 37) {
            SCOPED_TRACE("2^" + std::to_string(i) + " * 2^" + std::to_string(j));
            EXPECT_TRUE(powerOfTwo(i).multiply(powerOfTwo(j)).equals(powerOfTwo(i + j)));
            EXPECT_TRUE(
                powerOfTwo(i, true).multiply(powerOfTwo(j)).equals(powerOfTwo(i + j, true)));
            EXPECT_TRUE(
                powerOfTwo(i, true).multiply(powerOfTwo(j, true)).equals(powerOfTwo(i + j)));
        }
    }
}

TEST(IntDivision, SignsInEveryRoundingMode) {
    // The columns satisfy x = q * y + r with |r| < |y|, whichever way the quotient was rounded.
    struct Case {
        std::int32_t x, y;
        Rounding mode;
        std::int32_t q, r;
    };
    // The rounding mode fixes the quotient, and the remainder follows as x - q * y. For -7 by 2,
    // truncating gives -3 and -1, while floor gives -4 and -7 + 8 = 1. A nonzero remainder takes
    // the sign of the dividend when truncating, the sign of the divisor with floor and the
    // opposite sign with ceiling. Exact divisions must not be adjusted in any mode, hence the rows
    // with remainder 0.
    const Case cases[] = {
        {7, 2, Rounding::truncate, 3, 1},    {7, 2, Rounding::ceiling, 4, -1},
        {7, 2, Rounding::floor, 3, 1},       {7, -2, Rounding::truncate, -3, 1},
        {7, -2, Rounding::ceiling, -3, 1},   {7, -2, Rounding::floor, -4, -1},
        {-7, 2, Rounding::truncate, -3, -1}, {-7, 2, Rounding::ceiling, -3, -1},
        {-7, 2, Rounding::floor, -4, 1},     {-7, -2, Rounding::truncate, 3, -1},
        {-7, -2, Rounding::ceiling, 4, 1},   {-7, -2, Rounding::floor, 3, -1},
        {6, -3, Rounding::truncate, -2, 0},  {6, -3, Rounding::ceiling, -2, 0},
        {6, -3, Rounding::floor, -2, 0},     {-6, 3, Rounding::truncate, -2, 0},
        {-6, 3, Rounding::ceiling, -2, 0},   {-6, 3, Rounding::floor, -2, 0},
        {-6, -3, Rounding::ceiling, 2, 0},   {6, 3, Rounding::floor, 2, 0},
        {0, -3, Rounding::ceiling, 0, 0},    {0, 3, Rounding::floor, 0, 0},
        {-2, 7, Rounding::floor, -1, 5},     {2, 7, Rounding::ceiling, 1, -5},
        {2, -7, Rounding::floor, -1, -5},    {-2, -7, Rounding::ceiling, 1, 5},
        {-2, -7, Rounding::floor, 0, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " by " + std::to_string(c.y) + " in mode " +
                     std::to_string(static_cast<int>(c.mode)));
        // The remainder comes back through this argument and the quotient as the return value, so
        // r can start without a value.
        Int r;
        const Int q = divModRounded(Int(c.x), Int(c.y), r, c.mode);
        EXPECT_TRUE(hasLimbs(q, limbsOf(Int(c.q))));
        EXPECT_TRUE(hasLimbs(r, limbsOf(Int(c.r))));
        // The remaining division calls take no mode and truncate, so they can be compared just
        // with the truncate rows. They must agree with divModRounded for Int and signed operands.
        if (c.mode == Rounding::truncate) {
            EXPECT_TRUE(Int(c.x).divide(Int(c.y)).equals(q));
            EXPECT_TRUE(Int(c.x).remainder(Int(c.y)).equals(r));
            EXPECT_TRUE(Int(c.x).divide(c.y).equals(q));
            EXPECT_TRUE(Int(c.x).remainder(c.y).equals(r));
            // In the reversed forms the receiver is the divisor and the argument the dividend, so
            // x and y change places compared with the lines above.
            EXPECT_TRUE(Int(c.y).divideReversed(c.x).equals(q));
            EXPECT_TRUE(Int(c.y).remainderReversed(c.x).equals(r));
            Int truncatedRemainder;
            EXPECT_TRUE(divMod(Int(c.x), Int(c.y), truncatedRemainder).equals(q));
            EXPECT_TRUE(truncatedRemainder.equals(r));
        }
    }
}

TEST(IntDivision, SmallerDividend) {
    // The divisor is only one larger than the dividend and has the same number of limbs, so a
    // length test alone can't show that the quotient is zero.
    const Int big(kHeapText);
    const Int bigger = big.add(Int(1));
    // Ceiling is left out on purpose: a positive dividend below a positive divisor would round up
    // to 1, not 0.
    for (Rounding mode : {Rounding::truncate, Rounding::floor}) {
        Int r;
        const Int q = divModRounded(big, bigger, r, mode);
        EXPECT_TRUE(q.equals(Int::zero));
        // No arithmetic is needed for this remainder, so the dividend's own block is expected back
        // and not an equal copy.
        EXPECT_TRUE(r.isSameObject(big));
    }
    Int r;
    // With a negative divisor just truncation keeps the quotient at 0; floor would give -1. The
    // sign of the divisor must not stop the dividend from being returned as it is.
    EXPECT_TRUE(divModRounded(big, bigger.negate(), r, Rounding::truncate).equals(Int::zero));
    EXPECT_TRUE(r.isSameObject(big));
    // A negative dividend gives a remainder equal to it.
    const Int bigNegative = big.negate();
    // r still holds the remainder of the previous call and has to be replaced by this one. Just
    // equality is asked of a negative dividend, not identity.
    EXPECT_TRUE(divModRounded(bigNegative, bigger, r, Rounding::truncate).equals(Int::zero));
    EXPECT_TRUE(r.equals(bigNegative));

    // The decision that the dividend is smaller depends on magnitudes, not on stored lengths.
    // -2^32 is stored with one limb below its sign although its magnitude (0, 1) has two, and
    // dividing it by -(2^32+1) must still give 0 and leave the dividend as remainder.
    checkLimbCases({
        {"5 / 7", [] { return Int(5).divide(Int(7)); }, {0, 0}},
        {"5 % 7", [] { return Int(5).remainder(Int(7)); }, {5, 0}},
        {"-5 / 7", [] { return Int(-5).divide(Int(7)); }, {0, 0}},
        {"-5 % 7", [] { return Int(-5).remainder(Int(7)); }, {0xFFFFFFFBu, kOnes}},
        {"5 % -7", [] { return Int(5).remainder(Int(-7)); }, {5, 0}},
        {"2^32-1 / 2^32", [] { return Int(kOnes).divide(Int("4294967296")); }, {0, 0}},
        {"-2^32 / -(2^32+1)", [] { return Int("-4294967296").divide(Int("-4294967297")); }, {0, 0}},
        {"-2^32 % -(2^32+1)",
         [] { return Int("-4294967296").remainder(Int("-4294967297")); },
         {0, kOnes}},
    });
}

TEST(IntDivision, LimbBoundaries) {
    // Quotients here land on a limb boundary. 2^64 - 1 equals (2^32+1)(2^32-1), so 2^64 by 2^32-1
    // is 2^32+1, stored as {1, 1, 0}, with remainder 1. -2^31 by -1 is 2^31, which a machine int
    // could not hold. Unsigned operands must not be read as negative: -2^31 by unsigned 2^31 is
    // -1, not 1. In the reversed rows -20 by 7 truncates to -2 and leaves -6.
    checkLimbCases({
        {"-2^31 / -1", [] { return Int(kMinInt).divide(Int(-1)); }, {0x80000000u, 0}},
        {"-2^31 / signed -1", [] { return Int(kMinInt).divide(-1); }, {0x80000000u, 0}},
        {"-2^31 % -1", [] { return Int(kMinInt).remainder(Int(-1)); }, {0, 0}},
        {"-2^31 / unsigned 2^31", [] { return Int(kMinInt).divide(0x80000000u); }, {kOnes, kOnes}},
        {"-2^63 / -1", [] { return Int("-9223372036854775808").divide(-1); }, {0, 0x80000000u, 0}},
        {"2^64 / (2^32-1)", [] { return Int("18446744073709551616").divide(kOnes); }, {1, 1, 0}},
        {"2^64 % (2^32-1)", [] { return Int("18446744073709551616").remainder(kOnes); }, {1, 0}},
        {"(2^64-1) / (2^32+1)",
         [] { return Int("18446744073709551615").divide(Int("4294967297")); },
         {kOnes, 0}},
        {"-(2^96) / 2^32 floor",
         [] {
             // The remainder must be passed even though just the quotient is checked. The division
             // is exact, so floor may not subtract one: the result is -2^64, stored as {0, 0,
             // 0xFFFFFFFF}.
             Int r;
             return divModRounded(Int("-0x1_00000000_00000000_00000000"), Int("4294967296"), r,
                                  Rounding::floor);
         },
         {0, 0, kOnes}},
        {"signed -20 / 7 reversed",
         [] { return Int(7).divideReversed(-20); },
         {0xFFFFFFFEu, kOnes}},
        {"signed -20 % 7 reversed",
         [] { return Int(7).remainderReversed(-20); },
         {0xFFFFFFFAu, kOnes}},
        {"unsigned 20 / -7 reversed",
         [] { return Int(-7).divideReversed(20u); },
         {0xFFFFFFFEu, kOnes}},
        {"unsigned 20 % -7 reversed", [] { return Int(-7).remainderReversed(20u); }, {6, 0}},
        {"unsigned 0xFFFFFFFF / -1 reversed",
         [] { return Int(-1).divideReversed(kOnes); },
         {1, kOnes}},
        {"signed -2^31 / 2^32 reversed",
         [] { return Int("4294967296").divideReversed(kMinInt); },
         {0, 0}},
    });
}

TEST(IntDivision, ByZero) {
    const Int big(kHeapText);
    // Each overload has its own row, because a zero divisor can arrive as an Int, a signed or an
    // unsigned number. In the reversed rows the zero is the receiver. Zero divided by zero is an
    // error too, so the shortcut for a small dividend must not come before the divisor check.
    checkErrorCases({
        {"Int divisor", [&] { big.divide(Int::zero); }, kDivideByZero},
        {"signed divisor", [&] { big.divide(0); }, kDivideByZero},
        {"unsigned divisor", [&] { big.divide(0u); }, kDivideByZero},
        {"Int remainder", [&] { big.remainder(Int::zero); }, kDivideByZero},
        {"signed remainder", [&] { big.remainder(0); }, kDivideByZero},
        {"unsigned remainder", [&] { big.remainder(0u); }, kDivideByZero},
        {"reversed signed quotient", [] { Int::zero.divideReversed(5); }, kDivideByZero},
        {"reversed unsigned quotient", [] { Int::zero.divideReversed(5u); }, kDivideByZero},
        {"reversed signed remainder", [] { Int::zero.remainderReversed(-5); }, kDivideByZero},
        {"reversed unsigned remainder", [] { Int::zero.remainderReversed(5u); }, kDivideByZero},
        {"0 by 0", [] { Int::zero.divide(Int::zero); }, kDivideByZero},
        {"divMod",
         [&] {
             Int r;
             divMod(big, Int::zero, r);
         },
         kDivideByZero},
    });
    for (Rounding mode : {Rounding::truncate, Rounding::ceiling, Rounding::floor}) {
        // The remainder starts out as 5 so that the last check shows something: a failed division
        // must leave r without a value, not with its old content.
        Int r(5);
        EXPECT_EQ(errorOf([&] { divModRounded(big, Int(0), r, mode); }), kDivideByZero);
        EXPECT_FALSE(r.hasValue());
    }
}

// ---------------------------------------------------------------------------
// Bitwise operations and shifts

TEST(IntBitwise, WithIntAndMachineOperands) {
    // The operands act as two's complement numbers with endless sign extension, whatever their
    // lengths. Hence -1 & 2^40 is 2^40, with bit 8 of limb 1 set as 0x100. Results are trimmed
    // afterwards: -1 | 2^100 is again just {0xFFFFFFFF, 0xFFFFFFFF}. In -2^64 ^ 2^64 limb 2 is
    // 0xFFFFFFFF ^ 1 = 0xFFFFFFFE and the sign stays negative.
    checkLimbCases({
        {"~0", [] { return Int(0).complement(); }, {kOnes, kOnes}},
        {"~-1", [] { return Int(-1).complement(); }, {0, 0}},
        {"~(2^32-1)", [] { return Int(kOnes).complement(); }, {0, kOnes}},
        {"~2^32", [] { return Int("4294967296").complement(); }, {kOnes, 0xFFFFFFFEu, kOnes}},
        {"-1 & 2^40", [] { return Int(-1).bitAnd(powerOfTwo(40)); }, {0, 0x100, 0}},
        {"2^40 & -1", [] { return powerOfTwo(40).bitAnd(Int(-1)); }, {0, 0x100, 0}},
        {"-1 & signed 5", [] { return Int(-1).bitAnd(5); }, {5, 0}},
        {"(2^64+3) & signed -2",
         [] { return Int("18446744073709551619").bitAnd(-2); },
         {2, 0, 1, 0}},
        {"-2^64 & (2^64-1)",
         [] { return Int("-18446744073709551616").bitAnd(Int("18446744073709551615")); },
         {0, 0}},
        {"(2^64+0xF0) & 0xFF",
         [] { return Int("18446744073709551856").bitAnd(Int(0xFF)); },
         {0xF0, 0}},
        {"-2^32 & -2^64",
         [] { return Int("-4294967296").bitAnd(Int("-18446744073709551616")); },
         {0, 0, kOnes}},
        {"5 | signed -2", [] { return Int(5).bitOr(-2); }, {kOnes, kOnes}},
        {"-5 | unsigned 2", [] { return Int(-5).bitOr(2u); }, {0xFFFFFFFBu, kOnes}},
        {"2^64 | signed -1", [] { return Int("18446744073709551616").bitOr(-1); }, {kOnes, kOnes}},
        {"-2^64 | 1", [] { return Int("-18446744073709551616").bitOr(Int(1)); }, {1, 0, kOnes}},
        {"-1 | 2^100", [] { return Int(-1).bitOr(powerOfTwo(100)); }, {kOnes, kOnes}},
        {"2^64 | 2^32",
         [] { return Int("18446744073709551616").bitOr(Int("4294967296")); },
         {0, 1, 1, 0}},
        {"(2^32+1) ^ 1", [] { return Int("4294967297").bitXor(Int(1)); }, {0, 1, 0}},
        {"(2^32+1) ^ signed 1", [] { return Int("4294967297").bitXor(1); }, {0, 1, 0}},
        {"(2^32+1) ^ unsigned 1", [] { return Int("4294967297").bitXor(1u); }, {0, 1, 0}},
        {"2^32 ^ -1",
         [] { return Int("4294967296").bitXor(Int(-1)); },
         {kOnes, 0xFFFFFFFEu, kOnes}},
        {"2^32 ^ signed -1",
         [] { return Int("4294967296").bitXor(-1); },
         {kOnes, 0xFFFFFFFEu, kOnes}},
        {"-2^64 ^ 2^64",
         [] { return Int("-18446744073709551616").bitXor(Int("18446744073709551616")); },
         {0, 0, 0xFFFFFFFEu, kOnes}},
        {"x ^ x",
         [] { return Int("-18446744073709551617").bitXor(Int("-18446744073709551617")); },
         {0, 0}},
        {"-1 ^ signed -2^31", [] { return Int(-1).bitXor(kMinInt); }, {0x7FFFFFFFu, 0}},
        {"2^63 ^ signed -1",
         [] { return Int("9223372036854775808").bitXor(-1); },
         {kOnes, 0x7FFFFFFFu, kOnes}},
    });
    // An unsigned mask has zeros above limb 0, so nothing else of the receiver can survive, not
    // even its sign. -2^32 has a zero limb 0 and gives 0; -3 ends in 0xFFFFFFFD, whose low four
    // bits are 0xD.
    EXPECT_EQ(Int("-4294967296").bitAnd(0xFFFFFFFFu), 0u);
    EXPECT_EQ(Int(-1).bitAnd(0xFFFFFFFFu), 0xFFFFFFFFu);
    EXPECT_EQ(Int(-3).bitAnd(0xFu), 0xDu);
}

TEST(IntShift, ByMachineCounts) {
    // A negative count shifts the other way, so 1 >> -4 is 16. Right shifts round toward negative
    // infinity: -5 >> 1 is -3, and a negative value shifted out completely leaves -1, not 0. The
    // count -2^31 is the delicate one, since its opposite, 2^31, does not fit a signed int, and it
    // must still act as a right shift by that amount.
    checkLimbCases({
        {"1 << 32", [] { return Int(1).shiftLeft(32u); }, {0, 1, 0}},
        {"1 << 31", [] { return Int(1).shiftLeft(31); }, {0x80000000u, 0}},
        {"-1 << 31", [] { return Int(-1).shiftLeft(31u); }, {0x80000000u, kOnes}},
        {"-1 << 32", [] { return Int(-1).shiftLeft(32u); }, {0, kOnes}},
        {"-1 << 64", [] { return Int(-1).shiftLeft(64); }, {0, 0, kOnes}},
        {"(2^32-1) << 32", [] { return Int(kOnes).shiftLeft(32u); }, {0, kOnes, 0}},
        {"(2^32-1) << 33", [] { return Int(kOnes).shiftLeft(33u); }, {0, 0xFFFFFFFEu, 1, 0}},
        {"-2^31 << 1", [] { return Int(kMinInt).shiftLeft(1); }, {0, kOnes}},
        {"3 << signed -1", [] { return Int(3).shiftLeft(-1); }, {1, 0}},
        {"-5 >> 1", [] { return Int(-5).shiftRight(1u); }, {0xFFFFFFFDu, kOnes}},
        {"5 >> 32", [] { return Int(5).shiftRight(32u); }, {0, 0}},
        {"-5 >> 32", [] { return Int(-5).shiftRight(32); }, {kOnes, kOnes}},
        {"-1 >> 1000", [] { return Int(-1).shiftRight(1000u); }, {kOnes, kOnes}},
        {"2^32 >> 32", [] { return Int("4294967296").shiftRight(32u); }, {1, 0}},
        {"-2^32 >> 32", [] { return Int("-4294967296").shiftRight(32u); }, {kOnes, kOnes}},
        {"-(2^32+1) >> 32",
         [] { return Int("-4294967297").shiftRight(32u); },
         {0xFFFFFFFEu, kOnes}},
        {"-2^64 >> 33",
         [] { return Int("-18446744073709551616").shiftRight(33u); },
         {0x80000000u, kOnes}},
        {"2^64 >> 1",
         [] { return Int("18446744073709551616").shiftRight(1u); },
         {0, 0x80000000u, 0}},
        {"1 >> signed -4", [] { return Int(1).shiftRight(-4); }, {16, 0}},
        {"5 >>> 1", [] { return Int(5).unsignedShiftRight(1u); }, {2, 0}},
        {"-1 >>> signed -1", [] { return Int(-1).unsignedShiftRight(-1); }, {0xFFFFFFFEu, kOnes}},
        {"5 << signed -2^31", [] { return Int(5).shiftLeft(kMinInt); }, {0, 0}},
        {"-5 << signed -2^31", [] { return Int(-5).shiftLeft(kMinInt); }, {kOnes, kOnes}},
    });
    // An endless row of sign bits has no unsigned right shift, so a negative value with a positive
    // count is refused. Counts of zero or below are still accepted, as the row -1 >>> -1 above and
    // the identity tests show.
    checkErrorCases({
        {"-1 >>> unsigned 1", [] { Int(-1).unsignedShiftRight(1u); }, kUnsignedShiftOfNegative},
        {"-1 >>> signed 1", [] { Int(-1).unsignedShiftRight(1); }, kUnsignedShiftOfNegative},
        {"-2^64 >>> 40", [] { Int("-18446744073709551616").unsignedShiftRight(40u); },
         kUnsignedShiftOfNegative},
    });
}

TEST(IntShift, ByIntCounts) {
    // 2^31 is the smallest count too large for a signed int, and -2147483649 the largest one too
    // small. 2^100 does not fit a 64-bit number either, so reading a count by its low limb, which
    // is 0 here, would turn the shift into no shift at all.
    const Int twoTo31("2147483648");
    const Int twoTo100 = powerOfTwo(100);
    const Int belowMinInt("-2147483649");
    // Counts beyond the int range still have a defined result when no bits would have to be
    // stored. A right shift ends at 0 or -1 depending on the sign, and zero shifted left stays
    // zero however large the count is.
    checkLimbCases({
        {"1 << Int 32", [] { return Int(1).shiftLeft(Int(32)); }, {0, 1, 0}},
        {"3 << Int -1", [] { return Int(3).shiftLeft(Int(-1)); }, {1, 0}},
        {"-5 >> Int 1", [] { return Int(-5).shiftRight(Int(1)); }, {0xFFFFFFFDu, kOnes}},
        {"1 >> Int -33", [] { return Int(1).shiftRight(Int(-33)); }, {0, 2, 0}},
        {"5 >> Int 2^31", [&] { return Int(5).shiftRight(twoTo31); }, {0, 0}},
        {"-5 >> Int 2^31", [&] { return Int(-5).shiftRight(twoTo31); }, {kOnes, kOnes}},
        {"big >> Int 2^100", [&] { return Int(kHeapText).shiftRight(twoTo100); }, {0, 0}},
        {"negative big >> Int 2^100",
         [&] { return Int(kHeapNegativeText).shiftRight(twoTo100); },
         {kOnes, kOnes}},
        {"0 << Int 2^31", [&] { return Int(0).shiftLeft(twoTo31); }, {0, 0}},
        {"0 << Int 2^100", [&] { return Int(0).shiftLeft(twoTo100); }, {0, 0}},
        {"0 >> Int below -2^31", [&] { return Int(0).shiftRight(belowMinInt); }, {0, 0}},
        {"5 << Int below -2^31", [&] { return Int(5).shiftLeft(belowMinInt); }, {0, 0}},
        {"-5 << Int -2^100", [&] { return Int(-5).shiftLeft(twoTo100.negate()); }, {kOnes, kOnes}},
        {"5 >>> Int 2^31", [&] { return Int(5).unsignedShiftRight(twoTo31); }, {0, 0}},
        {"5 >>> Int 2", [] { return Int(5).unsignedShiftRight(Int(2)); }, {1, 0}},
        {"-1 >>> Int -1", [] { return Int(-1).unsignedShiftRight(Int(-1)); }, {0xFFFFFFFEu, kOnes}},
        {"-1 >>> Int 0", [] { return Int(-1).unsignedShiftRight(Int(0)); }, {kOnes, kOnes}},
    });
    EXPECT_TRUE(Int(5).unsignedShiftRight(twoTo100).equals(Int::zero));
    // Shifting a nonzero value left by 2^31 or more is an overflow, also when it is asked for as a
    // right shift by a huge negative count. For >>> the negative receiver is what gets reported
    // with a positive count, whatever the size of that count.
    checkErrorCases({
        {"1 << Int 2^31", [&] { Int(1).shiftLeft(twoTo31); }, kShiftOverflow},
        {"-1 << Int 2^40", [] { Int(-1).shiftLeft(powerOfTwo(40)); }, kShiftOverflow},
        {"1 >> Int below -2^31", [&] { Int(1).shiftRight(belowMinInt); }, kShiftOverflow},
        {"1 >>> Int -2^100", [&] { Int(1).unsignedShiftRight(twoTo100.negate()); }, kShiftOverflow},
        {"-1 >>> Int 1", [] { Int(-1).unsignedShiftRight(Int(1)); }, kUnsignedShiftOfNegative},
        {"-1 >>> Int 2^31", [&] { Int(-1).unsignedShiftRight(twoTo31); }, kUnsignedShiftOfNegative},
        {"-1 >>> Int 2^100", [&] { Int(-1).unsignedShiftRight(twoTo100); },
         kUnsignedShiftOfNegative},
    });
}

TEST(IntShift, ReversedForms) {
    // In the reversed forms the receiver is the count and the argument is the value that gets
    // shifted. A signed -7 by 2 gives -2, rounded down, and unsigned 0xFFFFFFFF must widen to {0,
    // 0xFFFFFFFF, 0} and not to a negative number. -2 >>> -1 becomes a left shift and gives -4.
    checkLimbCases({
        {"signed -1 << 3", [] { return Int(3).shiftLeftReversed(-1); }, {0xFFFFFFF8u, kOnes}},
        {"unsigned 5 << 3", [] { return Int(3).shiftLeftReversed(5u); }, {40, 0}},
        {"unsigned 0xFFFFFFFF << 32",
         [] { return Int(32).shiftLeftReversed(kOnes); },
         {0, kOnes, 0}},
        {"signed 8 << -1", [] { return Int(-1).shiftLeftReversed(8); }, {4, 0}},
        {"signed 0 << 2^31", [] { return Int("2147483648").shiftLeftReversed(0); }, {0, 0}},
        {"signed -7 >> 2", [] { return Int(2).shiftRightReversed(-7); }, {0xFFFFFFFEu, kOnes}},
        {"unsigned 7 >> 2", [] { return Int(2).shiftRightReversed(7u); }, {1, 0}},
        {"unsigned 1 >> -32", [] { return Int(-32).shiftRightReversed(1u); }, {0, 1, 0}},
        {"unsigned 6 >>> 1", [] { return Int(1).unsignedShiftRightReversed(6u); }, {3, 0}},
        {"signed -2 >>> 0",
         [] { return Int(0).unsignedShiftRightReversed(-2); },
         {0xFFFFFFFEu, kOnes}},
        {"signed -2 >>> -1",
         [] { return Int(-1).unsignedShiftRightReversed(-2); },
         {0xFFFFFFFCu, kOnes}},
    });
    // The same limits hold as for the direct forms: a count of 2^31 overflows for a nonzero value
    // of either type, and a negative value can't be shifted right unsigned.
    checkErrorCases({
        {"signed 1 << 2^31", [] { Int("2147483648").shiftLeftReversed(1); }, kShiftOverflow},
        {"unsigned 1 << 2^31", [] { Int("2147483648").shiftLeftReversed(1u); }, kShiftOverflow},
        {"signed -2 >>> 1", [] { Int(1).unsignedShiftRightReversed(-2); },
         kUnsignedShiftOfNegative},
    });
}

TEST(IntShift, TrailingZeroBits) {
    struct Case {
        const char* text;
        std::uint32_t expected;
    };
    // Negation keeps the lowest set bit where it is, so a value and its negative have the same
    // count: -8 ends in 1000 in two's complement just like 8. Whole zero limbs add 32 each: 0x10
    // followed by three of them gives 4 + 96 = 100. The row with a trailing 1 checks that the
    // search begins at the low end.
    const Case cases[] = {
        {"12", 2},
        {"4294967296", 32},
        {"-8", 3},
        {"-4294967296", 32},
        {"1", 0},
        {"-1", 0},
        {"2147483648", 31},
        {"-2147483648", 31},
        {"0x10_00000000_00000000_00000000", 100},
        {"-0x10_00000000_00000000_00000000", 100},
        {"0x10_00000000_00000000_00000001", 0},
        {"-0x3_00000000_00000000", 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ge2(Int(c.text)), c.expected);
    }
    // Zero has no set bit at which the count could stop, so it is an error and not a count of 0 or
    // 32. "-0" parses to the same zero and must fail in the same way.
    EXPECT_EQ(errorOf([] { ge2(Int::zero); }), kTrailingZerosOfZero);
    EXPECT_EQ(errorOf([] { ge2(Int("-0")); }), kTrailingZerosOfZero);
}

}  // namespace

// The storage of Int: values of up to four limbs inside the object, longer
// ones in a shared block, results brought back inline when they shrink.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "bigint/bigint_int.h"
#include "support/bigint_support.h"

namespace kesto::bigint {
namespace {

using namespace kesto::test_support;

// The limbs count as inline when their address falls within the bytes of the object itself. Both
// pointers become char pointers so that the range check works in bytes, and the end at sizeof(Int)
// is exclusive.
bool storedInline(const Int& value) {
    const auto* limbs = reinterpret_cast<const char*>(value.limbData());
    const auto* object = reinterpret_cast<const char*>(&value);
    return limbs >= object && limbs < object + sizeof(Int);
}

TEST(IntStorage, ShortValuesLiveInTheObjectLongOnesOnTheHeap) {
    struct Case {
        Limbs magnitude;
        bool negative;
        bool inlineExpected;
    };
    const Case cases[] = {
        {{5}, false, true},
        {{5, 6}, true, true},
        {{1, 2, 3}, false, true},           // four limbs with the sign limb
        {{0, 0, 0x80000000u}, true, true},  // -2^95: still four limbs
        {{1, 2, 3, 4}, false, false},
        {{0, 0, 0, 0, 0, 0, 1}, true, false},
    };
    // The first expectation checks the table, the second the rule behind it, which counts the sign
    // limb: {5, 6} becomes three limbs and stays inside, {1, 2, 3, 4} becomes five and does not.
    for (const Case& c : cases) {
        const Int value = fromLimbs(c.magnitude, c.negative);
        EXPECT_EQ(storedInline(value), c.inlineExpected) << value.length();
        EXPECT_EQ(storedInline(value), value.length() <= 4);
    }
    EXPECT_TRUE(storedInline(Int(std::int32_t{-7})));
    EXPECT_TRUE(storedInline(Int(kOnes)));
}

TEST(IntStorage, ConstantsAreInNormalForm) {
    // Even the smallest values carry a sign limb above their one magnitude limb, so zero has two
    // limbs, not none.
    EXPECT_EQ(limbsOf(Int::zero), (Limbs{0, 0}));
    EXPECT_EQ(limbsOf(Int::one), (Limbs{1, 0}));
    EXPECT_EQ(limbsOf(Int::two), (Limbs{2, 0}));
    EXPECT_EQ(limbsOf(Int::minusOne), (Limbs{kOnes, kOnes}));
}

TEST(IntStorage, CopiesOfALongValueShareItsBlock) {
    const Int original = fromLimbs({1, 2, 3, 4, 5, 6});
    const Int copy = original;
    EXPECT_EQ(copy.limbData(), original.limbData());
    EXPECT_TRUE(copy.isSameObject(original));

    // Equal but separately made: equal values, not the same object.
    const Int twin = fromLimbs({1, 2, 3, 4, 5, 6});
    EXPECT_TRUE(twin.equals(original));
    EXPECT_FALSE(twin.isSameObject(original));

    // Values inside the object have no identity beyond their limbs.
    EXPECT_TRUE(Int(std::int32_t{9}).isSameObject(Int(std::uint32_t{9})));
    EXPECT_FALSE(Int(std::int32_t{-9}).isSameObject(Int(std::uint32_t{9})));
}

TEST(IntStorage, ACopyOutlivesTheOriginal) {
    Int survivor;
    {
        const Int original = fromLimbs({7, 7, 7, 7, 7}, true);
        // The original dies at the closing brace, so the limbs read afterwards must be kept alive
        // by the survivor's own share of the block.
        survivor = original;
    }
    EXPECT_EQ(limbsOf(survivor), limbsOf(fromLimbs({7, 7, 7, 7, 7}, true)));

    Int moved = std::move(survivor);
    // Moving from a variable leaves it without a value, and its limbs now belong to the target.
    EXPECT_FALSE(survivor.hasValue());
    EXPECT_EQ(limbsOf(moved), limbsOf(fromLimbs({7, 7, 7, 7, 7}, true)));
}

TEST(IntStorage, SelfAssignmentKeepsTheValue) {
    // One start value is inline and the other, six limbs with its sign limb, needs a block, so
    // both kinds of storage go through each self-assignment.
    for (const Int& start : {fromLimbs({3}), fromLimbs({1, 2, 3, 4, 5})}) {
        const Limbs expected = limbsOf(start);
        Int value = start;
        Int& alias = value;
        value = alias;
        EXPECT_EQ(limbsOf(value), expected);
        // A move normally empties its source, but here source and target are the same object, so
        // emptying it would destroy the value.
        value = std::move(alias);
        EXPECT_EQ(limbsOf(value), expected);
    }
}

TEST(IntStorage, AssignmentReplacesInlineAndHeapValuesBothWays) {
    // The assignments go from block to inline, from inline to block, and from block to the empty
    // state.
    Int value = fromLimbs({1, 2, 3, 4, 5});
    value = Int::one;
    EXPECT_TRUE(storedInline(value));
    EXPECT_TRUE(value.equals(Int::one));
    value = fromLimbs({9, 9, 9, 9, 9, 9});
    EXPECT_FALSE(storedInline(value));
    value = Int();
    EXPECT_FALSE(value.hasValue());
}

TEST(IntStorage, TheEmptyStateOnlyHoldsNoValue) {
    Int empty;
    EXPECT_FALSE(empty.hasValue());
    EXPECT_EQ(empty.length(), 0u);
    const Int copy = empty;
    EXPECT_FALSE(copy.hasValue());
    empty = Int::minusOne;
    EXPECT_TRUE(empty.hasValue());
}

TEST(IntStorage, FromMagnitudeStripsZeroLimbsAndAppliesTheSign) {
    struct Case {
        Limbs magnitude;
        bool negative;
        Limbs expected;
    };
    // In {1, 1} negated, limb 0 is ~1 + 1 = 0xFFFFFFFF without a carry, limb 1 is ~1 = 0xFFFFFFFE,
    // and the sign limb follows. In {0, 1} the carry out of limb 0 turns limb 1 into all ones,
    // which already serves as the sign limb.
    const Case cases[] = {
        {{}, false, {0, 0}},
        {{0, 0, 0}, true, {0, 0}},  // no negative zero
        {{5, 0, 0}, false, {5, 0}},
        {{0x80000000u}, false, {0x80000000u, 0}},
        {{0x80000000u}, true, {0x80000000u, kOnes}},
        {{0, 1}, true, {0, kOnes}},  // -2^32 needs no third limb
        {{1, 1}, true, {kOnes, 0xFFFFFFFEu, kOnes}},
        {{0, 0, 0, 0, 1, 0}, false, {0, 0, 0, 0, 1, 0}},
        {{0, 0, 0, 0, 1, 0}, true, {0, 0, 0, 0, kOnes}},  // -2^128
    };
    for (const Case& c : cases) {
        EXPECT_EQ(limbsOf(fromLimbs(c.magnitude, c.negative)), c.expected);
    }
}

// Results built in a block and then normalized to four limbs or fewer must
// come back into the object (the sanitizer build reports a lost block).
TEST(IntStorage, ResultsThatShrinkMoveIntoTheObject) {
    const Int longValue = fromLimbs({1, 2, 3, 4, 5, 6, 7});
    const Int cancelled = longValue.bitXor(longValue);
    EXPECT_EQ(limbsOf(cancelled), (Limbs{0, 0}));
    EXPECT_TRUE(storedInline(cancelled));

    // (1, 2, 3, 0xFFFFFFFF, 0) with its sign limb inverted normalizes to
    // (1, 2, 3, 0xFFFFFFFF).
    const Int inverted = fromLimbs({1, 2, 3, kOnes}).withSignLimbInverted();
    EXPECT_EQ(limbsOf(inverted), (Limbs{1, 2, 3, kOnes}));
    EXPECT_TRUE(storedInline(inverted));

    // A shift by 160 bits drops exactly five limbs, leaving 6, 7 and the sign limb.
    const Int shifted = longValue.shiftRight(std::uint32_t{32 * 5});
    EXPECT_EQ(limbsOf(shifted), (Limbs{6, 7, 0}));
    EXPECT_TRUE(storedInline(shifted));
}

// A result of four limbs whose working copy has a fifth, spare limb.
TEST(IntStorage, GrowingResultsLandInlineOrOnTheHeapByTheirLength) {
    struct Case {
        Int result;
        Limbs expected;
    };
    // -2^96 fits in four limbs, (0, 0, 0, kOnes), but 2^96 needs a fifth for its sign, so negation
    // alone can move a value out of the object.
    const Case cases[] = {
        {fromLimbs({1, 0, 0x80000000u}, true).negate(), {1, 0, 0x80000000u, 0}},
        {fromLimbs({0, 0, 0, 1}, true).negate(), {0, 0, 0, 1, 0}},  // 2^96
        {fromLimbs({0, 1}).shiftLeft(std::uint32_t{32}), {0, 0, 1, 0}},
        {fromLimbs({0, 0x80000000u}).shiftLeft(std::uint32_t{33}), {0, 0, 0, 1, 0}},
        {fromLimbs({0, 0x80000000u}, true).shiftLeft(std::uint32_t{31}),
         {0, 0, 0xC0000000u, kOnes}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(limbsOf(c.result), c.expected);
        EXPECT_EQ(storedInline(c.result), c.expected.size() <= 4);
    }
}

TEST(IntStorage, AValueMuchShorterThanItsBlockKeepsItsLimbs) {
    Limbs high(40, 0x12345678u);
    Limbs a = high, b = high;
    a.insert(a.begin(), {1, 2, 3, 4, 5, 6});
    b.insert(b.begin(), {1, 2, 3, 4, 5, 7});
    // Limb 5 gives 6 ^ 7 = 1 and the 40 equal limbs above it cancel. Seven limbs remain of 47,
    // still too many to go inline.
    const Int difference = fromLimbs(a).bitXor(fromLimbs(b));
    EXPECT_EQ(limbsOf(difference), (Limbs{0, 0, 0, 0, 0, 1, 0}));
    EXPECT_FALSE(storedInline(difference));
}

}  // namespace
}  // namespace kesto::bigint

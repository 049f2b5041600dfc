#include "dev/shuffle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exception.h"

namespace kesto::dev {
namespace {

// Plays a sequence on a layout as the machine would, or fails the test
// when the sequence touches an item below it.
Layout play(Layout layout, const std::string& sequence) {
    for (char op : sequence) {
        auto& main = layout.main;
        auto& aux = layout.aux;
        switch (op) {
            case '<':
                EXPECT_FALSE(aux.empty());
                main.push_back(aux.back());
                aux.pop_back();
                break;
            case '>':
                EXPECT_FALSE(main.empty());
                aux.push_back(main.back());
                main.pop_back();
                break;
            case '\\':
                EXPECT_FALSE(main.empty() || aux.empty());
                std::swap(main.back(), aux.back());
                break;
            case '*': main.push_back(main.back()); break;
            case '@': main.pop_back(); break;
            default: ADD_FAILURE() << "not an instruction: " << op;
        }
    }
    return layout;
}

struct ShuffleCase {
    const char* from;
    const char* to;
    std::size_t length;  // of the shortest sequences
};

// The cookbook's idioms, with aux borrowed and given back, and a few with
// aux in the layouts.
const ShuffleCase kCases[] = {
    {"a b", "b a", 3},           {"a b", "a b a", 4},       {"a b c", "b c a", 6},
    {"a b c", "c a b", 6},       {"a b", "b", 3},           {"a b", "b a b", 5},
    {"a", "a a", 1},             {"a b c", "a", 2},         {"a | x", "x | a", 1},
    {"a b | x", "x | a b", 6},   {"| x y", "y x |", 2},     {"a b", "a b", 0},
};

TEST(DevShuffle, FindsTheShortestSequencesAndEachDoesTheShuffle) {
    for (const ShuffleCase& c : kCases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        Layout from = parseLayout(c.from);
        Layout to = parseLayout(c.to);
        ShuffleResult result = findShuffles(from, to, ShuffleLimits{});
        ASSERT_FALSE(result.sequences.empty());
        for (const std::string& sequence : result.sequences) {
            EXPECT_EQ(sequence.size(), c.length) << sequence;
            Layout after = play(from, sequence);
            EXPECT_EQ(after.main, to.main) << sequence;
            EXPECT_EQ(after.aux, to.aux) << sequence;
        }
    }
}

TEST(DevShuffle, ListsEveryShortestSequenceOnceInInstructionOrder) {
    // Two items to aux and back in the other order: every way of length 6.
    ShuffleResult result = findShuffles(parseLayout("a b | x"), parseLayout("x | a b"), {});
    EXPECT_EQ(result.sequences, (std::vector<std::string>{">\\<\\>\\", "\\>\\<\\>"}));
    EXPECT_FALSE(result.more);
}

TEST(DevShuffle, CapsTheSequencesReturned) {
    ShuffleLimits limits;
    limits.maxSequences = 1;
    ShuffleResult result = findShuffles(parseLayout("a b | x"), parseLayout("x | a b"), limits);
    EXPECT_EQ(result.sequences.size(), 1u);
    EXPECT_TRUE(result.more);
}

TEST(DevShuffle, SaysWhenTheBoundsLeaveNone) {
    ShuffleLimits shortOnes;
    shortOnes.maxLength = 5;
    ShuffleResult tooShort = findShuffles(parseLayout("a b c"), parseLayout("c b a"), shortOnes);
    EXPECT_TRUE(tooShort.sequences.empty());
    EXPECT_FALSE(tooShort.layoutsExhausted);

    ShuffleLimits fewLayouts;
    fewLayouts.maxLayouts = 10;
    ShuffleResult cut = findShuffles(parseLayout("a b c"), parseLayout("c b a"), fewLayouts);
    EXPECT_TRUE(cut.sequences.empty());
    EXPECT_TRUE(cut.layoutsExhausted);
}

TEST(DevShuffle, NeverTouchesWhatLiesBelowTheLayout) {
    // With aux empty above its untouched rest, a lone item cannot go round
    // it: "\" would reach below.
    ShuffleResult result = findShuffles(parseLayout("a"), parseLayout("| a"), {});
    EXPECT_EQ(result.sequences, (std::vector<std::string>{">"}));
    EXPECT_TRUE(findShuffles(parseLayout(""), parseLayout(""), {}).sequences.size() == 1);
}

TEST(DevShuffle, RejectsItemsFromNowhereAndASecondBar) {
    EXPECT_THROW(findShuffles(parseLayout("a"), parseLayout("a b"), {}), Exception);
    EXPECT_THROW(parseLayout("a | b | c"), Exception);
}

}  // namespace
}  // namespace kesto::dev

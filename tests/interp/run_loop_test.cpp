// The machine runs a program in one of two loops: step by step through the
// instruction set (traces, step limits, kesto-dev), or in the fast loop
// users get, which keeps the stacks' tops in registers and takes common
// pairs of elements as one step. Both must leave everything as the other
// does: output, the error and where it arose, and both stacks. Each case
// here runs in both; the pairs are taken at once and, where a stack is too
// short, fall back to their first element alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exception.h"
#include "interp/library.h"
#include "interp/machine.h"
#include "interp/memory_io.h"
#include "interp/parser.h"
#include "interp/text_form.h"

namespace kesto::interp {
namespace {

using testing::MemorySink;
using testing::MemorySource;

struct Outcome {
    std::string output;
    std::string error;
    std::size_t failedAt = std::string::npos;
    std::string main;
    std::string aux;
};

// stepLimit 0 runs the fast loop; any other, the loop step by step.
Outcome runIn(const std::string& program, std::uint64_t stepLimit) {
    MemorySource input(program);
    MemorySink sink;
    Machine machine(input, sink);
    startLibrary(machine);
    Outcome outcome;
    try {
        std::vector<std::size_t> positions;
        std::vector<Value> elements =
            parseProgram(machine.reader.readProgramText(), machine, &positions);
        machine.setProgram(std::move(elements), std::move(positions));
        EXPECT_TRUE(machine.run(Options{}, stepLimit)) << "the step limit was reached";
    } catch (const Exception& e) {
        outcome.error = e.message();
        outcome.failedAt = machine.failedElementPosition();
    }
    machine.output.flush();
    outcome.output = sink.text;
    appendText(outcome.main, Value(machine.mainStack));
    appendText(outcome.aux, Value(machine.auxStack));
    return outcome;
}

// Programs start with the three library stacks on the main stack; "!<@<@<@"
// leaves Lib0 (then "<" brings it), "!<@<@<" Lib1 and so on.
const char* const kPrograms[] = {
    // "@<": the aux stack's top replaces the main stack's; an empty aux
    // stack fails at "<" after the drop, an empty main stack at "@".
    "1 2 3>4 @< $",
    "1 2 @< $",
    "&@@@@ 5> @< $",
    // "<\\": the aux stack's second item goes to main; with one item the
    // "\\" fails after "<", with none the "<".
    "1>2>3> <\\ $",
    "1> <\\ $",
    "<\\ $",
    // "\\@": the main stack's top replaces the aux stack's.
    "1>2 3 \\@ $",
    "1 2 \\@ $",
    "&@@@ 1> \\@ $",
    // "\\@<" drops the aux stack's top, in runs; a "<" before one runs alone;
    // an empty main or aux stack fails at the "\\", also within a run.
    "1>2>3>4 \\@< \\@<\\@< $",
    "1>2>3>4> <\\@<\\@< $",
    "&@@@ 1> \\@< $",
    "1 \\@< $",
    "1>2 \\@<\\@< $",
    // "\\>" puts the main stack's top under the aux stack's; on a full aux
    // stack (eight slots at first) the ">" grows it as its own step.
    "1>2 \\> $",
    "1>2>3>4>5>6>7>8> 9 \\> $",
    "1 \\> $",
    "&@@@ 1> \\> $",
    // A number or procedure followed by ">", and literals in a row, the
    // last ones growing the main stack past its first eight slots.
    "7> [1 2]> -3/4> $",
    "1 [2] 3/4 -5 [] 6> $",
    "1 2 3 4 5 6 7 $",
    // "*!": the top invoked where it stands, in the middle and as the last
    // two elements, which take the frame over; an empty main stack.
    "[1>]*! 72*! $",
    "[[<*!]>]! 3> [*!] $",
    "&@@@ *! $",
    "[@ *!] 1 2 3 [>] [*!]! $",
    // "<!" and "<@", with an empty aux stack.
    "[9]> <! <@ $",
    "<! $",
    "[2 3]> <@ <@ $",
    // Library procedures through the fused pairs and their errors.
    "!<@<@<@< 3 4> \\ 5> <! $",
    "!<@<@< 7 2> \\ < ! $",
    "!<@< 1/3 2> \\ < ! $",
    "!< 10 3> \\ < ! $",
    "!< [x]> 3 \\ < ! $",
    "!<@<@<@ 1 2 <! $",
    // Tail calls, an empty body taking the frame over, "&", stacks invoked.
    "[1 [2 []!]!]! $",
    "1>2>3& ! $",
    "1>2>&*!!! $",
    "[[]] ! ! $",
    // A loop that runs a while, with the countdown's pattern.
    "!<<<<>@@\\1>[>*\\<!<!*\\<\\<<!!]>0>>1>&0>25 >*\\<!<!*\\<\\<<!!$",
    // Output, and an error while writing it.
    "72! 105! [10!]*! -1! $",
    // Input read by Lib4 and Lib5.
    "@!<!!<!! <@ $Hi\nthere",
};

TEST(RunLoops, FastLoopLeavesWhatTheStepByStepLoopLeaves) {
    for (const char* program : kPrograms) {
        SCOPED_TRACE(program);
        const Outcome fast = runIn(program, 0);
        const Outcome stepped = runIn(program, 1'000'000);
        EXPECT_EQ(fast.output, stepped.output);
        EXPECT_EQ(fast.error, stepped.error);
        EXPECT_EQ(fast.failedAt, stepped.failedAt);
        EXPECT_EQ(fast.main, stepped.main);
        EXPECT_EQ(fast.aux, stepped.aux);
    }
}

// What the pairs do, spelled out for a few: the stacks' texts after the run.
TEST(RunLoops, PairsMoveWhatTheirElementsMove) {
    struct Case {
        const char* program;
        const char* main;  // above the three library stacks
        const char* aux;
        const char* error;
    };
    const Case cases[] = {
        {"1 2 3>4 @< $", " 1/1 2/1 3/1", "", ""},
        {"1 2 @< $", " 1/1", "", "Attempting to pop an empty stack"},
        {"1>2>3> <\\ $", " 2/1", " 1/1 3/1", ""},
        {"1> <\\ $", " 1/1", "", "Attempting to pop an empty stack"},
        {"1>2 3 \\@ $", " 2/1", " 3/1", ""},
        {"7> [1 2]> $", "", " 7/1[ 1/1 2/1]", ""},
        {"1>2>3>4 \\@<\\@< $", " 4/1", " 1/1", ""},
        {"1>2>3 \\> $", "", " 1/1 3/1 2/1", ""},
        {"1 [2] 3/4 $", " 1/1[ 2/1] 3/4", "", ""},
    };
    const std::string libraries = "{Lib7Lib6}{Lib5Lib4}{Lib3Lib2Lib1Lib0}";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const Outcome fast = runIn(c.program, 0);
        EXPECT_EQ(fast.main, "{" + libraries + c.main + "}");
        EXPECT_EQ(fast.aux, std::string("{") + c.aux + "}");
        EXPECT_EQ(fast.error, c.error);
    }
}

}  // namespace
}  // namespace kesto::interp

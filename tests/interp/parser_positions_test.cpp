#include "interp/parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exception.h"
#include "interp/library.h"
#include "interp/machine.h"
#include "interp/memory_io.h"
#include "interp/program.h"

namespace kesto::interp {
namespace {

using testing::MemorySink;
using testing::MemorySource;

TEST(ParserPositions, EveryElementRecordsWhereItStarts) {
    MemorySource input("");
    MemorySink sink;
    Machine machine(input, sink);
    const std::string text = "x 12/34 [-5 [!]\t@] \\";
    std::vector<std::size_t> top;
    std::vector<Value> program = parseProgram(text, machine, &top);
    EXPECT_EQ(top, (std::vector<std::size_t>{2, 8, 19}));
    const auto& outer = program[1].as<Procedure>();
    EXPECT_EQ(outer.sourcePositions(), (std::vector<std::size_t>{9, 12, 16}));
    const auto& inner = outer.body()[1].as<Procedure>();
    EXPECT_EQ(inner.sourcePositions(), (std::vector<std::size_t>{13}));
}

// The element about to run, step by step, through a procedure whose last
// element invokes the next one; offsets are those of the text as read,
// line ends included.
TEST(ParserPositions, NextElementFollowsTheRun) {
    MemorySource input("72 [1\n@]! [*]!$");
    MemorySink sink;
    Machine machine(input, sink);
    std::vector<std::size_t> top;
    std::vector<Value> program =
        parseProgram(machine.reader.readProgramText(), machine, &top);
    machine.setProgram(std::move(program), std::move(top));
    std::vector<std::size_t> seen;
    for (;;) {
        seen.push_back(machine.nextElementPosition());
        if (machine.run(Options{}, 1)) break;
    }
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 3, 8, 4, 6, 10, 13, 11}));
    EXPECT_EQ(machine.nextElementPosition(), std::string::npos);
}


struct FailureCase {
    const char* text;
    std::size_t position;  // of the element that fails
};

// The element that raised the error, found from the machine after the
// error: at the top level, inside a procedure, as a procedure's last
// element (whose frame is gone before it runs), and in a procedure invoked
// last by another. "<!" and "<@" run as one step: the "<" fails on an empty
// aux stack, the "!" when what it invokes fails; a procedure that "<!"
// invokes last takes over the frame.
TEST(ParserPositions, FailedElementIsTheOneThatRaisedTheError) {
    const FailureCase cases[] = {
        {"@@@ @", 4},
        {"1 [2 @ @ @ @ @ @ 3] !", 15},
        {"1 [2 @ @ @ @ @ @] !", 15},
        {"[1 2 3] [@@@@@@@@] ! !", 13},
        {"[@ @ @ [@]!]!", 8},
        {"0> 1 >*!<@<\\@<\\@<\\<!", 19},
        {"[ [ 0> 1 >*!<@<\\@<\\@<\\<!]! ] !", 23},
        {"<!", 0},
        {"[1 <!]!", 3},
        {"-1 > <! 2", 6},
        {"-1 > <!", 6},
        {"[@@@@] > <! 2", 4},
        {"[@@@@] > [<!] !", 4},
        {"! [<!]!", 4},
        {"! [<! 1]!", 4},
        {"<@", 0},
        {"[1 <@]!", 3},
        {"1 > <@ <@", 7},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.text);
        MemorySource input("");
        MemorySink sink;
        Machine machine(input, sink);
        startLibrary(machine);
        std::vector<std::size_t> top;
        std::vector<Value> program = parseProgram(c.text, machine, &top);
        machine.setProgram(std::move(program), std::move(top));
        EXPECT_THROW(machine.run(Options{}), Exception);
        EXPECT_EQ(machine.failedElementPosition(), c.position);
    }
}

// Where a text that does not parse fails: the illegal character, the "]"
// without partner, the last "[" left open, the literal that makes no number.
TEST(ParserPositions, FailurePositionPointsAtTheFault) {
    const FailureCase cases[] = {
        {"1 2 ,", 4}, {"[1] ]", 4}, {"[ [1] [ 2", 6}, {"1 -", 2}, {"1 2/0", 2}, {"5 007", 2},
        {"[1 caf\xC3\xA9]", 6},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.text);
        MemorySource input("");
        MemorySink sink;
        Machine machine(input, sink);
        std::size_t failure = std::string::npos;
        EXPECT_THROW(parseProgram(c.text, machine, nullptr, &failure), Exception);
        EXPECT_EQ(failure, c.position);
    }
}

// A session's lines share one text: positions count from its start.
TEST(ParserPositions, ParsingFromAnOffsetKeepsPositionsInTheWholeText) {
    MemorySource input("");
    MemorySink sink;
    Machine machine(input, sink);
    const std::string text = "1 [2]\n3 [@ 4]";
    std::vector<std::size_t> top;
    std::vector<Value> program = parseProgram(text, machine, &top, nullptr, 6);
    EXPECT_EQ(top, (std::vector<std::size_t>{6, 8}));
    EXPECT_EQ(program[1].as<Procedure>().sourcePositions(),
              (std::vector<std::size_t>{9, 11}));
}

}  // namespace
}  // namespace kesto::interp

#include "interp/parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    std::vector<Ref<Object>> program = parseProgram(text, machine, &top);
    EXPECT_EQ(top, (std::vector<std::size_t>{2, 8, 19}));
    const auto& outer = static_cast<const Procedure&>(*program[1]);
    EXPECT_EQ(outer.sourcePositions(), (std::vector<std::size_t>{9, 12, 16}));
    const auto& inner = static_cast<const Procedure&>(*outer.body()[1]);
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
    std::vector<Ref<Object>> program =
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

}  // namespace
}  // namespace kesto::interp

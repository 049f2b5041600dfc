#include "dev/program_file.h"

#include <gtest/gtest.h>

#include <string>

#include "base/exception.h"

namespace kesto::dev {
namespace {

struct LocateCase {
    const char* contents;
    const char* element;  // its first occurrence in the program text
    std::size_t line;
    std::size_t column;
};

// Line ends as the reader ends lines, a "#!" line, and columns that count
// characters rather than bytes.
TEST(DevProgramFile, LocatesElementsByLineAndColumn) {
    const LocateCase cases[] = {
        {"72!\n  @", "@", 2, 3},
        {"72!\r\n\r\n  @", "@", 3, 3},
        {"72!\r  @\n", "@", 2, 3},
        {"72!\xFF  @", "@", 2, 3},
        {"#!/bin/kesto-dev run\n\t@", "@", 2, 2},
        {"#!x\r\n@", "@", 2, 1},
        {"caf\xC3\xA9 \xE2\x82\xAC @$ input", "@", 1, 8},
        {"[1\n 2 !] 3", "3", 2, 7},
    };
    for (const LocateCase& c : cases) {
        SCOPED_TRACE(c.contents);
        ProgramFile file(c.contents);
        file.readText();
        std::size_t offset = file.text().find(c.element);
        ASSERT_NE(offset, std::string::npos);
        Location location = file.locate(offset);
        EXPECT_EQ(location.line, c.line);
        EXPECT_EQ(location.column, c.column);
    }
}

struct InputCase {
    std::string contents;
    std::string text;
    std::string standardInput;
};

// The program ends at the file's first "$" or at its end; kesto's standard
// input is then the file, with a "$" added when it needs one.
TEST(DevProgramFile, EndsTheProgramAtTheFirstDollarOrTheFilesEnd) {
    using namespace std::string_literals;
    const InputCase cases[] = {
        {"72!$input\n", "72!", "72!$input\n"},
        {"72!\n$\ninput", "72! ", "72!\n$\ninput"},
        {"72!$", "72!", "72!$"},
        {"72!", "72! ", "72!\n$\n"},
        {"72!\n", "72!  ", "72!\n\n$\n"},
        {"", " ", "\n$\n"},
        {"#!x\n72!", "72! ", "72!\n$\n"},
        // A "$" after a NUL byte on its line is one kesto never sees.
        {"72!\n1 \0$ 2"s, "72! 1  ", "72!\n1 \0$ 2\n$\n"s},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.contents);
        ProgramFile file(c.contents);
        file.readText();
        EXPECT_EQ(file.text(), c.text);
        EXPECT_EQ(file.standardInput(), c.standardInput);
    }
}

TEST(DevProgramFile, TellsTheLineThatIsNoUtf8) {
    ProgramFile file("#!x\n72!\n1 \xC3( 2\n$");
    EXPECT_THROW(file.readText(), Exception);
    EXPECT_EQ(file.failedLine(), 3u);
}

TEST(DevProgramFile, ShowsElementsAsWritten) {
    const std::string text = "6/8 -07 [1 [2] !] [ é";
    EXPECT_EQ(elementText(text, 0), "6/8");
    EXPECT_EQ(elementText(text, 4), "-07");
    EXPECT_EQ(elementText(text, 8), "[1 [2] !]");
    EXPECT_EQ(elementText(text, 8, 4), "[1 [...");
    EXPECT_EQ(elementText(text, 18), "[");  // left open
    EXPECT_EQ(elementText(text, 20), "é");
}

}  // namespace
}  // namespace kesto::dev

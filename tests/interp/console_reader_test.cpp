/*
 * Runs ConsoleReader on in-memory input and checks how it cuts bytes into lines, when it reads,
 * and how much input it reports as used. Bytes go from a MemorySource through the reader, which
 * hands them out as code points, by the line or by the character; the Output given to the reader
 * ends in a MemorySink. The source's own records, reads and consumed, show what the reader asked
 * of it and reported back.
 */
#include "interp/console_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exception.h"
#include "interp/memory_io.h"
#include "interp/utf8.h"

namespace kesto::interp {
namespace {

using testing::MemorySink;
using testing::MemorySource;

// Every line the reader delivers, reading whole lines until end of input.
std::vector<std::string> linesOf(const std::string& input, std::size_t chunk) {
    MemorySource source(input, chunk);
    MemorySink sink;
    Output output(sink);
    ConsoleReader reader(source, output);
    std::vector<std::string> lines;
    std::vector<std::uint32_t> codes;
    while (reader.readRestOfLine(codes)) {
        // The string is added before any code is looked at, so an empty line still counts as one:
        // "a\n\nb\n" gives three entries.
        std::string& line = lines.emplace_back();
        for (std::uint32_t code : codes) appendUtf8(line, code);
        codes.clear();
    }
    // Both ways of asking must agree that the input has ended.
    EXPECT_FALSE(reader.inputAvailable());
    return lines;
}

struct LineCase {
    const char* name;
    std::string input;
    std::vector<std::string> lines;
};

TEST(ConsoleReader, SplitsLinesAtEveryKindOfLineEnd) {
    // Inputs holding a NUL are built with an explicit length, or they would stop there. The FF
    // case is split in two literals because "b" is a hex digit and would join the escape.
    const std::vector<LineCase> cases = {
        {"empty input", "", {}},
        {"one line with line feed", "abc\n", {"abc"}},
        {"last line without line end", "abc", {"abc"}},
        {"empty line in the middle", "a\n\nb\n", {"a", "", "b"}},
        {"carriage return alone", "a\rb\r", {"a", "b"}},
        {"CRLF is one line end", "a\r\nb\r\n", {"a", "b"}},
        {"CR then CRLF", "a\r\r\nb", {"a", "", "b"}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
        {"byte FF ends a line",
         "a\xff"
         "b",
         {"a", "b"}},
        {"NUL cuts the rest of the line", std::string("ab\0cd\nef", 8), {"ab", "ef"}},
        {"a line made empty by NUL at the very end is end of input",
         std::string("x\n\0yz", 5),
         {"x"}},
        {"only a line feed", "\n", {""}},
        {"mixed", "1\r\n2\r3\n4", {"1", "2", "3", "4"}},
    };
    for (const auto& c : cases) {
        // With chunk 1 a CR and its LF arrive in separate reads, with 1 << 16 in the same one; the
        // lines must not depend on it.
        for (std::size_t chunk :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1 << 16}}) {
            EXPECT_EQ(linesOf(c.input, chunk), c.lines) << c.name << ", chunk " << chunk;
        }
    }
}

TEST(ConsoleReader, ReadsOnlyWhenALineIsNeeded) {
    // One byte per read makes reading beyond need show up in the count.
    MemorySource source("first\nsecond\n", 1);
    MemorySink sink;
    Output output(sink);
    ConsoleReader reader(source, output);
    EXPECT_EQ(source.reads, 0);
    ASSERT_TRUE(reader.inputAvailable());
    int readsForFirstLine = source.reads;
    ASSERT_TRUE(reader.inputAvailable());
    EXPECT_EQ(source.reads, readsForFirstLine) << "a ready line needs no read";
    std::vector<std::uint32_t> codes;
    ASSERT_TRUE(reader.readRestOfLine(codes));
    EXPECT_EQ(codes, (std::vector<std::uint32_t>{'f', 'i', 'r', 's', 't'}));
    EXPECT_EQ(source.reads, readsForFirstLine) << "the line was there already";
}

TEST(ConsoleReader, EndOfInputIsFinal) {
    MemorySource source("");
    MemorySink sink;
    Output output(sink);
    ConsoleReader reader(source, output);
    EXPECT_FALSE(reader.inputAvailable());
    // MemorySource would just return 0 again, so only the count can reveal a read after the end.
    int reads = source.reads;
    std::uint32_t code = 0;
    EXPECT_EQ(reader.readCharacter(code), ConsoleReader::Next::endOfInput);
    std::vector<std::uint32_t> codes;
    EXPECT_FALSE(reader.readRestOfLine(codes));
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(source.reads, reads);
}

TEST(ConsoleReader, FlushesOutputBeforeWaitingForInput) {
    MemorySource source("x\n");
    MemorySink sink;
    Output output(sink);
    ConsoleReader reader(source, output);
    output.append("prompt> ");
    // The test never flushes, so the prompt has to be in the sink by the time this call returns.
    ASSERT_TRUE(reader.inputAvailable());
    EXPECT_EQ(sink.text, "prompt> ");
}

TEST(ConsoleReader, AcceptsUtf8AndRejectsMalformedLines) {
    EXPECT_EQ(linesOf("h\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\n", 3),
              std::vector<std::string>{"h\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"});
    // In order: a lone continuation byte, a lead byte without its continuation, an overlong form,
    // a surrogate, U+110000 (one past the last code point), and a sequence cut short after good
    // characters.
    for (std::string bad :
         {"\x80", "\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "ok\xe2\x82"}) {
        MemorySource source(bad + "\n");
        MemorySink sink;
        Output output(sink);
        ConsoleReader reader(source, output);
        try {
            // Asking for the line is enough to make it fail; no character has to be taken first.
            reader.inputAvailable();
            ADD_FAILURE() << "accepted malformed line";
        } catch (const Exception& error) {
            // rfind from position 0 can match only at the start, so this tests the prefix and
            // leaves the rest of the message open.
            EXPECT_EQ(error.message().rfind("Couldn't convert string: ", 0), 0u) << error.message();
        }
    }
}

// The reader reports as consumed everything up to the last byte its callers
// took, however the source cut the input into pieces.
TEST(ConsoleReader, ReportsHowMuchInputWasConsumed) {
    struct Case {
        const char* name;
        std::string input;
        int linesTaken;       // whole lines discarded
        int charactersTaken;  // then ASCII characters of the next line (-1: not even asked for)
        std::uint64_t consumed;
        bool wholeInputInOneRead;  // where the answer needs the byte after a carriage return
    };
    // The counts are bytes, line ends included: "abc\n" and one more character make 5. Bytes
    // dropped after a NUL count once the line is taken, so "ab\0cd\n" makes 6.
    const std::vector<Case> cases = {
        {"nothing asked for", "abc\ndef\n", 0, -1, 0, false},
        {"a line asked for, nothing taken", "abc\ndef\n", 0, 0, 0, false},
        {"two characters of a line", "abc\ndef\n", 0, 2, 2, false},
        {"a whole line", "abc\ndef\n", 1, -1, 4, false},
        {"a line, then the next one asked for", "abc\ndef\n", 1, 0, 4, false},
        {"a line and a character of the next", "abc\ndef\n", 1, 1, 5, false},
        {"a line ended by CR LF", "abc\r\ndef", 1, -1, 5, true},
        {"a line ended by CR LF, next one asked for", "abc\r\ndef", 1, 0, 5, false},
        {"a line cut at NUL, one character", std::string("ab\0cd\nef", 8), 0, 1, 1, false},
        {"a line cut at NUL, whole", std::string("ab\0cd\nef", 8), 1, -1, 6, false},
        {"last line without line end", "abc", 1, -1, 3, false},
        {"everything, then end of input", "a\nb\n", 2, 0, 4, false},
    };
    for (const auto& c : cases) {
        for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{1 << 16}}) {
            // In smaller pieces the LF may still be unread when the line ends at its CR, and the
            // count would then be 4, not 5.
            if (c.wholeInputInOneRead && chunk < c.input.size()) continue;
            MemorySource source(c.input, chunk);
            MemorySink sink;
            Output output(sink);
            ConsoleReader reader(source, output);
            std::vector<std::uint32_t> codes;
            for (int i = 0; i < c.linesTaken; ++i)
                ASSERT_TRUE(reader.readRestOfLine(codes)) << c.name;
            // Zero characters still asks for the next line, which may read ahead without
            // consuming; -1 skips even that.
            if (c.charactersTaken >= 0 && reader.inputAvailable()) {
                std::uint32_t code = 0;
                for (int i = 0; i < c.charactersTaken; ++i) {
                    ASSERT_EQ(reader.readCharacter(code), ConsoleReader::Next::character) << c.name;
                }
            }
            reader.giveBackUnread();
            EXPECT_EQ(source.consumed, c.consumed) << c.name << ", chunk " << chunk;
            // Starting from 0, the check holds whether the second call reports 0 or nothing at
            // all, and fails if the old count comes again.
            source.consumed = 0;
            reader.giveBackUnread();
            EXPECT_EQ(source.consumed, 0u) << c.name << ": reported twice";
        }
    }
}

}  // namespace
}  // namespace kesto::interp

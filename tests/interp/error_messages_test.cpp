// The error lines the end-to-end cases expect are all in the list of
// messages a user may see (support/error_messages.h), so that list, which
// the fuzz target checks every run against, stays complete and exact.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "support/error_messages.h"

namespace kesto::test_support {
namespace {

namespace fs = std::filesystem;

// The sources are compiled by absolute path, so this file's name leads to
// the cases beside it.
fs::path endToEndCases() { return fs::path(__FILE__).parent_path().parent_path() / "e2e"; }

std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The exit status a case expects: 0 without a .status file.
int expectedStatus(const fs::path& caseFile) {
    fs::path status = caseFile;
    status.replace_extension(".status");
    return fs::exists(status) ? std::stoi(contentsOf(status)) : 0;
}

std::string sibling(const fs::path& caseFile, const char* extension) {
    fs::path file = caseFile;
    file.replace_extension(extension);
    return fs::exists(file) ? contentsOf(file) : std::string();
}

// A case's standard input and output are plain files, so the failures of
// the command-line program's own streams cannot occur there: an error line
// is a message of the interpreter. The usage text goes to standard output.
TEST(ErrorMessages, EveryCaseExpectsAKnownErrorLineOrNone) {
    const fs::path root = endToEndCases();
    ASSERT_TRUE(fs::is_directory(root)) << root << " not found from " << __FILE__;
    bool sawErrorLine = false;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".in") continue;
        const fs::path& caseFile = entry.path();
        SCOPED_TRACE(caseFile.string());
        const std::string error = sibling(caseFile, ".err");
        const int status = expectedStatus(caseFile);
        if (status == kUsageStatus) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(sibling(caseFile, ".out").substr(0, kUsageFirstLine.size()), kUsageFirstLine);
            continue;
        }
        if (error.empty()) {
            EXPECT_EQ(status, 0) << "a failing run reports why";
            continue;
        }
        sawErrorLine = true;
        EXPECT_EQ(status, kErrorStatus);
        ASSERT_EQ(error.substr(0, kErrorLinePrefix.size()), kErrorLinePrefix);
        ASSERT_EQ(error.find('\n'), error.size() - 1) << "not exactly one line";
        const std::string message =
            error.substr(kErrorLinePrefix.size(), error.size() - kErrorLinePrefix.size() - 1);
        EXPECT_TRUE(isKnownUserMessage(message)) << "unknown message: " << message.substr(0, 200);
    }
    EXPECT_TRUE(sawErrorLine) << "no case under " << root << " expects an error";
}

bool startsAForm(std::string_view text) {
    for (const MessageForm& form : kUserMessageForms) {
        if (form.start.substr(0, text.size()) == text) return true;
    }
    for (const MessageForm& form : kSystemMessageForms) {
        if (form.start.substr(0, text.size()) == text) return true;
    }
    return false;
}

// The messages quoted whole by the scripted cases ("Error: ..." in double
// quotes): known to the command-line program, streams included. A script
// that compares only the start of standard error quotes a start of one.
TEST(ErrorMessages, ScriptsQuoteOnlyKnownMessages) {
    const fs::path root = endToEndCases();
    ASSERT_TRUE(fs::is_directory(root)) << root << " not found from " << __FILE__;
    std::string quote = "\"";
    quote += kErrorLinePrefix;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& script = entry.path();
        if (script.extension() != ".sh" && script.extension() != ".bash") continue;
        std::ifstream in(script);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::size_t code = line.find_first_not_of(" \t");
            if (code == std::string::npos || line[code] == '#') continue;
            for (std::size_t at = line.find(quote); at != std::string::npos;
                 at = line.find(quote, at + 1)) {
                const std::size_t start = at + quote.size();
                const std::size_t end = line.find('"', start);
                if (end == std::string::npos) continue;
                const std::string message = line.substr(start, end - start);
                if (message.empty() || message.find('$') != std::string::npos) continue;
                EXPECT_TRUE(isKnownProgramMessage(message) || startsAForm(message))
                    << script.string() << ":" << number << ": unknown message: " << message;
            }
        }
    }
}

// Int's messages for misuse must never pass as a user's error, nor must a
// known message with its variable part malformed.
TEST(ErrorMessages, FormsAreExact) {
    const struct {
        std::string_view message;
        bool known;
    } cases[] = {
        {kDivideByZero, false},
        {kShiftOverflow, false},
        {kUnsignedShiftOfNegative, false},
        {kTrailingZerosOfZero, false},
        {"", false},
        {"Division by zero\n", false},
        {"Illegal character '''", true},
        {"Illegal character '\xF0\x9F\x98\x80'", true},
        {"Illegal character ''", false},
        {"Illegal character 'ab'", false},
        {"Illegal character '\xC3\xA9", false},
        {"Invalid Unicode codepoint -1", true},
        {"Invalid Unicode codepoint ", false},
        {"Invalid Unicode codepoint 1/2", false},
        {"Invalid Unicode codepoint --1", false},
        {"Couldn't convert string: invalid UTF-8 at byte 3", true},
        {"Couldn't convert string: invalid UTF-8 at byte x", false},
        {"Couldn't write to standard output: ", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isKnownProgramMessage(c.message), c.known) << c.message;
    }
    // The streams' failures belong to the command-line program alone.
    EXPECT_FALSE(isKnownUserMessage("Couldn't read standard input: Is a directory"));
    EXPECT_TRUE(isKnownProgramMessage("Couldn't read standard input: Is a directory"));
}

}  // namespace
}  // namespace kesto::test_support

// Every message kesto may show a user, in one list for the tests and the
// fuzz targets: the interpreter reports each as one line "Error: <message>"
// on standard error with status 1. A message that is not here reaching the
// user is a fault (an Int error such as "Divide by zero" means a check is
// missing above it). Only the standard library is used, so that the fuzz
// build, which sees src/ alone, can include this by its relative path.
#pragma once

#include <cstddef>
#include <string_view>

namespace kesto::test_support {

inline constexpr std::string_view kErrorLinePrefix = "Error: ";
inline constexpr int kErrorStatus = 1;

// A letter that is no option: the usage text on standard output, no error
// line, this status.
inline constexpr std::string_view kUsageFirstLine = "kesto: Brannock\n";
inline constexpr int kUsageStatus = 113;

// Messages of the parser, the library and the interpreter's own limits.
inline constexpr std::string_view kUnmatchedClose = "']' without matching '['";
inline constexpr std::string_view kUnmatchedOpen = "'[' without matching ']'";
inline constexpr std::string_view kPopEmptyStack = "Attempting to pop an empty stack";
inline constexpr std::string_view kDuplicateEmptyStack =
    "Attempting to duplicate the top of an empty stack";
inline constexpr std::string_view kMainNotNumber = "Object on the main stack is not a number";
inline constexpr std::string_view kAuxiliaryNotNumber =
    "Object on the auxiliary stack is not a number";
inline constexpr std::string_view kDivisionByZero = "Division by zero";
inline constexpr std::string_view kOutOfMemory = "Out of memory";
// Number literals reach the user through Int's radix conversion.
inline constexpr std::string_view kLeadingZero = "Leading zero not permitted if radix unspecified";
inline constexpr std::string_view kInvalidDigit =
    "Invalid digit encountered during radix conversion";

inline constexpr std::string_view kExactUserMessages[] = {
    kUnmatchedClose,     kUnmatchedOpen,  kPopEmptyStack, kDuplicateEmptyStack, kMainNotNumber,
    kAuxiliaryNotNumber, kDivisionByZero, kOutOfMemory,   kLeadingZero,         kInvalidDigit,
};

// Messages that carry a part of the program or its input: a fixed start,
// then what the tail must look like.
enum class Tail {
    quotedCharacter,  // one UTF-8 character (1 to 4 bytes), then "'"
    integer,          // an optional '-', then decimal digits
    digits,           // decimal digits
    text,             // anything not empty (an operating system's wording)
};

struct MessageForm {
    std::string_view start;
    Tail tail;
};

inline constexpr MessageForm kIllegalCharacter = {"Illegal character '", Tail::quotedCharacter};
inline constexpr MessageForm kInvalidCodepoint = {"Invalid Unicode codepoint ", Tail::integer};
inline constexpr MessageForm kInvalidUtf8 = {"Couldn't convert string: invalid UTF-8 at byte ",
                                             Tail::digits};

inline constexpr MessageForm kUserMessageForms[] = {kIllegalCharacter, kInvalidCodepoint,
                                                    kInvalidUtf8};

// The command-line program's own failures to read or write its streams,
// with the system's description of the cause; runs on in-memory streams
// (the fuzz targets, the driver's tests) never show them.
inline constexpr MessageForm kSystemMessageForms[] = {
    {"Couldn't read standard input: ", Tail::text},
    {"Couldn't write to standard output: ", Tail::text},
};

// Int's messages for misuse that the interpreter rules out before calling
// it; none may reach a user.
inline constexpr std::string_view kDivideByZero = "Divide by zero";
inline constexpr std::string_view kShiftOverflow = "(x << y) overflow: y too big";
inline constexpr std::string_view kUnsignedShiftOfNegative = "(x >>> y) not defined for x < 0";
inline constexpr std::string_view kTrailingZerosOfZero = "ge2(x) not defined for x == 0";

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

inline bool tailFits(std::string_view tail, Tail form) {
    switch (form) {
        case Tail::quotedCharacter: {
            if (tail.size() < 2 || tail.back() != '\'') return false;
            const std::size_t length = tail.size() - 1;
            const auto lead = static_cast<unsigned char>(tail[0]);
            const std::size_t expected = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            return length == expected;
        }
        case Tail::integer:
            if (!tail.empty() && tail[0] == '-') tail.remove_prefix(1);
            [[fallthrough]];
        case Tail::digits:
            if (tail.empty()) return false;
            for (char c : tail) {
                if (!isDigit(c)) return false;
            }
            return true;
        case Tail::text: return !tail.empty();
    }
    return false;
}

inline bool fitsForm(std::string_view message, const MessageForm& form) {
    return message.substr(0, form.start.size()) == form.start &&
           tailFits(message.substr(form.start.size()), form.tail);
}

// A message the interpreter may report, whatever its streams.
inline bool isKnownUserMessage(std::string_view message) {
    for (std::string_view exact : kExactUserMessages) {
        if (message == exact) return true;
    }
    for (const MessageForm& form : kUserMessageForms) {
        if (fitsForm(message, form)) return true;
    }
    return false;
}

// What the command-line program may report: the above, or a failure of its
// standard streams.
inline bool isKnownProgramMessage(std::string_view message) {
    if (isKnownUserMessage(message)) return true;
    for (const MessageForm& form : kSystemMessageForms) {
        if (fitsForm(message, form)) return true;
    }
    return false;
}

}  // namespace kesto::test_support

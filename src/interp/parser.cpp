/*
 * Builds nested procedures in one left-to-right scan, with an explicit stack of open brackets in
 * place of recursion, so deep nesting does not use up the call stack. The elements of the
 * innermost open group and their offsets grow in two parallel vectors. A '[' sets that pair aside,
 * and ']' wraps it in a Procedure that becomes one element of the group around it. Literals are
 * read by a helper that moves the scan's own index.
 */
#include "interp/parser.h"

#include "interp/errors.h"
#include "interp/machine.h"
#include "interp/program.h"
#include "interp/rational.h"
#include "interp/utf8.h"

namespace kesto::interp {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Codes 9 to 13 are tab, line feed, vertical tab, form feed and carriage return.
bool isWhiteSpace(char c) { return c == ' ' || (c >= 9 && c <= 13); }

// The whole character that starts at position, for the error message: a
// character outside ASCII is one multi-byte sequence of the UTF-8 text.
std::string_view characterAt(std::string_view text, std::size_t position) {
    std::size_t length = utf8SequenceLength(static_cast<unsigned char>(text[position]));
    // When fewer bytes are left than the sequence needs, only its first byte is shown.
    if (length > text.size() - position) length = 1;
    return text.substr(position, length);
}

// The number literal that starts at position (a "-" or a digit); position is
// moved to the literal's last character.
Ref<Rational> parseNumber(std::string_view text, std::size_t& position) {
    std::size_t end = position;
    if (text[end] == '-') ++end;
    while (end < text.size() && isDigit(text[end])) ++end;
    Int numerator = Int::create(text.substr(position, end - position));
    if (end < text.size() && text[end] == '/') {
        std::size_t digits = ++end;
        while (end < text.size() && isDigit(text[end])) ++end;
        Int denominator = Int::create(text.substr(digits, end - digits));
        // The caller's loop still adds one: "12/8" at offset 5 leaves 8 here, and the scan goes on
        // at 9.
        position = end - 1;
        // Reduces 6/8 to 3/4 and throws on a zero denominator.
        return Rational::make(numerator, denominator);
    }
    position = end - 1;
    return Ref<Rational>(new Rational(std::move(numerator)));
}

}  // namespace

std::vector<Value> parseProgram(std::string_view text, const Machine& machine,
                                std::vector<std::size_t>* topLevelPositions,
                                std::size_t* failurePosition, std::size_t start) {
    std::size_t unused = 0;
    std::size_t& failure = failurePosition != nullptr ? *failurePosition : unused;
    // An open bracket keeps the elements before it, where they start, and
    // where the bracket itself stands.
    struct Enclosing {
        std::vector<Value> elements;
        std::vector<std::size_t> positions;
        std::size_t bracket;
    };
    std::vector<Value> current;
    std::vector<std::size_t> positions;
    std::vector<Enclosing> open;
    for (std::size_t i = start; i < text.size(); ++i) {
        char c = text[i];
        switch (c) {
            case '[':
                open.push_back({std::move(current), std::move(positions), i});
                // A moved-from vector is only sure to be valid, so both are emptied explicitly.
                current = {};
                positions = {};
                break;
            case ']': {
                if (open.empty()) {
                    failure = i;
                    throw ProgramParseException("']' without matching '['");
                }
                Value procedure(
                    Ref<Procedure>(new Procedure(std::move(current), std::move(positions))));
                Enclosing& enclosing = open.back();
                current = std::move(enclosing.elements);
                positions = std::move(enclosing.positions);
                current.push_back(std::move(procedure));
                // In "5[6 7]!" the procedure records 2 and 4 for its elements, and the outer group
                // gets 0, 1 and 6.
                positions.push_back(enclosing.bracket);
                open.pop_back();
                break;
            }
            default:
                // The instruction set is asked first, so its characters win over the tests below;
                // a letter outside it is skipped like white space.
                if (const Ref<Instruction>* instruction = machine.instruction(c)) {
                    current.push_back(*instruction);
                    positions.push_back(i);
                } else if (c == '-' || isDigit(c)) {
                    // Must come before parseNumber, which moves i.
                    positions.push_back(i);
                    failure = i;  // in case the literal makes no number
                    current.push_back(parseNumber(text, i));
                } else if (!isLetter(c) && !isWhiteSpace(c)) {
                    failure = i;
                    throw ProgramParseException("Illegal character '" +
                                                std::string(characterAt(text, i)) + "'");
                }
        }
    }
    if (!open.empty()) {
        failure = open.back().bracket;
        throw ProgramParseException("'[' without matching ']'");
    }
    // Reached only on success, so a failed parse leaves the caller's vector untouched.
    if (topLevelPositions != nullptr) *topLevelPositions = std::move(positions);
    return current;
}

}  // namespace kesto::interp

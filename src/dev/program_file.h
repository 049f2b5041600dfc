// A program file as kesto-dev reads it: an optional "#!" first line, then
// the program text up to the first "$" read exactly as kesto reads it from
// standard input, then the program's own input. Knows where each element of
// the text stands in the file, for messages that point into it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kesto::dev {

struct Location {
    std::size_t line;    // from 1, in the file
    std::size_t column;  // from 1, in characters
};

class ProgramFile {
public:
    explicit ProgramFile(std::string_view contents);
    // Reads the program text. Throws kesto::Exception where kesto would:
    // at a line of it that is no well-formed UTF-8 (failedLine tells which).
    void readText();

    // What kesto would read on standard input to run this program with
    // input after it: the file without its "#!" line and, once readText has
    // found that the file holds no "$", one that ends the program after it.
    const std::string& standardInput() const noexcept { return standardInput_; }
    // The program text as the parser sees it: line ends read as spaces.
    const std::string& text() const noexcept { return text_; }

    Location locate(std::size_t offset) const noexcept;
    // The element that starts at offset as written: a number literal, a
    // bracketed procedure (cut after maxCharacters with "..."), or one
    // character.
    std::string elementAt(std::size_t offset, std::size_t maxCharacters = 60) const;

    // The line where readText failed.
    std::size_t failedLine() const noexcept { return firstLine_ + lineStarts_.size(); }

private:
    std::string standardInput_;
    std::string text_;
    std::vector<std::size_t> lineStarts_;  // offsets in text_
    std::size_t firstLine_ = 1;            // 2 after a "#!" line
};

// The number of characters in well-formed UTF-8 text.
std::size_t characterCount(std::string_view text) noexcept;

// The end of the element that starts at offset in text (one past it); a
// "[" without partner is an element of its own.
std::size_t elementEnd(std::string_view text, std::size_t offset) noexcept;

// The element that starts at offset in text, as ProgramFile::elementAt.
std::string elementText(std::string_view text, std::size_t offset, std::size_t maxCharacters = 60);

}  // namespace kesto::dev

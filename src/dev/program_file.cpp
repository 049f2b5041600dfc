#include "dev/program_file.h"

#include <algorithm>

#include "dev/fd_streams.h"
#include "interp/console_reader.h"
#include "interp/output.h"
#include "interp/utf8.h"

namespace kesto::dev {

namespace {

using interp::ByteSink;

class NoSink final : public ByteSink {
public:
    void write(const char*, std::size_t) override {}
};

// The length of the first line with its line end, as the reader ends lines:
// at a line feed, a carriage return (and a line feed after it) or 0xFF.
std::size_t firstLineLength(std::string_view text) noexcept {
    std::size_t end = text.find_first_of("\n\r\xFF");
    if (end == std::string_view::npos) return text.size();
    if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    return end + 1;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

ProgramFile::ProgramFile(std::string_view contents) {
    if (contents.substr(0, 2) == "#!") {
        contents.remove_prefix(firstLineLength(contents));
        firstLine_ = 2;
    }
    standardInput_ = contents;
}

void ProgramFile::readText() {
    // The reader stops at the first "$" it sees, or at the one added here
    // after the file: then the file holds none (or only where kesto would
    // not see it, after a NUL byte on its line), and the file's end ends the
    // program, its line end skipped like one after a "$".
    StringSource source(standardInput_ + "\n$");
    NoSink nowhere;
    interp::Output output(nowhere);
    interp::ConsoleReader reader(source, output);
    lineStarts_.clear();
    text_ = reader.readProgramText(&lineStarts_);
    reader.giveBackUnread();
    // A "$" of the file's own leaves at most the added line end consumed.
    if (source.consumed > standardInput_.size() + 1) standardInput_ += "\n$\n";
}

Location ProgramFile::locate(std::size_t offset) const noexcept {
    auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    std::size_t line = static_cast<std::size_t>(after - lineStarts_.begin());
    std::size_t start = line == 0 ? 0 : lineStarts_[line - 1];
    if (line == 0) line = 1;
    offset = std::min(offset, text_.size());
    return {firstLine_ - 1 + line,
            characterCount(std::string_view(text_).substr(start, offset - start)) + 1};
}

std::string ProgramFile::elementAt(std::size_t offset, std::size_t maxCharacters) const {
    return elementText(text_, offset, maxCharacters);
}

std::string elementText(std::string_view text, std::size_t offset, std::size_t maxCharacters) {
    if (offset >= text.size()) return {};
    std::string_view element = text.substr(offset, elementEnd(text, offset) - offset);
    std::size_t cut = 0;
    for (std::size_t characters = 0; cut < element.size(); ++characters) {
        if (characters == maxCharacters) return std::string(element.substr(0, cut)) + "...";
        cut += std::min(interp::utf8SequenceLength(static_cast<unsigned char>(element[cut])),
                        element.size() - cut);
    }
    return std::string(element);
}

std::size_t characterCount(std::string_view text) noexcept {
    std::size_t count = 0;
    for (char c : text) {
        // Every character has one byte that is no continuation byte.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

std::size_t elementEnd(std::string_view text, std::size_t offset) noexcept {
    std::size_t end = offset;
    if (text[end] == '[') {
        std::size_t depth = 0;
        for (; end < text.size(); ++end) {
            if (text[end] == '[') ++depth;
            if (text[end] == ']' && --depth == 0) return end + 1;
        }
        return offset + 1;  // a bracket left open
    }
    if (text[end] != '-' && !isDigit(text[end])) {
        return std::min(text.size(),
                        end + interp::utf8SequenceLength(static_cast<unsigned char>(text[end])));
    }
    // As the parser reads a literal: a sign, digits, and a "/" with digits.
    if (text[end] == '-') ++end;
    while (end < text.size() && isDigit(text[end])) ++end;
    if (end < text.size() && text[end] == '/') {
        ++end;
        while (end < text.size() && isDigit(text[end])) ++end;
    }
    return end;
}

}  // namespace kesto::dev

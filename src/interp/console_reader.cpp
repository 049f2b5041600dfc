#include "interp/console_reader.h"

#include <cstring>

#include "base/exception.h"
#include "interp/output.h"
#include "interp/utf8.h"

namespace kesto::interp {

std::string ConsoleReader::readProgramText(std::vector<std::size_t>* lineStarts) {
    std::string text;
    while (inputAvailable()) {
        if (lineStarts != nullptr) lineStarts->push_back(text.size());
        std::size_t dollar = inputLine_.find('$');
        if (dollar == std::string::npos) {
            text += inputLine_;
            text += ' ';
            discardLine();
            continue;
        }
        text.append(inputLine_, 0, dollar);
        inputPos_ = dollar + 1;
        if (inputPos_ == inputLine_.size()) discardLine();
        break;
    }
    return text;
}

bool ConsoleReader::readRestOfLine(std::vector<std::uint32_t>& codes) {
    if (!inputAvailable()) return false;
    std::string_view line(inputLine_);
    for (std::size_t position = inputPos_; position < line.size();) {
        codes.push_back(decodeUtf8(line, position));
    }
    discardLine();
    return true;
}

ConsoleReader::Next ConsoleReader::readCharacterFromLine(std::uint32_t& code) {
    if (!inputAvailable()) return Next::endOfInput;
    if (inputPos_ == inputLine_.size()) {
        discardLine();
        return Next::lineEnd;
    }
    code = decodeUtf8(inputLine_, inputPos_);
    return Next::character;
}

bool ConsoleReader::inputAvailable() {
    if (inputState_ == State::lineReady) return true;
    if (inputState_ == State::endOfInput) return false;
    inputPos_ = 0;
    readLine();
    if (inputState_ == State::endOfInput) return false;
    inputState_ = State::lineReady;
    return true;
}

int ConsoleReader::nextByte() {
    if (bufferPos_ == bufferEnd_) {
        if (sourceEnded_) return -1;
        // Whatever the program wrote so far is shown before we may block.
        output_.flush();
        bytesBeforeBuffer_ += bufferEnd_;
        bufferPos_ = 0;
        bufferEnd_ = 0;
        bufferEnd_ = source_.read(buffer_, sizeof buffer_);
        if (bufferEnd_ == 0) {
            sourceEnded_ = true;
            return -1;
        }
    }
    return static_cast<unsigned char>(buffer_[bufferPos_++]);
}

// A line ends at a line feed, a carriage return (together with a line feed
// right after it), a byte 0xFF, or the end of input. Everything from its
// first NUL byte on is dropped.
void ConsoleReader::readLine() {
    inputLine_.clear();
    lineBytes_ = 0;
    bool cut = false;
    bool reachedEnd = false;
    for (;;) {
        // Copy a run of ordinary bytes straight from the buffer.
        if (bufferPos_ < bufferEnd_) {
            const char* start = buffer_ + bufferPos_;
            std::size_t available = bufferEnd_ - bufferPos_;
            if (skipLineFeed_) {
                skipLineFeed_ = false;
                if (*start == '\n') {
                    ++bufferPos_;
                    continue;
                }
            }
            std::size_t run = 0;
            while (run < available) {
                unsigned char c = static_cast<unsigned char>(start[run]);
                if (c == '\n' || c == '\r' || c == 0xFF || c == 0) break;
                ++run;
            }
            if (!cut) inputLine_.append(start, run);
            bufferPos_ += run;
            lineBytes_ += run;
            if (run == available) continue;
            unsigned char end = static_cast<unsigned char>(buffer_[bufferPos_++]);
            ++lineBytes_;
            if (end == 0) {
                cut = true;
                continue;
            }
            if (end == '\r') skipLineFeed_ = true;
            break;
        }
        int c = nextByte();
        if (c < 0) {
            reachedEnd = true;
            break;
        }
        --bufferPos_;  // nextByte refilled the buffer; scan it above
    }
    if (inputLine_.empty() && reachedEnd) {
        inputState_ = State::endOfInput;
        return;
    }
    std::size_t bad = findInvalidUtf8(inputLine_);
    if (bad != kValidUtf8) {
        throw Exception("Couldn't convert string: invalid UTF-8 at byte " +
                        std::to_string(bad + 1));
    }
}

// Unconsumed are the bytes still in the buffer and, while a line is being
// read, the rest of that line with its line end (which precede the buffer's
// bytes). A line cut at a NUL byte keeps its first bytes, so inputPos_ counts
// input bytes there too.
void ConsoleReader::giveBackUnread() noexcept {
    if (givenBack_.exchange(true)) return;
    std::uint64_t consumed = bytesBeforeBuffer_ + bufferPos_;
    if (inputState_ == State::lineReady) {
        consumed -= lineBytes_ - inputPos_;
    } else if (skipLineFeed_ && bufferPos_ < bufferEnd_ && buffer_[bufferPos_] == '\n') {
        ++consumed;  // the rest of a consumed line end
    }
    source_.keepUnconsumed(consumed);
}

}  // namespace kesto::interp

// The console input reader, the first stage: standard input as lines,
// fetched one at a time and only when a caller needs one. It reads the
// program text for the driver, and the library's input procedures go on
// from where that stopped. UTF-8 is handled in utf8.h.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kesto::interp {

class Output;

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to size bytes; returns 0 only at end of input. Throws
    // kesto::Exception on a read error.
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
    // Only the first count bytes delivered were used: a source that can
    // leaves the rest for whoever reads the input after us.
    virtual void keepUnconsumed(std::uint64_t consumed) noexcept { static_cast<void>(consumed); }
};

class ConsoleReader {
public:
    // Output is flushed before the reader waits for input, so that a prompt
    // written by the program is seen before the program blocks.
    ConsoleReader(ByteSource& source, Output& output) noexcept : source_(source), output_(output) {}

    // The program text: everything up to the first "$", each line end read
    // as a space. The reader is left just after the "$". lineStarts, when
    // given, gets the offset in the text where each line of it starts.
    std::string readProgramText(std::vector<std::size_t>* lineStarts = nullptr);

    // The code points of the rest of the current line, its line end not
    // included; the whole line counts as consumed. False, with nothing read,
    // at end of input.
    bool readRestOfLine(std::vector<std::uint32_t>& codes);

    enum class Next { character, lineEnd, endOfInput };
    // The next character (its code point in code), or the line end, which
    // is then consumed too; at end of input nothing is consumed.
    Next readCharacter(std::uint32_t& code) {
        // An ASCII character of a line at hand, as most are, in line.
        if (inputState_ == State::lineReady && inputPos_ < inputLine_.size()) {
            const auto byte = static_cast<unsigned char>(inputLine_[inputPos_]);
            if (byte < 0x80) {
                code = byte;
                ++inputPos_;
                return Next::character;
            }
        }
        return readCharacterFromLine(code);
    }

    // True when unread input (at least a line end) is left, reading the next
    // line first when the current one is used up.
    bool inputAvailable();

    // Tells the source, once, how much of its input was consumed, so that
    // what was read ahead is left for others; the reader is not used
    // afterwards. Safe in a signal handler if the source's keepUnconsumed is.
    void giveBackUnread() noexcept;

private:
    // Next byte of input, or -1 at end of input.
    int nextByte();
    void readLine();
    // The rest of the current line and its line end count as consumed.
    void discardLine() noexcept { inputState_ = State::needLine; }
    Next readCharacterFromLine(std::uint32_t& code);

    enum class State {
        needLine,    // the current line is used up, line end included
        lineReady,   // inputLine_ holds unread input, at least its line end
        endOfInput,  // the source is exhausted and is not read again
    };
    std::string inputLine_;     // the current line, UTF-8, without its line end
    std::size_t inputPos_ = 0;  // byte index of the next unread character
    State inputState_ = State::needLine;

    ByteSource& source_;
    Output& output_;
    char buffer_[1 << 16];
    std::size_t bufferPos_ = 0;
    std::size_t bufferEnd_ = 0;
    bool sourceEnded_ = false;
    // Bytes delivered by the source before those now in the buffer. Counted
    // before each read, so that a signal in the middle of one finds the
    // count of consumed bytes right.
    std::uint64_t bytesBeforeBuffer_ = 0;
    // Bytes of input the current line took, its line end included (the line
    // feed of a carriage return and line feed pair only once it is read).
    std::size_t lineBytes_ = 0;
    std::atomic<bool> givenBack_{false};
    // A carriage return ended the last line; a line feed right after it
    // belongs to that line end.
    bool skipLineFeed_ = false;
};

}  // namespace kesto::interp

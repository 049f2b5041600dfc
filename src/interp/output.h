// Standard output of a run: one buffer shared by program output and traces,
// written to a byte sink when it fills, before input is awaited, and at the
// end of the run.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kesto::interp {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all bytes or throws kesto::Exception describing the failure.
    virtual void write(const char* data, std::size_t size) = 0;
};

class Output {
public:
    explicit Output(ByteSink& sink) noexcept : sink_(sink) {}

    void append(std::string_view text) {
        buffer_.append(text);
        if (buffer_.size() >= kFlushThreshold) flush();
    }
    void put(char c) {
        buffer_.push_back(c);
        if (buffer_.size() >= kFlushThreshold) flush();
    }
    // Writes what is buffered. The buffer is emptied first, so a failing sink
    // is not asked to write the same bytes again.
    void flush();
    bool empty() const noexcept { return buffer_.empty(); }

private:
    static constexpr std::size_t kFlushThreshold = 1 << 16;
    ByteSink& sink_;
    std::string buffer_;
};

}  // namespace kesto::interp

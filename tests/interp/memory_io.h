// In-memory standard input and output for driving the interpreter in tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "interp/console_reader.h"
#include "interp/output.h"

namespace kesto::interp::testing {

// Serves its text in pieces of at most chunk bytes, to exercise line ends
// that straddle two reads.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string text, std::size_t chunk = 1 << 16)
        : text_(std::move(text)), chunk_(chunk) {}
    std::size_t read(char* buffer, std::size_t size) override {
        std::size_t n = std::min({size, chunk_, text_.size() - position_});
        text_.copy(buffer, n, position_);
        position_ += n;
        ++reads;
        return n;
    }
    void keepUnconsumed(std::uint64_t count) noexcept override { consumed = count; }
    int reads = 0;
    std::uint64_t consumed = ~std::uint64_t{0};  // as last reported by the reader

private:
    std::string text_;
    std::size_t chunk_;
    std::size_t position_ = 0;
};

class MemorySink final : public ByteSink {
public:
    void write(const char* data, std::size_t size) override { text.append(data, size); }
    std::string text;
};

}  // namespace kesto::interp::testing

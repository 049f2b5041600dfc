// Standard input, output and error, and trace files, for kesto-dev: plain
// blocking reads and writes of a file descriptor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "interp/console_reader.h"
#include "interp/output.h"

namespace kesto::dev {

// Serves a text, and keeps what the reader says it consumed of it.
class StringSource final : public interp::ByteSource {
public:
    explicit StringSource(std::string text) noexcept : text_(std::move(text)) {}
    std::size_t read(char* buffer, std::size_t size) override {
        std::size_t n = text_.copy(buffer, size, position_);
        position_ += n;
        return n;
    }
    void keepUnconsumed(std::uint64_t count) noexcept override { consumed = count; }
    std::uint64_t consumed = 0;

private:
    std::string text_;
    std::size_t position_ = 0;
};

class FdSource final : public interp::ByteSource {
public:
    explicit FdSource(int fd) noexcept : fd_(fd) {}
    std::size_t read(char* buffer, std::size_t size) override;

private:
    int fd_;
};

class FdSink final : public interp::ByteSink {
public:
    // name is used in the message of a failed write: "standard output".
    FdSink(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
    void write(const char* data, std::size_t size) override;
    bool isTerminal() const override;

private:
    int fd_;
    std::string name_;
};

// Collects text and writes it to a sink in large pieces: traces come a line
// per step.
class BufferedWriter {
public:
    explicit BufferedWriter(interp::ByteSink& sink) noexcept : sink_(sink) {}
    void append(const std::string& text) {
        buffer_ += text;
        if (buffer_.size() >= (1 << 16)) flush();
    }
    void flush() {
        std::string pending;
        pending.swap(buffer_);
        sink_.write(pending.data(), pending.size());
    }

private:
    interp::ByteSink& sink_;
    std::string buffer_;
};

}  // namespace kesto::dev

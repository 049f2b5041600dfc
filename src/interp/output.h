// Standard output of a run: one buffer shared by program output and traces,
// written to a byte sink when it fills, before input is awaited, at each line
// end when the sink is a terminal, and at the end of the run.
#pragma once

#include <atomic>
#include <cstddef>
#include <string_view>

namespace kesto::interp {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all bytes or throws kesto::Exception describing the failure.
    virtual void write(const char* data, std::size_t size) = 0;
    // Writes some of the bytes, at least one, and returns how many, or throws
    // like write. Output records each part as written as soon as it is out.
    virtual std::size_t writeSome(const char* data, std::size_t size) {
        write(data, size);
        return size;
    }
    // A person is reading as the lines come.
    virtual bool isTerminal() const { return false; }
    // Output brackets each writeSome and its own count of what is out with
    // these. A sink whose signal handler writes Output's unwritten bytes
    // holds its signals in between, so that the handler never sees bytes
    // out but not yet counted; it waits first until it can take bytes
    // without blocking, so that the signals are held only briefly.
    virtual void beginWrite() {}
    virtual void endWrite() noexcept {}
};

class Output {
public:
    explicit Output(ByteSink& sink) : sink_(sink), flushAtLineEnd_(sink.isTerminal()) {}
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void append(std::string_view text);
    // Writes what is buffered. The buffer is emptied even when the sink
    // fails, so a failing sink is not asked to write the same bytes again.
    void flush();
    bool empty() const noexcept { return size_.load(std::memory_order_relaxed) == 0; }

    // The bytes appended but not yet written. Safe in a signal handler: the
    // buffer never moves, and the two marks only move after the bytes they
    // cover are in place (or out).
    std::string_view unwritten() const noexcept {
        std::size_t written = written_.load(std::memory_order_acquire);
        std::size_t size = size_.load(std::memory_order_acquire);
        if (written >= size) return {};
        return std::string_view(buffer_ + written, size - written);
    }

private:
    static constexpr std::size_t kCapacity = 1 << 16;
    ByteSink& sink_;
    bool flushAtLineEnd_;
    std::atomic<std::size_t> written_{0};
    std::atomic<std::size_t> size_{0};
    char buffer_[kCapacity];
};

}  // namespace kesto::interp

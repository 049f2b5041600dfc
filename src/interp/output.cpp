/*
 * Gathers text in a fixed buffer and passes it to the sink in parts, moving two atomic marks that
 * tell a signal handler which bytes are still unwritten.
 */
#include "interp/output.h"

#include <cstring>

namespace kesto::interp {

void Output::append(std::string_view text) {
    bool endsLine = flushAtLineEnd_ && text.find('\n') != std::string_view::npos;
    while (!text.empty()) {
        std::size_t size = size_.load(std::memory_order_relaxed);
        std::size_t part = text.size() < kCapacity - size ? text.size() : kCapacity - size;
        std::memcpy(buffer_ + size, text.data(), part);
        size_.store(size + part, std::memory_order_release);
        text.remove_prefix(part);
        // Flushing as soon as the buffer is full leaves room for the next pass, so part is at
        // least 1 and the loop ends: 70000 bytes into an empty buffer go as 65536, a flush, then
        // 4464.
        if (size + part == kCapacity) flush();
    }
    if (endsLine) flush();
}

namespace {

class WriteBracket {
public:
    explicit WriteBracket(ByteSink& sink) : sink_(sink) { sink_.beginWrite(); }
    ~WriteBracket() { sink_.endWrite(); }
    WriteBracket(const WriteBracket&) = delete;
    WriteBracket& operator=(const WriteBracket&) = delete;

private:
    ByteSink& sink_;
};

}  // namespace

void Output::flush() {
    std::size_t size = size_.load(std::memory_order_relaxed);
    try {
        for (std::size_t written = written_.load(std::memory_order_relaxed); written < size;) {
            // The bracket lasts one pass, so endWrite comes after written_ is stored, or while an
            // exception from writeSome unwinds.
            WriteBracket bracket(sink_);
            written += sink_.writeSome(buffer_ + written, size - written);
            written_.store(written, std::memory_order_release);
        }
    } catch (...) {
        size_.store(0, std::memory_order_release);
        written_.store(0, std::memory_order_release);
        throw;
    }
    // The size goes first: in between, a signal handler sees nothing unwritten.
    size_.store(0, std::memory_order_release);
    written_.store(0, std::memory_order_release);
}

}  // namespace kesto::interp

// The WebAssembly entry points of kesto for the browser playground and its
// Node tests. Standard input arrives as one block of bytes; standard output
// and standard error leave in chunks through the host's Module.onEmit
// callback (stream 1 or 2), so that the host sees output while a long run
// goes on and can end a runaway one by dropping the whole instance.
//
// Statuses returned: 0, 1 and 113 as from the command-line tool, and two of
// the host's own: kOutputLimitReached when the output cap cut the run short,
// kStepLimitReached when the step view stopped a program that had not ended.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <emscripten.h>

#include "base/exception.h"
#include "interp/interpreter.h"
#include "interp/parser.h"

namespace {

using kesto::interp::ByteSink;
using kesto::interp::ByteSource;

constexpr int kOutputLimitReached = -1;
constexpr int kStepLimitReached = -2;

// Stream numbers passed to the host; kStepStart marks where the bytes of a
// new step begin in standard output.
constexpr int kStdout = 1;
constexpr int kStderr = 2;
constexpr int kStepStart = 3;

// Copies the bytes out of linear memory at once: the host may keep them
// after the buffer has been reused or the memory has grown. Addresses past
// 2 GiB arrive as negative numbers, hence the unsigned shifts.
EM_JS(void, kesto_emit, (int stream, const char* data, std::size_t size), {
    data >>>= 0;
    Module['onEmit'](stream, HEAPU8.slice(data, data + (size >>> 0)));
});

// Not a kesto::Exception, so that the driver does not report it as an error
// of the program: it ends the run on its way out to the entry point.
struct OutputLimitReached {};

class BlockSource final : public ByteSource {
public:
    BlockSource(const char* data, std::size_t size) noexcept : data_(data), size_(size) {}
    std::size_t read(char* buffer, std::size_t size) override {
        std::size_t n = size < size_ - position_ ? size : size_ - position_;
        std::memcpy(buffer, data_ + position_, n);
        position_ += n;
        return n;
    }

private:
    const char* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// Hands bytes to the host until the cap (0: none) is met. Standard output
// past the cap ends the run; the error line is only cut short.
class HostSink final : public ByteSink {
public:
    HostSink(int stream, std::size_t limit, bool endRunAtLimit) noexcept
        : stream_(stream), remaining_(limit), limited_(limit != 0), endRunAtLimit_(endRunAtLimit) {}
    void write(const char* data, std::size_t size) override {
        if (stepPending_) {
            stepPending_ = false;
            kesto_emit(kStepStart, nullptr, 0);
        }
        std::size_t allowed = size;
        if (limited_ && allowed > remaining_) allowed = remaining_;
        if (allowed > 0) kesto_emit(stream_, data, allowed);
        if (limited_) remaining_ -= allowed;
        if (allowed < size && endRunAtLimit_) throw OutputLimitReached{};
    }
    // The next bytes begin a step. Marked only when they come: a run whose
    // queue is already empty takes no step and writes nothing.
    void startStep() noexcept { stepPending_ = true; }

private:
    int stream_;
    std::size_t remaining_;
    bool limited_;
    bool endRunAtLimit_;
    bool stepPending_ = false;
};

std::vector<std::string> splitArguments(const char* packed, int count) {
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i) {
        args.emplace_back(packed);
        packed += args.back().size() + 1;
    }
    return args;
}

void reportError(ByteSink& errors, const std::string& message) {
    std::string line = "Error: " + message + "\n";
    errors.write(line.data(), line.size());
}

// Reads, parses and runs like the command-line tool with all traces on,
// but one element at a time, marking where each step's bytes begin.
int runSteps(ByteSource& input, HostSink& output, ByteSink& errors, std::uint32_t maxSteps) {
    using namespace kesto::interp;
    std::string failure;
    try {
        Interpreter interpreter(input, output);
        Options all;
        all.traceElements = all.traceStacks = all.verboseTraces = true;
        try {
            interpreter.setProgram(parseProgram(interpreter.readProgramText(), interpreter));
            for (std::uint32_t step = 0;; ++step) {
                if (step == maxSteps) return kStepLimitReached;
                output.startStep();
                bool finished = interpreter.run(all, 1);
                interpreter.output.flush();
                if (finished) return 0;
            }
        } catch (const kesto::Exception& error) {
            failure = error.message();
        } catch (const std::bad_alloc&) {
            failure = "Out of memory";
        } catch (const std::length_error&) {
            failure = "Out of memory";
        }
        interpreter.output.flush();
    } catch (const kesto::Exception& error) {
        failure = error.message();
    } catch (const std::bad_alloc&) {
        failure = "Out of memory";
    }
    reportError(errors, failure);
    return 1;
}

}  // namespace

extern "C" {

// One run of the command line: argCount option arguments packed one after
// another, each ended by a NUL byte, and the whole of standard input.
EMSCRIPTEN_KEEPALIVE int kesto_run(const char* packedArgs, int argCount, const char* input,
                                   std::size_t inputSize, std::size_t outputLimit) {
    BlockSource source(input, inputSize);
    HostSink output(kStdout, outputLimit, true);
    HostSink errors(kStderr, outputLimit, false);
    try {
        return kesto::interp::runKesto(splitArguments(packedArgs, argCount), source, output, errors);
    } catch (const OutputLimitReached&) {
        return kOutputLimitReached;
    }
}

// The step view: at most maxSteps elements run, each with the stack and
// element traces in their verbose form ahead of its own output.
EMSCRIPTEN_KEEPALIVE int kesto_steps(const char* input, std::size_t inputSize, std::uint32_t maxSteps,
                                     std::size_t outputLimit) {
    BlockSource source(input, inputSize);
    HostSink output(kStdout, outputLimit, true);
    HostSink errors(kStderr, outputLimit, false);
    try {
        return runSteps(source, output, errors, maxSteps);
    } catch (const OutputLimitReached&) {
        return kOutputLimitReached;
    }
}

}  // extern "C"

// The WebAssembly entry points of kesto for the browser playground and its
// Node tests. Standard input arrives as one block of bytes; standard output
// and standard error leave in chunks through the host's Module.onEmit
// callback (stream 1 or 2) while the run goes on, so that the host shows
// output at once and keeps it when it ends a runaway run by dropping the
// whole instance.
//
// Statuses returned: 0, 1 and 113 as from the command-line tool, and two of
// the host's own: kOutputLimitReached when the output cap cut the run short,
// kStepLimitReached when the step view stopped a program that had not ended.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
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
using kesto::interp::Interpreter;
using kesto::interp::Options;

constexpr int kOutputLimitReached = -1;
constexpr int kStepLimitReached = -2;

// Stream numbers passed to the host. kHandOver (no bytes) tells it to pass
// on what it holds now; kStepStart marks where the bytes of a new step begin
// in standard output; kStepPosition and kErrorPosition carry, as decimal
// text, the byte offset in the program text of the element the last step
// ran and of the element that raised the run's error.
constexpr int kHandOver = 0;
constexpr int kStdout = 1;
constexpr int kStderr = 2;
constexpr int kStepStart = 3;
constexpr int kStepPosition = 4;
constexpr int kErrorPosition = 5;

// A run in full speed goes this many elements between looks at the clock,
// and hands its output over at most this often.
constexpr std::uint64_t kSliceSteps = 1 << 14;
constexpr double kHandOverMilliseconds = 50;
// A failing run shorter than this is run again, one element at a time near
// the failure, to find the failing element; a longer one is not made to
// wait twice as long for it.
constexpr double kLongestRunToLocate = 3000;

// Copies the bytes out of linear memory at once: the host may keep them
// after the buffer has been reused or the memory has grown. Addresses past
// 2 GiB arrive as negative numbers, hence the unsigned shifts.
EM_JS(void, kesto_emit, (int stream, const char* data, std::size_t size), {
    data >>>= 0;
    Module['onEmit'](stream, HEAPU8.slice(data, data + (size >>> 0)));
});

void emitPosition(int stream, std::size_t position) {
    if (position == std::string::npos) return;
    std::string text = std::to_string(position);
    kesto_emit(stream, text.data(), text.size());
}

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

class DiscardSink final : public ByteSink {
public:
    void write(const char*, std::size_t) override {}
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

// The trace letters, read as the command-line tool reads them; false for
// any other letter, for which it prints its usage banner.
bool readOptions(const std::vector<std::string>& args, Options& options) {
    for (const std::string& arg : args) {
        for (char c : arg) {
            switch (c) {
                case '-': break;
                case 'e': options.traceElements = true; break;
                case 's': options.traceStacks = true; break;
                case 'v': options.verboseTraces = true; break;
                default: return false;
            }
        }
    }
    return true;
}

void loadProgram(Interpreter& interpreter) {
    std::vector<std::size_t> positions;
    std::vector<kesto::interp::Ref<kesto::interp::Object>> program =
        kesto::interp::parseProgram(interpreter.readProgramText(), interpreter, &positions);
    interpreter.setProgram(std::move(program), std::move(positions));
}

// Reads and parses the program, then has runProgram run it, like the
// command-line tool: an error is reported after what was written before it.
int drive(ByteSource& input, ByteSink& output, ByteSink& errors,
          const std::function<int(Interpreter&)>& runProgram) {
    std::string failure;
    try {
        Interpreter interpreter(input, output);
        try {
            loadProgram(interpreter);
            int status = runProgram(interpreter);
            interpreter.output.flush();
            return status;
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

// Runs the program once more without output, the first skippedSteps
// elements at full speed and then one at a time, and reports where the
// element starts that fails. Runs are deterministic for a given input.
void locateFailure(const char* input, std::size_t inputSize, std::uint64_t skippedSteps) {
    BlockSource source(input, inputSize);
    DiscardSink discard;
    Options none;
    std::size_t position = std::string::npos;
    try {
        Interpreter interpreter(source, discard);
        loadProgram(interpreter);
        if (skippedSteps != 0 && interpreter.run(none, skippedSteps)) return;
        for (;;) {
            position = interpreter.nextElementPosition();
            if (interpreter.run(none, 1)) return;
        }
    } catch (const kesto::Exception&) {
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    emitPosition(kErrorPosition, position);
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
    std::vector<std::string> args = splitArguments(packedArgs, argCount);
    Options options;
    try {
        if (!readOptions(args, options)) return kesto::interp::runKesto(args, source, output, errors);
        // Slice by slice, so that what the program writes reaches the host
        // while it runs, even a program that then loops without end.
        const double started = emscripten_get_now();
        double handedOver = started;
        std::uint64_t stepsBeforeSlice = 0;
        int status = drive(source, output, errors, [&](Interpreter& interpreter) {
            while (!interpreter.run(options, kSliceSteps)) {
                stepsBeforeSlice += kSliceSteps;
                if (emscripten_get_now() - handedOver >= kHandOverMilliseconds) {
                    interpreter.output.flush();
                    kesto_emit(kHandOver, nullptr, 0);
                    handedOver = emscripten_get_now();
                }
            }
            return 0;
        });
        if (status == 1 && emscripten_get_now() - started < kLongestRunToLocate) {
            kesto_emit(kHandOver, nullptr, 0);
            locateFailure(input, inputSize, stepsBeforeSlice);
        }
        return status;
    } catch (const OutputLimitReached&) {
        return kOutputLimitReached;
    }
}

// The step view: at most maxSteps elements run, each with the stack and
// element traces in their verbose form ahead of its own output, and each
// followed by where its element starts in the program text.
EMSCRIPTEN_KEEPALIVE int kesto_steps(const char* input, std::size_t inputSize, std::uint32_t maxSteps,
                                     std::size_t outputLimit) {
    BlockSource source(input, inputSize);
    HostSink output(kStdout, outputLimit, true);
    HostSink errors(kStderr, outputLimit, false);
    Options all;
    all.traceElements = all.traceStacks = all.verboseTraces = true;
    try {
        return drive(source, output, errors, [&](Interpreter& interpreter) {
            for (std::uint32_t step = 0;; ++step) {
                if (step == maxSteps) return kStepLimitReached;
                std::size_t position = interpreter.nextElementPosition();
                output.startStep();
                bool finished;
                try {
                    finished = interpreter.run(all, 1);
                } catch (const OutputLimitReached&) {
                    throw;
                } catch (...) {
                    interpreter.output.flush();
                    emitPosition(kStepPosition, position);
                    emitPosition(kErrorPosition, position);
                    throw;
                }
                interpreter.output.flush();
                emitPosition(kStepPosition, position);
                if (finished) return 0;
            }
        });
    } catch (const OutputLimitReached&) {
        return kOutputLimitReached;
    }
}

}  // extern "C"

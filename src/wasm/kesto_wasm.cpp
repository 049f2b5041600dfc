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
#include <string>
#include <vector>

#include <emscripten.h>

#include "interp/driver.h"

namespace {

using kesto::interp::ByteSink;
using kesto::interp::ByteSource;
using kesto::interp::Machine;
using kesto::interp::Options;
using kesto::interp::RunHooks;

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

// Between looks at the clock, a traced run goes this many elements, and
// one without traces, in the loop the command line runs, enters this many
// procedures (every loop enters one a round); output is handed over at
// most this often.
constexpr std::uint64_t kSliceSteps = 1 << 14;
constexpr std::uint64_t kSliceEntries = 1 << 10;
constexpr double kHandOverMilliseconds = 50;

// Copies the bytes out of linear memory at once: the host may keep them
// after the buffer has been reused or the memory has grown. Addresses past
// 2 GiB arrive as negative numbers, hence the unsigned shifts.
// The body is JavaScript, which the formatter would break.
// clang-format off
EM_JS(void, kesto_emit, (int stream, const char* data, std::size_t size), {
    data >>>= 0;
    Module['onEmit'](stream, HEAPU8.slice(data, data + (size >>> 0)));
});
// clang-format on

void emitPosition(int stream, std::size_t position) {
    if (position == std::string::npos) return;
    std::string text = std::to_string(position);
    kesto_emit(stream, text.data(), text.size());
}

// Not an error of the program, so the driver lets it pass: it ends the run
// on its way out to the entry point.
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

// Slice by slice, so that what the program writes reaches the host while it
// runs, even a program that then loops without end. An error that ends the
// run tells where its element starts.
class SlicedRun final : public RunHooks {
public:
    int run(Machine& machine, const Options& options) override {
        machine_ = &machine;
        double handedOver = emscripten_get_now();
        const auto slice = [&] {
            return options.traces() ? machine.run(options, kSliceSteps)
                                    : machine.runBounded(kSliceEntries);
        };
        while (!slice()) {
            if (emscripten_get_now() - handedOver >= kHandOverMilliseconds) {
                machine.output.flush();
                kesto_emit(kHandOver, nullptr, 0);
                handedOver = emscripten_get_now();
            }
        }
        return 0;
    }
    void failed() override {
        if (machine_ != nullptr) emitPosition(kErrorPosition, machine_->failedElementPosition());
    }

private:
    Machine* machine_ = nullptr;  // once the program runs
};

// At most maxSteps elements, each followed by where it starts in the program
// text, and the element that fails by where it starts as well.
class SteppedRun final : public RunHooks {
public:
    SteppedRun(HostSink& output, std::uint32_t maxSteps) noexcept
        : output_(output), maxSteps_(maxSteps) {}
    int run(Machine& machine, const Options& options) override {
        for (std::uint32_t step = 0;; ++step) {
            if (step == maxSteps_) return kStepLimitReached;
            position_ = machine.nextElementPosition();
            output_.startStep();
            stepping_ = true;
            bool finished = machine.run(options, 1);
            stepping_ = false;
            machine.output.flush();
            emitPosition(kStepPosition, position_);
            if (finished) return 0;
        }
    }
    void failed() override {
        if (!stepping_) return;
        emitPosition(kStepPosition, position_);
        emitPosition(kErrorPosition, position_);
    }

private:
    HostSink& output_;
    std::uint32_t maxSteps_;
    std::size_t position_ = std::string::npos;
    bool stepping_ = false;
};

}  // namespace

extern "C" {

// One run of the command line: argCount option arguments packed one after
// another, each ended by a NUL byte, and the whole of standard input.
EMSCRIPTEN_KEEPALIVE int kesto_run(const char* packedArgs, int argCount, const char* input,
                                   std::size_t inputSize, std::size_t outputLimit) {
    BlockSource source(input, inputSize);
    HostSink output(kStdout, outputLimit, true);
    HostSink errors(kStderr, outputLimit, false);
    SlicedRun sliced;
    try {
        return kesto::interp::runKesto(splitArguments(packedArgs, argCount), source, output, errors,
                                       sliced);
    } catch (const OutputLimitReached&) {
        return kOutputLimitReached;
    }
}

// The step view: at most maxSteps elements run, each with the stack and
// element traces in their verbose form ahead of its own output, and each
// followed by where its element starts in the program text.
EMSCRIPTEN_KEEPALIVE int kesto_steps(const char* input, std::size_t inputSize,
                                     std::uint32_t maxSteps, std::size_t outputLimit) {
    BlockSource source(input, inputSize);
    HostSink output(kStdout, outputLimit, true);
    HostSink errors(kStderr, outputLimit, false);
    SteppedRun stepped(output, maxSteps);
    try {
        return kesto::interp::runKesto({"-esv"}, source, output, errors, stepped);
    } catch (const OutputLimitReached&) {
        return kOutputLimitReached;
    }
}

}  // extern "C"

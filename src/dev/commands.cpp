/*
 * Carries out three commands on top of the interpreter: checking a program file, running one with
 * traces and a step limit, and an interactive loop. Both file commands first parse the text with a
 * throwaway machine, which pins a fault to a line and column. A run then goes through the
 * interpreter's usual entry with hooks that step the machine one element at a time and keep raw
 * offsets, which are turned into places once it has ended. The interactive loop keeps one machine
 * and the text of the whole session, since offsets from earlier lines must stay valid.
 */
#include "dev/commands.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "dev/fd_streams.h"
#include "dev/program_file.h"
#include "dev/show.h"
#include "interp/driver.h"
#include "interp/library.h"
#include "interp/machine.h"
#include "interp/parser.h"

namespace kesto::dev {

namespace {

using interp::ByteSink;
using interp::ByteSource;
using interp::Machine;
using interp::runReportingErrors;

// Stands for "no position": parse failures, the machine's positions and the end of its queue are
// all tested against it.
constexpr std::size_t kUnknown = std::string::npos;

void write(ByteSink& sink, const std::string& text) { sink.write(text.data(), text.size()); }

class NoInput final : public ByteSource {
public:
    // Zero bytes means the end of the input, so a program that reads finds nothing there.
    std::size_t read(char*, std::size_t) override { return 0; }
};

class NoOutput final : public ByteSink {
public:
    void write(const char*, std::size_t) override {}
};

// The file's part of standard input, then the rest from more.
class ConcatenatedSource final : public ByteSource {
public:
    ConcatenatedSource(const std::string& first, ByteSource& more) noexcept
        : first_(first), more_(more) {}
    std::size_t read(char* buffer, std::size_t size) override {
        // One read never mixes the two parts: with 3 bytes left in first_ and room for 4096 it
        // returns 3, and the next call goes to more_. An empty first_ goes there at once, so its
        // end is not taken for the end of the input.
        if (position_ == first_.size()) return more_.read(buffer, size);
        std::size_t n = first_.copy(buffer, size, position_);
        position_ += n;
        return n;
    }

private:
    // Held by reference, so the string must outlive this source.
    const std::string& first_;
    ByteSource& more_;
    std::size_t position_ = 0;
};

// "path:line:column"
std::string where(const std::string& path, const ProgramFile& file, std::size_t offset) {
    Location location = file.locate(offset);
    return path + ":" + std::to_string(location.line) + ":" + std::to_string(location.column);
}

// Reads and parses the program text. On a fault: false, its message, and
// where it lies ("path:line" or "path:line:column" and the element).
bool readAndParse(const std::string& path, ProgramFile& file, std::string& message,
                  std::string& place, std::string& element) {
    // Still true after a failure if readText did not finish, which tells a reading fault from a
    // parsing one.
    bool reading = true;
    std::size_t failure = kUnknown;
    bool parsed = runReportingErrors(message, [&] {
        file.readText();
        reading = false;
        NoInput noInput;
        NoOutput noOutput;
        Machine machine(noInput, noOutput);
        interp::parseProgram(file.text(), machine, nullptr, &failure);
    });
    if (parsed) return true;
    if (reading) {
        place = path + ":" + std::to_string(file.failedLine());
    } else if (failure != kUnknown) {
        place = where(path, file, failure);
        element = file.elementAt(failure);
    } else {
        // A parse failure without a position names the path alone; element stays empty and runFile
        // then leaves it out.
        place = path;
    }
    return false;
}

// kesto's run, one element at a time, with traces and a step limit; it
// notes where an error arose while the machine is still there.
class TracedRun final : public interp::RunHooks {
public:
    TracedRun(const ProgramFile& file, const RunSettings& settings, BufferedWriter& trace)
        : file_(file), settings_(settings), trace_(trace) {}

    int run(Machine& machine, const interp::Options& options) override {
        // Kept for failed(), which is given no machine of its own.
        machine_ = &machine;
        bool tracing = settings_.traceElements || settings_.traceStacks;
        for (;;) {
            std::size_t next = machine.nextElementPosition();
            if (next == kUnknown) return 0;  // the queue is empty
            // Tested before the step, and after the empty queue: with maxSteps 3, a program of
            // three elements ends normally, and a longer one stops before its fourth with steps_
            // at 3. A maxSteps of 0 sets no limit.
            bool limitReached = steps_ == settings_.maxSteps && settings_.maxSteps != 0;
            if (limitReached || interrupted.load()) {
                stoppedBefore = next;
                trace_.flush();
                return limitReached ? kStepLimitStatus : kInterruptedStatus;
            }
            // Counted and traced before the element runs, so one that fails has its number in
            // steps() and its line in the trace.
            ++steps_;
            if (tracing) traceStep(machine, next);
            if (machine.run(options, 1)) break;
        }
        trace_.flush();
        return 0;
    }

    // A second error, from the flush or from showing the stacks, is swallowed here so that it does
    // not displace the one being reported. failedAt is set before the stacks are built, so the
    // place survives if that fails.
    void failed() override {
        std::string ignored;
        runReportingErrors(ignored, [&] {
            trace_.flush();
            if (machine_ == nullptr) return;
            failedAt = machine_->failedElementPosition();
            stacks = "  " + showStackTop("main", *machine_->mainStack) + "\n  " +
                     showStackTop("aux", *machine_->auxStack) + "\n";
        });
    }

    std::uint64_t steps() const noexcept { return steps_; }
    std::size_t failedAt = kUnknown;
    std::size_t stoppedBefore = kUnknown;
    std::string stacks;  // both stacks' tops after the failure, a line each

private:
    void traceStep(const Machine& machine, std::size_t next) {
        Location location = file_.locate(next);
        std::string line = "step " + std::to_string(steps_) + " at " +
                           std::to_string(location.line) + ":" +
                           std::to_string(location.column) + ": " + file_.elementAt(next) + "\n";
        if (settings_.traceStacks) {
            line += "  " + showStackTop("main", *machine.mainStack) + "\n  " +
                    showStackTop("aux", *machine.auxStack) + "\n";
        }
        trace_.append(line);
    }

    const ProgramFile& file_;
    const RunSettings& settings_;
    BufferedWriter& trace_;
    Machine* machine_ = nullptr;
    std::uint64_t steps_ = 0;
};

// Lines of a byte source, without their line ends (a line feed, with a
// carriage return before it or not).
class LineReader {
public:
    explicit LineReader(ByteSource& source) noexcept : source_(source) {}
    bool next(std::string& line) {
        line.clear();
        for (;;) {
            if (position_ == end_) {
                end_ = source_.read(buffer_, sizeof buffer_);
                position_ = 0;
                // A last line without a line feed still counts: "ab\n\ncd" gives "ab", an empty
                // line and "cd", and only then false.
                if (end_ == 0) return !line.empty();
            }
            char c = buffer_[position_++];
            if (c == '\n') break;
            line += c;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }

private:
    ByteSource& source_;
    char buffer_[4096];
    std::size_t position_ = 0;
    std::size_t end_ = 0;
};

// Passes bytes on and remembers whether the last one ended a line.
class LineEndTracker final : public ByteSink {
public:
    explicit LineEndTracker(ByteSink& sink) noexcept : sink_(sink) {}
    void write(const char* data, std::size_t size) override {
        sink_.write(data, size);
        // An empty write leaves the flag as it was; it has no last byte to look at.
        if (size > 0) atLineStart = data[size - 1] == '\n';
    }
    bool isTerminal() const override { return sink_.isTerminal(); }
    bool atLineStart = true;

private:
    ByteSink& sink_;
};

}  // namespace

// Polled between elements by TracedRun::run, so an element already running is finished first. It
// is only read here, never cleared.
std::atomic<bool> interrupted{false};

int checkFile(const std::string& path, const std::string& contents, ByteSink& errors) {
    ProgramFile file(contents);
    std::string message, place, element;
    if (readAndParse(path, file, message, place, element)) return 0;
    write(errors, place + ": " + message + "\n");
    return 1;
}

int runFile(const std::string& path, const std::string& contents, ByteSource& moreInput,
            ByteSink& output, ByteSink& errors, ByteSink& trace, const RunSettings& settings) {
    ProgramFile file(contents);
    std::string message, place, element;
    // kesto would fail the same way reading or parsing; reporting it from
    // here says where.
    if (!readAndParse(path, file, message, place, element)) {
        interp::reportError(errors, message);
        write(errors, "  at " + place + (element.empty() ? "" : ": " + element) + "\n");
        return 1;
    }
    ConcatenatedSource input(file.standardInput(), moreInput);
    BufferedWriter traces(trace);
    TracedRun traced(file, settings, traces);
    int status = interp::runKesto({}, input, output, errors, traced);
    // Without a recorded position, as when the failure came before the hooks had a machine, no
    // place is added.
    if (status == 1 && traced.failedAt != kUnknown) {
        write(errors, "  at " + where(path, file, traced.failedAt) + ": " +
                          file.elementAt(traced.failedAt) + " (step " +
                          std::to_string(traced.steps()) + ")\n" + traced.stacks);
    }
    if (status == kStepLimitStatus || status == kInterruptedStatus) {
        write(errors, std::string("kesto-dev: ") +
                          (status == kInterruptedStatus ? "interrupted" : "stopped") + " after " +
                          std::to_string(traced.steps()) + " steps, before " +
                          where(path, file, traced.stoppedBefore) + ": " +
                          file.elementAt(traced.stoppedBefore) + "\n");
    }
    return status;
}

int repl(ByteSource& input, bool prompt, ByteSink& output, ByteSink& errors) {
    NoInput noInput;
    LineEndTracker shown(output);
    Machine machine(noInput, shown);
    interp::startLibrary(machine);
    LineReader lines(input);
    // Every line so far, each with a line feed: procedures made by one line
    // may fail when a later one runs them, and point into theirs.
    std::string session;
    std::vector<std::size_t> lineStarts;
    std::string line;
    int status = 0;
    for (;;) {
        if (prompt) write(shown, "> ");
        if (!lines.next(line)) break;
        // Taken before the line is appended, so it is the offset where the new line begins and
        // where parsing starts.
        lineStarts.push_back(session.size());
        session += line;
        session += '\n';
        std::string message;
        std::size_t failure = kUnknown;
        bool parsing = true;
        bool succeeded = runReportingErrors(message, [&] {
            std::vector<std::size_t> positions;
            auto program =
                interp::parseProgram(session, machine, &positions, &failure, lineStarts.back());
            parsing = false;
            machine.setProgram(std::move(program), std::move(positions));
            machine.run(interp::Options{});
            machine.output.flush();
        });
        if (!succeeded) {
            std::string ignored;
            // What the line printed before failing must reach shown first: it belongs ahead of the
            // message, and atLineStart only knows bytes passed on.
            runReportingErrors(ignored, [&] { machine.output.flush(); });
            // While parsing, failure was filled in by parseProgram; afterwards only the machine
            // knows the position, which may lie in an earlier line.
            if (!parsing) failure = machine.failedElementPosition();
            if (!shown.atLineStart) write(shown, "\n");
            interp::reportError(errors, message);
            if (failure != kUnknown) {
                // Finds the line holding the offset: with starts 0, 6 and 10 and a failure at 7,
                // upper_bound lands on index 2, which is the line number counted from 1. That line
                // starts at lineStarts[1] = 6, so one character precedes the fault and the column
                // is 2. The first start is 0, so index is at least 1.
                std::size_t index = static_cast<std::size_t>(
                    std::upper_bound(lineStarts.begin(), lineStarts.end(), failure) -
                    lineStarts.begin());
                std::string_view before =
                    std::string_view(session).substr(lineStarts[index - 1], failure - lineStarts[index - 1]);
                write(errors, "  at line " + std::to_string(index) + ", column " +
                                  std::to_string(characterCount(before) + 1) + ": " +
                                  elementText(session, failure) + "\n");
            }
            // The loop goes on after a failure, but the status stays 1 even if later lines
            // succeed.
            status = 1;
        }
        if (!shown.atLineStart) write(shown, "\n");
        // Shown after a failed line too, as the same machine and whatever is on its stacks carry
        // over to the next.
        write(shown, "main: " + showStack(*machine.mainStack) +
                         "\naux:  " + showStack(*machine.auxStack) + "\n");
    }
    // The input ended right after a prompt, so this closes that line.
    if (prompt) write(shown, "\n");
    return status;
}

}  // namespace kesto::dev

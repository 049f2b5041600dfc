// kesto-dev's commands that run or read programs: run, check and repl. The
// command line itself is src/kesto_dev.cpp.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "interp/console_reader.h"
#include "interp/output.h"

namespace kesto::dev {

// Exit statuses beside kesto's 0 and 1.
inline constexpr int kUsageStatus = 2;      // a bad command line or an unreadable file
inline constexpr int kStepLimitStatus = 3;  // the step limit ended the run
inline constexpr int kInterruptedStatus = 4;  // runFile only: interrupted says so

// Set by a signal handler: a run in runFile stops before its next step, and
// a wait for standard input ends.
extern std::atomic<bool> interrupted;

struct RunSettings {
    std::uint64_t maxSteps = 0;  // 0: no limit
    bool traceElements = false;
    bool traceStacks = false;
};

// Runs the program in a file named path (its contents given), with input
// after it: the file's own after its "$", then moreInput. Program output
// goes to output; traces, if any, to trace; the error line and where the
// error arose to errors, and where a step limit or an interruption stopped
// the run.
int runFile(const std::string& path, const std::string& contents, interp::ByteSource& moreInput,
            interp::ByteSink& output, interp::ByteSink& errors, interp::ByteSink& trace,
            const RunSettings& settings);

// Reads and parses the program in the file; reports a fault as
// "path:line:column: message" on errors and returns 1, else 0.
int checkFile(const std::string& path, const std::string& contents, interp::ByteSink& errors);

// Runs each line of input against the stacks the previous lines left and
// shows both stacks after it. Returns 1 when a line failed, else 0.
int repl(interp::ByteSource& input, bool prompt, interp::ByteSink& output,
         interp::ByteSink& errors);

}  // namespace kesto::dev

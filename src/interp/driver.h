// The driver: the command-line program minus its streams. It scans the
// option letters, reads the program text, has the parser and the machine
// run it, and is the one place where an error becomes the "Error:" line and
// exit status 1.
#pragma once

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/exception.h"
#include "interp/machine.h"

namespace kesto::interp {

// How runKesto runs a program once it is parsed and loaded. The command-line
// tool runs it to the end; the playground runs it in slices or one step at a
// time, and the fuzzer under a step budget.
class RunHooks {
public:
    virtual ~RunHooks() = default;
    // The program as parsed, just before it is loaded.
    virtual void loaded(const std::vector<Value>& program) { static_cast<void>(program); }
    // Runs the loaded program and returns the exit status of a run that
    // raised no error. By default: to the end, status 0.
    virtual int run(Machine& machine, const Options& options);
    // An error ended the run: what the program wrote before it is out, the
    // error line is not yet.
    virtual void failed() {}
};

// Runs work; an error that it raises becomes its message in failure, and
// the answer false. Anything else that is thrown (a host's own way of
// ending a run) passes. The drivers (this one and kesto-dev's) are the only
// places that catch errors.
template <class Work>
bool runReportingErrors(std::string& failure, Work&& work) {
    try {
        work();
        return true;
    } catch (const Exception& error) {
        failure = error.message();
    } catch (const std::bad_alloc&) {
        failure = "Out of memory";
    } catch (const std::length_error&) {
        failure = "Out of memory";
    }
    return false;
}

// Writes the line "Error: message" to errors, if it still can.
void reportError(ByteSink& errors, const std::string& message);

// The option letters in args ("-", "e", "s", "v" in any mix); false at any
// other character, for which the usage banner is due.
bool scanOptions(const std::vector<std::string>& args, Options& options);

// The whole command-line program: option letters in args (the program's own
// name excluded), then reading, parsing and running. Returns the exit
// status: 0, 1 after an error (reported on errors as "Error: message"), or
// 113 after the usage banner. Input read ahead but not consumed is given
// back to the source at the end.
int runKesto(const std::vector<std::string>& args, ByteSource& input, ByteSink& output,
             ByteSink& errors);
int runKesto(const std::vector<std::string>& args, ByteSource& input, ByteSink& output,
             ByteSink& errors, RunHooks& hooks);

}  // namespace kesto::interp

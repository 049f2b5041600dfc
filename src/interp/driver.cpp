/*
 * Runs one program from option letters to exit status. The main work happens inside one guarded
 * block: build the machine, fill its library, scan the options, parse the text up to "$", load it
 * and let the hooks run it. Errors caught there become a message, reported only after pending
 * output is flushed and unread input is given back. A hook's status or the usage status 113 is
 * returned only when no error was caught.
 */
#include "interp/driver.h"

#include <memory>

#include "interp/library.h"
#include "interp/parser.h"

namespace kesto::interp {

namespace {

const char* const kUsage =
    "kesto: Brannock\n"
    "DROSK 0.1 interpreter\n"
    "Exact rational arithmetic on two stacks; the program is read from standard input.\n"
    "Usage: kesto [-esv]\n"
    "Use '$' to end program code\n"
    "\n"
    "Debugging options:\n"
    "  -s  trace stack state\n"
    "  -e  trace next element\n"
    "  -v  verbose\n";

// Publishes the machine for signal handlers until it goes out of scope.
class RunningMachine {
public:
    RunningMachine() noexcept = default;
    void publish(Machine& machine) noexcept { runningMachine.store(&machine); }
    // Clears the pointer, so a handler that loads it later finds null instead of a destroyed
    // machine.
    ~RunningMachine() { runningMachine.store(nullptr); }
    RunningMachine(const RunningMachine&) = delete;
    RunningMachine& operator=(const RunningMachine&) = delete;
};

}  // namespace

void reportError(ByteSink& errors, const std::string& message) {
    std::string line = "Error: " + message + "\n";
    try {
        errors.write(line.data(), line.size());
    } catch (const Exception&) {
        // Nowhere left to report to; the status still tells.
    }
}

int RunHooks::run(Machine& machine, const Options& options) {
    machine.run(options);
    return 0;
}

// Dashes are skipped wherever they stand, so "-es", "e-s" and "-e" "-s" set the same two flags.
// Flags set before an unknown character stay set.
bool scanOptions(const std::vector<std::string>& args, Options& options) {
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

int runKesto(const std::vector<std::string>& args, ByteSource& input, ByteSink& output,
             ByteSink& errors) {
    RunHooks toTheEnd;
    return runKesto(args, input, output, errors, toTheEnd);
}

int runKesto(const std::vector<std::string>& args, ByteSource& input, ByteSink& sink,
             ByteSink& errors, RunHooks& hooks) {
    std::unique_ptr<Machine> machine;
    RunningMachine running;  // unpublished before the machine goes
    std::string failure;
    int status = 0;
    bool withoutError = runReportingErrors(failure, [&] {
        // Built inside the guarded work, so a failure here is reported too; machine is then still
        // null, which the check after the block allows for.
        machine = std::make_unique<Machine>(input, sink);
        startLibrary(*machine);
        running.publish(*machine);
        Options options;
        if (!scanOptions(args, options)) {
            machine->output.append(kUsage);
            machine->output.flush();
            status = 113;
            return;
        }
        std::vector<std::size_t> positions;
        std::vector<Value> program =
            parseProgram(machine->reader.readProgramText(), *machine, &positions);
        hooks.loaded(program);
        machine->setProgram(std::move(program), std::move(positions));
        status = hooks.run(*machine, options);
        // Flushed inside the guarded work, so a failed write yields status 1 instead of the hook's
        // status.
        machine->output.flush();
    });
    if (machine) {
        // What the program wrote before the error stays, ahead of the error.
        std::string ignored;
        // A second failure goes to ignored, which keeps the first message for the report.
        if (!withoutError) runReportingErrors(ignored, [&] { machine->output.flush(); });
        machine->reader.giveBackUnread();
    }
    if (withoutError) return status;
    hooks.failed();
    reportError(errors, failure);
    return 1;
}

}  // namespace kesto::interp

// kesto-dev: tools for DROSK authors beside the kesto interpreter. Runs a
// program from a file with traces and says where an error arose, checks a
// program's text, makes the literal that writes a text, finds stack
// shuffles, and runs lines one by one against the same stacks.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "base/exception.h"
#include "dev/commands.h"
#include "dev/fd_streams.h"
#include "dev/literal.h"
#include "dev/shuffle.h"
#include "interp/driver.h"

namespace {

using kesto::Exception;
using kesto::dev::FdSink;
using kesto::dev::FdSource;

// This text is kept by hand: an option added to a split call, a command added to dispatch or a
// changed exit status has to be changed here too. The doubled backslash in the shuffle entry
// prints as one.
const char* const kHelp =
    "Usage: kesto-dev COMMAND [ARGUMENTS]\n"
    "Tools for DROSK authors; the programs run exactly as kesto runs them.\n"
    "\n"
    "  run [OPTIONS] FILE [INPUT...]\n"
    "      Run the program in FILE. A first line starting with #! is skipped; the\n"
    "      program is the text up to the first $ (the whole file without one).\n"
    "      Its input is what follows the $ in FILE, then the INPUT arguments, each\n"
    "      as one line, or, without INPUT arguments, standard input. After an\n"
    "      error the Error: line is followed by where the failing element stands\n"
    "      (FILE:LINE:COLUMN), the element, the step number and both stacks' tops.\n"
    "        --max-steps N      stop before step N+1 (exit status 3)\n"
    "        --trace            before every step: its number, where its element\n"
    "                           stands and the element as written\n"
    "        --trace-stacks     the same with both stacks' depth and top\n"
    "        --trace-file FILE  traces to FILE instead of standard error (and\n"
    "                           --trace unless --trace-stacks is given)\n"
    "      SIGINT and SIGTERM stop the run before its next step, saying where.\n"
    "  check FILE\n"
    "      Parse only; report a fault as FILE:LINE:COLUMN: message (status 1).\n"
    "  literal [TEXT]\n"
    "      Print the literal whose ! writes TEXT (standard input without TEXT,\n"
    "      one final line end dropped).\n"
    "  shuffle [--max-length N] FROM TO\n"
    "      The shortest sequences of < > \\ * @ that turn layout FROM into TO.\n"
    "      A layout is main's items bottom first, top last, and optionally a |\n"
    "      and aux's the same way: 'a b c' or 'a b | x'. Items below those named\n"
    "      are not touched; N bounds the length searched (default 14).\n"
    "  repl\n"
    "      Run each line of standard input against the stacks the lines before\n"
    "      it left, and show both stacks (bottom first) after it. After an error\n"
    "      the stacks stay as the failure left them: what the failing element had\n"
    "      taken off is gone. Programs get no input: Lib4 and Lib5 push nothing.\n"
    "\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0; 1 after an error of the program (or a failed repl line);\n"
    "2 for a bad command line or an unreadable file; 3 when --max-steps ended a run;\n"
    "128+n when signal n did.\n";

// Raised for a bad command line and for a file that cannot be opened or read. main catches it
// apart from other exceptions, to add the hint about --help and return kUsageStatus.
class UsageError : public Exception {
public:
    using Exception::Exception;
};

// Reads the file byte for byte, so NUL bytes and line ends arrive unchanged. It either returns the
// whole contents or throws; a partly read file is never returned.
std::string readFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw UsageError("cannot open " + path + ": " + std::strerror(errno));
    std::string contents;
    char buffer[1 << 16];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A signal that arrived before any byte was read is no failure, so the read is tried
        // again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // close may overwrite errno, so the cause of the failed read is saved first for the
            // message.
            int error = errno;
            ::close(fd);
            throw UsageError("cannot read " + path + ": " + std::strerror(error));
        }
        if (got == 0) break;
        contents.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return contents;
}

// Accepts decimal digits only. The check comes before the conversion because std::stoull would
// also take leading blanks and signs, and would turn -1 into a huge number. At most 18 digits
// pass, so the largest value is 999999999999999999, which fits in 64 bits, and std::stoull cannot
// go out of range. Leading zeros count towards the 18.
std::uint64_t count(const std::string& option, const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 18) {
        throw UsageError(option + " takes a whole number, not '" + text + "'");
    }
    return std::stoull(text);
}

void write(kesto::interp::ByteSink& sink, const std::string& text) {
    sink.write(text.data(), text.size());
}

// Arguments after the command: options first, then the operands.
struct Arguments {
    // The arguments from the first non-option on, or those after --, in their given order.
    std::vector<std::string> operands;
    // Name and value pairs in the order given, repeats included; a flag has an empty value.
    // Callers apply them in turn, so the last of several values for one option wins.
    std::vector<std::pair<std::string, std::string>> options;
};

// Options end at the first operand, so in 'run prog --trace' the --trace is an INPUT line and not
// an option. flags lists the names that take no value, valued those that need one; any other name
// throws UsageError.
Arguments split(const std::vector<std::string>& args, const std::vector<std::string>& flags,
                const std::vector<std::string>& valued) {
    Arguments result;
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The -- itself is dropped, and what follows is operands even where it starts with a dash.
        if (arg == "--") {
            ++i;
            break;
        }
        // A lone - and an empty argument are operands too.
        if (arg.size() < 2 || arg[0] != '-') break;
        // Without an = the name is the whole argument, so name == arg below means that no value
        // was attached. Only the first = separates: --trace-file=a=b gives the value a=b.
        std::string name = arg.substr(0, arg.find('='));
        bool isFlag = std::find(flags.begin(), flags.end(), name) != flags.end();
        bool isValued = std::find(valued.begin(), valued.end(), name) != valued.end();
        if (isFlag && name == arg) {
            result.options.emplace_back(name, "");
        } else if (isValued && name != arg) {
            result.options.emplace_back(name, arg.substr(name.size() + 1));
        } else if (isValued && i + 1 < args.size()) {
            // The next argument is taken as the value whatever it looks like, so '--trace-file
            // --trace' names a file called --trace.
            result.options.emplace_back(name, args[++i]);
        } else {
            // A flag with an attached value, such as --trace=1, ends up here as an unknown option.
            throw UsageError(isValued ? name + " needs a value" : "unknown option " + arg);
        }
    }
    result.operands.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    return result;
}

// Written by the signal handler and read by endBySignal, hence the type that a handler may write.
volatile std::sig_atomic_t interruptingSignal = SIGINT;

// The number is stored before the flag, so whoever sees the flag set finds the number of a signal
// that really came. The handler does nothing else; the run itself has to notice the flag.
extern "C" void noteInterruption(int signal) {
    interruptingSignal = signal;
    kesto::dev::interrupted.store(true);
}

// SIGINT and SIGTERM stop a run before its next step, so that the program's
// output and the traces so far are written and the place is said; then the
// signal takes its default course. Elsewhere they end kesto-dev at once.
void stopRunsOnSignals() {
    struct sigaction action {};
    action.sa_handler = noteInterruption;  // no SA_RESTART: a wait for input ends
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction previous {};
        // An ignored signal is inherited from the parent process, for example in a background job.
        // Installing the handler would make such a job stop at an interrupt meant for others.
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
            continue;
        }
        ::sigaction(signal, &action, nullptr);
    }
}

// Ends kesto-dev by the signal that interrupted the run, as its default
// action would have.
int endBySignal() {
    int signal = interruptingSignal;
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    // Reached only if the raised signal did not end the process, for instance because it is
    // blocked. The status is then the one a shell would show: 130 for SIGINT (2), 143 for SIGTERM
    // (15).
    return 128 + signal;
}

// Everything that can be a usage error is checked before the signal handlers are installed, so
// until then an interrupt simply ends the process.
int run(const std::vector<std::string>& args, FdSink& output, FdSink& errors) {
    Arguments parsed = split(args, {"--trace", "--trace-stacks"}, {"--max-steps", "--trace-file"});
    kesto::dev::RunSettings settings;
    std::string traceFile;
    for (const auto& [name, value] : parsed.options) {
        if (name == "--trace") settings.traceElements = true;
        if (name == "--trace-stacks") settings.traceStacks = true;
        if (name == "--max-steps") settings.maxSteps = count(name, value);
        if (name == "--trace-file") traceFile = value;
    }
    if (parsed.operands.empty()) throw UsageError("run needs a program file");
    const std::string& path = parsed.operands[0];
    // Read before the trace file is opened, because that open empties an existing file: a mistyped
    // program name must not cost the traces of an earlier run.
    std::string contents = readFile(path);
    int traceFd = STDERR_FILENO;
    if (!traceFile.empty()) {
        traceFd = ::open(traceFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (traceFd < 0) throw UsageError("cannot open " + traceFile + ": " + std::strerror(errno));
        if (!settings.traceStacks) settings.traceElements = true;
    }
    FdSink trace(traceFd, traceFile.empty() ? "standard error" : traceFile);
    // INPUT arguments, each a line, stand in for standard input.
    std::string lines;
    // 'run prog 3 4' gives the input "3\n4\n". An empty INPUT argument makes an empty line.
    for (std::size_t i = 1; i < parsed.operands.size(); ++i) lines += parsed.operands[i] + "\n";
    kesto::dev::StringSource input(lines);
    FdSource standardInput(STDIN_FILENO);
    stopRunsOnSignals();
    // The choice of input goes by the number of operands and not by the text in lines. The cast
    // gives both branches the same type, a reference to the base class.
    int status = kesto::dev::runFile(path, contents,
                                     parsed.operands.size() > 1
                                         ? static_cast<kesto::interp::ByteSource&>(input)
                                         : standardInput,
                                     output, errors, trace, settings);
    // Closed here because endBySignal normally does not return. Standard error was not opened here
    // and stays open.
    if (traceFd != STDERR_FILENO) ::close(traceFd);
    return status == kesto::dev::kInterruptedStatus ? endBySignal() : status;
}

// There are no options, so even a name that starts with a dash is taken as the path.
int check(const std::vector<std::string>& args, FdSink& errors) {
    if (args.size() != 1) throw UsageError("check takes one program file");
    return kesto::dev::checkFile(args[0], readFile(args[0]), errors);
}

std::string readAll(int fd) {
    FdSource source(fd);
    std::string text;
    char buffer[1 << 16];
    while (std::size_t got = source.read(buffer, sizeof buffer)) text.append(buffer, got);
    return text;
}

// The arguments do not go through split, so a TEXT such as -x or -- needs no escaping.
int literal(const std::vector<std::string>& args, FdSink& output, FdSink& errors) {
    if (args.size() > 1) throw UsageError("literal takes one text (quote it)");
    std::string text;
    if (args.empty()) {
        text = readAll(STDIN_FILENO);
        // The line feed has to go first, since the carriage return stands before it: "a\r\n"
        // becomes "a", while "a\n\n" keeps one line feed. A text given as an argument is not
        // trimmed.
        if (!text.empty() && text.back() == '\n') text.pop_back();
        if (!text.empty() && text.back() == '\r') text.pop_back();
    } else {
        text = args[0];
    }
    std::string literal;
    std::string failure;
    if (!kesto::interp::runReportingErrors(failure,
                                           [&] { literal = kesto::dev::literalFor(text); })) {
        write(errors, "kesto-dev: " + failure + "\n");
        return 1;
    }
    write(output, literal + "\n");
    return 0;
}

int shuffle(const std::vector<std::string>& args, FdSink& output, FdSink& errors) {
    Arguments parsed = split(args, {}, {"--max-length"});
    kesto::dev::ShuffleLimits limits;
    // The name is not looked at because split lets only --max-length through; a second option
    // would need a test here.
    for (const auto& [name, value] : parsed.options) limits.maxLength = count(name, value);
    if (parsed.operands.size() != 2) throw UsageError("shuffle takes two layouts, FROM and TO");
    kesto::dev::ShuffleResult result;
    std::string failure;
    // The layouts are parsed inside the guarded call, so a failure reported from there is printed
    // like one from the search and also gives status 1.
    if (!kesto::interp::runReportingErrors(failure, [&] {
            result = kesto::dev::findShuffles(kesto::dev::parseLayout(parsed.operands[0]),
                                              kesto::dev::parseLayout(parsed.operands[1]), limits);
        })) {
        write(errors, "kesto-dev: " + failure + "\n");
        return 1;
    }
    // An empty list means nothing was found; an empty string within the list is a result, the
    // sequence of no instructions. When the search stopped at its limit on layouts, the message
    // says so, as a longer search might still succeed.
    if (result.sequences.empty()) {
        write(errors, "kesto-dev: no sequence of at most " + std::to_string(limits.maxLength) +
                          " instructions does it" +
                          (result.layoutsExhausted
                               ? " among the first " + std::to_string(limits.maxLayouts) +
                                     " layouts searched"
                               : "") +
                          "\n");
        return 1;
    }
    std::string text;
    for (const std::string& sequence : result.sequences) {
        text += sequence.empty() ? "(nothing to do: the layouts are the same)" : sequence;
        text += '\n';
    }
    if (result.more) text += "(more of the same length)\n";
    write(output, text);
    return 0;
}

int dispatch(const std::vector<std::string>& args, FdSink& output, FdSink& errors) {
    if (args.empty()) throw UsageError("a command is needed");
    const std::string& command = args[0];
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "--help" || command == "-h" || command == "help") {
        write(output, kHelp);
        return 0;
    }
    if (command == "--version") {
        // The pieces join at compile time, so KESTO_VERSION must be a string literal.
        write(output, "kesto-dev " KESTO_VERSION "\n");
        return 0;
    }
    if (command == "run") return run(rest, output, errors);
    if (command == "check") return check(rest, errors);
    if (command == "literal") return literal(rest, output, errors);
    if (command == "shuffle") return shuffle(rest, output, errors);
    if (command == "repl") {
        if (!rest.empty()) throw UsageError("repl takes no arguments");
        FdSource input(STDIN_FILENO);
        return kesto::dev::repl(input, ::isatty(STDIN_FILENO) == 1, output, errors);
    }
    throw UsageError("unknown command " + command);
}


}  // namespace

int main(int argc, char** argv) {
    // The program name is skipped only if there is one: with argc 0 both ends of the range are
    // argv and args stays empty.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    FdSink output(STDOUT_FILENO, "standard output");
    FdSink errors(STDERR_FILENO, "standard error");
    try {
        return dispatch(args, output, errors);
    } catch (const UsageError& error) {
        std::string text = "kesto-dev: " + error.message() + "\nTry 'kesto-dev --help'.\n";
        // Written straight to the descriptor, because the errors sink could throw again from
        // within this handler. A failed write is ignored, as there is nowhere left to report it.
        static_cast<void>(::write(STDERR_FILENO, text.data(), text.size()));
        return kesto::dev::kUsageStatus;
    } catch (const Exception& error) {
        // Standard output or error failed outside a run.
        std::string text = "kesto-dev: " + error.message() + "\n";
        static_cast<void>(::write(STDERR_FILENO, text.data(), text.size()));
        return 1;
    }
}

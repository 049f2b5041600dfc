// The whole interpreter on arbitrary bytes as standard input, with option
// letters chosen by the fuzzer.
//
// Input: byte 0 picks the option letters (and now and then a letter that is
// no option), byte 1 the size of the pieces in which standard input is
// delivered; the rest is standard input: program text, "$", program input.
//
// Every case runs two or three times. First a guarded run drives the
// interpreter one step at a time and gives up on programs whose own loop
// makes numbers, stacks or trace lines grow without end: such a program is
// slow by its own doing (the real kesto would end it with "Out of memory"),
// and would only stall the fuzzer. Programs that stay within the guard then
// run again at full speed with the same step budget, and both runs must
// agree: exit status, output (kept up to a cap) and the one error line. A
// program that ended within the budget without traces runs a third time in
// the loop users get, which must agree as well, and leave both stacks and
// the place of an error as the stepped run did. All go through runKesto,
// the driver of the command-line program.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "interp/driver.h"
// The fuzz build sees src/ alone; the list of messages lives with the tests.
#include "../tests/support/error_messages.h"

namespace {

using namespace kesto::interp;
using kesto::test_support::isKnownUserMessage;
using kesto::test_support::kErrorLinePrefix;
using kesto::test_support::kErrorStatus;
using kesto::test_support::kUsageFirstLine;
using kesto::test_support::kUsageStatus;

// Steps per run; traces print whole stacks at every step, so traced runs
// get fewer.
constexpr std::uint64_t kStepBudget = 10000;
constexpr std::uint64_t kTracedStepBudget = 250;
// Output kept per run; the rest is counted and dropped.
constexpr std::size_t kOutputCap = 64 * 1024;
// The guard: largest number (numerator and denominator limbs together),
// largest stack, and a rough count of the work the program causes.
constexpr std::size_t kMaxNumberLimbs = 512;
constexpr std::size_t kMaxStackItems = 1 << 16;
constexpr std::size_t kMaxTracedStackItems = 4096;
constexpr std::uint64_t kMaxWork = 10'000'000;
constexpr std::uint64_t kMaxTraceBytes = 1 << 20;
// Traces print numbers in decimal at every step, which costs far more per
// number than the arithmetic of a step: they get their own budget.
constexpr std::uint64_t kMaxTraceWork = 250'000;
// Reducing a fraction takes a binary gcd, which steps through the bits of
// the operands: quadratic in their limbs with a large factor.
constexpr std::uint64_t kSquareWork = 32;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

// Standard input served in pieces of at most `piece` bytes.
class PieceSource final : public ByteSource {
public:
    PieceSource(std::string_view text, std::size_t piece) : text_(text), piece_(piece) {}
    std::size_t read(char* buffer, std::size_t size) override {
        std::size_t n = std::min<std::size_t>({size, piece_, text_.size() - position_});
        text_.copy(buffer, n, position_);
        position_ += n;
        return n;
    }

private:
    std::string_view text_;
    std::size_t piece_;
    std::size_t position_ = 0;
};

// Keeps the first kOutputCap bytes and counts the rest.
class CappedSink final : public ByteSink {
public:
    void write(const char* data, std::size_t size) override {
        total += size;
        if (kept.size() < kOutputCap) kept.append(data, std::min(size, kOutputCap - kept.size()));
    }
    std::string kept;
    std::uint64_t total = 0;
};

struct Outcome {
    int status = 0;
    std::string output;
    std::uint64_t outputTotal = 0;
    std::string error;  // the message, without "Error: "
};

std::size_t numberLimbs(const Value* value) {
    if (!value || !value->isNumber()) return 0;
    if (value->isSmallInteger()) return 4;  // two limbs each, as Int holds it
    const auto& number = value->as<Rational>();
    return number.numerator().length() + number.denominator().length();
}

// Procedures and stacks, whose items the walks below visit.
bool isContainer(const Value& value) {
    return value.holds(Object::Kind::procedure) || value.holds(Object::Kind::stack);
}

std::span<const Value> itemsOf(const Object& container) {
    if (container.kind() == Object::Kind::procedure)
        return static_cast<const Procedure&>(container).body();
    return static_cast<const Stack&>(container).items();
}

// A digest of a value: of what it is and holds, not of which objects hold
// it, so that two runs of one program give equal digests for equal stacks.
// Shared objects are walked once.
class Digests {
public:
    std::uint64_t of(const Value& root) {
        if (!isContainer(root)) return leaf(root);
        struct Frame {
            const Object* container;
            std::size_t next;
            std::uint64_t digest;
        };
        std::vector<Frame> open{{root.object(), 0, seed(*root.object())}};
        std::uint64_t result = 0;
        while (!open.empty()) {
            Frame& frame = open.back();
            const std::span<const Value> items = itemsOf(*frame.container);
            if (frame.next == items.size()) {
                const std::uint64_t digest = frame.digest;
                memo_[frame.container] = digest;
                open.pop_back();
                if (open.empty()) {
                    result = digest;
                } else {
                    open.back().digest = mix(open.back().digest, digest);
                }
                continue;
            }
            const Value& item = items[frame.next++];
            if (!isContainer(item)) {
                frame.digest = mix(frame.digest, leaf(item));
            } else if (auto found = memo_.find(item.object()); found != memo_.end()) {
                frame.digest = mix(frame.digest, found->second);
            } else {
                open.push_back({item.object(), 0, seed(*item.object())});
            }
        }
        return result;
    }

private:
    static std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
        a ^= b + 0x9E3779B97F4A7C15u + (a << 6) + (a >> 2);
        return a * 0xBF58476D1CE4E5B9u;
    }
    static std::uint64_t seed(const Object& container) {
        return container.kind() == Object::Kind::procedure ? 1 : 2;
    }
    static std::uint64_t leaf(const Value& value) {
        if (value.isSmallInteger()) {
            return mix(3, static_cast<std::uint64_t>(std::int64_t{value.smallValue()}));
        }
        if (value.isLibraryProcedure()) return mix(4, value.libraryNumber());
        if (value.holds(Object::Kind::rational)) {
            const auto& number = value.as<Rational>();
            return mix(mix(5, number.numerator().hash()), number.denominator().hash());
        }
        return mix(6, static_cast<unsigned char>(value.as<Instruction>().op()));
    }

    std::unordered_map<const Object*, std::uint64_t> memo_;
};

// Where a run left the machine: both stacks, and where the error arose.
struct MachineState {
    std::uint64_t main = 0;
    std::uint64_t aux = 0;
    std::size_t failedPosition = 0;
    bool operator==(const MachineState&) const = default;
};

MachineState stateOf(const Machine& interp, bool failed) {
    Digests digests;
    return {digests.of(Value(interp.mainStack)), digests.of(Value(interp.auxStack)),
            failed ? interp.failedElementPosition() : std::string::npos};
}

// What printing the text form of an object costs the trace: an upper bound
// of its length, and of its work, where each number printed counts for its
// conversion to decimal. Shared objects are counted once per reference, as
// the text repeats them, but walked only once; walking counts as work too.
struct TextCost {
    std::uint64_t bytes = 0;
    std::uint64_t work = 0;
};

class TextCosts {
public:
    explicit TextCosts(std::uint64_t& walked) : walked_(walked) {}

    TextCost of(const Value& rootValue) {
        if (!isContainer(rootValue)) return leaf(rootValue);
        const Object& root = *rootValue.object();
        if (auto found = memo_.find(&root); found != memo_.end()) return found->second;
        struct Frame {
            const Object* container;
            std::size_t next;
            TextCost cost;
        };
        std::vector<Frame> open{{&root, 0, {2, 2}}};
        TextCost result;
        while (!open.empty()) {
            Frame& frame = open.back();
            const std::span<const Value> items = itemsOf(*frame.container);
            if (frame.next == items.size()) {
                const TextCost cost = frame.cost;
                memo_[frame.container] = cost;
                open.pop_back();
                if (open.empty()) {
                    result = cost;
                } else {
                    add(open.back().cost, cost);
                }
                continue;
            }
            const Value& item = items[frame.next++];
            ++walked_;
            if (!isContainer(item)) {
                add(frame.cost, leaf(item));
            } else if (auto found = memo_.find(item.object()); found != memo_.end()) {
                add(frame.cost, found->second);
            } else {
                open.push_back({item.object(), 0, {2, 2}});
            }
        }
        return result;
    }

private:
    static TextCost leaf(const Value& object) {
        if (!object.isNumber()) return {4, 4};
        // Ten decimal digits per limb at most, a space, a sign and a slash;
        // the conversion takes time quadratic in the limbs, and a fixed
        // part that dwarfs the bytes of a small number.
        const std::uint64_t limbs = numberLimbs(&object);
        return {3 + 10 * limbs, 400 + limbs * limbs};
    }
    static void add(TextCost& sum, const TextCost& part) {
        const std::uint64_t limit = std::uint64_t{1} << 48;
        sum.bytes = std::min(limit, sum.bytes + part.bytes);
        sum.work = std::min(limit, sum.work + part.work);
    }

    std::uint64_t& walked_;
    std::unordered_map<const Object*, TextCost> memo_;
};

class GuardedRun {
public:
    GuardedRun(Machine& interp, const Options& options, const std::vector<Value>& program)
        : interp_(interp), options_(options) {
        // The element trace prints the next element, which is a top-level
        // element or lies inside one: the dearest of those bounds it.
        if (options.traceElements) {
            TextCosts costs(traceWork_);
            for (const auto& element : program) {
                const TextCost cost = costs.of(element);
                elementTraceWork_ = std::max(elementTraceWork_, cost.work + cost.bytes);
            }
        }
    }

    // False when the program outgrew the guard before the step.
    bool beforeStep() {
        const Stack& main = *interp_.mainStack;
        const Stack& aux = *interp_.auxStack;
        auxBefore_ = aux.size();
        const Value* top = main.top();
        if (top && top->isLibraryProcedure() && top->libraryNumber() <= 3) {
            // Arithmetic on x (below the procedure) and y (aux top) may be
            // about to run; its cost grows with the square of their size.
            const std::size_t lx =
                main.size() >= 2 ? numberLimbs(&main.items()[main.size() - 2]) : 0;
            const std::uint64_t l = lx + numberLimbs(aux.top());
            work_ += kSquareWork * l * l;
        }
        // A number on top may be about to print: its continued fraction.
        const std::uint64_t l = numberLimbs(top);
        work_ += kSquareWork * l * l;
        traceWork_ += elementTraceWork_;
        if (options_.traceStacks) {
            TextCosts costs(traceWork_);
            TextCost trace;
            for (const Stack* stack : {&main, &aux}) {
                if (options_.verboseTraces) {
                    for (const auto& item : stack->items()) {
                        const TextCost cost = costs.of(item);
                        trace.bytes += cost.bytes;
                        trace.work += cost.work;
                    }
                } else if (stack->top()) {
                    const TextCost cost = costs.of(*stack->top());
                    trace.bytes += cost.bytes;
                    trace.work += cost.work;
                }
            }
            if (trace.bytes > kMaxTraceBytes) return false;
            traceWork_ += trace.work + trace.bytes;
        }
        return work_ <= kMaxWork && traceWork_ <= kMaxTraceWork;
    }

    // False when the step made something too large.
    bool afterStep() {
        const Stack& main = *interp_.mainStack;
        const Stack& aux = *interp_.auxStack;
        const std::size_t maxItems = options_.traceStacks ? kMaxTracedStackItems : kMaxStackItems;
        if (main.size() > maxItems || aux.size() > maxItems) return false;
        // Invoking a stack copies all of its items.
        if (aux.size() > auxBefore_) work_ += aux.size() - auxBefore_;
        return numberLimbs(main.top()) <= kMaxNumberLimbs &&
               numberLimbs(aux.top()) <= kMaxNumberLimbs && work_ <= kMaxWork;
    }

private:
    Machine& interp_;
    const Options& options_;
    std::uint64_t work_ = 0;
    std::uint64_t traceWork_ = 0;
    std::uint64_t elementTraceWork_ = 0;
    std::size_t auxBefore_ = 0;
};

// One run through runKesto, the driver of the command-line program, with
// standard input in pieces of the given size.
Outcome runDriver(const std::vector<std::string>& args, std::string_view input, std::size_t piece,
                  RunHooks& hooks) {
    PieceSource source(input, piece);
    CappedSink sink;
    CappedSink errors;
    Outcome outcome;
    outcome.status = runKesto(args, source, sink, errors, hooks);
    outcome.output = sink.kept;
    outcome.outputTotal = sink.total;
    const std::string& line = errors.kept;
    if (outcome.status == kErrorStatus) {
        const std::size_t prefix = kErrorLinePrefix.size();
        if (line.size() <= prefix || line.compare(0, prefix, kErrorLinePrefix) != 0 ||
            line.back() != '\n' || line.find('\n') != line.size() - 1) {
            fail("status 1 without exactly one error line: '" + line + "'");
        }
        outcome.error = line.substr(prefix, line.size() - prefix - 1);
    } else if (!line.empty()) {
        fail("status " + std::to_string(outcome.status) + " with standard error '" + line + "'");
    }
    return outcome;
}

// At most budget steps in one run.
class BudgetRun final : public RunHooks {
public:
    explicit BudgetRun(std::uint64_t budget) noexcept : budget_(budget) {}
    int run(Machine& interp, const Options& options) override {
        interp.run(options, budget_);
        return 0;
    }

private:
    std::uint64_t budget_;
};

// The same budget, one step at a time under the guard.
class GuardedSteps final : public RunHooks {
public:
    explicit GuardedSteps(std::uint64_t budget) noexcept : budget_(budget) {}
    void loaded(const std::vector<Value>& program) override { program_ = program; }
    int run(Machine& interp, const Options& options) override {
        GuardedRun guard(interp, options, program_);
        for (std::uint64_t step = 0; step < budget_; ++step) {
            if (!guard.beforeStep()) {
                withinGuard = false;
                break;
            }
            ++steps;
            try {
                if (interp.run(options, 1)) {
                    ended = true;
                    state = stateOf(interp, false);
                    break;
                }
            } catch (...) {
                state = stateOf(interp, true);
                throw;
            }
            if (!guard.afterStep()) {
                withinGuard = false;
                break;
            }
        }
        return 0;
    }
    void failed() override { ended = true; }
    bool withinGuard = true;
    // The run came to its end, or to an error, within the budget.
    bool ended = false;
    std::uint64_t steps = 0;
    MachineState state;

private:
    std::uint64_t budget_;
    std::vector<Value> program_;
};

// The run users get without traces, which keeps the stacks' tops in
// registers and counts no steps, bounded by the procedures it enters.
class FastRun final : public RunHooks {
public:
    explicit FastRun(std::uint64_t entries) noexcept : entries_(entries) {}
    int run(Machine& interp, const Options&) override {
        try {
            if (interp.runBounded(entries_)) state = stateOf(interp, false);
        } catch (...) {
            state = stateOf(interp, true);
            throw;
        }
        return 0;
    }
    MachineState state;

private:
    std::uint64_t entries_;
};

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length;
        std::uint32_t code;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            code = (code << 6) | (c & 0x3F);
        }
        const std::uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return -1;
    const std::uint8_t letters = data[0];
    const std::uint8_t delivery = data[1];
    const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);

    std::string word = (letters & 0x10) ? "-" : "";
    Options options;
    if (letters & 1) word += 'e', options.traceElements = true;
    if (letters & 2) word += 's', options.traceStacks = true;
    if (letters & 4) word += 'v', options.verboseTraces = true;
    std::vector<std::string> args;
    if (letters & 8) {
        // One argument per letter, and an empty one.
        for (char c : word) args.emplace_back(1, c);
        args.emplace_back();
    } else {
        args.push_back(word);
    }
    const bool badLetter = (letters & 0xE0) == 0xE0;
    if (badLetter) args.back() += "hxE?0 "[delivery % 6];

    const std::uint64_t budget =
        options.traceElements || options.traceStacks ? kTracedStepBudget : kStepBudget;

    if (badLetter) {
        // The usage banner, whatever standard input holds.
        BudgetRun budgeted(budget);
        const Outcome outcome = runDriver(args, input, 1 << 16, budgeted);
        if (outcome.status != kUsageStatus || outcome.output.rfind(kUsageFirstLine, 0) != 0) {
            fail("a letter that is no option did not give the usage banner");
        }
        return 0;
    }

    const std::size_t piece = (delivery & 15) == 0 ? std::size_t{1} << 16 : delivery & 15;
    GuardedSteps stepped(budget);
    const Outcome guarded = runDriver(args, input, piece, stepped);
    if (!stepped.withinGuard) return -1;

    BudgetRun budgeted(budget);
    const Outcome outcome = runDriver(args, input, 1 << 16, budgeted);
    if (outcome.status != guarded.status || outcome.error != guarded.error) {
        fail("driver ended with " + std::to_string(outcome.status) + " '" + outcome.error +
             "', the stepped run with " + std::to_string(guarded.status) + " '" + guarded.error +
             "'");
    }
    if (outcome.output != guarded.output || outcome.outputTotal != guarded.outputTotal) {
        fail("the driver and the stepped run wrote different output");
    }
    // A run that ended within the budget ends the same way without traces
    // in the users' run, which enters a procedure at most once a step.
    if (stepped.ended && !options.traceElements && !options.traceStacks) {
        FastRun fast(stepped.steps + 1);
        const Outcome quick = runDriver(args, input, piece, fast);
        if (quick.status != guarded.status || quick.error != guarded.error ||
            quick.output != guarded.output || quick.outputTotal != guarded.outputTotal) {
            fail("the run without traces ended with " + std::to_string(quick.status) + " '" +
                 quick.error + "', the stepped run with " + std::to_string(guarded.status) + " '" +
                 guarded.error + "', or their output differs");
        }
        if (!(fast.state == stepped.state)) {
            fail(
                "the run without traces left other stacks, or another place of its error, than "
                "the stepped run");
        }
    }
    if (outcome.status == kErrorStatus && !isKnownUserMessage(outcome.error)) {
        fail("unexpected error message: " + outcome.error);
    }
    if (outcome.status != 0 && outcome.status != kErrorStatus)
        fail("exit status " + std::to_string(outcome.status));
    // Without traces the output is program output: UTF-8 text.
    if (!options.traceElements && !options.traceStacks &&
        outcome.outputTotal == outcome.output.size() && !isValidUtf8(outcome.output)) {
        fail("program output is not UTF-8");
    }
    return 0;
}

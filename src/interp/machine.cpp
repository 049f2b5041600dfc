#include "interp/machine.h"

#include <charconv>
#include <iterator>
#include <span>
#include <utility>

#include "interp/program.h"
#include "interp/text_form.h"

namespace kesto::interp {

// The run loops dispatch with a switch: one jump a step. The fast loop
// (runFrame) makes the simple instructions' steps on the stacks' holds in
// line and calls out for the rest; the step-by-step loop inlines the
// instruction set's handlers. A plan holds no code beyond those the switch
// names, so its jump table needs no range check.
#if defined(__GNUC__)
#define KESTO_HOT_INLINE [[gnu::always_inline]] inline
#define KESTO_NO_OTHER_CODE __builtin_unreachable()
#else
#define KESTO_HOT_INLINE inline
#define KESTO_NO_OTHER_CODE continue
#endif

namespace {

// Swap by popping both tops and pushing each onto the other stack, for when
// the tops cannot simply be exchanged (a stack is empty, and the error must
// come from the same pop). Kept out of the run loop, which inlines the rest.
[[gnu::noinline]] void swapThroughPops(Machine& m) {
    Value a = m.auxStack->pop();
    Value b = m.mainStack->pop();
    m.auxStack->push(std::move(b));
    m.mainStack->push(std::move(a));
}

// A number that is a small integer n writes the one character n; output
// ends at U+0000, so 0 writes nothing.
void writeCharacter(Output& out, std::int32_t n) {
    std::string text;
    Rational::appendIntegerText(text, n);
    if (n != 0) out.append(text);
}

// The instruction set. The machine's state is its stacks and queue; an
// instruction reaches them only through the public interface.
constexpr InstructionRow kInstructionSet[] = {
    {'!', "invoke", [](Machine& m) { m.invoke(m.mainStack->pop()); }},
    {'<', "from aux", [](Machine& m) { m.auxStack->moveTopTo(*m.mainStack); }},
    {'>', "to aux", [](Machine& m) { m.mainStack->moveTopTo(*m.auxStack); }},
    {'*', "duplicate", [](Machine& m) { m.mainStack->dup(); }},
    {'&', "new aux",
     [](Machine& m) {
         m.mainStack->push(m.auxStack);
         m.auxStack = Ref<Stack>(new Stack);
     }},
    {'@', "drop", [](Machine& m) { m.mainStack->pop(); }},
    {'\\', "swap",
     [](Machine& m) {
         if (!m.auxStack->swapTopWith(*m.mainStack)) swapThroughPops(m);
     }},
};

// The rows are constants here, so the compiler inlines every handler into
// the step-by-step loop's switch.
static_assert(std::size(kInstructionSet) == plan::kRows);
static_assert(kInstructionSet[plan::kInvokeRow].op == '!' &&
              kInstructionSet[plan::kFromAuxRow].op == '<' &&
              kInstructionSet[plan::kToAuxRow].op == '>' &&
              kInstructionSet[plan::kDupRow].op == '*' &&
              kInstructionSet[plan::kDropRow].op == '@' &&
              kInstructionSet[plan::kSwapRow].op == '\\');

// The "s" trace of one stack: one line "label (count) Top: text", or with
// verbose the label and then one line per object from the top down. The
// text is built in line, whose memory is kept from one trace to the next:
// a traced run prints two of these at every step.
void printStackTrace(Output& out, std::string& line, const char* label, const Stack& stack,
                     bool verbose) {
    const std::span<const Value> items = stack.items();
    line.assign(label);
    if (verbose) {
        line += '\n';
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            line += "   ";
            appendText(line, *it);
            line += '\n';
            if (line.size() >= (1 << 16)) {
                out.append(line);
                line.clear();
            }
        }
    } else if (items.empty()) {
        line += " (0)\n";
    } else {
        line += " (";
        char count[24];
        line.append(count, std::to_chars(count, count + sizeof count, items.size()).ptr);
        line += ") Top: ";
        appendText(line, items.back());
        line += '\n';
    }
    out.append(line);
}

}  // namespace

Machine::Machine(ByteSource& input, ByteSink& sink)
    : mainStack(new Stack), auxStack(new Stack), output(sink), reader(input, output) {
    for (std::uint8_t i = 0; i < std::size(kInstructionSet); ++i)
        instructions_.emplace_back(new Instruction(kInstructionSet[i], i));
}

Machine::~Machine() = default;

const Ref<Instruction>* Machine::instruction(char op) const noexcept {
    for (const Ref<Instruction>& instruction : instructions_) {
        if (instruction->op() == op) return &instruction;
    }
    return nullptr;
}

void Machine::setProgram(std::vector<Value> elements, std::vector<std::size_t> positions) {
    queue_.clear();
    if (!elements.empty()) {
        invokeProcedure(*Ref<Procedure>(new Procedure(std::move(elements), std::move(positions))));
    }
}

std::size_t Machine::sourcePosition(const Frame& frame, std::size_t i) noexcept {
    const std::vector<std::size_t>& positions = frame.procedure->sourcePositions();
    return i < positions.size() ? positions[i] : std::string::npos;
}

std::size_t Machine::nextElementPosition() const noexcept {
    if (queue_.empty()) return std::string::npos;
    const Frame& frame = queue_.back();
    return sourcePosition(frame,
                          static_cast<std::size_t>(frame.next - frame.procedure->body().data()));
}

void Machine::invokeProcedure(const Procedure& procedure) {
    const std::vector<Value>& body = procedure.body();
    if (body.empty()) return;
    queue_.push_back({Ref<Procedure>(const_cast<Procedure*>(&procedure)), body.data(),
                      body.data() + body.size()});
}

void Machine::printTraces(const Options& options, const Value& element) {
    if (options.traceStacks) {
        printStackTrace(output, traceLine_, "Main stack", *mainStack, options.verboseTraces);
        printStackTrace(output, traceLine_, "Aux stack", *auxStack, options.verboseTraces);
    }
    if (options.traceElements) {
        traceLine_.assign("Next element to execute: ");
        appendText(traceLine_, element);
        traceLine_ += '\n';
        output.append(traceLine_);
    }
    // A trace that once showed a huge number does not keep its memory.
    if (traceLine_.capacity() > (std::size_t{1} << 20)) traceLine_ = std::string();
}

KESTO_HOT_INLINE void Machine::execute(const Value& element) {
    switch (element.runCode()) {
        case 0: kInstructionSet[0].execute(*this); break;
        case 1: kInstructionSet[1].execute(*this); break;
        case 2: kInstructionSet[2].execute(*this); break;
        case 3: kInstructionSet[3].execute(*this); break;
        case 4: kInstructionSet[4].execute(*this); break;
        case 5: kInstructionSet[5].execute(*this); break;
        case 6: kInstructionSet[6].execute(*this); break;
        case Object::kPushItself: mainStack->push(element); break;
        default: break;  // stacks and library procedures never stand in the queue
    }
}

void Machine::invoke(Value object) {
    if (object.isSmallInteger()) {
        writeCharacter(output, object.smallValue());
        return;
    }
    if (object.isLibraryProcedure()) {
        library[object.libraryNumber()].invoke(*this);
        return;
    }
    switch (object.kind()) {
        case Object::Kind::procedure: invokeProcedure(object.as<Procedure>()); break;
        case Object::Kind::stack: const_cast<Stack&>(object.as<Stack>()).invoke(*auxStack); break;
        case Object::Kind::rational: {
            std::string text = object.as<Rational>().toText();
            // Output ends at the first U+0000.
            output.append(std::string_view(
                text.data(), text.find('\0') == std::string::npos ? text.size() : text.find('\0')));
            break;
        }
        case Object::Kind::libraryProcedure:    // held by the value itself, above
        case Object::Kind::instruction: break;  // instructions never stand on a stack
    }
}

bool Machine::run(const Options& options, std::uint64_t stepLimit) {
    if (options.traces() || stepLimit != 0) return runStepByStep(options, stepLimit);
    while (!queue_.empty()) runFrame<false>();
    return true;
}

// The same loop, counting entries: the run the fuzzer checks differs from
// the one users run by the count alone.
bool Machine::runBounded(std::uint64_t entryLimit) {
    entriesLeft_ = entryLimit;
    while (!queue_.empty() && entriesLeft_ != 0) runFrame<true>();
    return queue_.empty();
}

template <class Action>
void Machine::runAfterFrame(Action&& action) {
    // The finished frame goes before its last element runs, so that a
    // procedure invoked last does not nest inside it; its body stays alive
    // until that element is done.
    Ref<Procedure> finished = std::move(queue_.back().procedure);
    queue_.pop_back();
    try {
        action();
    } catch (...) {
        // Put the finished frame back, so that failedElementPosition finds
        // the failing element where every other failure leaves it: just
        // before the front of the queue. The slot popped above is still
        // reserved, so this push allocates nothing.
        const Value* end = finished->body().data() + finished->body().size();
        queue_.push_back({std::move(finished), end, end});
        throw;
    }
}

// Each element traced and counted, one at a time.
bool Machine::runStepByStep(const Options& options, std::uint64_t stepLimit) {
    std::uint64_t steps = 0;
    while (!queue_.empty()) {
        if (stepLimit != 0 && steps++ == stepLimit) return false;
        Frame& frame = queue_.back();
        const Value& element = *frame.next++;
        if (frame.next != frame.end) {
            printTraces(options, element);
            execute(element);
        } else {
            runAfterFrame([&] {
                printTraces(options, element);
                execute(element);
            });
        }
    }
    return true;
}

// A procedure invoked by the last element of a body takes over its frame,
// as a loop that ends by invoking itself does at every round. Invoking a
// procedure cannot fail.
KESTO_HOT_INLINE bool Machine::takeOver(Frame& frame, Value&& procedure) {
    const std::vector<Value>& body = procedure.as<Procedure>().body();
    if (body.empty()) {
        queue_.pop_back();
        return false;
    }
    frame.next = body.data();
    frame.end = body.data() + body.size();
    frame.procedure = std::move(procedure).takeObject<Procedure>();
    return true;
}

void Machine::invokeLast(Value target) {
    KESTO_ASSERT(!target.holds(Object::Kind::procedure), "a procedure takes the frame over");
    runAfterFrame([&] { invoke(std::move(target)); });
}

// Invokes what is not a procedure. Library procedures and stacks, which
// loops invoke at nearly every round, are dispatched here; numbers, which
// write text, go to invoke.
// The stacks hold their own tops while it runs.
KESTO_HOT_INLINE void Machine::invokeOther(Value& target, Tops& tops) {
    tops.release();
    if (target.isLibraryProcedure()) {
        library[target.libraryNumber()].invoke(*this);
    } else if (target.holds(Object::Kind::stack)) {
        const_cast<Stack&>(target.as<Stack>()).invoke(*auxStack);
    } else {
        invoke(std::move(target));
    }
    tops.take(*this);
}

[[gnu::noinline]] void Machine::runInstruction(std::uint8_t row) {
    kInstructionSet[row].execute(*this);
}

// Runs the innermost frame until the queue changes: the frame ends or
// enters a procedure. Its cursors stay in registers, and so do the stacks'
// tops (Stack::Hold): the frame learns where the run stands when it is left,
// and when a step fails (failedElementPosition looks there), and the stacks
// get their tops back before anything but the holds looks at them. next() is
// always just past the element running. The plan ends with kEnd, so no step
// tests for the end. A procedure invoked last takes over the frame and runs
// on in the same loop.
// The plan runs "<" followed by "!" or "@" as one step that takes the aux
// stack's top straight to invoke, or drops it: the same as pushing it onto
// the main stack and popping it again. "<!" is how every procedure kept on
// the aux stack is called, and "<@" how an unwanted one is dropped.
template <bool kBounded>
KESTO_HOT_INLINE void Machine::runFrame() {
    // The frame is found afresh where it is needed, which is seldom: a
    // register kept for it would be one that step or base lose.
    // One cursor serves the plan and the body: the element of the code at
    // step is at base + step × sizeof(Value), which one addressing mode
    // does. The arithmetic wraps modulo the word, so it holds where
    // addresses are 32 bits as well as 64.
    const std::uint8_t* step;
    std::uintptr_t base;
    const auto enter = [&](const Frame& frame) {
        const std::uint8_t* plan = frame.procedure->plan();
        const Value* body = frame.procedure->body().data();
        step = plan + (frame.next - body);
        base = reinterpret_cast<std::uintptr_t>(body) -
               reinterpret_cast<std::uintptr_t>(plan) * sizeof(Value);
    };
    // Just past the element running, as the frame keeps it.
    const auto next = [&] {
        return reinterpret_cast<const Value*>(base + reinterpret_cast<std::uintptr_t>(step) *
                                                         sizeof(Value));
    };
    enter(queue_.back());
    Tops tops{Stack::Hold(*mainStack), Stack::Hold(*auxStack)};
    // The holds stay in registers: what is not inlined never sees them.
    const auto slowStep = [&](std::uint8_t row) {
        tops.release();
        runInstruction(row);
        tops.take(*this);
    };
    const auto pushItself = [&](const Value& element) {
        if (!tops.main.tryPush(element)) {
            tops.release();
            mainStack->push(element);
            tops.take(*this);
        }
    };
    // A pair taken at once skips its second element's code; one that cannot
    // be runs its first element alone, and the second as its own step.
    const auto pairOrFirst = [&](bool taken, std::uint8_t firstRow) {
        if (taken)
            ++step;
        else
            slowStep(firstRow);
    };
    // The invoked object; a procedure enters (true) or takes over the frame.
    const auto invokeTarget = [&](Value&& target, bool last) {
        if (!target.holds(Object::Kind::procedure)) {
            if (!last) {
                invokeOther(target, tops);
                return false;
            }
            tops.release();
            queue_.back().next = next();
            invokeLast(std::move(target));
            return true;
        }
        if constexpr (kBounded) --entriesLeft_;
        if (!last) {
            tops.release();
            queue_.back().next = next();
            invokeProcedure(target.as<Procedure>());
            return true;
        }
        if (!takeOver(queue_.back(), std::move(target)) || (kBounded && entriesLeft_ == 0)) {
            tops.release();
            return true;
        }
        enter(queue_.back());
        return false;
    };
    try {
        for (;;) {
            // Once step is past its code, the element running is next()[-1].
            switch (*step++) {
                case plan::kInvokeRow:
                    if (tops.main.empty()) {
                        slowStep(plan::kInvokeRow);  // fails as popping does
                        continue;
                    }
                    if (invokeTarget(tops.main.pop(), false)) return;
                    continue;
                case plan::kFromAuxRow:
                    if (!tops.aux.tryMoveTopTo(tops.main)) slowStep(plan::kFromAuxRow);
                    continue;
                case 2:
                    static_assert(kInstructionSet[2].op == '>');
                    if (!tops.main.tryMoveTopTo(tops.aux)) slowStep(2);
                    continue;
                case 3:
                    static_assert(kInstructionSet[3].op == '*');
                    if (!tops.main.tryDup()) slowStep(3);
                    continue;
                case 4: slowStep(4); continue;
                case plan::kDropRow:
                    if (!tops.main.tryDrop()) slowStep(plan::kDropRow);
                    continue;
                case plan::kSwapRow:
                    if (!tops.aux.trySwapTopWith(tops.main)) slowStep(plan::kSwapRow);
                    continue;
                // Literals in a row are pushed in one step.
                case plan::kPushItself:
                    pushItself(next()[-1]);
                    while (*step == plan::kPushItself) {
                        ++step;
                        pushItself(next()[-1]);
                    }
                    continue;
                case plan::kInvokeLast:
                    if (tops.main.empty()) {
                        slowStep(plan::kInvokeRow);  // fails as popping does
                        continue;
                    }
                    if (invokeTarget(tops.main.pop(), true)) return;
                    continue;
                // The fused steps start as "<": on an empty aux stack "<"
                // itself runs and fails, and were it to pass, the element
                // after it would run next as it stands.
                case plan::kFromAuxInvoke:
                    if (tops.aux.empty()) {
                        slowStep(plan::kFromAuxRow);
                        continue;
                    }
                    ++step;
                    if (invokeTarget(tops.aux.pop(), false)) return;
                    continue;
                case plan::kFromAuxInvokeLast:
                    if (tops.aux.empty()) {
                        slowStep(plan::kFromAuxRow);
                        continue;
                    }
                    ++step;
                    if (invokeTarget(tops.aux.pop(), true)) return;
                    continue;
                // Several "<@" in a row, as unpacking a stack of tools
                // takes, run as one step while the aux stack holds out.
                case plan::kFromAuxDrop:
                    for (;;) {
                        if (tops.aux.empty()) {
                            slowStep(plan::kFromAuxRow);
                            break;
                        }
                        tops.aux.pop();  // dropping cannot fail
                        ++step;
                        if (*step != plan::kFromAuxDrop) break;
                        // Into the next pair as its own step would enter.
                        ++step;
                    }
                    continue;
                case plan::kFromAuxSwap:
                    pairOrFirst(tops.aux.tryMoveSecondTo(tops.main), plan::kFromAuxRow);
                    continue;
                case plan::kDropFromAux:
                    pairOrFirst(tops.aux.tryReplaceTopOf(tops.main), plan::kDropRow);
                    continue;
                case plan::kSwapDrop:
                    pairOrFirst(tops.main.tryReplaceTopOf(tops.aux), plan::kSwapRow);
                    continue;
                case plan::kSwapToAux:
                    pairOrFirst(tops.main.tryMoveTopUnder(tops.aux), plan::kSwapRow);
                    continue;
                // Several "\@<" in a row, as dropping the tools below a
                // wanted one takes, run as one step; each needs both stacks
                // not empty and no free slot. Where one is empty, the "\"
                // runs alone, and fails.
                case plan::kDropAuxTop:
                    for (;;) {
                        if (tops.main.empty() || tops.aux.empty()) {
                            slowStep(plan::kSwapRow);
                            break;
                        }
                        tops.aux.pop();
                        step += 2;
                        if (*step != plan::kDropAuxTop) break;
                        ++step;
                    }
                    continue;
                case plan::kPushToAux:
                    if (!tops.aux.tryPush(next()[-1])) {
                        pushItself(next()[-1]);
                        continue;
                    }
                    ++step;
                    continue;
                case plan::kDupInvoke:
                    if (tops.main.empty()) {
                        slowStep(plan::kDupRow);  // fails as duplicating does
                        continue;
                    }
                    ++step;
                    if (invokeTarget(Value(tops.main.top()), false)) return;
                    continue;
                case plan::kDupInvokeLast:
                    if (tops.main.empty()) {
                        slowStep(plan::kDupRow);  // fails as duplicating does
                        continue;
                    }
                    ++step;
                    if (invokeTarget(Value(tops.main.top()), true)) return;
                    continue;
                case plan::kNotExecutable: continue;
                case plan::kEnd:
                    tops.release();
                    queue_.pop_back();
                    return;
                default: KESTO_NO_OTHER_CODE;
            }
        }
    } catch (...) {
        // Every step that hands the frame over or leaves it tells it first,
        // and then either cannot fail or puts the frame back as it was
        // (runAfterFrame): the frame still stands where it stood. The holds
        // were released before anything that can fail.
        queue_.back().next = next();
        throw;
    }
}

std::size_t Machine::failedElementPosition() const noexcept {
    if (queue_.empty()) return std::string::npos;
    const Frame& frame = queue_.back();
    // Before the first step, next - 1 wraps to a position no body has.
    return sourcePosition(
        frame, static_cast<std::size_t>(frame.next - frame.procedure->body().data()) - 1);
}

std::atomic<Machine*> runningMachine{nullptr};

}  // namespace kesto::interp

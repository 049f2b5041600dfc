#include "interp/machine.h"

#include <iterator>
#include <utility>

#include "interp/program.h"
#include "interp/text_form.h"

namespace kesto::interp {

// Executing an element, and an instruction's handler, are folded into the
// run loop, so that each step costs one dispatch and no call.
#if defined(__GNUC__)
#define KESTO_HOT_INLINE [[gnu::always_inline]] inline
#else
#define KESTO_HOT_INLINE inline
#endif

namespace {

// The instruction set. The machine's state is its stacks and queue; an
// instruction reaches them only through the public interface.
constexpr InstructionRow kInstructionSet[] = {
    {'!', "invoke", [](Machine& m) { m.invoke(m.mainStack->pop()); }},
    {'<', "from aux", [](Machine& m) { m.mainStack->push(m.auxStack->pop()); }},
    {'>', "to aux", [](Machine& m) { m.auxStack->push(m.mainStack->pop()); }},
    {'*', "duplicate", [](Machine& m) { m.mainStack->dup(); }},
    {'&', "new aux",
     [](Machine& m) {
         m.mainStack->push(m.auxStack);
         m.auxStack = Ref<Stack>(new Stack);
     }},
    {'@', "drop", [](Machine& m) { m.mainStack->pop(); }},
    {'\\', "swap",
     [](Machine& m) {
         Ref<Object> a = m.auxStack->pop();
         Ref<Object> b = m.mainStack->pop();
         m.auxStack->push(std::move(b));
         m.mainStack->push(std::move(a));
     }},
};

// Runs the instruction of the given row. The rows are constants here, so the
// compiler inlines every handler into the run loop's one switch.
static_assert(std::size(kInstructionSet) == 7);

// The "s" trace of one stack: one line "label (count) Top: text", or with
// verbose the label and then one line per object from the top down.
void printStackTrace(Output& out, const char* label, const Stack& stack, bool verbose) {
    const std::vector<Ref<Object>>& items = stack.items();
    std::string line = label;
    if (verbose) {
        line += '\n';
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            line += "   ";
            appendText(line, **it);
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
        line += std::to_string(items.size());
        line += ") Top: ";
        appendText(line, *items.back());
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

void Machine::setProgram(std::vector<Ref<Object>> elements, std::vector<std::size_t> positions) {
    queue_.clear();
    if (!elements.empty()) {
        queue_.push_back(
            {Ref<Procedure>(new Procedure(std::move(elements), std::move(positions))), 0});
    }
}

std::size_t Machine::nextElementPosition() const noexcept {
    if (queue_.empty()) return std::string::npos;
    const Frame& frame = queue_.back();
    const std::vector<std::size_t>& positions = frame.procedure->sourcePositions();
    return frame.next < positions.size() ? positions[frame.next] : std::string::npos;
}

void Machine::invokeProcedure(const Procedure& procedure) {
    if (procedure.body().empty()) return;
    queue_.push_back({Ref<Procedure>(const_cast<Procedure*>(&procedure)), 0});
}

void Machine::printTraces(const Options& options, const Object& element) {
    if (options.traceStacks) {
        printStackTrace(output, "Main stack", *mainStack, options.verboseTraces);
        printStackTrace(output, "Aux stack", *auxStack, options.verboseTraces);
    }
    if (options.traceElements) {
        std::string line = "Next element to execute: ";
        appendText(line, element);
        line += '\n';
        output.append(line);
    }
}

KESTO_HOT_INLINE void Machine::execute(const Ref<Object>& element) {
    switch (element->runCode()) {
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

void Machine::invoke(Ref<Object> object) {
    switch (object->kind()) {
        case Object::Kind::procedure:
            invokeProcedure(static_cast<const Procedure&>(*object));
            break;
        case Object::Kind::stack: {
            // Hold the aux stack: invoking may not replace it, but the
            // reference must outlive the pushes either way.
            Ref<Stack> aux = auxStack;
            static_cast<Stack&>(*object).invoke(*aux);
            break;
        }
        case Object::Kind::rational: {
            std::string text = static_cast<const Rational&>(*object).toText();
            // Output ends at the first U+0000.
            output.append(std::string_view(
                text.data(), text.find('\0') == std::string::npos ? text.size() : text.find('\0')));
            break;
        }
        case Object::Kind::libraryProcedure:
            static_cast<const LibraryProcedure&>(*object).row().invoke(*this);
            break;
        case Object::Kind::instruction: break;  // instructions never stand on a stack
    }
}

bool Machine::run(const Options& options, std::uint64_t stepLimit) {
    bool tracing = options.traceElements || options.traceStacks;
    std::uint64_t steps = 0;
    while (!queue_.empty()) {
        if (stepLimit != 0 && steps++ == stepLimit) return false;
        Frame& frame = queue_.back();
        const Ref<Object>& element = frame.procedure->body()[frame.next++];
        if (frame.next != frame.procedure->body().size()) {
            if (tracing) printTraces(options, *element);
            execute(element);
            continue;
        }
        // The finished frame goes before its last element runs, so that a
        // procedure invoked last does not nest inside it; its body stays
        // alive until that element is done.
        Ref<Procedure> finished = std::move(frame.procedure);
        queue_.pop_back();
        try {
            if (tracing) printTraces(options, *element);
            execute(element);
        } catch (...) {
            // Put the finished frame back, so that failedElementPosition
            // finds the failing element where every other failure leaves it:
            // just before the front of the queue. The slot popped above is
            // still reserved, so this push allocates nothing.
            std::size_t next = finished->body().size();
            queue_.push_back({std::move(finished), next});
            throw;
        }
    }
    return true;
}

std::size_t Machine::failedElementPosition() const noexcept {
    if (queue_.empty()) return std::string::npos;
    const Frame& frame = queue_.back();
    const std::vector<std::size_t>& positions = frame.procedure->sourcePositions();
    return frame.next - 1 < positions.size() ? positions[frame.next - 1] : std::string::npos;
}

std::atomic<Machine*> runningMachine{nullptr};

}  // namespace kesto::interp

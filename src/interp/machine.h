// The machine: the state the language calls its globals (the program
// queue, the main and aux stacks, the console input reader, the shared
// instructions and constants), the instruction set, and the run loop with
// its traces. It comes after the reader (console_reader.h) and the program
// model (object.h, program.h, stack.h, rational.h, text_form.h); the library
// procedures (library.h), the parser (parser.h) and the driver (driver.h)
// build on it.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "interp/console_reader.h"
#include "interp/object.h"
#include "interp/output.h"
#include "interp/program.h"
#include "interp/rational.h"
#include "interp/stack.h"
#include "interp/value.h"

namespace kesto::interp {

struct Options {
    bool traceElements = false;  // e
    bool traceStacks = false;    // s
    bool verboseTraces = false;  // v
    // Traces are written, so the run goes step by step.
    bool traces() const noexcept { return traceElements || traceStacks; }
};

class Machine {
public:
    Machine(ByteSource& input, ByteSink& output);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // The program queue becomes these elements, starting in the program
    // text where positions says (if known).
    void setProgram(std::vector<Value> elements, std::vector<std::size_t> positions = {});
    // Where the element that runs next starts in the program text, or npos
    // when the queue is empty or that is not known.
    std::size_t nextElementPosition() const noexcept;
    // Runs the queue until it is empty (true) or, with a non-zero
    // stepLimit, until that many elements have run (false).
    bool run(const Options& options, std::uint64_t stepLimit = 0);
    // Runs the queue without traces as run does, element after element
    // with nothing counted at each, until it is empty (true) or until
    // procedures have been entered entryLimit times (false, with the last
    // one entered): a bound on a run that may loop forever, for the
    // playground's slices, and for the tests and the fuzzer that compare
    // this run with the one step by step.
    bool runBounded(std::uint64_t entryLimit);
    // After run has thrown: where the element that raised the error starts
    // in the program text, or npos when that is not known.
    std::size_t failedElementPosition() const noexcept;

    // Invokes the object taken off the main stack by "!" (or by anyone).
    void invoke(Value object);

    // The shared instruction object for this character, or null when the
    // character is no instruction.
    const Ref<Instruction>* instruction(char op) const noexcept;

    // Never the same stack: the main stack is never replaced, and "&" puts
    // a new one in the aux stack's place.
    Ref<Stack> mainStack;
    Ref<Stack> auxStack;
    Value newline;
    // The library procedures' rows by number (library.h puts them here).
    std::span<const LibraryRow> library;
    Output output;
    ConsoleReader reader;

private:
    // The program queue as a stack of frames: the front of the queue is the
    // next element of the innermost frame. A finished frame is dropped
    // before the next one is entered, so a procedure that ends by invoking
    // itself loops in constant memory.
    // next and end point into the procedure's body, which never changes
    // while the frame holds it.
    struct Frame {
        Ref<Procedure> procedure;
        const Value* next;
        const Value* end;
    };

    // The run loop's holds on both stacks' tops (Stack::Hold).
    struct Tops {
        Stack::Hold main;
        Stack::Hold aux;
        void release() const noexcept {
            main.release();
            aux.release();
        }
        // The aux stack may be another one now ("&").
        void take(const Machine& machine) noexcept {
            main.take();
            aux = Stack::Hold(*machine.auxStack);
        }
    };

    // Puts a procedure's body at the front of the program queue.
    void invokeProcedure(const Procedure& procedure);
    void execute(const Value& element);
    void printTraces(const Options& options, const Value& element);
    bool runStepByStep(const Options& options, std::uint64_t stepLimit);
    // Counting procedure entries against entriesLeft_ when bounded.
    template <bool kBounded>
    void runFrame();
    // Invokes a target that is not a procedure from inside runFrame.
    void invokeOther(Value& target, Tops& tops);
    // A step that the holds cannot make (a stack empty or full, "&"), once
    // the stacks have their tops back: the instruction as the instruction
    // set has it.
    void runInstruction(std::uint8_t row);
    // Invokes target, which is no procedure (a procedure takes the frame
    // over instead), as the last element of the innermost frame.
    void invokeLast(Value target);
    // The procedure takes over frame, the innermost; false when its body is
    // empty and the frame simply ends.
    bool takeOver(Frame& frame, Value&& procedure);
    // Drops the innermost frame, whose last element is running, then runs
    // that element's action.
    template <class Action>
    void runAfterFrame(Action&& action);
    // Where element i of the frame's procedure starts, or npos.
    static std::size_t sourcePosition(const Frame& frame, std::size_t i) noexcept;

    std::vector<Frame> queue_;
    // How many more procedures runBounded may enter.
    std::uint64_t entriesLeft_ = 0;
    std::vector<Ref<Instruction>> instructions_;
    // The trace line being built, kept so that its memory is reused.
    std::string traceLine_;
};

// The machine inside runKesto (driver.h) while it runs, else null: a
// signal handler uses it to write the pending output and give back unread
// input.
extern std::atomic<Machine*> runningMachine;

}  // namespace kesto::interp

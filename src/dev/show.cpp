/*
 * Turns interpreter values into text for display. A value that holds others is walked with an
 * explicit list of open containers, and everything else is appended in one piece. The stack views
 * build on the single-object one, and text over its byte limit is shortened by the same helper.
 */
#include "dev/show.h"

#include <span>
#include <vector>

#include "interp/program.h"
#include "interp/rational.h"

namespace kesto::dev {

namespace {

using interp::Object;

bool isContainer(const interp::Value& value) {
    return value.holds(Object::Kind::procedure) || value.holds(Object::Kind::stack);
}

// The items of a procedure or stack.
std::span<const interp::Value> itemsOf(const Object& container) {
    if (container.kind() == Object::Kind::procedure)
        return static_cast<const interp::Procedure&>(container).body();
    // Whatever is not a procedure is cast to a stack, so callers must have checked isContainer
    // first.
    return static_cast<const interp::Stack&>(container).items();
}

void appendAtom(std::string& out, const interp::Value& value) {
    // The two kinds held in the value itself go first, since the code below dereferences object().
    if (value.isSmallInteger()) {
        out += std::to_string(value.smallValue());
        return;
    }
    if (value.isLibraryProcedure()) {
        interp::appendLibraryName(out, value.libraryNumber());
        return;
    }
    const Object& object = *value.object();
    switch (object.kind()) {
        case Object::Kind::instruction:
            out += static_cast<const interp::Instruction&>(object).op();
            break;
        case Object::Kind::rational: {
            const auto& number = static_cast<const interp::Rational&>(object);
            out += number.numerator().toString();
            if (!number.isInteger()) {
                out += '/';
                out += number.denominator().toString();
            }
            break;
        }
        case Object::Kind::libraryProcedure:  // held by the value itself, above
        case Object::Kind::procedure:
        case Object::Kind::stack: break;
    }
}

// The limit counts the text before the dots, so a result can be maxBytes + 3 long. With maxBytes
// 2, "aé" (3 bytes) has a continuation byte at index 2, backs up to 1 and becomes "a...".
bool cut(std::string& out, std::size_t maxBytes) {
    if (out.size() <= maxBytes) return false;
    // Back to the start of a character.
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80) --end;
    out.resize(end);
    out += "...";
    return true;
}

}  // namespace

std::string showObject(const interp::Value& value, std::size_t maxBytes) {
    std::string out;
    if (!isContainer(value)) {
        appendAtom(out, value);
        cut(out, maxBytes);
        return out;
    }
    struct Cursor {
        const Object* container;
        std::size_t next;
    };
    std::vector<Cursor> open{{value.object(), 0}};
    while (!open.empty()) {
        // Checking every round stops the walk of a huge object soon after the limit.
        if (cut(out, maxBytes)) return out;
        Cursor& cursor = open.back();
        const std::span<const interp::Value> items = itemsOf(*cursor.container);
        bool procedure = cursor.container->kind() == Object::Kind::procedure;
        if (cursor.next == 0) out += procedure ? '[' : '{';
        if (cursor.next == items.size()) {
            out += procedure ? ']' : '}';
            open.pop_back();
            continue;
        }
        if (cursor.next != 0) out += ' ';
        // The index moves on before the push, which may reallocate open and leave cursor dangling.
        // It also keeps the opening bracket from being written again on return.
        const interp::Value& item = items[cursor.next++];
        if (isContainer(item)) {
            open.push_back({item.object(), 0});
        } else {
            appendAtom(out, item);
        }
    }
    // The last closing bracket ends the loop without another check, and may itself pass the limit.
    cut(out, maxBytes);
    return out;
}

std::string showStackTop(const char* name, const interp::Stack& stack) {
    std::string line = std::string(name) + " stack (" + std::to_string(stack.size()) + ")";
    if (stack.top() != nullptr) line += ", top: " + showObject(*stack.top());
    return line;
}

std::string showStack(const interp::Stack& stack, std::size_t maxBytes) {
    if (stack.size() == 0) return "(empty)";
    std::string out;
    for (const auto& item : stack.items()) {
        if (!out.empty()) out += ' ';
        out += showObject(item, maxBytes);
        // Later items are not rendered once the line is full.
        if (cut(out, maxBytes)) break;
    }
    return out;
}

}  // namespace kesto::dev

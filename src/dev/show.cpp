/*
 * Renders objects and whole stacks as text held near a byte limit. showObject walks nested items
 * depth first with a list of cursors: a container writes its brackets and spaces, and a leaf gets
 * its text from appendAtom. showStackTop and showStack build their lines from it.
 */
#include "dev/show.h"

#include <vector>

#include "interp/program.h"
#include "interp/rational.h"

namespace kesto::dev {

namespace {

using interp::Object;

// Null marks a leaf; an empty container gives an empty list instead.
const std::vector<interp::Ref<Object>>* itemsOf(const Object& object) {
    if (object.kind() == Object::Kind::procedure)
        return &static_cast<const interp::Procedure&>(object).body();
    if (object.kind() == Object::Kind::stack)
        return &static_cast<const interp::Stack&>(object).items();
    return nullptr;
}

void appendAtom(std::string& out, const Object& object) {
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
        case Object::Kind::libraryProcedure:
            out += static_cast<const interp::LibraryProcedure&>(object).row().name;
            break;
        // itemsOf gives these two a list, so showObject never passes them here.
        case Object::Kind::procedure:
        case Object::Kind::stack: break;
    }
}

// The dots come on top of maxBytes. With a limit of 4, "abcé" has 5 bytes and byte 4 is inside the
// "é", so the cut moves back to 3 and leaves "abc...".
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

std::string showObject(const Object& object, std::size_t maxBytes) {
    std::string out;
    struct Cursor {
        const Object* object;
        std::size_t next;
    };
    std::vector<Cursor> open{{&object, 0}};
    while (!open.empty()) {
        // Checked on each round, so a huge object isn't written in full first.
        if (cut(out, maxBytes)) return out;
        Cursor& cursor = open.back();
        const auto* items = itemsOf(*cursor.object);
        if (items == nullptr) {
            appendAtom(out, *cursor.object);
            open.pop_back();
            continue;
        }
        bool procedure = cursor.object->kind() == Object::Kind::procedure;
        // For [1 !], next 0 writes "[" and opens 1, next 1 writes a space and opens !, and next 2
        // writes "]". An empty procedure passes this test and the one below in one round.
        if (cursor.next == 0) out += procedure ? '[' : '{';
        if (cursor.next == items->size()) {
            out += procedure ? ']' : '}';
            open.pop_back();
            continue;
        }
        if (cursor.next != 0) out += ' ';
        // next must advance before push_back, which may move the list's storage and leave cursor
        // dangling.
        const Object* item = (*items)[cursor.next++].get();
        open.push_back({item, 0});
    }
    // The round that empties the list may have passed the limit after the check above.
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
        out += showObject(*item, maxBytes);
        if (cut(out, maxBytes)) break;
    }
    return out;
}

}  // namespace kesto::dev

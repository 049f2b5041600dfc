#include "interp/text_form.h"

#include <charconv>
#include <cstdint>
#include <span>
#include <vector>

#include "interp/program.h"
#include "interp/rational.h"
#include "interp/stack.h"

namespace kesto::interp {

namespace {

constexpr std::size_t kLongestKnownText = std::size_t{1} << 12;
constexpr std::size_t kMostKeptCursors = std::size_t{1} << 12;

// " n/1" for a small integer.
void appendSmallText(std::string& out, std::int32_t n) {
    char digits[16];
    out += ' ';
    out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
    out += "/1";
}

// Emits the text of one object; for a container, emits its opening bracket
// and returns true so the caller walks its items.
bool openText(std::string& out, const Object& object) {
    switch (object.kind()) {
        case Object::Kind::instruction:
            out += static_cast<const Instruction&>(object).op();
            return false;
        case Object::Kind::rational:
            static_cast<const Rational&>(object).appendText(out);
            return false;
        case Object::Kind::libraryProcedure: return false;  // held by a value itself
        case Object::Kind::procedure: {
            const std::string& known = static_cast<const Procedure&>(object).knownText();
            if (!known.empty()) {
                out += known;
                return false;
            }
            out += '[';
            return true;
        }
        case Object::Kind::stack: out += '{'; return true;
    }
    return false;
}

bool openText(std::string& out, const Value& value) {
    if (value.isSmallInteger()) {
        appendSmallText(out, value.smallValue());
        return false;
    }
    if (value.isLibraryProcedure()) {
        appendLibraryName(out, value.libraryNumber());
        return false;
    }
    return openText(out, *value.object());
}

std::span<const Value> itemsOf(const Object& container) {
    if (container.kind() == Object::Kind::procedure)
        return static_cast<const Procedure&>(container).body();
    return static_cast<const Stack&>(container).items();
}

}  // namespace

void appendText(std::string& out, const Object& object) {
    if (!openText(out, object)) return;
    struct Cursor {
        const Object* container;
        std::size_t next;
        std::size_t start;  // where the container's text starts in out
    };
    // The walk's own stack keeps its memory between calls, as a trace
    // writes the text of a procedure or stack at nearly every step: a plain
    // static, as the interpreter has one thread. appendText is never
    // re-entered (no text form calls it back).
    static std::vector<Cursor> open;
    open.assign(1, {&object, 0, out.size() - 1});
    while (!open.empty()) {
        Cursor& cursor = open.back();
        const std::span<const Value> items = itemsOf(*cursor.container);
        if (cursor.next == items.size()) {
            if (cursor.container->kind() == Object::Kind::procedure) {
                out += ']';
                // A procedure's text is kept for the next time, unless it is
                // long enough that keeping it would cost more than writing it.
                const std::size_t length = out.size() - cursor.start;
                if (length <= kLongestKnownText) {
                    static_cast<const Procedure&>(*cursor.container)
                        .keepText(std::string_view(out).substr(cursor.start, length));
                }
            } else {
                out += '}';
            }
            open.pop_back();
            continue;
        }
        const Value& item = items[cursor.next++];
        if (openText(out, item)) open.push_back({item.object(), 0, out.size() - 1});
    }
    // The text of a structure nested a million deep does not keep the
    // memory of its walk for the rest of the run.
    if (open.capacity() > kMostKeptCursors) open = std::vector<Cursor>();
}

void appendText(std::string& out, const Value& value) {
    if (value.holdsObject()) {
        appendText(out, *value.object());
    } else {
        openText(out, value);
    }
}

}  // namespace kesto::interp

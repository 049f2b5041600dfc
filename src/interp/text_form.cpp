#include "interp/text_form.h"

#include <vector>

#include "interp/program.h"
#include "interp/rational.h"
#include "interp/stack.h"

namespace kesto::interp {

namespace {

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
        case Object::Kind::libraryProcedure:
            out += static_cast<const LibraryProcedure&>(object).row().name;
            return false;
        case Object::Kind::procedure: out += '['; return true;
        case Object::Kind::stack: out += '{'; return true;
    }
    return false;
}

const std::vector<Ref<Object>>& itemsOf(const Object& container) {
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
    };
    std::vector<Cursor> open{{&object, 0}};
    while (!open.empty()) {
        Cursor& cursor = open.back();
        const auto& items = itemsOf(*cursor.container);
        if (cursor.next == items.size()) {
            out += cursor.container->kind() == Object::Kind::procedure ? ']' : '}';
            open.pop_back();
            continue;
        }
        const Object& item = *items[cursor.next++];
        if (openText(out, item)) open.push_back({&item, 0});
    }
}

}  // namespace kesto::interp

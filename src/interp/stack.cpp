#include "interp/stack.h"

#include <string>

#include "interp/output.h"
#include "interp/program.h"
#include "interp/rational.h"

namespace kesto::interp {

namespace {
// Objects whose last reference went away while another object was being
// destroyed, linked through their own nextToDestroy_ field so that queuing
// them never allocates.
const Object* destroyQueue = nullptr;
bool destroying = false;
}  // namespace

void Object::destroy(const Object* object) noexcept {
    object->nextToDestroy_ = destroyQueue;
    destroyQueue = object;
    if (destroying) return;
    destroying = true;
    while (destroyQueue) {
        const Object* next = destroyQueue;
        destroyQueue = next->nextToDestroy_;
        delete next;
    }
    destroying = false;
}

std::string Object::toString() const {
    std::string text;
    appendText(text, *this);
    return text;
}

void Stack::failEmptyPop() { throw ProgramRuntimeException("Attempting to pop an empty stack"); }

void Stack::failEmptyDup() {
    throw ProgramRuntimeException("Attempting to duplicate the top of an empty stack");
}

void Stack::invoke(Stack& aux) {
    if (&aux == this) {
        // Pushing onto ourselves: walk a copy taken before the first push.
        std::vector<Ref<Object>> copy = items_;
        for (auto it = copy.rbegin(); it != copy.rend(); ++it) aux.push(*it);
        return;
    }
    // A range insert grows the vector geometrically; reserving the exact
    // size at every invoke would copy the whole aux stack each time.
    aux.items_.insert(aux.items_.end(), items_.rbegin(), items_.rend());
}

void Stack::printTrace(Output& out, const char* label, bool verbose) const {
    std::string line = label;
    if (verbose) {
        line += '\n';
        for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
            line += "   ";
            appendText(line, **it);
            line += '\n';
            if (line.size() >= (1 << 16)) {
                out.append(line);
                line.clear();
            }
        }
    } else if (items_.empty()) {
        line += " (0)\n";
    } else {
        line += " (";
        line += std::to_string(items_.size());
        line += ") Top: ";
        appendText(line, *items_.back());
        line += '\n';
    }
    out.append(line);
}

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
            out += static_cast<const LibraryProcedure&>(object).spec().name;
            return false;
        case Object::Kind::procedure:
            out += '[';
            return true;
        case Object::Kind::stack:
            out += '{';
            return true;
    }
    return false;
}

const std::vector<Ref<Object>>& itemsOf(const Object& container) {
    if (container.kind() == Object::Kind::procedure) return static_cast<const Procedure&>(container).body();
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

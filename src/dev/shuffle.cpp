#include "dev/shuffle.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "base/exception.h"

namespace kesto::dev {

namespace {

constexpr char kInstructions[] = {'<', '>', '\\', '*', '@'};

// A layout as bytes: main's item numbers, a separator, aux's.
constexpr char kSeparator = '\xFF';

using State = std::string;

struct Node {
    State state;
    std::size_t length;
    // Every node one instruction shorter that leads here, with that
    // instruction: all shortest sequences pass through them.
    std::vector<std::pair<std::size_t, char>> from;
};

// The layout after op, or false when op would touch an item below the
// layout (or grow it past the bound that keeps the search finite).
bool apply(const State& state, char op, std::size_t maxItems, State& next) {
    std::size_t split = state.find(kSeparator);
    std::string main = state.substr(0, split);
    std::string aux = state.substr(split + 1);
    switch (op) {
        case '<':
            if (aux.empty()) return false;
            main += aux.back();
            aux.pop_back();
            break;
        case '>':
            if (main.empty()) return false;
            aux += main.back();
            main.pop_back();
            break;
        case '\\':
            if (main.empty() || aux.empty()) return false;
            std::swap(main.back(), aux.back());
            break;
        case '*':
            if (main.empty() || main.size() + aux.size() >= maxItems) return false;
            main += main.back();
            break;
        case '@':
            if (main.empty()) return false;
            main.pop_back();
            break;
        default: return false;
    }
    next = main + kSeparator + aux;
    return true;
}

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> result;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t' || text[i] == '\n') {
            ++i;
            continue;
        }
        std::size_t end = text.find_first_of(" \t\n", i);
        if (end == std::string_view::npos) end = text.size();
        result.emplace_back(text.substr(i, end - i));
        i = end;
    }
    return result;
}

}  // namespace

Layout parseLayout(std::string_view text) {
    std::size_t bar = text.find('|');
    if (bar == std::string_view::npos) return {words(text), {}};
    if (text.find('|', bar + 1) != std::string_view::npos) {
        throw Exception("a layout has one '|', between main and aux: " + std::string(text));
    }
    return {words(text.substr(0, bar)), words(text.substr(bar + 1))};
}

ShuffleResult findShuffles(const Layout& from, const Layout& to, const ShuffleLimits& limits) {
    // Items become bytes: equal names, equal bytes.
    std::vector<std::string> names;
    auto encode = [&names](const std::vector<std::string>& items, bool known) {
        std::string bytes;
        for (const std::string& name : items) {
            auto found = std::find(names.begin(), names.end(), name);
            if (found == names.end()) {
                if (known) throw Exception("'" + name + "' is not in the starting layout");
                if (names.size() == 200) throw Exception("too many different items");
                names.push_back(name);
                found = names.end() - 1;
            }
            bytes += static_cast<char>(found - names.begin());
        }
        return bytes;
    };
    State start = encode(from.main, false) + kSeparator + encode(from.aux, false);
    State goal = encode(to.main, true) + kSeparator + encode(to.aux, true);
    // Two items more than either layout holds leave room for every shuffle
    // worth having while keeping the layouts finite.
    std::size_t maxItems =
        std::max(from.main.size() + from.aux.size(), to.main.size() + to.aux.size()) + 2;

    ShuffleResult result;
    std::vector<Node> nodes{{start, 0, {}}};
    std::unordered_map<State, std::size_t> seen{{start, 0}};
    std::size_t goalNode = start == goal ? 0 : SIZE_MAX;
    // Level by level: every node of one length before the next.
    for (std::size_t first = 0, length = 0; goalNode == SIZE_MAX && length < limits.maxLength;
         ++length) {
        std::size_t end = nodes.size();
        if (first == end) break;  // nothing new to reach
        for (std::size_t i = first; i < end; ++i) {
            for (char op : kInstructions) {
                State next;
                if (!apply(nodes[i].state, op, maxItems, next)) continue;
                auto [where, inserted] = seen.try_emplace(next, nodes.size());
                if (inserted) {
                    if (nodes.size() == limits.maxLayouts) {
                        result.layoutsExhausted = true;
                        seen.erase(where);
                        continue;
                    }
                    nodes.push_back({next, length + 1, {}});
                }
                Node& node = nodes[where->second];
                if (node.length == length + 1) node.from.emplace_back(i, op);
                if (next == goal) goalNode = where->second;
            }
        }
        first = end;
    }
    if (goalNode == SIZE_MAX) return result;
    result.layoutsExhausted = false;

    // Back from the goal along every shortest way, without recursion: each
    // partial sequence is extended by the instructions that lead to its node.
    struct Partial {
        std::size_t node;
        std::string reversed;
    };
    std::vector<Partial> open{{goalNode, ""}};
    std::vector<std::string> found;
    while (!open.empty()) {
        Partial partial = std::move(open.back());
        open.pop_back();
        const Node& node = nodes[partial.node];
        if (node.length == 0) {
            found.emplace_back(partial.reversed.rbegin(), partial.reversed.rend());
            if (found.size() > limits.maxSequences) break;
            continue;
        }
        for (auto it = node.from.rbegin(); it != node.from.rend(); ++it) {
            open.push_back({it->first, partial.reversed + it->second});
        }
    }
    auto rank = [](char op) {
        return std::find(std::begin(kInstructions), std::end(kInstructions), op) -
               std::begin(kInstructions);
    };
    std::sort(found.begin(), found.end(), [&rank](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [&rank](char x, char y) { return rank(x) < rank(y); });
    });
    if (found.size() > limits.maxSequences) {
        found.resize(limits.maxSequences);
        result.more = true;
    }
    result.sequences = std::move(found);
    return result;
}

}  // namespace kesto::dev

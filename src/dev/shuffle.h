// Stack shuffles: the shortest sequences of the instructions "<", ">", "\",
// "*" and "@" that turn one layout of the tops of main and aux into another,
// found by a breadth-first search.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kesto::dev {

// The items a shuffle may touch, bottom first (the top last, as the
// cookbook writes stacks); what lies below them is left alone. Equal names
// are equal items.
struct Layout {
    std::vector<std::string> main;
    std::vector<std::string> aux;
};

// "a b c" is main; "a b c | x y" is main and aux. Throws kesto::Exception
// for more than one "|".
Layout parseLayout(std::string_view text);

struct ShuffleLimits {
    std::size_t maxLength = 14;        // instructions in a sequence
    std::size_t maxLayouts = 1000000;  // layouts explored
    std::size_t maxSequences = 10;     // shortest sequences returned
};

struct ShuffleResult {
    // Shortest sequences, at most maxSequences of them, in the order "<",
    // ">", "\", "*", "@" of their first differing instruction; none when the
    // search found none, one empty sequence when the layouts are equal.
    std::vector<std::string> sequences;
    // More sequences of the same length were left out.
    bool more = false;
    // The search stopped at maxLayouts before trying every sequence up to
    // maxLength.
    bool layoutsExhausted = false;
};

// Throws kesto::Exception when the target names an item that the start
// does not hold.
ShuffleResult findShuffles(const Layout& from, const Layout& to, const ShuffleLimits& limits);

}  // namespace kesto::dev

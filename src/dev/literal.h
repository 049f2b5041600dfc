// The literal whose "!" writes a given text: the number whose continued
// fraction terms are the text's code points (docs/cookbook.md, "A literal
// for any line").
#pragma once

#include <string>
#include <string_view>

namespace kesto::dev {

// "p/q", or "p" for a whole number, for UTF-8 text. Throws kesto::Exception
// for a text that no literal writes back: an empty one, text that is no
// well-formed UTF-8, one holding U+0000 (output ends there), and one ending
// in U+0001 after another character (its number has the shorter
// continued fraction that ends in the term before it plus 1).
std::string literalFor(std::string_view text);

}  // namespace kesto::dev

/*
 * Decodes a text to code points, takes them as continued fraction terms and folds these into one
 * fraction. Texts that can't come back are refused first, and decoding relies on the UTF-8 check
 * before it. The number is then written out again and compared with the text.
 */
#include "dev/literal.h"

#include <cstdint>
#include <vector>

#include "base/exception.h"
#include "interp/line_value.h"
#include "interp/rational.h"
#include "interp/utf8.h"

namespace kesto::dev {

std::string literalFor(std::string_view text) {
    if (text.empty()) throw Exception("the text is empty: no literal is needed to write nothing");
    std::size_t bad = interp::findInvalidUtf8(text);
    if (bad != interp::kValidUtf8) {
        throw Exception("the text is no UTF-8: invalid byte at " + std::to_string(bad + 1));
    }
    std::vector<std::uint32_t> terms;
    for (std::size_t position = 0; position < text.size();) {
        terms.push_back(interp::decodeUtf8(text, position));
    }
    for (std::size_t i = 0; i < terms.size(); ++i) {
        if (terms[i] == 0) {
            throw Exception("character " + std::to_string(i + 1) +
                            " is U+0000, where output ends: no literal writes this text");
        }
    }
    // Terms 65, 1 give 65 + 1/1 = 66, which has the single term 66. A lone U+0001 passes, as the
    // whole number 1.
    if (terms.size() > 1 && terms.back() == 1) {
        throw Exception(
            "the text ends in U+0001: its number's continued fraction ends one term "
            "earlier, so no literal writes this text");
    }
    bigint::Int numerator;
    bigint::Int denominator;
    // For "AB" the terms 65, 66 give 65 + 1/66, so the literal is 4291/66.
    interp::continuedFractionValue(terms, numerator, denominator);
    // What kesto would write for it, so that a literal that does not write
    // the text back never leaves here.
    interp::Ref<interp::Rational> number =
        interp::Rational::makeCanonical(numerator, denominator);
    if (number->toText() != text) throw Exception("no literal writes this text");
    if (number->isInteger()) return numerator.toString();
    return numerator.toString() + "/" + denominator.toString();
}

}  // namespace kesto::dev

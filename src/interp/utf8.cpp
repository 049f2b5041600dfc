/*
 * Checks, decodes and encodes UTF-8. findInvalidUtf8 and decodeUtf8 both size a sequence by its
 * lead byte through utf8SequenceLength, but only the former checks the bytes that follow, so
 * decodeUtf8 relies on text that has passed it. appendUtf8 goes the other way, from code point to
 * bytes.
 */
#include "interp/utf8.h"

namespace kesto::interp {

std::size_t utf8SequenceLength(unsigned char lead) noexcept {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    // Also the answer for bytes that can't lead a sequence, such as 0x80 or 0xC0, so callers must
    // tell these from ASCII themselves.
    return 1;
}

std::size_t findInvalidUtf8(std::string_view text) noexcept {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = utf8SequenceLength(lead);
        // ASCII was handled above, so a length of 1 here means an invalid lead byte.
        if (length == 1 || n - i < length) return i;
        // The second byte's range rules out overlong forms, surrogates and
        // values above U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
        // ED A0 80 would decode to the surrogate U+D800; it stops here because A0 is above 9F.
        if (bytes[i + 1] < low || bytes[i + 1] > high) return i;
        for (std::size_t k = 2; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) return i;
        }
        i += length;
    }
    return kValidUtf8;
}

std::uint32_t decodeUtf8(std::string_view text, std::size_t& position) noexcept {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    unsigned char lead = bytes[position];
    std::size_t length = utf8SequenceLength(lead);
    // A sequence cut off by the end yields its lead byte alone, so no read passes the end.
    // position must be below text.size() on entry.
    if (length > text.size() - position) length = 1;
    // The mask keeps the lead's payload bits: for E2 82 AC it is 0x0F, and the code grows from 2
    // to 0x82 to 0x20AC.
    std::uint32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (bytes[position + k] & 0x3F);
    position += length;
    return code;
}

void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        // U+1F600 becomes F0 9F 98 80. The range isn't checked here; toText does that before
        // calling.
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace kesto::interp

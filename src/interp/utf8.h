// All of the UTF-8 code: checking input lines, decoding them, and encoding
// the characters that numbers print.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kesto::interp {

inline constexpr std::size_t kValidUtf8 = static_cast<std::size_t>(-1);

// The byte index where text stops being well-formed UTF-8 (overlong forms,
// surrogates and values above U+10FFFF are not well-formed), or kValidUtf8.
std::size_t findInvalidUtf8(std::string_view text) noexcept;

// Decodes the well-formed sequence at position and moves position past it.
std::uint32_t decodeUtf8(std::string_view text, std::size_t& position) noexcept;

// The length of the sequence that starts with this byte (1 for a stray byte).
std::size_t utf8SequenceLength(unsigned char lead) noexcept;

// Appends the UTF-8 form of a Unicode scalar value.
void appendUtf8(std::string& out, std::uint32_t code);

}  // namespace kesto::interp

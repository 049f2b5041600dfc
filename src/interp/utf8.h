// UTF-8 helpers for input lines and program text.
#pragma once

#include <cstddef>
#include <cstdint>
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

}  // namespace kesto::interp

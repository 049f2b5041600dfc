// Overwrites memory with zeros in a way the optimizer may not drop, for
// scratch arrays and temporary digit texts that are about to be released:
// intermediate values of a computation do not outlive it in freed memory,
// where the next allocation or a core dump would show them.
#pragma once

#include <cstddef>
#include <string>

namespace kesto {

void secureWipe(void* data, std::size_t bytes) noexcept;

inline void secureWipe(std::string& text) noexcept { secureWipe(text.data(), text.size()); }

}  // namespace kesto

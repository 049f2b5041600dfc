#include "base/checks.h"
#include "base/wipe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kesto {

void checkFailed(const char* condition, const char* message, const char* file, int line) {
    const char* separator = message[0] == '\0' ? "" : ": ";
    std::fprintf(stderr, "kesto: internal check failed: %s%s%s (%s:%d)\n", condition, separator,
                 message, file, line);
    std::abort();
}

// Calling memset through a volatile pointer keeps the compiler from proving
// the stores dead and removing them.
static void* (*volatile wipeMemset)(void*, int, std::size_t) = std::memset;

void secureWipe(void* data, std::size_t bytes) noexcept {
    if (bytes != 0) wipeMemset(data, 0, bytes);
}

}  // namespace kesto

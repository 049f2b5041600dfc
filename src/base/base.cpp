#include "base/checks.h"
#include "base/wipe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kesto {

void checkFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "kesto: internal check failed: %s (%s:%d)\n", condition, file, line);
    std::abort();
}

// Calling memset through a volatile pointer keeps the compiler from proving
// the stores dead and removing them.
static void* (*volatile wipeMemset)(void*, int, std::size_t) = std::memset;

void secureWipe(void* data, std::size_t bytes) noexcept {
    if (bytes != 0) wipeMemset(data, 0, bytes);
}

}  // namespace kesto

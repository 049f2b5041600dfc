// Assertions and internal consistency checks. Both are compiled in by the
// KESTO_CHECKS switch (the checked build) and vanish from the release build.
// A failed check is a fault of kesto itself, never an error of its input.
#pragma once

namespace kesto {
[[noreturn]] void checkFailed(const char* condition, const char* file, int line);
}

#if defined(KESTO_CHECKS)
#define KESTO_CHECKS_ENABLED 1
#define KESTO_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : ::kesto::checkFailed(#condition, __FILE__, __LINE__))
#else
#define KESTO_CHECKS_ENABLED 0
#define KESTO_ASSERT(condition) static_cast<void>(0)
#endif

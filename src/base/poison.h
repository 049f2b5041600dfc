// Marks memory that kesto keeps for reuse as unusable for AddressSanitizer,
// so that a use after release is reported even though the memory never goes
// back to the allocator. Without the sanitizer both are no-ops.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define KESTO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTO_ASAN 1
#endif
#endif

#if defined(KESTO_ASAN)
#include <sanitizer/asan_interface.h>
#define KESTO_POISON_MEMORY(address, size) ASAN_POISON_MEMORY_REGION((address), (size))
#define KESTO_UNPOISON_MEMORY(address, size) ASAN_UNPOISON_MEMORY_REGION((address), (size))
#else
#define KESTO_POISON_MEMORY(address, size) static_cast<void>(0)
#define KESTO_UNPOISON_MEMORY(address, size) static_cast<void>(0)
#endif

// Assertions and internal consistency checks. A failed check is a fault of
// kesto itself, never an error of its input. Three modes:
//   release (KESTO_CHECKS not defined): none of them is compiled in;
//   KESTO_CHECKS=1: KESTO_ASSERT, and the expensive recomputations that sit
//     under KESTO_VERIFY_ENABLED (KESTO_VERIFY follows KESTO_CHECKS);
//   KESTO_CHECKS=1 with KESTO_VERIFY=0: the cheap assertions alone.
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>

namespace kesto {

// message is "" when the assertion gave none.
[[noreturn]] void checkFailed(const char* condition, const char* message, const char* file,
                              int line);

// True when the n elements from a and the m elements from b share none.
// std::less orders pointers into different arrays as well.
template <class T>
bool separate(const T* a, std::size_t n, std::type_identity_t<const T*> b, std::size_t m) noexcept {
    const std::less<const T*> before;
    return n == 0 || m == 0 || !before(b, a + n) || !before(a, b + m);
}

}  // namespace kesto

#if defined(KESTO_CHECKS) && !defined(KESTO_VERIFY)
#define KESTO_VERIFY 1
#endif

// KESTO_ASSERT(condition) or KESTO_ASSERT(condition, "what went wrong").
#if defined(KESTO_CHECKS)
#define KESTO_CHECKS_ENABLED 1
#define KESTO_ASSERT(condition, ...)    \
    ((condition) ? static_cast<void>(0) \
                 : ::kesto::checkFailed(#condition, "" __VA_ARGS__, __FILE__, __LINE__))
#else
#define KESTO_CHECKS_ENABLED 0
#define KESTO_ASSERT(condition, ...) static_cast<void>(0)
#endif

// The recomputations that check a result by another method: products by the
// schoolbook method or modulo primes, quotients by the long division or a
// product, greatest common divisors by Euclid's method. They report through
// KESTO_ASSERT, so they need KESTO_CHECKS.
#if defined(KESTO_VERIFY) && KESTO_VERIFY
#if !KESTO_CHECKS_ENABLED
#error "KESTO_VERIFY needs KESTO_CHECKS"
#endif
#define KESTO_VERIFY_ENABLED 1
#else
#define KESTO_VERIFY_ENABLED 0
#endif

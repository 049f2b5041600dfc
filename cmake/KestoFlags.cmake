# Compiler flags as interface libraries: each target links the sets it needs
# instead of every target in the folder taking them from global options.
# Included by the main build and by the fuzz project.

# The warnings for kesto's own code, its tests and benchmarks. The
# WebAssembly build keeps emscripten's defaults.
#
# -Wshadow: a local that hides a member or an outer variable is how a loop
# ends up updating the wrong count.
#
# -Wconversion -Wsign-conversion: the code says static_cast wherever a
# narrowing is meant (a 64-bit product split into 32-bit limbs, a count
# known to fit), in the limb kernels too, so what is left to report is an
# implicit one: an int mixed into size_t index arithmetic, a negative value
# reaching an unsigned parameter, a size cut to 32 bits. Those are worth a
# look everywhere, so all targets take them: where an int can be negative it
# is a fault, and where it cannot, the cast or the unsigned type says so.
add_library(kesto_warnings INTERFACE)
if(NOT EMSCRIPTEN)
  target_compile_options(kesto_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wconversion -Wsign-conversion)
  if(KESTO_WERROR)
    target_compile_options(kesto_warnings INTERFACE -Werror)
  endif()
endif()

# AddressSanitizer and UndefinedBehaviorSanitizer, for compiling and linking.
add_library(kesto_sanitizers INTERFACE)
target_compile_options(kesto_sanitizers INTERFACE
  -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
target_link_options(kesto_sanitizers INTERFACE -fsanitize=address,undefined)

# Compiler flags as interface libraries: each target links the sets it needs
# instead of every target in the folder taking them from global options.
# Included by the main build and by the fuzz project.

# The warnings for kesto's own code, its tests and benchmarks. The
# WebAssembly build keeps emscripten's defaults.
add_library(kesto_warnings INTERFACE)
if(NOT EMSCRIPTEN)
  target_compile_options(kesto_warnings INTERFACE -Wall -Wextra)
  if(KESTO_WERROR)
    target_compile_options(kesto_warnings INTERFACE -Werror)
  endif()
endif()

# AddressSanitizer and UndefinedBehaviorSanitizer, for compiling and linking.
add_library(kesto_sanitizers INTERFACE)
target_compile_options(kesto_sanitizers INTERFACE
  -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
target_link_options(kesto_sanitizers INTERFACE -fsanitize=address,undefined)

# Warnings and sanitizers shared by every target of the project.
add_library(lumivar_options INTERFACE)
target_compile_options(lumivar_options INTERFACE -Wall -Wextra -Woverloaded-virtual)
# The ci preset: a warning fails the build, so none can pile up unseen.
if(LUMIVAR_WARNINGS_AS_ERRORS)
  target_compile_options(lumivar_options INTERFACE -Werror)
endif()
target_compile_features(lumivar_options INTERFACE cxx_std_20)
if(LUMIVAR_SANITIZE)
  target_compile_options(lumivar_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(lumivar_options INTERFACE -fsanitize=address,undefined)
endif()
# The fuzz build: every library instrumented for libFuzzer's coverage and sanitized; the fuzz
# targets link the fuzzer's main themselves.
if(LUMIVAR_FUZZ)
  target_compile_options(lumivar_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                                                   -fno-sanitize-recover=undefined)
  target_link_options(lumivar_options INTERFACE -fsanitize=address,undefined)
  # Asio 1.22 looks for clang's old coroutine TS header; clang 16 has the standard coroutines.
  target_compile_definitions(lumivar_options INTERFACE ASIO_HAS_CO_AWAIT=1)
endif()
target_compile_definitions(lumivar_options INTERFACE
  LUMIVAR_DEVELOPMENT=$<BOOL:${LUMIVAR_DEVELOPMENT}>
  LUMIVAR_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

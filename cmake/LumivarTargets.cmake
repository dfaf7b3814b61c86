# lumivar_library(name SOURCES ... DEPS ...): a static library of one layer, rooted at the source tree
# so that includes read "puzzle/level.h".
function(lumivar_library name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC lumivar_options ${L_DEPS})
endfunction()

# lumivar_test(name SOURCES ... DEPS ...): one GoogleTest executable registered with CTest.
function(lumivar_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE lumivar_options ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "LUMIVAR_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp;LUMIVAR_LOG_LEVEL=warn")
endfunction()

# lumivar_bench(name SOURCES ... DEPS ...): one Google Benchmark executable (built, never run by CTest).
function(lumivar_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE lumivar_options ${B_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

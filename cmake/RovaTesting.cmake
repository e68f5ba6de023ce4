# One test executable per subsystem folder, each test case its own CTest entry.
find_package(GTest REQUIRED)
include(GoogleTest)

# Under ThreadSanitizer the lookup gets an address that is no URL, so that no request starts: Qt's
# network thread and its event loop wake-ups are not built with the tool, which reports them.
if(ROVA_TSAN)
  set(ROVA_TEST_ACCURATERIP_URL "no-server")
else()
  set(ROVA_TEST_ACCURATERIP_URL "http://127.0.0.1:1/accuraterip")
endif()

# The tag readers print comments in the locale's charset: without a UTF-8 locale umlauts turn into "?".
set(ROVA_TEST_ENVIRONMENT
  "LC_ALL=C.UTF-8"
  "QT_QPA_PLATFORM=offscreen"
  "ROVA_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "ROVA_BINARY_DIR=${CMAKE_BINARY_DIR}"
  # Rips ask the AccurateRip database; tests that want an answer start a stand-in server, the
  # others find no server here at once instead of waiting for the real one.
  "ROVA_ACCURATERIP_URL=${ROVA_TEST_ACCURATERIP_URL}"
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${CMAKE_SOURCE_DIR}/tests/tsan.supp")

# rova_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [TIMEOUT seconds])
function(rova_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE rova_test_support ${T_LIBS})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES TIMEOUT ${T_TIMEOUT})
  # The environment is a list, which the discovery flattens into separate words (only the first
  # variable would survive); set it on the discovered tests afterwards instead.
  set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${environment_file}
    "if(${name}_TESTS)
  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${ROVA_TEST_ENVIRONMENT}\" LABELS ${name})
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
endfunction()

# rova_add_benchmark(NAME SOURCES a.cpp LIBS lib1): built always, run by scripts/bench only.
function(rova_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${B_LIBS})
endfunction()

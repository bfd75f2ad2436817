# Tests (BUILD_TESTING) and benchmarks (BUILD_BENCHMARKS), and what only they need.
if(BUILD_TESTING OR BUILD_BENCHMARKS)
  find_package(PNG REQUIRED)
else()
  find_package(PNG QUIET)
  # The headless machine writes PNG files; it is built only for tests and benchmarks.
  if(NOT TARGET PNG::PNG)
    add_library(PNG::PNG INTERFACE IMPORTED)
  endif()
endif()
if(BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
if(BUILD_TESTING)
  find_package(GTest REQUIRED)
  enable_testing()
  include(GoogleTest)
else()
  message(STATUS "Tests are not built; configure with -DBUILD_TESTING=ON (./run test does)")
endif()

# CTest labels say what a test needs beyond the build: `unit` tests need nothing else and
# run in seconds; `tools` need programs such as sox, ffmpeg, espeak-ng, lintian or mandoc;
# `root` a tmpfs mount; `pty` pseudo-terminals (forkpty, tmux); `display` an X display or
# SDL window. A GoogleTest test is labelled by the name of its suite: ToolsTest, RootTest,
# PtyTest or DisplayTest at its end (VocGainToolsTest), and unit otherwise.
set(SUITE_TEST_NEEDS Tools Root Pty Display)
# The folder of the programs that tests run as a user runs them: the build's own, or an
# installed suite's (the Debian package's autopkgtest gives /usr/bin).
set(SUITE_TEST_PROGRAMS ${CMAKE_BINARY_DIR}/bin CACHE PATH
    "Folder of the programs the end-to-end tests run")

# suite_test(name sources... LIBS libs... [LABELS labels...]): one GoogleTest executable
# beside its code; LABELS labels all its tests instead of their suite names.
function(suite_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  # Every test reaches the file layer's system calls through the fault seam.
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} fileio_fault_seam GTest::gtest
                        GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # One value each: the discovered tests' properties are a flat list, so no value may
  # hold a ";" (ENVIRONMENT "A;B" would shift every property after it).
  set(environment ENVIRONMENT "SUITE_BIN=${SUITE_TEST_PROGRAMS}"
                  ENVIRONMENT_MODIFICATION "SUITE_SOURCE=set:${CMAKE_SOURCE_DIR}")
  if(ARG_LABELS)
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                         PROPERTIES ${environment} LABELS "${ARG_LABELS}"
                         DISCOVERY_TIMEOUT 30)
    return()
  endif()
  set(not_unit "")
  foreach(need ${SUITE_TEST_NEEDS})
    string(TOLOWER ${need} label)
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                         TEST_FILTER "*${need}Test.*:*${need}Test/*"
                         PROPERTIES ${environment} LABELS ${label}
                         DISCOVERY_TIMEOUT 30)
    string(APPEND not_unit ":*${need}Test.*:*${need}Test/*")
  endforeach()
  string(SUBSTRING "${not_unit}" 1 -1 not_unit)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                       TEST_FILTER "-${not_unit}"
                       PROPERTIES ${environment} LABELS unit
                       DISCOVERY_TIMEOUT 30)
endfunction()

# suite_test_runs(test programs...): the test runs these programs, so they are built
# before it, unless it runs an installed suite's.
function(suite_test_runs test)
  if(SUITE_TEST_PROGRAMS STREQUAL "${CMAKE_BINARY_DIR}/bin")
    add_dependencies(${test} ${ARGN})
  endif()
endfunction()

# suite_script_test(name script args... LABELS labels...): a shell script run by CTest,
# from its folder, with the labels of what it needs.
function(suite_script_test name script)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LABELS" ${ARGN})
  if(NOT ARG_LABELS)
    message(FATAL_ERROR "suite_script_test(${name}): give the LABELS of what it needs")
  endif()
  add_test(NAME ${name} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/${script}
                                ${ARG_UNPARSED_ARGUMENTS}
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set(environment "SUITE_BUILD=${CMAKE_BINARY_DIR};SUITE_SOURCE=${CMAKE_SOURCE_DIR}")
  if(VOC_SANITIZE MATCHES "address" AND "display" IN_LIST ARG_LABELS)
    # A program with a window ends with allocations of the libraries SDL loads and unloads
    # itself (X11, D-Bus, the sound server's), which LeakSanitizer cannot trace to a
    # module; memory errors are still caught, and every other test checks for leaks.
    list(APPEND environment "ASAN_OPTIONS=detect_leaks=0")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" LABELS "${ARG_LABELS}")
endfunction()

# suite_test_only(targets...): helpers of the tests and demos stay out of a user build.
function(suite_test_only)
  if(NOT BUILD_TESTING AND NOT BUILD_BENCHMARKS)
    set_target_properties(${ARGN} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

# suite_portable_kernel_test(name KERNELS sources... TESTS sources... LIBS libs...): vector
# kernels built once more against the portable intrinsics (pc/testing/portable_intrinsics.h,
# SIMDe) with their tests, so that the tests run on any processor, not only one with the
# kernels' instructions; the test names start with "portable/". Each kernel is compiled
# through a file of this build's own, without the instruction flags its folder gives it.
function(suite_portable_kernel_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "KERNELS;TESTS;LIBS" ${ARGN})
  set(sources "")
  foreach(kernel ${ARG_KERNELS})
    get_filename_component(base ${kernel} NAME)
    set(portable ${CMAKE_CURRENT_BINARY_DIR}/portable/${base})
    file(CONFIGURE OUTPUT ${portable}
         CONTENT "#include \"${CMAKE_CURRENT_SOURCE_DIR}/${kernel}\"  // NOLINT(bugprone-suspicious-include)\n")
    list(APPEND sources ${portable})
  endforeach()
  add_executable(${name} ${sources} ${ARG_TESTS})
  target_compile_definitions(${name} PRIVATE VOC_PORTABLE_KERNELS)
  # SIMDe's wide vectors are passed as the processor would pass them only with its
  # instructions; none crosses into code built another way.
  target_compile_options(${name} PRIVATE -Wno-psabi)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} fileio_fault_seam GTest::gtest
                        GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                       TEST_PREFIX "portable/" PROPERTIES LABELS unit DISCOVERY_TIMEOUT 30)
endfunction()

# suite_test_without_avx(target filter): the tests of `target` that `filter` names once
# more, with AVX2 and AVX-512 hidden from the program (the C library's tunables take them
# out of what pc::HasAvx2 and the others ask), so that the SSE2 and plain ways run over
# whole chunks on any processor; the test names start with "no-avx/", and
# SUITE_AVX_HIDDEN tells the tests that they run so.
function(suite_test_without_avx target filter)
  if(NOT BUILD_TESTING)
    return()
  endif()
  gtest_discover_tests(${target} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                       TEST_PREFIX "no-avx/" TEST_FILTER "${filter}"
                       PROPERTIES
                       ENVIRONMENT "GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-AVX512F,-AVX512BW,-AVX512VL,-AVX512_VBMI"
                       ENVIRONMENT_MODIFICATION "SUITE_AVX_HIDDEN=set:1"
                       LABELS unit DISCOVERY_TIMEOUT 30)
endfunction()

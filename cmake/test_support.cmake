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

# suite_test(name sources... LIBS libs...): one GoogleTest executable beside its code.
function(suite_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                       PROPERTIES ENVIRONMENT "SUITE_BIN=${CMAKE_BINARY_DIR}/bin;SUITE_SOURCE=${CMAKE_SOURCE_DIR}"
                       DISCOVERY_TIMEOUT 30)
endfunction()

# suite_script_test(name script args...): a shell script run by CTest, from its folder.
function(suite_script_test name script)
  if(NOT BUILD_TESTING)
    return()
  endif()
  add_test(NAME ${name} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/${script} ${ARGN}
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
                       "SUITE_BUILD=${CMAKE_BINARY_DIR};SUITE_SOURCE=${CMAKE_SOURCE_DIR}")
endfunction()

# suite_test_only(targets...): helpers of the tests and demos stay out of a user build.
function(suite_test_only)
  if(NOT BUILD_TESTING AND NOT BUILD_BENCHMARKS)
    set_target_properties(${ARGN} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

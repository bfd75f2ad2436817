# Build variants for checking the code: warnings as errors, sanitizers, fuzz targets.
#   -DVOC_WERROR=ON                      every warning stops the build (CI sets it)
#   -DVOC_SANITIZE=address,undefined     every target built and linked with these sanitizers
#   -DVOC_FUZZ=ON                        the libFuzzer targets in fuzz/ (clang++ only)
option(VOC_WERROR "Treat compiler warnings as errors" OFF)
set(VOC_SANITIZE "" CACHE STRING "Sanitizers for every target, as -fsanitize takes them")
option(VOC_FUZZ "Build the libFuzzer targets in fuzz/ (needs clang++)" OFF)

# Each function and object in a section of its own, so that a program's link can leave
# out what it never reaches (the converters link with --gc-sections, cmake/install.cmake).
add_compile_options(-ffunction-sections -fdata-sections)

if(VOC_WERROR)
  add_compile_options(-Werror)
endif()

if(VOC_SANITIZE)
  # A report must fail the test that caused it, not scroll past: no recovery.
  add_compile_options(-fsanitize=${VOC_SANITIZE} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${VOC_SANITIZE})
endif()

if(VOC_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VOC_FUZZ needs clang++ (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  # Every library is built with coverage feedback for the fuzzer, and with the address and
  # undefined-behaviour sanitizers unless VOC_SANITIZE chose others.
  add_compile_options(-fsanitize=fuzzer-no-link)
  if(NOT VOC_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  endif()
endif()

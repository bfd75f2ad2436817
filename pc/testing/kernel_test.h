#pragma once

// For the tests of a vector kernel, which run twice: built with the kernel for the
// processor, where they run only if it has the instructions, and built with the kernel's
// portable build (VOC_PORTABLE_KERNELS), where they always run.

#include <string>

namespace pc::testing {

// Empty when the kernels of this test program can run here; else why they cannot.
inline std::string KernelCannotRun(bool processor_has, const std::string& instructions) {
#if defined(VOC_PORTABLE_KERNELS)
  static_cast<void>(processor_has);
  static_cast<void>(instructions);
  return {};
#else
  if (processor_has) return {};
  return "the processor has no " + instructions +
         "; the tests' portable build of the kernel runs this test";
#endif
}

}  // namespace pc::testing

// Skips the test, saying why, when the kernel cannot run here.
#define SKIP_UNLESS_KERNEL_RUNS(processor_has, instructions)                           \
  do {                                                                                 \
    const std::string why = pc::testing::KernelCannotRun(processor_has, instructions); \
    if (!why.empty()) GTEST_SKIP() << why;                                             \
  } while (false)

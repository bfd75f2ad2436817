#include "pc/processor.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace pc {
namespace {

// The tests' second pass of the vector code hides AVX2 and AVX-512 from the program: if
// the C library stopped taking them away, that pass would take the wide ways again and
// check nothing new.
TEST(ProcessorTest, TheInstructionsHiddenFromTheProgramAreNotTaken) {
  if (std::getenv("SUITE_AVX_HIDDEN") == nullptr) {
    GTEST_SKIP() << "only the pass with AVX2 and AVX-512 hidden checks this";
  }
  EXPECT_FALSE(HasAvx2());
  EXPECT_FALSE(HasAvx512());
  EXPECT_FALSE(HasAvx512Vbmi());
}

}  // namespace
}  // namespace pc

#include "tools/back/reverse_bytes_avx2.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/processor.h"
#include "pc/testing/kernel_test.h"

namespace back {
namespace {

// The words from each end swapped and turned over while 64 bytes or more lie
// between them; the middle they leave untouched.
TEST(ReverseBytesKernelsTest, Avx2TurnsOverTheWordsAtBothEnds) {
  SKIP_UNLESS_KERNEL_RUNS(pc::HasAvx2(), "AVX2");
  for (size_t n = 0; n <= 300; ++n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + 1);
    const std::vector<uint8_t> original = bytes;
    const size_t done = ReverseAvx2(bytes.data(), n);
    ASSERT_EQ(done, n < 64 ? 0 : (n - 64) / 64 * 32 + 32) << n;
    for (size_t i = 0; i < n; ++i) {
      const bool turned = i < done || i >= n - done;
      ASSERT_EQ(bytes[i], turned ? original[n - 1 - i] : original[i]) << n << " at " << i;
    }
  }
}

}  // namespace
}  // namespace back

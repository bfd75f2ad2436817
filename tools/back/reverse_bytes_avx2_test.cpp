#include "tools/back/reverse_bytes_avx2.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/processor.h"
#include "pc/testing/kernel_test.h"

namespace back {
namespace {

// The whole 32-byte steps of every length around them turned over from the end; the rest
// of the output left alone.
TEST(ReverseBytesKernelsTest, Avx2TurnsOverTheWholeStepsFromTheEnd) {
  SKIP_UNLESS_KERNEL_RUNS(pc::HasAvx2(), "AVX2");
  for (size_t n = 0; n <= 100; ++n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + 1);
    std::vector<uint8_t> reversed(n, 0);
    const size_t done = ReverseAvx2(bytes.data(), n, reversed.data());
    ASSERT_EQ(done, n / 32 * 32) << n;
    for (size_t i = 0; i < n; ++i) {
      ASSERT_EQ(reversed[i], i < done ? bytes[n - 1 - i] : 0) << n << " at " << i;
    }
  }
}

}  // namespace
}  // namespace back

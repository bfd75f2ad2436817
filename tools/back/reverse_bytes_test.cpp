#include "tools/back/reverse_bytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace back {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(ReverseBytesTest, FirstByteBecomesLast) {
  const std::vector<std::pair<Bytes, Bytes>> cases = {
      {{}, {}},
      {{7}, {7}},
      {{1, 2}, {2, 1}},
      {{1, 2, 3}, {3, 2, 1}},
      {{0, 128, 255, 128, 0, 9}, {9, 0, 128, 255, 128, 0}},
  };
  for (auto [bytes, expected] : cases) {
    ReverseBytes(bytes);
    EXPECT_EQ(bytes, expected);
  }
}

// Every length around the words the reversal moves (8 and 32 bytes from each end, and the
// middle they leave), a whole chunk and a whole batch with a chunk's slack.
TEST(ReverseBytesTest, EveryLengthReadBackwardsGivesTheArgument) {
  std::vector<size_t> lengths = {10240, 10239, 131072 + 10240, 131071};
  for (size_t n = 0; n <= 200; ++n) lengths.push_back(n);
  for (const size_t n : lengths) {
    SCOPED_TRACE(n);
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + i / 256 + 1);
    const Bytes original = bytes;
    ReverseBytes(bytes);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(bytes[i], original[n - 1 - i]) << i;
  }
}

}  // namespace
}  // namespace back

/*
 * Checks the reversal on small written-out cases, then over many lengths by comparing each byte
 * with its mirror position.
 */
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
  for (const auto& [bytes, expected] : cases) {
    // The filler 0xEE is in no expected result, so a byte left unwritten shows up.
    Bytes reversed(bytes.size(), 0xEE);
    ReverseBytes(bytes, reversed);
    EXPECT_EQ(reversed, expected);
  }
}

TEST(ReverseBytesTest, EveryLengthReadBackwardsGivesTheArgument) {
  // Lengths around the eight- and thirty-two-byte words the reversal moves, and a whole
  // chunk.
  std::vector<size_t> lengths = {10240, 10239};
  // 72 is two 32-byte steps and one 8-byte word; 71 leaves seven single bytes after the two steps.
  for (size_t n = 0; n <= 72; ++n) lengths.push_back(n);
  for (const size_t n : lengths) {
    SCOPED_TRACE(n);
    Bytes bytes(n);
    // Without `i / 256` the pattern would repeat every 256 bytes and hide a word taken from 256
    // bytes away.
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + i / 256 + 1);
    const Bytes original = bytes;
    Bytes reversed(n, 0);
    ReverseBytes(bytes, reversed);
    EXPECT_EQ(bytes, original);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(reversed[i], bytes[n - 1 - i]) << i;
  }
}

}  // namespace
}  // namespace back

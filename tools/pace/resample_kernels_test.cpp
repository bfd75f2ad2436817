#include "tools/pace/resample_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pc/processor.h"
#include "pc/testing/kernel_test.h"
#include "tools/pace/resample.h"
#include "tools/pace/testing/pace_reference.h"

namespace pace {
namespace {

using Kernel = void (*)(uint8_t*, const uint8_t*, size_t, const uint16_t*, const uint8_t*, size_t,
                        size_t);

// The picks of a whole chunk at each step as the kernel's blocks, as many from the start
// as lie within its reach: each block's picks come out as the reference picks them, for a
// chunk cut right after the blocks' last pick too (whose last windows reach past it); the
// bytes after the blocks are left alone.
void ExpectPicksAsTheReference(Kernel kernel, size_t block_size, int reach) {
  testing::Bytes chunk(kChunkSize);
  uint32_t x = 12345;
  for (auto& b : chunk) b = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 16);
  for (const float step :
       {0.18359375f, 0.5f, 0.9999999f, 1.0f, 1.4333334f, 1.98f, 2.02f, 2.79f, 4.0f, 4.3f}) {
    const std::vector<int> positions = testing::ReferencePositions(kChunkSize, step);
    std::vector<uint16_t> bases;
    std::vector<uint8_t> offsets;
    for (size_t first = 0; first + block_size <= positions.size(); first += block_size) {
      const int base = positions[first] - 1;
      if (positions[first + block_size - 1] - 1 - base >= reach) break;
      bases.push_back(static_cast<uint16_t>(base));
      for (size_t j = 0; j < block_size; ++j) {
        offsets.push_back(static_cast<uint8_t>(positions[first + j] - 1 - base));
      }
    }
    if (bases.empty()) continue;  // too wide a step for this kernel
    const size_t picked = offsets.size();
    const size_t last_pick = static_cast<size_t>(positions[picked - 1] - 1);
    for (const size_t in_size : {chunk.size(), last_pick + 1}) {
      SCOPED_TRACE(::testing::Message() << step << " in " << in_size);
      // The first block alone, and from the second to the last: runs that start anywhere.
      for (const size_t first : {size_t{0}, size_t{1}}) {
        std::vector<uint8_t> out(picked + block_size, 0xEE);
        kernel(out.data(), chunk.data(), in_size, bases.data(), offsets.data(), first,
               first == 0 ? std::min<size_t>(1, bases.size()) : bases.size());
        const size_t end = first == 0 ? block_size : picked;
        for (size_t i = 0; i < out.size(); ++i) {
          const bool inside = i >= first * block_size && i < end;
          ASSERT_EQ(out[i], inside ? chunk[positions[i] - 1] : 0xEE) << i;
        }
      }
    }
  }
}

TEST(ResampleKernelsTest, Avx2PicksEachBlockAsTheReference) {
  SKIP_UNLESS_KERNEL_RUNS(pc::HasAvx2(), "AVX2");
  ExpectPicksAsTheReference(PickBlocksAvx2, kAvx2Block, kAvx2Reach);
}

TEST(ResampleKernelsTest, Avx2WidePicksEachBlockAsTheReference) {
  SKIP_UNLESS_KERNEL_RUNS(pc::HasAvx2(), "AVX2");
  ExpectPicksAsTheReference(PickBlocksAvx2Wide, kAvx2Block, kAvx2WideReach);
}

TEST(ResampleKernelsTest, VbmiPicksEachBlockAsTheReference) {
  SKIP_UNLESS_KERNEL_RUNS(pc::HasAvx512Vbmi(), "AVX-512 VBMI");
  ExpectPicksAsTheReference(PickBlocksVbmi, kVbmiBlock, kVbmiReach);
}

}  // namespace
}  // namespace pace

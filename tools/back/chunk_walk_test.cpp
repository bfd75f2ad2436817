/*
 * Checks the backward walk against worked positions, then checks for more sizes that the chunks
 * meet end to end. Both tests collect chunks through Walk and pass it the sample count plus 33 as
 * the file length.
 */
#include "tools/back/chunk_walk.h"

#include <gtest/gtest.h>

#include <vector>

namespace back {
namespace {

struct Chunk {
  int32_t position;
  int32_t length;
  bool operator==(const Chunk&) const = default;
};

std::vector<Chunk> Walk(int32_t file_length) {
  std::vector<Chunk> chunks;
  ChunkWalk walk = FirstChunk(file_length);
  while (true) {
    chunks.push_back({walk.read_position, walk.chunk_length});
    // Checked after the push, so the front-most chunk is recorded even when empty and StepBack is
    // not called on it.
    if (walk.last) return chunks;
    StepBack(walk);
  }
}

TEST(ChunkWalkTest, ChunksRunBackFromTheLastSampleToOffset32) {
  struct Case {
    int32_t samples;
    std::vector<Chunk> chunks;
  };
  // For 10241 samples the file length is 10274: the first chunk starts at 10274 - 1 - 10240 = 33,
  // leaving one byte at 32.
  const std::vector<Case> cases = {
      {1, {{32, 1}, {32, 0}}},
      {2, {{32, 2}, {32, 0}}},
      {10239, {{32, 10239}, {32, 0}}},
      {10240, {{32, 10240}, {32, 0}}},
      {10241, {{33, 10240}, {32, 1}}},
      {20480, {{10272, 10240}, {32, 10240}, {32, 0}}},
      {25000, {{14792, 10240}, {4552, 10240}, {32, 4520}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.samples);
    EXPECT_EQ(Walk(c.samples + 33), c.chunks);
  }
}

TEST(ChunkWalkTest, ChunksJoinWithoutGapOrOverlap) {
  for (const int32_t samples : {3, 10240 * 3 - 1, 10240 * 3, 10240 * 3 + 1, 1234567}) {
    SCOPED_TRACE(samples);
    const int32_t file_length = samples + 33;
    int32_t end = file_length - 1;  // the source's last byte is not read
    for (const Chunk& chunk : Walk(file_length)) {
      EXPECT_EQ(chunk.position + chunk.length, end);
      EXPECT_LE(chunk.length, kChunkSize);
      end = chunk.position;
    }
    EXPECT_EQ(end, 32);
  }
}

}  // namespace
}  // namespace back

/*
 * Finds each chunk by arithmetic alone: FirstChunk fixes the step, which StepBack and BatchFront
 * then subtract.
 */
#include "tools/back/chunk_walk.h"

#include <algorithm>

#include "common/voc/voc.h"

namespace back {

ChunkWalk FirstChunk(int32_t file_length) {
  const int32_t step = std::min(kChunkSize, SampleCount(file_length));
  return {
      .step = step, .read_position = file_length - 1 - step, .chunk_length = step, .last = false};
}

void StepBack(ChunkWalk& walk) {
  const int32_t previous = walk.read_position;
  walk.read_position -= walk.step;
  // From 4552 a step of 10240 would reach -5688, so the chunk starts at 32 with 4552 - 32 = 4520
  // bytes. Landing exactly on 32 leaves `last` unset, and an empty chunk follows.
  if (walk.read_position < voc::kPrefixSize) {
    walk.read_position = voc::kPrefixSize;
    walk.chunk_length = previous - voc::kPrefixSize;
    walk.last = true;
  }
}

int32_t BatchFront(const ChunkWalk& walk, int32_t chunks) {
  // Each step back moves a whole step, until the front-most chunk starts at offset 32.
  const int64_t front = int64_t{walk.read_position} - int64_t{walk.step} * (chunks - 1);
  return static_cast<int32_t>(std::max<int64_t>(voc::kPrefixSize, front));
}

}  // namespace back

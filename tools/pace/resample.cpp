#include "tools/pace/resample.h"

#include "common/voc/voc.h"

namespace pace {

bool ResampleChunk(std::span<const uint8_t> chunk, float step, pc::Keyboard& keyboard,
                   std::vector<uint8_t>& output) {
  // One pick for each position 1, 1 + S, 1 + 2S, ... (summed in single precision) that
  // is at most the chunk's length.
  output.resize(ResampledCount(static_cast<int32_t>(chunk.size()), step));
  uint8_t* out = output.data();
  const uint8_t* in = chunk.data();
  float position = 1.0f;
  return keyboard.RunPolled(output.size(), [&](size_t i) {
    // position >= 1, so the conversion truncates to floor(position).
    out[i] = in[static_cast<size_t>(position) - 1];
    position = position + step;
  });
}

int32_t ResampledCount(int32_t length, float step) {
  const float end = static_cast<float>(length);
  int32_t count = 0;
  for (float position = 1.0f; position <= end; position = position + step) ++count;
  return count;
}

int64_t TargetLength(int32_t file_size, float step) {
  const int64_t remaining = int64_t{file_size} - voc::kPrefixSize;
  if (remaining <= 0) return voc::kPrefixSize;
  // Full chunks while more than a chunk remains; they all pick alike.
  const int64_t full_chunks = (remaining - 1) / kChunkSize;
  const int32_t last = static_cast<int32_t>(remaining - full_chunks * kChunkSize);
  return voc::kPrefixSize + full_chunks * ResampledCount(kChunkSize, step) +
         ResampledCount(last - 1, step) + 1;
}

}  // namespace pace

#include "tools/pace/resample.h"

#include "common/voc/voc.h"

namespace pace {

bool ResampleChunk(std::span<const uint8_t> chunk, float step, pc::Keyboard& keyboard,
                   std::vector<uint8_t>& output) {
  output.clear();
  const float length = static_cast<float>(chunk.size());
  for (float position = 1.0f; position <= length; position = position + step) {
    // position >= 1, so the conversion truncates to floor(position).
    output.push_back(chunk[static_cast<size_t>(position) - 1]);
    if (const auto key = keyboard.Poll(); key && key->code == pc::keys::kEsc) return false;
  }
  return true;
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

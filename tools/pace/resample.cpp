#include "tools/pace/resample.h"

#include <algorithm>

#include "common/voc/voc.h"
#include "pc/keyboard.h"

namespace pace {
namespace {

// The output never overlaps the chunk or the picks: saying so lets the loop run without
// reloading after each byte stored.
void Pick(uint8_t* __restrict out, const uint8_t* __restrict in, const uint16_t* __restrict picks,
          size_t begin, size_t end) {
  for (size_t i = begin; i < end; ++i) out[i] = in[picks[i]];
}

}  // namespace

Resampler::Resampler(float step, int longest_chunk) {
  const float length = static_cast<float>(longest_chunk);
  for (float position = 1.0f; position <= length; position = position + step) {
    positions_.push_back(position);
    picks_.push_back(static_cast<uint16_t>(static_cast<size_t>(position) - 1));
  }
}

size_t Resampler::Count(size_t length) const {
  // Positions rise: those up to the chunk's length come first.
  const auto end =
      std::upper_bound(positions_.begin(), positions_.end(), static_cast<float>(length));
  return static_cast<size_t>(end - positions_.begin());
}

bool Resampler::Resample(std::span<const uint8_t> chunk, pc::Keyboard& keyboard,
                         std::vector<uint8_t>& output) const {
  output.resize(Count(chunk.size()));
  return Resample(chunk, keyboard, std::span<uint8_t>(output));
}

bool Resampler::Resample(std::span<const uint8_t> chunk, pc::Keyboard& keyboard,
                         std::span<uint8_t> output) const {
  uint8_t* out = output.data();
  const uint8_t* in = chunk.data();
  const uint16_t* picks = picks_.data();
  return keyboard.RunPolled(output.size(),
                            [=](size_t begin, size_t end) { Pick(out, in, picks, begin, end); });
}

int32_t ResampledCount(int32_t length, float step) {
  const float end = static_cast<float>(length);
  int32_t count = 0;
  for (float position = 1.0f; position <= end; position = position + step) ++count;
  return count;
}

int64_t TargetLength(int64_t file_size, float step) {
  const int64_t remaining = file_size - voc::kPrefixSize;
  if (remaining <= 0) return voc::kPrefixSize;
  // Full chunks while more than a chunk remains; they all pick alike.
  const int64_t full_chunks = (remaining - 1) / kChunkSize;
  const int32_t last = static_cast<int32_t>(remaining - full_chunks * kChunkSize);
  return voc::kPrefixSize + full_chunks * ResampledCount(kChunkSize, step) +
         ResampledCount(last - 1, step) + 1;
}

}  // namespace pace

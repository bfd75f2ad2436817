/*
 * Works out once, for a given step, which source byte each output byte of a chunk comes from, and
 * replays that list on every chunk. Where the processor has byte permutes, the constructor also
 * cuts the list into kernel-sized blocks. Resample passes the picking to the keyboard's polled
 * run, range by range; PickRange sends near blocks to the kernel and picks the rest singly. The
 * free functions at the end repeat the same walk to give the target's length without any data.
 */
#include "tools/pace/resample.h"

#include <algorithm>

#include "common/voc/voc.h"
#include "pc/keyboard.h"
#include "pc/processor.h"
#include "tools/pace/resample_kernels.h"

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
  // The step must be above zero or the loop never ends. Each sum is rounded to single before the
  // next, so 1 + n * step could pick other bytes; ResampledCount adds the same way to agree. A
  // step of 1.5 gives positions 1, 2.5 and 4, hence picks 0, 1 and 3.
  for (float position = 1.0f; position <= length; position = position + step) {
    positions_.push_back(position);
    picks_.push_back(static_cast<uint16_t>(static_cast<size_t>(position) - 1));
  }
  int reach = 0;
  if (pc::HasAvx512Vbmi()) {
    pick_blocks_ = PickBlocksVbmi;
    block_size_ = kVbmiBlock;
    reach = kVbmiReach;
  } else if (pc::HasAvx2()) {
    // Two shuffles a block where sixteen picks span less than 32 bytes, else four.
    const bool narrow = step * static_cast<float>(kAvx2Block - 1) < kAvx2Reach - 1;
    // The one taken off the reach allows for flooring, which can put two picks almost one byte
    // further apart than their positions. A step of 2 spans 30 and is narrow; 2.1 spans 31.5 and
    // goes wide.
    pick_blocks_ = narrow ? PickBlocksAvx2 : PickBlocksAvx2Wide;
    block_size_ = kAvx2Block;
    reach = narrow ? kAvx2Reach : kAvx2WideReach;
  } else {
    // Leaves block_near_ empty, which sends Resample to the plain loop.
    return;
  }
  // Picks beyond the last full block get no entry here and go byte by byte.
  const size_t blocks = picks_.size() / block_size_;
  block_bases_.resize(blocks);
  block_offsets_.resize(blocks * block_size_);
  block_near_.resize(blocks);
  for (size_t block = 0; block < blocks; ++block) {
    const uint16_t* block_picks = picks_.data() + block * block_size_;
    const uint16_t base = block_picks[0];
    // Picks rise, so the block's last is its farthest.
    block_near_[block] = block_picks[block_size_ - 1] - base < reach;
    block_bases_[block] = base;
    for (size_t j = 0; j < block_size_; ++j) {
      // In a block that is not near, the distance may not fit a byte; PickRange never hands such a
      // block to the kernel, so the cut value goes unread.
      block_offsets_[block * block_size_ + j] = static_cast<uint8_t>(block_picks[j] - base);
    }
  }
}

void Resampler::PickRange(const uint8_t* chunk, size_t chunk_size, uint8_t* out, size_t begin,
                          size_t end) const {
  size_t i = begin;
  while (i < end) {
    // The whole near blocks from here on, one permute each.
    size_t block = i / block_size_;
    // The kernel writes whole blocks, so it may start only on a block boundary and must stop by
    // `end`. With near blocks of 16, the range 10 to 50 takes 10 to 15 singly, blocks 1 and 2 in
    // one call, then 48 and 49 singly.
    if (i % block_size_ == 0) {
      size_t last = block;
      while (last < block_near_.size() && (last + 1) * block_size_ <= end &&
             block_near_[last] != 0) {
        ++last;
      }
      if (last > block) {
        pick_blocks_(out, chunk, chunk_size, block_bases_.data(), block_offsets_.data(), block,
                     last);
        i = last * block_size_;
        continue;
      }
    }
    // Else byte by byte to the end of this block.
    const size_t stop = std::min(end, (block + 1) * block_size_);
    Pick(out, chunk, picks_.data(), i, stop);
    i = stop;
  }
}

std::string_view Resampler::WayName() const {
  if (pick_blocks_ == nullptr) return "byte by byte";
  if (block_size_ == kVbmiBlock) return "AVX-512 VBMI byte permutes";
  return pick_blocks_ == PickBlocksAvx2 ? "AVX2 byte shuffles"
                                        : "AVX2 byte shuffles, 64-byte windows";
}

double Resampler::WayShare() const {
  if (picks_.empty()) return 0.0;
  // The flags are 0 or 1, so counting ones counts the near blocks; without a kernel there are none
  // and the share is 0.
  const auto near = static_cast<double>(std::count(block_near_.begin(), block_near_.end(), 1));
  return near * static_cast<double>(block_size_) / static_cast<double>(picks_.size());
}

size_t Resampler::Count(size_t length) const {
  // Positions rise: those up to the chunk's length come first.
  const auto end =
      std::upper_bound(positions_.begin(), positions_.end(), static_cast<float>(length));
  // A position equal to the length is kept, as in the constructor's loop: at step 1.5 a length of
  // 4 gives 3.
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
  const size_t in_size = chunk.size();
  // Also empty when all the picks together do not fill one block.
  if (block_near_.empty()) {
    const uint16_t* picks = picks_.data();
    return keyboard.RunPolled(output.size(),
                              [=](size_t begin, size_t end) { Pick(out, in, picks, begin, end); });
  }
  return keyboard.RunPolled(output.size(), [this, out, in, in_size](size_t begin, size_t end) {
    PickRange(in, in_size, out, begin, end);
  });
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
  // Between 1 and kChunkSize, so a final byte is always there to set apart: 6744 bytes remaining
  // are one last chunk with 6743 to pick from, 6745 are a full chunk and the final byte alone.
  const int32_t last = static_cast<int32_t>(remaining - full_chunks * kChunkSize);
  return voc::kPrefixSize + full_chunks * ResampledCount(kChunkSize, step) +
         ResampledCount(last - 1, step) + 1;
}

}  // namespace pace

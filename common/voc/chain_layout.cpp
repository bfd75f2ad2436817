/*
 * Works out how many continuation blocks a long target needs, builds their heads, and patches the
 * lengths in once the last block's size is known. Both patches go through one seek-and-write
 * helper, and the first error ends the work.
 */
#include "common/voc/chain_layout.h"

#include <span>

namespace voc {
namespace {

// Writes `bytes` at `offset` of the open file; 0 or the error number.
int WriteAt(fileio::FileHandle target, int64_t offset, std::span<const uint8_t> bytes) {
  fileio::FileSeek(target, static_cast<int32_t>(offset));
  // A failed seek skips the write, so no bytes land at a wrong place.
  if (fileio::FileFailed() == 0) fileio::FileWrite(target, bytes);
  return fileio::FileError();
}

}  // namespace

int64_t ContinuationCount(int64_t length) {
  const int64_t samples = length - kPrefixSize - 1;
  if (samples <= kFirstBlockSamples) return 0;
  // Rounds up: one sample past the first block already takes a continuation block of its own.
  return (samples - kFirstBlockSamples + kContinuationSamples - 1) / kContinuationSamples;
}

std::array<uint8_t, kContinuationHeadSize> ContinuationHead(int64_t samples) {
  const auto bytes = BlockLengthBytes(static_cast<uint32_t>(samples));
  return {kContinuationType, bytes[0], bytes[1], bytes[2]};
}

int PatchChain(fileio::FileHandle target, int64_t last_index, int64_t last_samples,
               std::optional<uint8_t> new_time_constant) {
  std::array<uint8_t, 4> first{};
  const auto full = BlockLengthBytes(static_cast<uint32_t>(kFullBlockLength));
  std::copy(full.begin(), full.end(), first.begin());
  int count = 3;
  // TimeConstant directly follows the three length bytes, so one write of four covers both.
  if (new_time_constant) first[count++] = *new_time_constant;
  if (const int error = WriteAt(target, kBlockLengthOffset, std::span(first.data(), count))) {
    return error;
  }
  // Each head before it has moved its samples on by its own size.
  const int64_t head = ContinuationStart(last_index) + kContinuationHeadSize * last_index;
  return WriteAt(target, head, ContinuationHead(last_samples));
}

}  // namespace voc

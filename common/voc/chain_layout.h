#pragma once

// How a target too long for one sound block is laid out: the 32-byte VocPrefix with a
// BlockLength of FFFFFFh (TimeConstant, PackByte and the first 16,777,213 samples), then
// continuation blocks (type 2) of 16,777,215 samples each, the last holding the rest, then
// the terminator. SoX and FFmpeg read such a chain as one sound. A target that fits one
// block keeps the single-block layout.
//
// Offsets below are those of the single-block file the target stands for ("logical"),
// and of the chain actually written ("physical").

#include <array>
#include <cstdint>
#include <optional>

#include "common/fileio/file_access.h"
#include "common/voc/voc.h"

namespace voc {

inline constexpr int64_t kFullBlockLength = 0xFFFFFF;  // the largest 24-bit BlockLength
inline constexpr int64_t kFirstBlockSamples = kFullBlockLength - 2;  // after TimeConstant, PackByte
inline constexpr int64_t kContinuationSamples = kFullBlockLength;
inline constexpr int kContinuationHeadSize = 4;  // type 2, 24-bit length
inline constexpr uint8_t kContinuationType = 2;

// The logical offset of the first sample of continuation block `index` (0 for the first).
inline constexpr int64_t ContinuationStart(int64_t index) {
  return kPrefixSize + kFirstBlockSamples + index * kContinuationSamples;
}

// The continuation blocks of the chain for a single-block file of `length` bytes (its
// samples lie between the prefix and the final byte): 0 for a file that fits one block.
int64_t ContinuationCount(int64_t length);

// The bytes the target of a single-block file of `length` bytes takes on disk.
inline int64_t ChainLength(int64_t length) {
  return length + kContinuationHeadSize * ContinuationCount(length);
}

// A continuation head, as written before its samples: its length is patched at the end
// for the last block.
std::array<uint8_t, kContinuationHeadSize> ContinuationHead(int64_t samples = kContinuationSamples);

// Patches an open chain target whose last continuation block is `last_index` and holds
// `last_samples` samples: the first block's BlockLength to FFFFFFh (and, when given, its
// TimeConstant), and the last block's length. Returns 0 or the error number of the step
// that failed.
int PatchChain(fileio::FileHandle target, int64_t last_index, int64_t last_samples,
               std::optional<uint8_t> new_time_constant = {});

}  // namespace voc

#pragma once

// VOCPACE's resampler: source bytes picked at a fixed fractional step, no filtering,
// no interpolation. Every chunk starts again at its own first byte.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"

namespace pace {

// Source bytes per chunk (the ChunkBuffer).
inline constexpr int kChunkSize = 6744;

// VOCPACE's ResampleChunk for every chunk of one run: B[floor(P)] (1-based) for P = 1, 1 + S,
// 1 + 2S, ... (each sum rounded to single) while P <= the chunk's length, with one poll
// of the keyboard per byte picked. The picks depend only on the step and the chunk's
// length, and every chunk starts again at P = 1.0, so the positions are worked out once:
// a shorter chunk picks the first of them, those at positions up to its length.
class Resampler {
 public:
  explicit Resampler(float step, int longest_chunk = kChunkSize);
  // Clears `output` and fills it with the picks of `chunk` (up to `longest_chunk` bytes).
  // False when Esc stopped it; other keys are dropped.
  bool Resample(std::span<const uint8_t> chunk, pc::Keyboard& keyboard,
                std::vector<uint8_t>& output) const;
  // The same picks into `output`, which holds Count(chunk.size()) bytes.
  bool Resample(std::span<const uint8_t> chunk, pc::Keyboard& keyboard,
                std::span<uint8_t> output) const;
  // How many bytes a chunk of `length` bytes gives.
  size_t Count(size_t length) const;
  // The way a whole chunk's picks go, in a few words, and the share of them it takes
  // (the rest go byte by byte).
  std::string_view WayName() const;
  double WayShare() const;

 private:
  // The picks [begin, end) of `chunk` into `out`.
  void PickRange(const uint8_t* chunk, size_t chunk_size, uint8_t* out, size_t begin,
                 size_t end) const;

  std::vector<float> positions_;  // P of each pick, rising
  std::vector<uint16_t> picks_;   // floor(P) - 1: the 0-based source index of each pick
  // Where the processor has byte permutes (AVX-512 VBMI, else AVX2), the picks in blocks
  // of the kernel's size: the first pick of each block, each pick's distance from it, and
  // whether all of them lie within the kernel's reach (so that the block is one permute).
  // Empty where it has neither.
  using PickBlocks = void (*)(uint8_t* out, const uint8_t* in, size_t in_size,
                              const uint16_t* bases, const uint8_t* offsets, size_t first,
                              size_t last);
  PickBlocks pick_blocks_ = nullptr;
  size_t block_size_ = 0;
  std::vector<uint16_t> block_bases_;
  std::vector<uint8_t> block_offsets_;
  std::vector<uint8_t> block_near_;
};

// How many bytes a chunk of `length` bytes gives.
int32_t ResampledCount(int32_t length, float step);

// The length of the whole target for a source of `file_size` bytes: the 32-byte prefix,
// the picks of every chunk (the last without its final byte), then that final byte.
int64_t TargetLength(int64_t file_size, float step);

}  // namespace pace

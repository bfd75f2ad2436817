#pragma once

// VOCPACE's band-limited way beside the picker: the sound resampled through libsoxr at its
// high quality from the source's real rate to the target's, so that nothing above the new
// rate's half folds back. Samples go to floating point about the ZeroLine (128) and come
// back rounded to the nearest byte, clipped to 0..255, without dither.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "pc/keyboard.h"
#include "tools/pace/soxr_library.h"

namespace pace {

// How many samples `count` source samples give: their duration at the new rate, to the
// nearest sample.
int64_t FilteredCount(int64_t count, float source_rate, float target_rate);

// The length of the whole target for a source of `file_size` bytes: the 32-byte prefix,
// the filtered sound of every byte but the source's final one, then that final byte.
int64_t FilteredTargetLength(int64_t file_size, float source_rate, float target_rate);

class FilteredResampler {
 public:
  // For a run over `sample_count` source samples. Null, with `*error`, when libsoxr
  // refuses the rates.
  static std::unique_ptr<FilteredResampler> Create(const SoxrLibrary& library, float source_rate,
                                                   float target_rate, int64_t sample_count,
                                                   std::string* error);
  ~FilteredResampler();
  FilteredResampler(const FilteredResampler&) = delete;
  FilteredResampler& operator=(const FilteredResampler&) = delete;

  // Takes the next source samples (`last` for the run's final ones) and gives the
  // resampled ones ready so far; after the last, all of them, FilteredCount in total.
  std::span<const float> Feed(std::span<const uint8_t> samples, bool last);

  // `resampled` rounded into `output` (as long), one keyboard poll per byte. False when
  // Esc stopped it; other keys are dropped.
  bool ToBytes(std::span<const float> resampled, pc::Keyboard& keyboard, std::span<uint8_t> output);

  // Samples clipped to 0 or 255 in the bytes given so far.
  uint64_t clipped() const { return clipped_; }

 private:
  FilteredResampler(const SoxrLibrary& library, soxr_t soxr, double ratio, int64_t total);

  const SoxrLibrary& library_;
  soxr_t soxr_;
  double ratio_;       // target samples per source sample
  int64_t total_;      // FilteredCount of the run
  int64_t given_ = 0;  // resampled samples given so far
  uint64_t clipped_ = 0;
  std::vector<float> in_;
  std::vector<float> out_;
};

}  // namespace pace

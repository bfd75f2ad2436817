#pragma once

// VOCVIEW's program values: one struct for the whole run, taken by reference by every
// step. Mode, counts and the slider start afresh with every file.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/fileio/file_access.h"
#include "common/voc/source.h"
#include "pc/keyboard.h"
#include "viewers/common/viewer_command.h"

namespace wave {

inline constexpr int kDefaultResolution = 50;
inline constexpr int kMaxResolution = viewer::kMostResolution;
inline constexpr int kSliderLength = 76;  // slider positions 1..76

enum class Mode { kPause, kNonStop };

struct WaveState {
  std::string file_name;                // as typed
  int resolution = kDefaultResolution;  // Resolution: file bytes per screen column
  std::vector<uint8_t> page_buffer;     // PageBuffer: one page of the file
  int32_t file_length = 0;              // L, header included
  int data_offset = 32;                 // D: offset of the first sound byte
  int32_t read_count = 0;               // ReadCount: always the file position
  int32_t graphed_count = 0;            // GraphedCount: "Bytes Graphed"
  int32_t slider_step = 0;              // SliderStep: file bytes per slider position
  int position = 1;                     // slider position last computed
  int shown_position = 1;               // slider position the controls show
  Mode mode = Mode::kPause;
  bool jump_flag = false;      // JumpFlag: the slider was used
  int x = 0;                   // column of the last SampleBar
  std::optional<pc::Key> key;  // last key read
  // The open file, read through the source view: a clean VOC chain as the single-block
  // file it stands for, any other file byte for byte.
  voc::Source source;
  // Why the last name could not be shown; written on the title screen's prompt row.
  std::string message;
};

// A 32-bit count plus `step`, held at 2^31 - 1: the file layer reports no file larger,
// so a sum past it lies beyond the end of the file.
inline int32_t CountPlus(int32_t count, int64_t step) {
  return static_cast<int32_t>(std::min<int64_t>(count + step, std::numeric_limits<int32_t>::max()));
}

}  // namespace wave

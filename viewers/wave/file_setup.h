#pragma once

// From a found name and a Resolution to the first page: the PageBuffer, the cleared text
// area and GraphArea, the file opened read-only and recognised, the statistics lines,
// the controls and the credit line.

#include <string>
#include <string_view>

#include "pc/colours.h"
#include "pc/console.h"
#include "viewers/common/viewer_screen.h"
#include "viewers/wave/wave_state.h"

namespace wave {

// The statistics lines' values: white on cyan.
inline constexpr int kStatisticsAttribute = pc::Attribute(pc::kWhite, pc::kCyan);

// The credit line at pixel (451, 338).
inline constexpr std::string_view kCreditLine = "VOC Sound Suite 1993";

// Why `name` cannot be opened for reading ("Cannot open NAME: File not found (53)", the
// name as messages show it), or empty when it can. Nothing is read.
std::string WhyNotOpened(std::string_view name);

// True when `name` can be opened for reading; otherwise why not goes to the console as
// an error.
bool CanOpen(pc::Console& console, std::string_view name);

// Sets up the file `state.file_name` at `state.resolution`; on return the file is open.
// False when it cannot be opened or read: then the beep has sounded, the file is closed,
// state.message says why and so does an error on the console.
bool SetUpFile(viewer::ViewerScreen& screen, WaveState& state);

}  // namespace wave

#pragma once

// From a found name and a Resolution to the first page: the PageBuffer, the cleared text
// area and GraphArea, the file opened read-only and recognised, the statistics lines,
// the controls and the credit line.

#include "viewers/common/viewer_screen.h"
#include "viewers/wave/wave_state.h"

namespace wave {

// The credit line at pixel (451, 338).
inline constexpr std::string_view kCreditLine = "VOC Sound Suite 1993";

// Sets up the file `state.file_name` at `state.resolution`; on return the file is open.
// False when it cannot be opened or read: then the beep has sounded, the file is closed
// and state.message says why.
bool SetUpFile(viewer::ViewerScreen& screen, WaveState& state);

}  // namespace wave

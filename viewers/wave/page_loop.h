#pragma once

// The drawing of the open file, page by page: 640 SampleBars per page, one column for
// every Resolution bytes, with the counter, a key poll and a control poll per column,
// and in Pause mode a wait at every page end.

#include "viewers/common/viewer_screen.h"
#include "viewers/wave/wave_state.h"

namespace wave {

// Draws from the present file position until all data is drawn (the final step shows
// the file size at "Bytes Graphed") or until Esc.
void DrawPages(viewer::ViewerScreen& screen, WaveState& state);

// The final step: the file size in the screen mode's own text at row 23, column 31.
void ShowFinalValue(viewer::ViewerScreen& screen, const WaveState& state);

}  // namespace wave

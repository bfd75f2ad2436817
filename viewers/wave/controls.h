#pragma once

// VOCVIEW's form in the ScreenWindow: the " Pause " and "NonStop" push buttons and the
// slider of 76 positions that shows and sets the place in the file.

#include "viewers/common/viewer_screen.h"
#include "viewers/wave/wave_state.h"

namespace wave {

inline constexpr int kPauseButton = 1;
inline constexpr int kNonStopButton = 2;
inline constexpr int kSlider = 3;

// The form begun afresh for the current mode and position: the button of the mode in
// the active look. A position above 76 leaves the slider as last drawn.
void RedrawControls(viewer::ViewerScreen& screen, const WaveState& state);

// One FormEdit: a clicked button sets its mode and redraws the controls; a chosen slider
// position p moves the file to p x SliderStep, where drawing restarts (JumpFlag).
void PollControls(viewer::ViewerScreen& screen, WaveState& state);

}  // namespace wave

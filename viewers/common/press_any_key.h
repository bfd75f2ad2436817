#pragma once

// The PressAnyKeyBox: a shaded box over cells 47..75 x 20..22 with " Press Any Key to
// Continue ", waiting for a key or a mouse button.

#include "viewers/common/viewer_screen.h"

namespace viewer {

// Draws the box in the selected font and waits, sleeping: a key waiting (it is consumed)
// or a button pressed while the box is up ends it; clicks from before the box and
// buttons held since then do not. The window attribute of the ScreenWindow is 79
// afterwards.
void PressAnyKeyBox(ViewerScreen& screen);

}  // namespace viewer

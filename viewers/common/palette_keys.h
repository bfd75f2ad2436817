#pragma once

// F1..F4, with or without Shift: each press moves the one shared PaletteIndex on and
// gives its colour number to the key's palette register.

#include "pc/keyboard.h"
#include "viewers/common/viewer_screen.h"

namespace viewer {

// The palette register a key changes, or -1 when the key is no palette key.
int PaletteRegisterOfKey(pc::Key key);

// Handles `key` when it is a palette key and returns whether it was one.
bool HandlePaletteKey(ViewerScreen& screen, pc::Key key);

}  // namespace viewer

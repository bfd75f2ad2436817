#pragma once

// VOCVIEW's keys while drawing: Space waits for any key under the wait pointer, N and P
// choose the mode, F1..F4 change the palette. Esc is the caller's; other keys do nothing.

#include "pc/keyboard.h"
#include "viewers/common/viewer_screen.h"
#include "viewers/wave/wave_state.h"

namespace wave {

inline constexpr pc::Key kEscKey = pc::Key::Char(pc::keys::kEsc);

void HandleKey(viewer::ViewerScreen& screen, WaveState& state, pc::Key key);

}  // namespace wave

#pragma once

#include "pc/graphics_screen.h"
#include "pc/keyboard.h"
#include "viewers/common/viewer_screen.h"
#include "viewers/scope/scope_input.h"

namespace scope {

// The last column of a sweep.
inline constexpr int kSweepEnd = 640;
// A sample must lie more than this below the ZeroLine to move the trace on.
inline constexpr int kAdvanceDistance = 2;

// LIVETRACE's state while it sweeps.
struct ScopeState {
  viewer::ViewerScreen& screen;
  pc::GraphicsScreen& graphics;
  DspPorts dsp;
  int sweep_column = 1;  // SweepColumn: 1..640
};

enum class KeyOutcome { kGoOn, kEnd };

// Esc ends; C or c draws the GraphArea again (the column stays); F1..F4 with or without
// Shift change a palette register; any other key is ignored.
KeyOutcome HandleKey(ScopeState& state, pc::Key key);

// One sample step: the sample's SampleBar and centre point in SweepColumn, one key
// poll, and one column on when the sample lies clearly below the middle.
KeyOutcome SampleStep(ScopeState& state);

// Sweep after sweep, each from column 1 to 640 and then a fresh GraphArea, until Esc.
void RunSweeps(ScopeState& state);

}  // namespace scope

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
// With the trigger, a sweep that has not fired after this many samples (50 ms of the
// 22050 Hz input) starts anyway, so that silence and noise still show.
inline constexpr int kAutoStartSamples = 1103;

// How a sweep starts: wherever the last one ended (the free-running sweep), or where the
// trace would start to move after a sample at or above the ZeroLine.
enum class SweepStart { kFreeRunning, kTriggered };

// LIVETRACE's state while it sweeps.
struct ScopeState {
  viewer::ViewerScreen& screen;
  pc::GraphicsScreen& graphics;
  DspPorts dsp;
  SweepStart start = SweepStart::kFreeRunning;
  int sweep_column = 1;  // SweepColumn: 1..640
};

// kRestart: the sweep starts again at column 1, waiting for the trigger.
enum class KeyOutcome { kGoOn, kEnd, kRestart };

// Esc ends; C or c draws the GraphArea again (free-running, the column stays; triggered,
// the sweep starts again); F1..F4 with or without Shift change a palette register; any
// other key is ignored.
KeyOutcome HandleKey(ScopeState& state, pc::Key key);

// The trigger's wait before a triggered sweep: samples read without drawing, one key
// poll each; armed by a sample v >= 128, fired by the first later one that would move the
// trace on (v <= 125), which is drawn in column 1 and moves it on. After
// kAutoStartSamples samples without firing the sweep starts as a free-running one.
KeyOutcome AwaitTrigger(ScopeState& state);

// One sample step: the sample's SampleBar and centre point in SweepColumn, one key
// poll, and one column on when the sample lies clearly below the middle.
KeyOutcome SampleStep(ScopeState& state);

// Sweep after sweep, each from column 1 to 640 (after the trigger's wait when it is on)
// and then a fresh GraphArea, until Esc.
void RunSweeps(ScopeState& state);

}  // namespace scope

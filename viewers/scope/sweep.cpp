/*
 * Plots live samples as mirrored bars, sweep after sweep, until Esc. RunSweeps calls SampleStep
 * for column after column; each step reads a sample, draws it and polls the keyboard once, and
 * HandleKey's outcome travels back up to end both loops. They share ScopeState, whose sweep_column
 * RunSweeps resets and SampleStep moves on.
 */
#include "viewers/scope/sweep.h"

#include <optional>

#include "pc/colours.h"
#include "viewers/common/drawing.h"
#include "viewers/common/graph_area.h"
#include "viewers/common/palette_keys.h"

namespace scope {
namespace {

using pc::kWhite;
// A SampleBar for v reaches from row v to row 256 - v, uncut.
constexpr int kBarMirror = 256;

// A key waiting, if any, handled; kEnd on Esc.
KeyOutcome PollKey(ScopeState& state) {
  const std::optional<pc::Key> key = state.screen.machine.keyboard.Poll();
  return key ? HandleKey(state, *key) : KeyOutcome::kGoOn;
}

}  // namespace

KeyOutcome HandleKey(ScopeState& state, pc::Key key) {
  if (key == pc::Key::Char(pc::keys::kEsc)) return KeyOutcome::kEnd;
  if (key == pc::Key::Char('C') || key == pc::Key::Char('c')) {
    viewer::DrawGraphArea(state.screen);
  } else {
    viewer::HandlePaletteKey(state.screen, key);
  }
  return KeyOutcome::kGoOn;
}

KeyOutcome SampleStep(ScopeState& state) {
  const int v = ReadSample(state.screen.machine.ports, state.dsp);
  const int d = viewer::kZeroLine - v;
  const int column = state.sweep_column;
  viewer::LineDraw(state.screen, column, v, column, kBarMirror - v, viewer::kLineReplace);
  state.graphics.Point(column, viewer::kZeroLine, kWhite);
  if (PollKey(state) == KeyOutcome::kEnd) return KeyOutcome::kEnd;
  // With the ZeroLine at 128, v = 125 gives d = 3 and moves on. v = 126 or v = 200 stays, so the
  // next bar is drawn in the same column.
  if (d > kAdvanceDistance) ++state.sweep_column;
  return KeyOutcome::kGoOn;
}

void RunSweeps(ScopeState& state) {
  for (;;) {
    state.graphics.Point(0, viewer::kZeroLine);
    state.sweep_column = 1;
    while (state.sweep_column <= kSweepEnd) {
      if (SampleStep(state) == KeyOutcome::kEnd) return;
    }
    if (PollKey(state) == KeyOutcome::kEnd) return;
    viewer::DrawGraphArea(state.screen);
  }
}

}  // namespace scope

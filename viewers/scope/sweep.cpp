/*
 * Draws a live trace by turning each sound card sample into a vertical bar in the current column.
 * RunSweeps drives it: an optional wait in AwaitTrigger, then SampleStep until the column passes
 * the right edge. All of them share ScopeState, whose column must be reset before each sweep. Keys
 * are polled once per sample, and their outcome travels back up to RunSweeps, which ends or
 * restarts.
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

// The SampleBar of v and its centre point in SweepColumn.
void DrawSample(ScopeState& state, int v) {
  const int column = state.sweep_column;
  // Samples mirrored about the middle cover the same rows: v = 100 and v = 156 both span 100 to
  // 156.
  viewer::LineDraw(state.screen, column, v, column, kBarMirror - v, viewer::kLineReplace);
  state.graphics.Point(column, viewer::kZeroLine, kWhite);
}

// With the ZeroLine at 128, v = 126 gives 2 and holds the column, while v = 125 gives 3 and
// advances it.
bool MovesOn(int v) { return viewer::kZeroLine - v > kAdvanceDistance; }

}  // namespace

KeyOutcome HandleKey(ScopeState& state, pc::Key key) {
  if (key == pc::Key::Char(pc::keys::kEsc)) return KeyOutcome::kEnd;
  if (key == pc::Key::Char('C') || key == pc::Key::Char('c')) {
    viewer::DrawGraphArea(state.screen);
    if (state.start == SweepStart::kTriggered) return KeyOutcome::kRestart;
  } else {
    viewer::HandlePaletteKey(state.screen, key);
  }
  return KeyOutcome::kGoOn;
}

KeyOutcome SampleStep(ScopeState& state) {
  const int v = ReadSample(state.screen.machine.ports, state.dsp);
  DrawSample(state, v);
  const KeyOutcome outcome = PollKey(state);
  if (outcome != KeyOutcome::kGoOn) return outcome;
  // Until a sample qualifies, later bars land in this same column.
  if (MovesOn(v)) ++state.sweep_column;
  return KeyOutcome::kGoOn;
}

KeyOutcome AwaitTrigger(ScopeState& state) {
  bool armed = false;
  for (int read = 0; read < kAutoStartSamples; ++read) {
    const int v = ReadSample(state.screen.machine.ports, state.dsp);
    const bool fired = armed && MovesOn(v);
    if (fired) DrawSample(state, v);
    const KeyOutcome outcome = PollKey(state);
    if (outcome != KeyOutcome::kGoOn) return outcome;
    if (fired) {
      ++state.sweep_column;
      return KeyOutcome::kGoOn;
    }
    armed = armed || v >= viewer::kZeroLine;
  }
  // The column is still 1 here, so the timed-out sweep starts at the left edge.
  return KeyOutcome::kGoOn;
}

void RunSweeps(ScopeState& state) {
  for (;;) {
    state.graphics.Point(0, viewer::kZeroLine);
    state.sweep_column = 1;
    KeyOutcome outcome =
        state.start == SweepStart::kTriggered ? AwaitTrigger(state) : KeyOutcome::kGoOn;
    while (outcome == KeyOutcome::kGoOn && state.sweep_column <= kSweepEnd) {
      outcome = SampleStep(state);
    }
    if (outcome == KeyOutcome::kEnd) return;
    // HandleKey has already redrawn the GraphArea, so the redraw below is skipped.
    if (outcome == KeyOutcome::kRestart) continue;
    // A restart needs no case here, since a fresh GraphArea and a new sweep follow anyway.
    if (PollKey(state) == KeyOutcome::kEnd) return;
    viewer::DrawGraphArea(state.screen);
  }
}

}  // namespace scope

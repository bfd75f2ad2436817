#include "viewers/wave/page_loop.h"

#include <algorithm>
#include <span>
#include <string>

#include "common/fileio/file_access.h"
#include "common/text/number_text.h"
#include "common/voc/source.h"
#include "common/voc/voc.h"
#include "viewers/common/graph_area.h"
#include "viewers/wave/controls.h"
#include "viewers/wave/file_setup.h"
#include "viewers/wave/key_handling.h"
#include "viewers/wave/sample_bar.h"

namespace wave {
namespace {

// The longest sleep between two looks at the keyboard and the form in a Pause wait;
// input wakes it.
constexpr int64_t kIdleNanos = 250'000'000;

// "Bytes Graphed"'s field from cell 30: the widest value, " 2147483647", and the three
// blanks written after every value while drawing.
constexpr int kGraphedFieldWidth = 14;

enum class PageEnd { kGoOn, kFinalStep, kFinish };

// Reads one key without waiting into state.key.
bool PollKey(viewer::ViewerScreen& screen, WaveState& state) {
  state.key = screen.machine.keyboard.Poll();
  return state.key.has_value();
}

// Step 2: the columns of one page of n bytes; false when Esc was pressed.
bool DrawColumns(viewer::ViewerScreen& screen, WaveState& state, size_t n) {
  for (size_t i = 0; i < n; i += static_cast<size_t>(state.resolution)) {
    ++state.x;
    DrawSampleBar(screen, state.x, state.page_buffer[i]);
    state.graphed_count = CountPlus(state.graphed_count, state.resolution);
    screen.kit.WinPrint(viewer::kScreenWindow, 30, 22, kStatisticsAttribute,
                        text::DecimalText(state.graphed_count) + "   ");
    if (PollKey(screen, state)) {
      if (*state.key == kEscKey) return false;
      HandleKey(screen, state, *state.key);
    }
    PollControls(screen, state);
    if (state.jump_flag) break;
  }
  return true;
}

// Step 3: the PageBuffer cut to the data left; kFinalStep when less than one column is.
PageEnd CutToRemaining(WaveState& state, size_t n) {
  const int32_t remaining = state.file_length - state.read_count;
  if (static_cast<int64_t>(n) <= remaining) return PageEnd::kGoOn;
  state.page_buffer.clear();
  if (remaining < 1) return PageEnd::kFinalStep;
  state.page_buffer.assign(static_cast<size_t>(remaining), voc::kSilenceByte);
  return state.resolution > remaining ? PageEnd::kFinalStep : PageEnd::kGoOn;
}

// Every page is seen: before a NonStop page gives way to the next, one frame shows it
// whole, at a frame time after the last frame. Pages so follow at most one a frame time
// (60 a second) on the program's clock; nothing waits for the display itself, so a
// hidden or minimised window does not hold the drawing up.
void ShowWholePage(viewer::ViewerScreen& screen) {
  screen.graphics()->Present(pc::GraphicsScreen::FrameTime::kWhenDue);
}

// Reads the next page into the PageBuffer and gives the count of bytes it holds. A file
// cut short while it is drawn ends where it now ends: the page holds what the read gave,
// and the file counts as long as that, so "Bytes Graphed" never passes what was read.
size_t ReadPage(WaveState& state) {
  // Past the end of the file as examined the buffer keeps what it held: the page is cut
  // to what remains later on, as after a short read of the file.
  const int64_t room = std::clamp<int64_t>(state.source.length() - state.read_count, 0,
                                           static_cast<int64_t>(state.page_buffer.size()));
  const std::span<uint8_t> wanted(state.page_buffer.data(), static_cast<size_t>(room));
  const voc::Source::Outcome read = state.source.Read(state.read_count, wanted);
  if (read.result == voc::SourceView::ReadResult::kOk) return state.page_buffer.size();
  // The file gave less than it held when it was opened: it ends at its new end (for a
  // file read byte for byte), or where the reads got to.
  int64_t length = -1;
  if (read.result == voc::SourceView::ReadResult::kShort && !state.source.view().merged()) {
    length = fileio::FileLength(state.source.handle());
  }
  const int64_t got = std::clamp<int64_t>(length - state.read_count, 0, room);
  state.page_buffer.resize(static_cast<size_t>(got));
  state.file_length = static_cast<int32_t>(
      length >= 0 ? std::min<int64_t>(length, state.read_count + got) : state.read_count);
  return static_cast<size_t>(got);
}

// Step 5: the slider brought up to date, the key of the page end, the Pause wait.
PageEnd EndOfPage(viewer::ViewerScreen& screen, WaveState& state) {
  // Files shorter than the slider's 76 positions keep it at position 1.
  state.position = state.slider_step > 0 ? state.read_count / state.slider_step + 1 : 1;
  if (state.position != state.shown_position) {
    RedrawControls(screen, state);
    state.shown_position = state.position;
  }
  if (PollKey(screen, state)) HandleKey(screen, state, *state.key);
  if (state.mode == Mode::kPause) {
    for (;;) {
      PollControls(screen, state);
      if (PollKey(screen, state) || state.mode == Mode::kNonStop) break;
      screen.graphics()->WaitForInput(kIdleNanos);
    }
  }
  if (state.key == kEscKey) return PageEnd::kFinish;
  // The key that ended the wait is handled here, whether or not it already was.
  if (state.key) HandleKey(screen, state, *state.key);
  if (state.mode == Mode::kNonStop) ShowWholePage(screen);
  viewer::DrawGraphArea(screen);
  return state.read_count >= state.file_length ? PageEnd::kFinish : PageEnd::kGoOn;
}

}  // namespace

void DrawPages(viewer::ViewerScreen& screen, WaveState& state) {
  for (;;) {
    const size_t n = ReadPage(state);
    state.read_count = CountPlus(state.read_count, static_cast<int64_t>(n));
    state.x = 0;
    if (!DrawColumns(screen, state, n)) return;
    if (CutToRemaining(state, n) == PageEnd::kFinalStep) {
      ShowFinalValue(screen, state);
      return;
    }
    if (state.jump_flag) {
      state.jump_flag = false;
      viewer::DrawGraphArea(screen);
      continue;
    }
    if (EndOfPage(screen, state) == PageEnd::kFinish) return;
  }
}

void ShowFinalValue(viewer::ViewerScreen& screen, const WaveState& state) {
  pc::GraphicsScreen& graphics = *screen.graphics();
  graphics.ScreenColours(15, 3);
  // The whole field first: the first value stood one cell further right than this one.
  graphics.Locate(23, 31);
  graphics.Print(std::string(kGraphedFieldWidth, ' '));
  graphics.Locate(23, 31);
  graphics.Print(text::DecimalText(state.file_length));
}

}  // namespace wave

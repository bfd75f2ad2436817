#include "viewers/wave/file_setup.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/fileio/failure_text.h"
#include "common/text/named_text.h"
#include "common/text/number_text.h"
#include "common/text/shown_name.h"
#include "common/text/upper_case.h"
#include "common/voc/voc.h"
#include "pc/console.h"
#include "viewers/common/drawing.h"
#include "viewers/common/graph_area.h"
#include "viewers/wave/controls.h"
#include "viewers/wave/title_screen.h"

namespace wave {
namespace {

constexpr int kCreditX = 451;
constexpr int kCreditY = 338;
constexpr int kPointerTop = 257;
constexpr int kPointerBottom = 332;
// The file name from cell 31 of row 20, up to the Pause button at 54.
constexpr int kNameColumn = 31;
constexpr size_t kNameRoom = 54 - kNameColumn - 1;

// The message on the prompt row ("Cannot open NAME: Access denied (75)", the name
// shortened from the left so that the row holds it) and, whole, on standard error.
bool Refuse(viewer::ViewerScreen& screen, WaveState& state, const text::NamedText& failure) {
  state.message = failure.Fitted(pc::GraphicsScreen::kColumns - 2);
  screen.machine.console.Error(failure.Whole());
  state.source.Close();
  state.page_buffer.clear();
  Beep(screen);
  return false;
}

bool Refuse(viewer::ViewerScreen& screen, WaveState& state, std::string_view verb, int error) {
  return Refuse(screen, state, fileio::FailureText(verb, state.file_name, error));
}

// A folder is no sound: said as such, not as the system's refusal to read it.
text::NamedText DirectoryText(std::string_view name) {
  return {"Cannot open ", std::string(name), ": it is a directory"};
}

// Writes `label` at (1, row) in font 1, then `value` at (column, row) in font 3.
void StatisticsLine(kit::GraphicsKit& kit, int row, std::string_view label, int column,
                    const std::string& value) {
  kit.WinLocate(viewer::kScreenWindow, 1, row);
  kit.WinWrite(viewer::kScreenWindow, label);
  kit.FontSelect(3);
  kit.WinPrint(viewer::kScreenWindow, column, row, kStatisticsAttribute, value);
}

}  // namespace

Opening OpenFile(std::string_view name, voc::Source& source) {
  source.Close();
  const fileio::NameKind kind = fileio::KindOfName(name);
  if (kind == fileio::NameKind::kOther) {
    return {false, text::NamedText{"Cannot open ", std::string(name), ": not a regular file"}};
  }
  if (kind == fileio::NameKind::kDirectory) return {true, DirectoryText(name)};
  // A name that leads nowhere is tried too: the system's answer gives the DOS error.
  std::string_view step;
  if (const int error = source.Open(name, &step); error != 0) {
    return {kind == fileio::NameKind::kFile, fileio::FailureText(step, name, error)};
  }
  return {true, std::nullopt};
}

bool SetUpFile(viewer::ViewerScreen& screen, WaveState& state, const Opening& opening) {
  kit::GraphicsKit& kit = screen.kit;
  pc::GraphicsScreen& graphics = *screen.graphics();
  state.page_buffer.assign(static_cast<size_t>(state.resolution) * viewer::kScreenWidth,
                           voc::kSilenceByte);
  graphics.ScreenColours(3, 3);
  graphics.FilledBox(1, 262, 640, 352, 3);
  viewer::DrawGraphArea(screen);

  if (opening.refusal) return Refuse(screen, state, *opening.refusal);
  // The file layer's offsets are 32-bit: a larger file is drawn as far as they reach.
  if (state.source.too_large()) {
    screen.machine.console.Message(
        state.file_name + " is larger than " + std::to_string(fileio::kLargestFile) +
        " bytes; only its first " + std::to_string(fileio::kLargestFile) + " bytes are drawn");
  }
  const voc::SourceCheck check = state.source.Examine(fileio::kLargestFile);
  if (check.verdict == voc::SourceCheck::Verdict::kReadFailed) {
    return Refuse(screen, state, "read", check.error);
  }
  std::array<uint8_t, voc::kRecognitionSize> first;
  first.fill(' ');
  // A file shorter than the 16 bytes is still read; only a failing read is refused.
  if (const voc::Source::Outcome read = state.source.ReadUpTo(0, first);
      read.result == voc::SourceView::ReadResult::kFailed) {
    return Refuse(screen, state, "read", read.error);
  }
  const voc::Recognition recognition = voc::Recognize(first);
  state.data_offset = recognition.data_offset;
  kit.WinLocate(viewer::kScreenWindow, 1, 20);
  kit.WinWrite(viewer::kScreenWindow, recognition.heading);
  kit.FontSelect(3);
  kit.WinPrint(viewer::kScreenWindow, kNameColumn, 20, kStatisticsAttribute,
               text::ShortenedName(text::EscapedName(text::FoldUpper(state.file_name)), kNameRoom));
  kit.FontSelect(1);

  // A clean chain counts as the single-block file it stands for.
  state.file_length = static_cast<int32_t>(std::min(state.source.length(), fileio::kLargestFile));
  const int32_t data = state.file_length - state.data_offset;
  if (static_cast<int64_t>(state.page_buffer.size()) > data) {
    state.page_buffer.assign(static_cast<size_t>(std::max(data, 0)), voc::kSilenceByte);
  }
  StatisticsLine(kit, 21, "               Size of File:", 30, text::DecimalText(state.file_length));
  kit.FontSelect(1);

  state.read_count = state.data_offset;
  state.graphed_count = 0;
  state.position = 1;
  state.shown_position = 1;
  state.mode = Mode::kPause;
  state.jump_flag = false;
  StatisticsLine(kit, 22, "              Bytes Graphed:", 31,
                 text::DecimalText(state.graphed_count));
  kit.FontSelect(1);
  StatisticsLine(kit, 23, "                 Resolution:", 30,
                 text::DecimalText(state.resolution) + " to 1");

  RedrawControls(screen, state);
  kit.MouseRangeY(kPointerTop, kPointerBottom);
  viewer::SetDrawColour(screen, 11);
  viewer::LabelText(screen, kCreditLine, kCreditX, kCreditY, 1);
  viewer::SetDrawColour(screen, 4);
  state.slider_step = state.file_length / kSliderLength;
  return true;
}

}  // namespace wave

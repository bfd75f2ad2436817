/*
 * Draws the title screen and handles the two prompts under it, either typed or filled in from the
 * command line. VocView calls DrawTitleScreen first, then AskFileName or ShowGivenName, and after
 * the file is found AskResolution or ShowGivenResolution. Prompts are written through the kit's
 * window, while typed or given text goes through the graphics screen's own cursor. WaveState
 * carries a pending message in and the chosen resolution out.
 */
#include "viewers/wave/title_screen.h"

#include "common/text/shown_name.h"
#include "viewers/common/graph_area.h"
#include "viewers/wave/resolution.h"

namespace wave {
namespace {

constexpr std::string_view kNamePrompt = "Enter File Name: ";
constexpr std::string_view kResolutionPrompt = "Enter Resolution (1-50): ";
constexpr int kPromptColumn = 2;
constexpr int kNameRow = 22;
constexpr int kResolutionRow = 23;
// The typed text starts at these cells; a line ends before the screen's last column.
constexpr int kNameEchoColumn = 20;
// The prompt's 25 characters fill cells 2 to 26, so the typed text follows directly.
constexpr int kResolutionEchoColumn = 27;
constexpr int kColumns = pc::GraphicsScreen::kColumns;

// Reads a line at screen cell (column, row) in the screen mode's text, attribute 15.
std::optional<std::string> InputAt(viewer::ViewerScreen& screen, int column, int row) {
  pc::GraphicsScreen& graphics = *screen.graphics();
  // Locate counts rows and columns from 1, the constants here from 0.
  graphics.Locate(row + 1, column + 1);
  return graphics.Input(screen.machine.keyboard, kColumns - column - 1);
}

// Row 23 with cells 14 pixels high is pixel rows 322 to 335; the - 1 keeps the box off the next
// row.
void ClearRow(pc::GraphicsScreen& graphics, int row) {
  graphics.FilledBox(1, row * pc::GraphicsScreen::kCellHeight, 640,
                     (row + 1) * pc::GraphicsScreen::kCellHeight - 1, 3);
}

}  // namespace

void DrawTitleScreen(viewer::ViewerScreen& screen, WaveState& state) {
  pc::GraphicsScreen& graphics = *screen.graphics();
  screen.kit.WinSetAttr(viewer::kScreenWindow, viewer::kTextAttribute);
  graphics.ScreenColours(3, 3);
  graphics.FilledBox(1, 248, 640, 346, 3);
  viewer::DrawBottomBands(screen);
  viewer::DrawTitleDecoration(screen);
  if (!state.message.empty()) {
    screen.kit.WinLocate(viewer::kScreenWindow, kPromptColumn, kResolutionRow);
    screen.kit.WinWrite(viewer::kScreenWindow, state.message);
    // Cleared once drawn, so the next title screen does not repeat it.
    state.message.clear();
  }
}

std::optional<std::string> AskFileName(viewer::ViewerScreen& screen) {
  screen.graphics()->ScreenColours(15, 3);
  screen.kit.WinLocate(viewer::kScreenWindow, kPromptColumn, kNameRow);
  screen.kit.WinWrite(viewer::kScreenWindow, kNamePrompt);
  return InputAt(screen, kNameEchoColumn, kNameRow);
}

void ShowGivenName(viewer::ViewerScreen& screen, const std::string& name) {
  screen.graphics()->ScreenColours(15, 3);
  screen.kit.WinLocate(viewer::kScreenWindow, kPromptColumn, kNameRow);
  screen.kit.WinWrite(viewer::kScreenWindow, kNamePrompt);
  pc::GraphicsScreen& graphics = *screen.graphics();
  graphics.Locate(kNameRow + 1, kNameEchoColumn + 1);
  // Escaping comes first because it can lengthen the name, and the limit, the same as for typed
  // input, must hold for what is shown.
  graphics.Print(text::ShortenedName(text::EscapedName(name), kColumns - kNameEchoColumn - 1));
}

// Sets no ScreenColours itself: the echo relies on the 15 on 3 set with the name prompt, which
// must come first.
bool AskResolution(viewer::ViewerScreen& screen, WaveState& state) {
  // A message of the last name may still stand on this row.
  ClearRow(*screen.graphics(), kResolutionRow);
  screen.kit.WinLocate(viewer::kScreenWindow, kPromptColumn, kResolutionRow);
  screen.kit.WinWrite(viewer::kScreenWindow, kResolutionPrompt);
  const std::optional<std::string> text = InputAt(screen, kResolutionEchoColumn, kResolutionRow);
  // state.resolution keeps its old value here.
  if (!text) return false;
  // "2.5" gives 2 and "3.5" gives 4; "99" or an empty line gives 50 and the beep.
  const ResolutionChoice choice = ChooseResolution(*text);
  state.resolution = choice.resolution;
  if (choice.beep) Beep(screen);
  return true;
}

// Stores the number without passing it through ChooseResolution, so the caller must keep it within
// 1 to 50.
void ShowGivenResolution(viewer::ViewerScreen& screen, WaveState& state, int resolution) {
  ClearRow(*screen.graphics(), kResolutionRow);
  screen.kit.WinLocate(viewer::kScreenWindow, kPromptColumn, kResolutionRow);
  screen.kit.WinWrite(viewer::kScreenWindow, kResolutionPrompt);
  pc::GraphicsScreen& graphics = *screen.graphics();
  graphics.Locate(kResolutionRow + 1, kResolutionEchoColumn + 1);
  graphics.Print(std::to_string(resolution));
  state.resolution = resolution;
}

void Beep(viewer::ViewerScreen& screen) { screen.graphics()->Print(std::string_view("\a", 1)); }

}  // namespace wave

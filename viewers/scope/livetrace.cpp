/*
 * Runs the live scope from the search for the card to the return to text mode. The card is looked
 * for before any screen is set up, so a machine without one gets only a console error. After the
 * start check come the graph, the title with its box, a fresh graph and the sweeps, which share
 * one ScopeState; a closing box ends the run.
 */
#include "viewers/scope/livetrace.h"

#include <optional>
#include <string>
#include <string_view>

#include "viewers/common/drawing.h"
#include "viewers/common/graph_area.h"
#include "viewers/common/press_any_key.h"
#include "viewers/common/viewer_screen.h"
#include "viewers/scope/scope_input.h"
#include "viewers/scope/sweep.h"

namespace scope {
namespace {

constexpr std::string_view kNoCardMessage = "Sound Blaster Initialization Error!";
constexpr int kBackground = 3;
constexpr int kValueFont = 3;

// The PressAnyKeyBox, in the values font as LIVETRACE always draws it.
void AwaitKey(viewer::ViewerScreen& screen) {
  screen.kit.FontSelect(kValueFont);
  viewer::PressAnyKeyBox(screen);
}

// The title on the lower screen until a key; the box goes, the title stays.
void ShowTitle(viewer::ViewerScreen& screen, pc::GraphicsScreen& graphics) {
  DrawTitleScreen(screen);
  AwaitKey(screen);
  graphics.ScreenColours(15, 3);
  graphics.ScreenColours(3, 3);
  // Clears only from column 360 rightwards, where the box stood; starting at 1, as DrawTitleScreen
  // does, would wipe the title too.
  graphics.FilledBox(360, 262, 640, 346, kBackground);
}

}  // namespace

void DrawTitleScreen(viewer::ViewerScreen& screen) {
  // Needs a machine with a graphics screen, because the pointer is used unchecked; LiveTrace calls
  // this only after PassStartCheck.
  pc::GraphicsScreen& graphics = *screen.graphics();
  screen.kit.WinSetAttr(viewer::kScreenWindow, viewer::kTextAttribute);
  graphics.ScreenColours(3, 3);
  graphics.FilledBox(1, 262, 640, 346, kBackground);
  viewer::DrawTitleDecoration(screen);
}

// With takes_file false, both a file name and "-r" are refused.
const viewer::CommandSyntax kLiveTraceCommand{
    .program = "livetrace",
    .version = "LIVETRACE 1.0",
    .help =
        "Usage: livetrace [OPTION]...\n"
        "Show the live sound input (the default capture device, as the Sound Blaster's\n"
        "direct input) as a moving trace in a 640 x 350 window, until Esc.\n"
        "\n"
        "  -t, --trigger  start each sweep where the trace starts to move after the\n"
        "                 middle (or after 50 ms without that), so a steady tone\n"
        "                 stands still; without it each sweep starts where the last\n"
        "                 one ended\n"
        "  -h, --help     show this help and exit\n"
        "      --version  show the version and exit\n"
        "\n"
        "Exit status: 0 after Esc, 1 when there is no sound input, no display or the\n"
        "command line is wrong, 128 + N after signal N.\n",
    .takes_file = false,
    .takes_trigger = true,
};

int LiveTrace(pc::Machine& machine, std::string_view no_card_cause, SweepStart start) {
  const std::optional<DspPorts> dsp = DetectDsp(machine.ports);
  if (!dsp) {
    std::string message(kNoCardMessage);
    // A cause of "no device" ends the message with " (no sound input: no device)"; an empty cause
    // adds nothing.
    if (!no_card_cause.empty()) message += " (no sound input: " + std::string(no_card_cause) + ")";
    machine.console.Error(message);
    return kNoSoundCard;
  }
  viewer::ViewerScreen screen(machine, viewer::kLiveTraceDesign);
  // A failed check has already reported its error and left graphics mode, so only the status
  // remains to be returned.
  if (!viewer::PassStartCheck(screen)) return viewer::kMonitorRefused;
  viewer::SetUpScreen(screen);
  pc::GraphicsScreen& graphics = *machine.graphics;  // there, or the check had refused
  viewer::DrawGraphArea(screen);
  ShowTitle(screen, graphics);
  // Gives the first sweep a fresh grid once the title's box is done.
  viewer::DrawGraphArea(screen);
  screen.kit.FontSelect(kValueFont);
  viewer::SetDrawColour(screen, viewer::kBarColour);

  // ViewerScreen cannot be copied, so the state refers to the local `screen` and must not outlive
  // this call.
  ScopeState state{.screen = screen, .graphics = graphics, .dsp = *dsp, .start = start};
  RunSweeps(state);

  // The key that ended the sweeps does not close this box; it waits for its own, leaving the last
  // trace in view.
  AwaitKey(screen);
  viewer::ReturnToTextMode(screen);
  return 0;
}

}  // namespace scope

#include "viewers/wave/vocview.h"

#include "viewers/common/graph_area.h"
#include "viewers/common/press_any_key.h"
#include "viewers/common/viewer_screen.h"
#include "viewers/wave/file_setup.h"
#include "viewers/wave/page_loop.h"
#include "viewers/wave/title_screen.h"
#include "viewers/wave/wave_state.h"

namespace wave {

const viewer::CommandSyntax kVocViewCommand{
    .program = "vocview",
    .version = "VOCVIEW 1.0",
    .help =
        "Usage: vocview [OPTION]... [FILE]\n"
        "Draw a sound file (Sound Blaster VOC, Covox, or any file as raw 8-bit samples)\n"
        "page by page as a waveform in a 640 x 350 window, then ask for the next file;\n"
        "an empty name ends the program.\n"
        "\n"
        "With FILE, it is opened at once, as if typed at the name prompt.\n"
        "\n"
        "  -r, --resolution=N  file bytes per screen column for FILE, 1 to 50\n"
        "                      (otherwise the program asks)\n"
        "  -h, --help          show this help and exit\n"
        "      --version       show the version and exit\n"
        "\n"
        "Exit status: 0 at an empty name, 1 when FILE cannot be opened, there is no\n"
        "display or the command line is wrong, 128 + N after signal N.\n",
    .takes_file = true,
};

namespace {

// kNotOpened ends the program only for the command line's file; after a typed name the loop
// prompts again.
enum class FileEnd { kNext, kNoMoreKeys, kNotOpened };

// Shows one found file at a Resolution asked for it, or given.
FileEnd ViewFile(viewer::ViewerScreen& screen, WaveState& state,
                 const std::optional<int>& resolution, const Opening& opening) {
  if (resolution) {
    ShowGivenResolution(screen, state, *resolution);
  } else if (!AskResolution(screen, state)) {
    return FileEnd::kNoMoreKeys;
  }
  if (!SetUpFile(screen, state, opening)) return FileEnd::kNotOpened;
  if (state.page_buffer.empty()) {
    ShowFinalValue(screen, state);
  } else {
    DrawPages(screen, state);
  }
  // Finish: the last page stays above the title screen.
  screen.kit.MouseHide();
  state.source.Close();
  state.page_buffer.clear();
  viewer::PressAnyKeyBox(screen);
  return FileEnd::kNext;
}

}  // namespace

int VocView(pc::Machine& machine, const std::optional<FirstFile>& first) {
  // Each file is looked up and opened once, its handle kept for its pages. A file of the
  // command line that cannot be opened ends the program before any window.
  WaveState state;
  Opening opening;
  if (first) {
    opening = OpenFile(first->name, state.source);
    if (opening.refusal) {
      machine.console.Error(opening.refusal->Whole());
      return kFileRefused;
    }
  }
  viewer::ViewerScreen screen(machine, viewer::kVocViewDesign);
  if (!viewer::PassStartCheck(screen)) return viewer::kMonitorRefused;
  viewer::SetUpScreen(screen);
  viewer::DrawGraphArea(screen);
  std::optional<FirstFile> given = first;
  int status = 0;
  for (;;) {
    DrawTitleScreen(screen, state);
    std::optional<std::string> name;
    std::optional<int> resolution;
    if (given) {
      name = given->name;
      resolution = given->resolution;
      ShowGivenName(screen, *name);
    } else {
      name = AskFileName(screen);
    }
    if (!name || name->empty()) break;
    state.file_name = *name;
    const bool from_command_line = given.has_value();
    given.reset();
    if (!from_command_line) opening = OpenFile(state.file_name, state.source);
    FileEnd end = FileEnd::kNotOpened;
    if (opening.found) {
      end = ViewFile(screen, state, resolution, opening);
    } else {
      // No file of that name: why goes to the console, and the name prompt comes back.
      screen.machine.console.Error(opening.refusal->Whole());
      Beep(screen);
    }
    if (end == FileEnd::kNoMoreKeys) break;
    // The file of the command line cannot be read.
    if (end == FileEnd::kNotOpened && from_command_line) {
      status = kFileRefused;
      break;
    }
  }
  viewer::ReturnToTextMode(screen);
  return status;
}

}  // namespace wave

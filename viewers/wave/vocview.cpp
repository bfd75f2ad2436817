#include "viewers/wave/vocview.h"

#include "viewers/common/graph_area.h"
#include "viewers/common/press_any_key.h"
#include "viewers/common/viewer_screen.h"
#include "viewers/wave/file_setup.h"
#include "viewers/wave/page_loop.h"
#include "viewers/wave/title_screen.h"
#include "viewers/wave/wave_state.h"

namespace wave {
namespace {

// Shows one found file at a Resolution asked for it; false when no key can come any more.
bool ViewFile(viewer::ViewerScreen& screen, WaveState& state) {
  if (!AskResolution(screen, state)) return false;
  if (!SetUpFile(screen, state)) return true;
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
  return true;
}

}  // namespace

int VocView(pc::Machine& machine) {
  viewer::ViewerScreen screen(machine, viewer::kVocViewDesign);
  if (!viewer::PassStartCheck(screen)) return viewer::kMonitorRefused;
  viewer::SetUpScreen(screen);
  WaveState state;
  viewer::DrawGraphArea(screen);
  for (;;) {
    DrawTitleScreen(screen, state);
    const std::optional<std::string> name = AskFileName(screen);
    if (!name || name->empty()) break;
    state.file_name = *name;
    if (!FileFound(screen, state.file_name)) continue;
    if (!ViewFile(screen, state)) break;
  }
  viewer::ReturnToTextMode(screen);
  return 0;
}

}  // namespace wave

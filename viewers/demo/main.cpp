// Draws the start screens of both viewers: in the SDL window, or headless into PNG files
// with --png. Each screen waits in its PressAnyKeyBox for a key or a mouse button.
//
//   viewer_demo [vocview|livetrace]            the screens in the window, one after the other
//   viewer_demo [vocview|livetrace] --png DIR  DIR/vocview_start.png, DIR/livetrace_start.png

#include <cstdio>
#include <string>
#include <string_view>

#include "pc/headless/headless_graphics.h"
#include "pc/headless/headless_machine.h"
#include "pc/headless/png_writer.h"
#include "pc/sdl/sdl_graphics_host.h"
#include "viewers/common/graph_area.h"
#include "viewers/common/press_any_key.h"
#include "viewers/common/viewer_screen.h"
#include "viewers/scope/livetrace.h"
#include "viewers/wave/title_screen.h"
#include "viewers/wave/wave_state.h"

namespace {

using viewer::ViewerScreen;

// VOCVIEW's start: the GraphArea, then its title screen without the prompts.
void VocViewStart(ViewerScreen& screen) {
  viewer::DrawGraphArea(screen);
  wave::WaveState state;
  wave::DrawTitleScreen(screen, state);
  screen.kit.FontSelect(3);
}

// LIVETRACE's start: the GraphArea with its bands, then its title.
void LiveTraceStart(ViewerScreen& screen) {
  viewer::DrawGraphArea(screen);
  scope::DrawTitleScreen(screen);
  screen.kit.FontSelect(3);
}

struct Demo {
  std::string_view name;
  const viewer::ViewerDesign& design;
  void (*draw)(ViewerScreen&);
};
constexpr Demo kDemos[] = {
    {"vocview", viewer::kVocViewDesign, VocViewStart},
    {"livetrace", viewer::kLiveTraceDesign, LiveTraceStart},
};

// Draws one start screen and waits in its PressAnyKeyBox; false when the check failed.
bool ShowStart(pc::Machine& machine, const Demo& demo) {
  ViewerScreen screen(machine, demo.design);
  if (!viewer::PassStartCheck(screen)) return false;
  viewer::SetUpScreen(screen);
  demo.draw(screen);
  viewer::PressAnyKeyBox(screen);
  return true;
}

int RunDemos(pc::Machine& machine, std::string_view only) {
  for (const Demo& demo : kDemos) {
    if (!only.empty() && demo.name != only) continue;
    if (!ShowStart(machine, demo)) return viewer::kMonitorRefused;
    if (machine.graphics != nullptr) machine.graphics->Leave();
  }
  return 0;
}

int AllDemos(pc::Machine& machine) { return RunDemos(machine, ""); }
int VocViewDemo(pc::Machine& machine) { return RunDemos(machine, "vocview"); }
int LiveTraceDemo(pc::Machine& machine) { return RunDemos(machine, "livetrace"); }

// Headless: every screen drawn on an in-memory machine, its box ended by a key.
int WritePngs(std::string_view only, const std::string& directory) {
  for (const Demo& demo : kDemos) {
    if (!only.empty() && demo.name != only) continue;
    pc::headless::HeadlessMachine hm;
    pc::headless::HeadlessGraphics graphics(hm.machine());
    hm.keyboard.Type(" ");
    if (!ShowStart(hm.machine(), demo)) return viewer::kMonitorRefused;
    const std::string path = directory + "/" + std::string(demo.name) + "_start.png";
    if (!pc::headless::WritePng(graphics.screen, path)) {
      std::fprintf(stderr, "viewer_demo: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view only;
  std::string png_directory;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--png" && i + 1 < argc) {
      png_directory = argv[++i];
    } else if (arg == "vocview" || arg == "livetrace") {
      only = arg;
    } else {
      std::fprintf(stderr, "usage: viewer_demo [vocview|livetrace] [--png DIR]\n");
      return 2;
    }
  }
  if (!png_directory.empty()) return WritePngs(only, png_directory);
  auto* program = only.empty() ? AllDemos : only == "vocview" ? VocViewDemo : LiveTraceDemo;
  return pc::sdl::RunViewer({.program = "viewer_demo", .title = "viewer_demo"}, program);
}

// Draws the start screens of both viewers: in the SDL window, or headless into PNG files
// with --png. Each screen waits in its PressAnyKeyBox for a key or a mouse button.
//
//   viewer_demo [vocview|livetrace]            the screens in the window, one after the other
//   viewer_demo [vocview|livetrace] --png DIR  DIR/vocview_start.png, DIR/livetrace_start.png
//   viewer_demo --files DIR SIZE...            DIR/vocview_prompts.png and for each SIZE
//                                              DIR/vocview_SIZE.png: VOCVIEW's prompts, and
//                                              its statistics for a file of SIZE bytes
//                                              (DIR/TONE.VOC, made sparse; cSIZE a Covox
//                                              file, uSIZE an unknown one) with the box

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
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
#include "viewers/wave/file_setup.h"
#include "viewers/wave/page_loop.h"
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

// Headless, for each SIZE: VOCVIEW's prompts answered with TONE.VOC and 37
// (DIR/vocview_prompts.png), then its screen with the file of SIZE bytes set up, the file
// size at "Bytes Graphed" as the final step writes it and the box over it
// (DIR/vocview_SIZE.png).
int WriteFilePngs(const std::string& directory, int argc, char** argv) {
  // The name as a user types it: the file sits in the folder the program runs in.
  if (chdir(directory.c_str()) != 0) {
    std::fprintf(stderr, "viewer_demo: cannot enter %s\n", directory.c_str());
    return 1;
  }
  const auto written = [&](const pc::GraphicsScreen& screen, const std::string& path) {
    if (!pc::headless::WritePng(screen, path)) {
      std::fprintf(stderr, "viewer_demo: cannot write %s\n", path.c_str());
      return false;
    }
    std::printf("%s/%s\n", directory.c_str(), path.c_str());
    return true;
  };
  for (int i = 0; i < argc; ++i) {
    // A size after "c" is a Covox file, after "u" an unknown one; else a VOC file.
    const std::string_view size = argv[i];
    const bool covox = size.starts_with('c');
    const bool unknown = size.starts_with('u');
    const std::string_view head = covox     ? "\xFF\x55\xFF\xAA\xFF"
                                  : unknown ? "unknown"
                                            : "Creative Voice File\x1A";
    const long length = std::atol(argv[i] + (covox || unknown ? 1 : 0));
    const int fd = open("TONE.VOC", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const bool made = fd >= 0 &&
                      write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size()) &&
                      ftruncate(fd, length) == 0;
    if (fd >= 0) close(fd);
    if (!made) {
      std::fprintf(stderr, "viewer_demo: cannot make TONE.VOC\n");
      return 1;
    }
    pc::headless::HeadlessMachine hm;
    pc::headless::HeadlessGraphics graphics(hm.machine());
    hm.keyboard.Type("TONE.VOC\r37\r ");
    ViewerScreen screen(hm.machine(), viewer::kVocViewDesign);
    if (!viewer::PassStartCheck(screen)) return viewer::kMonitorRefused;
    viewer::SetUpScreen(screen);
    viewer::DrawGraphArea(screen);
    wave::WaveState state;
    wave::DrawTitleScreen(screen, state);
    const std::optional<std::string> name = wave::AskFileName(screen);
    if (!name || !wave::AskResolution(screen, state)) return 1;
    if (i == 0 && !written(graphics.screen, "vocview_prompts.png")) return 1;
    state.file_name = *name;
    if (!wave::SetUpFile(screen, state, wave::OpenFile(state.file_name, state.source))) return 1;
    wave::ShowFinalValue(screen, state);
    viewer::PressAnyKeyBox(screen);
    if (!written(graphics.screen, std::string("vocview_") + argv[i] + ".png")) return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string_view(argv[1]) == "--files") {
    return WriteFilePngs(argv[2], argc - 3, argv + 3);
  }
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

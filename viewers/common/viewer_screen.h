#pragma once

// The screen both viewers share: a 640 x 350 sixteen-colour graphics screen whose upper
// part is the GraphArea (a grid on which every sample is a vertical SampleBar) and whose
// lower part holds the title, prompts, statistics and controls, drawn by the window kit.
// All state of this screen lives in one ViewerScreen that the steps take by reference.

#include <cstdint>
#include <span>
#include <string_view>

#include "common/kit/graphics/graphics_kit.h"
#include "pc/colours.h"
#include "pc/graphics_screen.h"
#include "pc/machine.h"

namespace viewer {

// Pixel row of the centre line and of silence (sample value 128).
inline constexpr int kZeroLine = 128;
// Columns drawn per page or sweep: x = 1..640.
inline constexpr int kScreenWidth = 640;
// The ScreenWindow: window 1 of the kit, covering the screen cell for cell.
inline constexpr int kScreenWindow = 1;
// Attributes of the ScreenWindow's text: blue on cyan normally, white on red in the
// PressAnyKeyBox.
inline constexpr int kTextAttribute = pc::Attribute(pc::kBlue, pc::kCyan);
inline constexpr int kBoxTextAttribute = pc::Attribute(pc::kWhite, pc::kRed);
// The colour of a SampleBar, and of the red key colour's bars.
inline constexpr int kBarColour = pc::kRed;
// The frame style built from font 3's shaded frame pieces.
inline constexpr int kShadedFrame = 11;
// The exit status of a viewer refused by the start check.
inline constexpr int kMonitorRefused = 1;

// Where the two viewers draw the shared screen differently.
struct ViewerDesign {
  int graph_bottom;               // B: last row of the filled GraphArea
  bool bands_with_graph;          // the bottom bands are part of every GraphArea
  bool pointer_after_graph;       // the mouse pointer is shown again after a GraphArea
  std::string_view title;         // written in font 1 at cell (2, 19)
  int sawtooth_start;             // X0: first column of the title's sawtooth
  int blue_line_start;            // X1: first column of the blue line at row 272
  std::string_view version_line;  // font 2 at cell (2, 21)
};

// VOCVIEW: the waveform viewer.
inline constexpr ViewerDesign kVocViewDesign{
    .graph_bottom = 250,
    .bands_with_graph = false,
    .pointer_after_graph = true,
    .title = "VOCVIEW                        ",  // padded to 31 characters
    .sawtooth_start = 110,
    .blue_line_start = 110,
    .version_line = "VOCVIEW 1.0  sound files as waveforms  1993",
};

// LIVETRACE: the live scope.
inline constexpr ViewerDesign kLiveTraceDesign{
    .graph_bottom = 256,
    .bands_with_graph = true,
    .pointer_after_graph = false,
    .title = "LIVETRACE",
    .sawtooth_start = 127,
    .blue_line_start = 124,
    .version_line = "LIVETRACE 1.0  live sound input  1993",
};

// The viewer screen's state for one run. The kit draws on machine.graphics; the values
// keep the names the viewers use for them.
struct ViewerScreen {
  ViewerScreen(pc::Machine& on_machine, const ViewerDesign& of_design)
      : machine(on_machine), kit(on_machine), design(of_design) {}
  ViewerScreen(const ViewerScreen&) = delete;
  ViewerScreen& operator=(const ViewerScreen&) = delete;

  pc::Machine& machine;
  kit::GraphicsKit kit;
  const ViewerDesign& design;

  int display_type = kit::kDisplayNone;  // DisplayType, from VideoInfo
  int palette_steps = 64;                // PaletteSteps: 256 when DisplayType is 5
  int palette_index = 0;                 // PaletteIndex: shared by the four F-keys
  uint8_t draw_colour = 0;               // DrawColour: background * 16 + foreground
  // LabelText's 8 x 8 character shapes, set by DrawInit; empty until then.
  std::span<const uint8_t> label_shapes;

  // The graphics screen; null on a machine without one.
  pc::GraphicsScreen* graphics() const { return machine.graphics; }
};

// KitInit, the three fonts, VideoInfo. True when DisplayType > 2 and not 128; otherwise
// the monitor message, with the host's reason for having no display, goes to the console
// as an error, the screen is back in text mode, and the caller ends with kMonitorRefused.
bool PassStartCheck(ViewerScreen& screen);

// FrameDefine of style 11, PaletteSteps, the graphics mode, DrawInit, the ScreenWindow
// with attribute 49, font 1.
void SetUpScreen(ViewerScreen& screen);

// Back to the 80 x 25 text mode: every way out of a viewer ends here.
void ReturnToTextMode(ViewerScreen& screen);

}  // namespace viewer

/*
 * Paints the fixed parts of the viewers' screen: the graph with its grid and labels, the band
 * lines and the title decoration. The design held by the screen decides where the two viewers
 * differ. Later drawing covers earlier drawing, so the order of the steps matters. Lines and fills
 * are skipped without a graphics screen, while the draw colour, fonts and pointer are still set.
 */
#include "viewers/common/graph_area.h"

#include <string>

#include "pc/colours.h"
#include "viewers/common/drawing.h"

namespace viewer {
namespace {

using pc::kBlue;
using pc::kLightBlue;
using pc::kLightCyan;
using pc::kWhite;
constexpr int kGridAttribute = pc::kLightGrey;
constexpr int kBackground = pc::kCyan;  // attribute 0 is shown as cyan too
constexpr int kLabelColour = pc::kLightCyan;

// A band: horizontal lines across columns 1..640, one attribute per row.
struct BandLine {
  int y;
  int attribute;
};
constexpr BandLine kTopBand[] = {{0, kWhite}, {1, kBlue}, {2, kWhite}, {3, kBlue}, {4, kWhite}};
constexpr BandLine kBottomBands[] = {{257, kWhite}, {258, kBlue},  {259, kWhite}, {260, kBlue},
                                     {261, kWhite}, {347, kWhite}, {348, kBlue},  {349, kWhite}};

// The title's bars under the sawtooth, from column 14 to 258.
constexpr BandLine kTitleBars[] = {{283, kLightCyan}, {284, kBlue}, {285, kBlue},
                                   {286, kBlue},      {287, kBlue}, {288, kLightCyan}};

constexpr int kRightEdge = 640;
constexpr int kTitleRight = 258;
constexpr int kSawtoothTop = 272;

// Labels of the grid rows above the ZeroLine start at column 4, those below at 1 (they
// have three digits).
int LabelColumn(int row) { return row < kZeroLine ? 4 : 1; }

void DrawLines(pc::GraphicsScreen& graphics, std::span<const BandLine> lines, int x1, int x2) {
  for (const BandLine& line : lines) graphics.Line(x1, line.y, x2, line.y, line.attribute);
}

}  // namespace

void DrawGraphArea(ViewerScreen& screen) {
  pc::GraphicsScreen* graphics = screen.graphics();
  screen.kit.MouseHide();
  // Light cyan is 11, below 16, so the label background is attribute 0.
  SetDrawColour(screen, kLabelColour);
  if (graphics != nullptr) {
    graphics->ScreenColours(3, 3);
    graphics->FilledBox(1, 0, kRightEdge, screen.design.graph_bottom, kBackground);
    if (screen.design.bands_with_graph) graphics->ScreenColours(15, 3);
    // The band must follow the fill, which starts at row 0 and would wipe it out.
    DrawLines(*graphics, kTopBand, 1, kRightEdge);
    for (const int row : kGridRows) {
      if (row == kGridRows[3]) graphics->Line(1, kZeroLine, kRightEdge, kZeroLine, kWhite);
      graphics->Line(1, row, kRightEdge, row, kGridAttribute);
      // Opaque, from two rows below the grid line: the label for 96 covers rows 98 to 105.
      LabelText(screen, std::to_string(row), LabelColumn(row), row + 2, 1);
    }
    if (screen.design.bands_with_graph) DrawBottomBands(screen);
  }
  // Set outside the graphics check, so the colour is ready for later drawing in either case.
  SetDrawColour(screen, kBarColour);
  if (screen.design.pointer_after_graph) screen.kit.MouseShow();
}

void DrawBottomBands(ViewerScreen& screen) {
  if (pc::GraphicsScreen* graphics = screen.graphics()) {
    DrawLines(*graphics, kBottomBands, 1, kRightEdge);
  }
}

void DrawTitleDecoration(ViewerScreen& screen) {
  kit::GraphicsKit& kit = screen.kit;
  kit.FontSelect(1);
  // The title is written before the teeth because text row 19 shares pixel rows 266 to 279 with
  // them.
  kit.WinLocate(kScreenWindow, 2, 19);
  kit.WinWrite(kScreenWindow, screen.design.title);
  if (pc::GraphicsScreen* graphics = screen.graphics()) {
    // Teeth rising from row 280 to 266, then from 279 again.
    int k = 1;
    for (int x = screen.design.sawtooth_start; x <= kTitleRight; ++x) {
      // Each line runs between row 272 and the tooth's end: k = 1 reaches down to 280, k = 9 is a
      // single pixel and k = 15 reaches up to 266.
      graphics->Line(x, kSawtoothTop, x, 281 - k, kLightCyan);
      if (++k > 15) k = 2;
    }
    // Drawn after the teeth, so row 272 ends up blue where they cross it.
    graphics->Line(screen.design.blue_line_start, kSawtoothTop, kTitleRight, kSawtoothTop,
                   kLightBlue);
    DrawLines(*graphics, kTitleBars, 14, kTitleRight);
  }
  kit.FontSelect(2);
  kit.WinLocate(kScreenWindow, 2, 21);
  kit.WinWrite(kScreenWindow, screen.design.version_line);
  kit.FontSelect(1);
}

}  // namespace viewer

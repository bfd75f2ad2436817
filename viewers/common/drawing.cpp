/*
 * Draws lines and 8 x 8 labels in the viewer's own draw colour, which both read from the screen at
 * each call, and does nothing while there is no graphics screen.
 */
#include "viewers/common/drawing.h"

#include "pc/fonts/vga_fonts.h"

namespace viewer {
namespace {

constexpr int kLabelCell = 8;

pc::PixelOp OpOfMode(int mode) {
  if (mode > 0) return pc::PixelOp::kReplace;
  return mode == 0 ? pc::PixelOp::kXor : pc::PixelOp::kAnd;
}

}  // namespace

void DrawInit(ViewerScreen& screen) { screen.label_shapes = pc::fonts::Vga8x8(); }

void SetDrawColour(ViewerScreen& screen, int a) { screen.draw_colour = static_cast<uint8_t>(a); }

void LineDraw(ViewerScreen& screen, int x1, int y1, int x2, int y2, int mode) {
  pc::GraphicsScreen* graphics = screen.graphics();
  if (graphics == nullptr) return;
  graphics->Line(x1, y1, x2, y2, DrawForeground(screen), OpOfMode(mode));
}

void LabelText(ViewerScreen& screen, std::string_view text, int x, int y, int mode) {
  pc::GraphicsScreen* graphics = screen.graphics();
  // Without DrawInit the shapes are empty, and no label is drawn.
  if (graphics == nullptr || screen.label_shapes.empty()) return;
  std::optional<int> background;
  if (mode == 1) background = DrawBackground(screen);
  for (const char c : text) {
    const auto code = static_cast<uint8_t>(c);
    // Each shape takes 8 bytes, so 'A' (65) starts at byte 520. The unsigned code keeps characters
    // above 127 from giving a negative offset.
    graphics->DrawGlyph(x, y, screen.label_shapes.subspan(code * kLabelCell, kLabelCell),
                        DrawForeground(screen), background);
    x += kLabelCell;
  }
}

}  // namespace viewer

/*
 * Turns calls in character cells into pixel drawing on the machine's graphics screen. WinWrite and
 * WinPrint add the window's origin and pass the text to DrawText, which takes each glyph from the
 * selected font; BoxDraw sends its frame characters the same way, so frames change with the font
 * too. Windows, frame styles and fonts are kept by number, and a call for an unopened window does
 * nothing. No copy of the picture is kept, so changing a window or font affects later drawing
 * only.
 */
#include "common/kit/graphics/graphics_kit.h"

#include <algorithm>

#include "pc/fonts/vga_fonts.h"
#include "pc/graphics_screen.h"
#include "pc/mouse.h"

namespace kit {
namespace {

constexpr int kCellWidth = pc::GraphicsScreen::kCellWidth;
constexpr int kCellHeight = pc::GraphicsScreen::kCellHeight;

// The frame styles every kit has: 1 single line, 2 double line (code page 437).
constexpr FrameCodes kSingleLine = {218, 191, 196, 192, 217, 196, 179, 179, 180, 195};
constexpr FrameCodes kDoubleLine = {201, 187, 205, 200, 188, 205, 186, 186, 185, 204};

// FrameCodes positions.
enum FramePiece {
  // The order must match FrameCodes, because BoxDraw uses these values as indexes into it.
  kTopLeft,
  kTopRight,
  kTop,
  kBottomLeft,
  kBottomRight,
  kBottom,
  kLeft,
  kRight,
  kTitleLeft,
  kTitleRight
};

}  // namespace

// The built-in styles share the list with later ones, so FrameDefine can replace them.
GraphicsKit::GraphicsKit(pc::Machine& machine) : machine_(machine) {
  frames_.push_back({1, kSingleLine});
  frames_.push_back({2, kDoubleLine});
}

// Closes the windows and returns to the screen's own font, so it belongs before WinOpenBasic and
// FontSelect.
void GraphicsKit::KitInit(int& mode) {
  windows_.clear();
  font_ = 0;
  mode = 0;
}

void GraphicsKit::FontRegister(int number, std::span<const uint8_t> data) {
  // The exact size, 256 * 14 = 3584 bytes, is what keeps every character's slice in Glyph within
  // the data.
  if (number < 1 || number > kMaxFont || data.size() != kFontBytes) return;
  fonts_[number].assign(data.begin(), data.end());
}

// Any number is accepted here; Glyph checks it at each character, so a font may be registered
// after it is selected.
void GraphicsKit::FontSelect(int number) { font_ = number; }

std::span<const uint8_t> GraphicsKit::Glyph(uint8_t ch) const {
  if (font_ >= 1 && font_ <= kMaxFont && !fonts_[font_].empty()) {
    // Character 65 takes bytes 910..923, and character 255 ends exactly at byte 3583.
    return std::span<const uint8_t>(fonts_[font_]).subspan(ch * kFontHeight, kFontHeight);
  }
  return pc::fonts::Glyph8x14(ch);
}

int GraphicsKit::DisplayType() const {
  return machine_.graphics != nullptr ? machine_.graphics->display_type() : kDisplayNone;
}

void GraphicsKit::VideoInfo(int& display_type, int& mode, int& columns, int& rows, int& colours) {
  // Only the type depends on the machine; the other values are filled in even without a screen, so
  // callers must check the type.
  display_type = DisplayType();
  mode = 0x10;
  columns = pc::GraphicsScreen::kColumns;
  rows = pc::GraphicsScreen::kRows;
  colours = pc::GraphicsScreen::kAttributes;
}

void GraphicsKit::FrameDefine(int style, const FrameCodes& codes) {
  for (auto& [number, frame] : frames_) {
    if (number == style) {
      frame = codes;
      return;
    }
  }
  frames_.push_back({style, codes});
}

// The pointer lasts until FrameDefine adds a style, which may move the list.
const FrameCodes* GraphicsKit::Frame(int style) const {
  for (const auto& [number, frame] : frames_) {
    if (number == style) return &frame;
  }
  return nullptr;
}

GraphicsKit::Window* GraphicsKit::Find(int window) {
  for (auto& w : windows_) {
    if (w.number == window) return &w;
  }
  return nullptr;
}

void GraphicsKit::WinOpenBasic(int left, int top, int right, int bottom, int style, int window) {
  // Opening a number again starts afresh, with attribute 7 and the cursor at (0, 0).
  std::erase_if(windows_, [window](const Window& w) { return w.number == window; });
  Window opened{window, left - 1, top - 1};
  if (Frame(style) != nullptr) {
    BoxDraw(left, top, right, bottom, style, opened.attribute, "");
    // The frame takes the outer cells, so the origin moves inside: a framed window opened at (10,
    // 5) has its cell (0, 0) at screen cell (10, 5) counted from 0.
    ++opened.left;
    ++opened.top;
  }
  windows_.push_back(opened);
}

void GraphicsKit::WinSetAttr(int window, int attribute) {
  if (Window* w = Find(window)) w->attribute = attribute;
}

void GraphicsKit::WinLocate(int window, int column, int row) {
  if (Window* w = Find(window)) {
    w->cursor_column = column;
    w->cursor_row = row;
  }
}

void GraphicsKit::DrawText(int cell_column, int cell_row, int attribute, std::string_view text) {
  pc::GraphicsScreen* screen = machine_.graphics;
  if (screen == nullptr) return;
  for (size_t i = 0; i < text.size(); ++i) {
    // The low four bits are the foreground and the next four the background: 79 gives 15 on 4.
    // Text is neither wrapped nor cut at the window's edge.
    screen->DrawGlyph((cell_column + static_cast<int>(i)) * kCellWidth, cell_row * kCellHeight,
                      Glyph(static_cast<uint8_t>(text[i])), attribute & 15, (attribute >> 4) & 15);
  }
}

void GraphicsKit::WinWrite(int window, std::string_view text) {
  Window* w = Find(window);
  if (w == nullptr) return;
  DrawText(w->left + w->cursor_column, w->top + w->cursor_row, w->attribute, text);
  w->cursor_column += static_cast<int>(text.size());
}

void GraphicsKit::WinPrint(int window, int column, int row, int attribute, std::string_view text) {
  Window* w = Find(window);
  if (w == nullptr) return;
  // As 0 stands for the window's attribute, black on black can't be asked for here.
  DrawText(w->left + column, w->top + row, attribute == 0 ? w->attribute : attribute, text);
}

void GraphicsKit::BoxDraw(int left, int top, int right, int bottom, int style, int attribute,
                          std::string_view title) {
  pc::GraphicsScreen* screen = machine_.graphics;
  if (screen == nullptr) return;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // 0-based cells from here.
  const int x0 = left - 1;
  const int y0 = top - 1;
  const int x1 = right - 1;
  const int y1 = bottom - 1;
  // The pixel bounds are inclusive, hence the - 1. A box (48, 15)..(76, 17) fills x = 376..607 and
  // y = 196..237.
  screen->FilledBox(x0 * kCellWidth, y0 * kCellHeight, (x1 + 1) * kCellWidth - 1,
                    (y1 + 1) * kCellHeight - 1, (attribute >> 4) & 15);
  const FrameCodes* frame = Frame(style);
  // A box one cell wide or high has no room for separate corners and stays a plain fill, as does
  // one with an undefined style.
  if (frame == nullptr || x1 == x0 || y1 == y0) return;
  const auto piece = [&](int column, int row, FramePiece which) {
    const char ch = static_cast<char>((*frame)[which]);
    DrawText(column, row, attribute, std::string_view(&ch, 1));
  };
  piece(x0, y0, kTopLeft);
  piece(x1, y0, kTopRight);
  piece(x0, y1, kBottomLeft);
  piece(x1, y1, kBottomRight);
  for (int column = x0 + 1; column < x1; ++column) {
    piece(column, y0, kTop);
    piece(column, y1, kBottom);
  }
  for (int row = y0 + 1; row < y1; ++row) {
    piece(x0, row, kLeft);
    piece(x1, row, kRight);
  }
  // The title sits in the top edge between its two ends, as much of it as fits.
  const int room = x1 - x0 - 3;
  // Of the cells between the corners two go to the title's ends, so a box under five cells wide
  // shows no title.
  if (title.empty() || room < 1) return;
  title = title.substr(0, static_cast<size_t>(room));
  // Halves the cells left over, an odd one going to the right. For columns 10..29 and a 4-letter
  // title, 18 - 4 - 2 = 12 cells remain, so the left end is at 10 + 6 = 16 and the text at 17..20,
  // counted from 0.
  const int start = x0 + 1 + (x1 - x0 - 1 - static_cast<int>(title.size()) - 2) / 2;
  piece(start, y0, kTitleLeft);
  DrawText(start + 1, y0, attribute, title);
  piece(start + 1 + static_cast<int>(title.size()), y0, kTitleRight);
}

void GraphicsKit::PaletteSet(int reg, int colour) {
  const int type = DisplayType();
  if (type < 3 || type > 5 || machine_.graphics == nullptr) return;
  machine_.graphics->SetPaletteRegister(reg, colour);
}

void GraphicsKit::MouseHide() {
  if (machine_.mouse != nullptr) machine_.mouse->Hide();
}

void GraphicsKit::MouseShow() {
  if (machine_.mouse != nullptr) machine_.mouse->Show();
}

void GraphicsKit::MouseState(int& buttons, int& x, int& y) {
  // Without a mouse the caller still gets defined values: no button, pointer at (0, 0).
  if (machine_.mouse == nullptr) {
    buttons = 0;
    x = 0;
    y = 0;
    return;
  }
  const pc::Mouse::State state = machine_.mouse->GetState();
  buttons = state.buttons;
  x = state.x;
  y = state.y;
}

void GraphicsKit::MouseForget() {
  if (machine_.mouse != nullptr) machine_.mouse->ForgetPresses();
}

void GraphicsKit::MouseShape(int shape) {
  if (machine_.mouse != nullptr) machine_.mouse->SetShape(shape);
}

void GraphicsKit::MouseRangeY(int top, int bottom) {
  if (machine_.mouse != nullptr) machine_.mouse->SetRangeY(top, bottom);
}

}  // namespace kit

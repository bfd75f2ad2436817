/*
 * Keeps a picture of one attribute byte per pixel in memory and decides when it goes to the
 * display. Drawing calls change pixels_ or palette_ and advance a counter through MarkChanged();
 * Present() compares that counter, the pointer and the input cursor with what was last shown, and
 * calls ShowFrame() only on a difference. Text runs from Print() through PrintChar() to
 * DrawGlyph(), sharing one text cursor with Input(). Enter() must come first, since Present()
 * shows nothing while the screen is inactive.
 */
#include "pc/graphics_screen.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "pc/fonts/vga_fonts.h"

namespace pc {

GraphicsScreen::GraphicsScreen(Clock& clock, Speaker& speaker)
    : clock_(clock), speaker_(speaker), pixels_(static_cast<size_t>(kWidth) * kHeight, 0) {}

void GraphicsScreen::Enter() {
  active_ = true;
  std::fill(pixels_.begin(), pixels_.end(), 0);
  palette_ = kDefaultPalette;
  default_attribute_ = 15;
  cursor_row_ = 1;
  cursor_column_ = 1;
  shown_any_ = false;  // the first frame of the mode always shows
  MarkChanged();
}

// From here Present() returns at once; drawing still changes the pixels, but no frame is shown
// until Enter().
void GraphicsScreen::Leave() { active_ = false; }

void GraphicsScreen::ScreenColours(int foreground, int background) {
  default_attribute_ = foreground & 15;
  // The background is not painted: changing register 0 recolours the pixels that hold attribute 0
  // and leaves their values alone.
  SetPaletteRegister(0, background);
}

void GraphicsScreen::SetPaletteRegister(int reg, int colour) {
  if (reg < 0 || reg >= kAttributes) return;
  palette_[reg] = static_cast<uint8_t>(colour & 63);
  MarkChanged();
}

Rgb GraphicsScreen::EgaColour(int colour) {
  colour &= 63;
  // Primary bit: two thirds of the gun (AAh); secondary bit: one third (55h).
  const auto gun = [colour](int primary, int secondary) {
    // Colour 20 is 010100 in binary: bit 2 gives red AAh, bit 4 gives green 55h and blue stays 0,
    // which is the brown of the default palette.
    return static_cast<uint8_t>(((colour >> primary) & 1) * 0xAA +
                                ((colour >> secondary) & 1) * 0x55);
  };
  return Rgb{gun(2, 5), gun(1, 4), gun(0, 3)};
}

void GraphicsScreen::PutPixel(int x, int y, uint8_t attribute, PixelOp op) {
  if (!OnScreen(x, y)) return;
  uint8_t& pixel = pixels_[static_cast<size_t>(y) * kWidth + x];
  switch (op) {
    case PixelOp::kReplace:
      pixel = attribute;
      break;
    case PixelOp::kXor:
      pixel ^= attribute;
      break;
    case PixelOp::kAnd:
      pixel &= attribute;
      break;
  }
}

// Drawing calls count even when clipping left no pixel changed; the cost is at most a frame that
// looks the same.
void GraphicsScreen::MarkChanged() { ++changes_; }

GraphicsScreen::FrameState GraphicsScreen::FrameNow() const {
  FrameState state{.changes = changes_};
  // Position and shape are filled in only for a visible pointer, so a hidden one that moves does
  // not make the frame count as changed.
  if (pointer_mouse_ != nullptr && pointer_mouse_->visible()) {
    state.pointer = true;
    state.pointer_x = pointer_mouse_->x();
    state.pointer_y = pointer_mouse_->y();
    state.pointer_shape = pointer_mouse_->shape();
  }
  if (input_active_) {
    state.input = true;
    state.input_row = cursor_row_;
    state.input_column = cursor_column_;
  }
  return state;
}

void GraphicsScreen::Present(FrameTime when) {
  if (!active_ || (shown_any_ && !FrameChanged())) return;
  if (shown_any_ && when != FrameTime::kNow) {
    const int64_t due = last_frame_nanos_ + kFrameNanos;
    if (when == FrameTime::kIfDue && clock_.Nanos() < due) return;
    // The sleep may end early for input; the frame still waits for its time.
    for (int64_t now = clock_.Nanos(); now < due; now = clock_.Nanos()) Sleep(due - now);
  }
  ShowFrame();
  ++frames_;
  shown_ = FrameNow();
  shown_any_ = true;
  exposed_ = false;
  // Read after ShowFrame(), so the time spent showing is not taken off the gap before the next
  // frame.
  last_frame_nanos_ = clock_.Nanos();
}

void GraphicsScreen::PollInput() {
  // Input is read before the frame is shown, so a pointer it moves already stands at its new place
  // in this frame.
  ReadInput();
  Present(FrameTime::kIfDue);
}

void GraphicsScreen::WaitForInput(int64_t timeout_nanos) {
  Present(FrameTime::kIfDue);
  // A changed frame that is not due yet: the sleep wakes for it.
  if (active_ && shown_any_ && FrameChanged()) {
    // With a frame shown at 100 ms, a time of 110 ms and a timeout of 50 ms, the sleep is cut to
    // about 6.7 ms, when the changed frame falls due.
    timeout_nanos = std::min(timeout_nanos, last_frame_nanos_ + kFrameNanos - clock_.Nanos());
  }
  Sleep(timeout_nanos);
}

void GraphicsScreen::Sleep(int64_t nanos) { clock_.WaitUntil(clock_.Nanos() + nanos); }

void GraphicsScreen::Point(int x, int y, int attribute, PixelOp op) {
  PutPixel(x, y, static_cast<uint8_t>(attribute & 15), op);
  MarkChanged();
}

void GraphicsScreen::Line(int x1, int y1, int x2, int y2, int attribute, PixelOp op) {
  const uint8_t value = static_cast<uint8_t>(attribute & 15);
  // Only kReplace may take this path, because it stores the value without looking at the old
  // pixel.
  if (x1 == x2 && op == PixelOp::kReplace) {
    // The viewers' sample bars are vertical: one clipped run down a column.
    if (x1 >= 0 && x1 < kWidth) {
      const int top = std::max(std::min(y1, y2), 0);
      const int bottom = std::min(std::max(y1, y2), kHeight - 1);
      uint8_t* pixel = pixels_.data() + static_cast<size_t>(top) * kWidth + x1;
      for (int y = top; y <= bottom; ++y, pixel += kWidth) *pixel = value;
    }
    MarkChanged();
    return;
  }
  // Bresenham from (x1, y1) to (x2, y2); every pixel is clipped on its own.
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  // dy is held negative, so one error term serves both axes. From (0, 0) to (3, 1) it starts at 3
  // - 1 = 2, and the pixels are (0, 0), (1, 0), (2, 1), (3, 1).
  int error = dx + dy;
  int x = x1;
  int y = y1;
  while (true) {
    PutPixel(x, y, value, op);
    if (x == x2 && y == y2) break;
    // Taken once before both tests: the x step changes error, and the y test must still see the
    // old value for a diagonal step to come out right.
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
  MarkChanged();
}

// The corners are drawn twice, which does no harm only because these lines replace; with kXor they
// would cancel out.
void GraphicsScreen::Box(int x1, int y1, int x2, int y2, int attribute) {
  Line(x1, y1, x2, y1, attribute);
  Line(x1, y2, x2, y2, attribute);
  Line(x1, y1, x1, y2, attribute);
  Line(x2, y1, x2, y2, attribute);
}

void GraphicsScreen::FilledBox(int x1, int y1, int x2, int y2, int attribute) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int left = std::max(x1, 0);
  const int right = std::min(x2, kWidth - 1);
  const int top = std::max(y1, 0);
  const int bottom = std::min(y2, kHeight - 1);
  const uint8_t value = static_cast<uint8_t>(attribute & 15);
  for (int y = top; y <= bottom; ++y) {
    // A box wholly beside the screen, such as x 700 to 720, gives left 700 and right 639, a
    // reversed range that std::fill must not get.
    if (left > right) break;
    auto row = pixels_.begin() + static_cast<ptrdiff_t>(y) * kWidth;
    std::fill(row + left, row + right + 1, value);
  }
  MarkChanged();
}

void GraphicsScreen::DrawGlyph(int x, int y, std::span<const uint8_t> rows, int foreground,
                               std::optional<int> background) {
  const uint8_t fg = static_cast<uint8_t>(foreground & 15);
  const int height = static_cast<int>(rows.size());
  if (x >= 0 && y >= 0 && x + 8 <= kWidth && y + height <= kHeight) {
    // A cell wholly on the screen: each row of 8 pixels at once, the glyph's bits spread
    // to one byte per pixel (a counter rewritten at every column makes this hot).
    static const std::array<uint64_t, 256> kSpread = [] {
      std::array<uint64_t, 256> spread{};
      for (int bits = 0; bits < 256; ++bits) {
        uint8_t bytes[8];
        for (int bit = 0; bit < 8; ++bit) bytes[bit] = (bits & (0x80 >> bit)) ? 0xFF : 0;
        // Copied as bytes in memory order, so the leftmost pixel stays at the lowest address
        // whatever the byte order of the machine.
        std::memcpy(&spread[bits], bytes, 8);
      }
      return spread;
    }();
    constexpr uint64_t kEveryByte = 0x0101010101010101;
    // The attribute is at most 15, so the product repeats it in all eight bytes without a carry:
    // 15 becomes 0F0F0F0F0F0F0F0Fh.
    const uint64_t fg_bytes = fg * kEveryByte;
    const uint64_t bg_bytes = static_cast<uint64_t>(background.value_or(0) & 15) * kEveryByte;
    for (int row = 0; row < height; ++row) {
      uint8_t* pixel = pixels_.data() + static_cast<size_t>(y + row) * kWidth + x;
      const uint64_t lit = kSpread[rows[row]];
      uint64_t old = bg_bytes;
      if (!background) std::memcpy(&old, pixel, 8);
      // A mask byte is FFh or 0, so each pixel comes whole from one side. Row C0h with foreground
      // 15 on background 1 gives 15, 15 and then six 1s.
      const uint64_t now = (fg_bytes & lit) | (old & ~lit);
      std::memcpy(pixel, &now, 8);
    }
    MarkChanged();
    return;
  }
  // A cell partly off the screen goes pixel by pixel, since PutPixel() clips each one.
  for (size_t row = 0; row < rows.size(); ++row) {
    for (int bit = 0; bit < 8; ++bit) {
      if (rows[row] & (0x80 >> bit)) {
        PutPixel(x + bit, y + static_cast<int>(row), fg, PixelOp::kReplace);
      } else if (background) {
        PutPixel(x + bit, y + static_cast<int>(row), static_cast<uint8_t>(*background & 15),
                 PixelOp::kReplace);
      }
    }
  }
  MarkChanged();
}

void GraphicsScreen::Locate(int row, int column) {
  cursor_row_ = std::clamp(row, 1, kRows);
  cursor_column_ = std::clamp(column, 1, kColumns);
}

void GraphicsScreen::NextRow() {
  cursor_column_ = 1;
  if (cursor_row_ < kRows) ++cursor_row_;
}

void GraphicsScreen::PrintChar(uint8_t ch) {
  // The cursor is 1-based and stays within 25 x 80, so the cell always fits: row 25, column 80
  // starts at x 632, y 336.
  DrawGlyph((cursor_column_ - 1) * kCellWidth, (cursor_row_ - 1) * kCellHeight,
            fonts::Glyph8x14(ch), default_attribute_, 0);
  if (cursor_column_ < kColumns) {
    ++cursor_column_;
  } else {
    NextRow();
  }
}

void GraphicsScreen::Print(std::string_view text) {
  for (const char c : text) {
    const auto ch = static_cast<uint8_t>(c);
    if (ch == keys::kBell) {
      Bell();
    } else if (ch == keys::kEnter) {
      NextRow();
    } else if (ch != '\n') {
      PrintChar(ch);
    }
  }
}

std::optional<std::string> GraphicsScreen::Input(Keyboard& keyboard, int max_length) {
  std::string line;
  input_active_ = true;
  while (true) {
    // Shown at once, not when due, so that the last echo and the cursor are visible before the
    // wait for a key.
    Present();
    const std::optional<Key> key = keyboard.Wait();
    if (!key) {
      input_active_ = false;
      return std::nullopt;
    }
    if (key->extended()) continue;
    if (key->code == keys::kEnter) break;
    if (key->code == keys::kBackspace) {
      // With nothing typed, Backspace must not move the cursor back into the text printed before
      // the input.
      if (line.empty()) continue;
      line.pop_back();
      // Back over the last character, wrapping to the end of the previous row.
      if (cursor_column_ > 1) {
        --cursor_column_;
      } else if (cursor_row_ > 1) {
        --cursor_row_;
        cursor_column_ = kColumns;
      }
      const int row = cursor_row_;
      const int column = cursor_column_;
      // The blank erases the character but also advances the cursor, hence the saved position.
      PrintChar(' ');
      Locate(row, column);
      continue;
    }
    if (key->code < 32 || static_cast<int>(line.size()) >= max_length) continue;
    line += static_cast<char>(key->code);
    PrintChar(key->code);
  }
  input_active_ = false;
  NextRow();
  return line;
}

void GraphicsScreen::Bell() {
  ++bells_;
  speaker_.Tone(kBellHz);
  // Waits on the clock itself, not through Sleep(), which a backend may end early when input
  // arrives.
  clock_.WaitUntil(clock_.Nanos() + kBellNanos);
  speaker_.Silence();
}

}  // namespace pc

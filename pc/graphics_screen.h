#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/speaker.h"

namespace pc {

// How a drawn pixel combines with the one already there.
enum class PixelOp : uint8_t { kReplace, kXor, kAnd };

// One EGA colour number (0..63) as 8-bit red, green and blue.
struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  bool operator==(const Rgb&) const = default;
};

// The EGA 640 x 350 sixteen-colour graphics screen (mode 10h) and the screen mode's own
// drawing: colours, line, box, filled box, point, a text cursor with text in the
// standard 8 x 14 character shapes, a keyboard line input and the bell.
//
// Every pixel holds an attribute 0..15; each attribute is shown in the EGA colour
// number held by its palette register. Coordinates off the screen are clipped. A backend
// (the SDL window, a PNG writer) reads pixels(), palette() and changes(); the SDL
// backend overrides ShowFrame(), Sleep(), Enter() and Leave().
//
// A frame is the picture with the pointer and the line input's cursor over it. It goes
// to the display only when one of them changed, at most 60 times a second while the
// program draws, and before the program waits.
class GraphicsScreen {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 350;
  static constexpr int kCellWidth = 8;
  static constexpr int kCellHeight = 14;
  static constexpr int kColumns = kWidth / kCellWidth;  // 80 text columns
  static constexpr int kRows = kHeight / kCellHeight;   // 25 text rows
  static constexpr int kAttributes = 16;

  // The palette registers at mode entry: attribute n shows the standard EGA colour of n.
  static constexpr std::array<uint8_t, kAttributes> kDefaultPalette = {
      0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

  // The bell (character 7 printed): this tone for this long through the speaker.
  static constexpr double kBellHz = 800.0;
  static constexpr int64_t kBellNanos = 250'000'000;

  // `clock` times the bell; `speaker` sounds it. Both must outlive the screen.
  GraphicsScreen(Clock& clock, Speaker& speaker);
  virtual ~GraphicsScreen() = default;
  GraphicsScreen(const GraphicsScreen&) = delete;
  GraphicsScreen& operator=(const GraphicsScreen&) = delete;

  // --- Mode entry and exit -------------------------------------------------------------

  // Enters the graphics mode: every pixel attribute 0, the default palette, text cursor
  // at row 1 column 1, ScreenColours (15, 0). A backend override opens its window and
  // then calls this.
  virtual void Enter();
  // Returns to the 80 x 25 text mode: a backend hides its window. Pixels stay as they are.
  virtual void Leave();
  bool active() const { return active_; }

  // The adapter's DisplayType as the BIOS tells it: 5 (VGA class) when a display can
  // show this screen, 0 when the host has none (no X display), which fails the viewers'
  // start check. A host (or a test) says which adapter its screen stands for.
  static constexpr int kVgaClass = 5;
  static constexpr int kNoDisplay = 0;
  int display_type() const { return display_type_; }
  void set_display_type(int display_type) { display_type_ = display_type; }
  // Why the host has no display, in its own words (empty when it did not say).
  const std::string& no_display_cause() const { return no_display_cause_; }
  void set_no_display_cause(std::string cause) { no_display_cause_ = std::move(cause); }

  // --- Colours ---------------------------------------------------------------------------

  // `foreground` (0..15) becomes the default attribute of lines, boxes, points and text
  // that give none; palette register 0 := `background` (an EGA colour number).
  void ScreenColours(int foreground, int background);
  int default_attribute() const { return default_attribute_; }

  // Palette register `reg` (0..15) shows EGA colour `colour` mod 64 from now on; other
  // registers are ignored.
  void SetPaletteRegister(int reg, int colour);
  const std::array<uint8_t, kAttributes>& palette() const { return palette_; }

  // EGA colour number -> RGB through the rgbRGB bits (value mod 64): bits 2, 1, 0 give
  // two thirds of red, green, blue and bits 5, 4, 3 one third.
  static Rgb EgaColour(int colour);
  // The colour in which attribute `attribute` (mod 16) is shown now.
  Rgb AttributeRgb(int attribute) const { return EgaColour(palette_[attribute & 15]); }

  // --- Drawing (all clipped to the screen) ------------------------------------------------

  void Point(int x, int y) { Point(x, y, default_attribute_); }
  void Point(int x, int y, int attribute, PixelOp op = PixelOp::kReplace);
  // A straight line from (x1, y1) to (x2, y2), both ends included.
  void Line(int x1, int y1, int x2, int y2) { Line(x1, y1, x2, y2, default_attribute_); }
  void Line(int x1, int y1, int x2, int y2, int attribute, PixelOp op = PixelOp::kReplace);
  // The outline of the rectangle with these corners (in any order).
  void Box(int x1, int y1, int x2, int y2) { Box(x1, y1, x2, y2, default_attribute_); }
  void Box(int x1, int y1, int x2, int y2, int attribute);
  void FilledBox(int x1, int y1, int x2, int y2) { FilledBox(x1, y1, x2, y2, default_attribute_); }
  void FilledBox(int x1, int y1, int x2, int y2, int attribute);

  // One character cell: `rows` from the top, one byte per pixel row, bit 7 leftmost.
  // Set bits take `foreground`; clear bits take `background`, or stay as they are when
  // it is empty.
  void DrawGlyph(int x, int y, std::span<const uint8_t> rows, int foreground,
                 std::optional<int> background);

  // --- Text of the screen mode -------------------------------------------------------------

  // The text cursor, 1-based as BASIC's LOCATE: row 1..25, column 1..80.
  void Locate(int row, int column);
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }

  // Prints code page 437 text at the text cursor in the 8 x 14 shapes: glyph pixels in
  // the default attribute, the rest of each cell in attribute 0 (so a print replaces what
  // the cells showed). The cursor advances and wraps to the next row after column 80;
  // after row 25 it stays on row 25 (the screen does not scroll). Code 7 sounds the bell
  // instead, 13 moves to column 1 of the next row, 10 is ignored.
  void Print(std::string_view text);

  // Reads a line typed at the text cursor, echoed as Print does: printable characters
  // (codes 32..255) are taken, Backspace removes the last one, Enter ends the line and
  // moves the cursor to the next row; other keys are ignored. At most `max_length`
  // characters. Empty when the keyboard input ends before Enter.
  std::optional<std::string> Input(Keyboard& keyboard, int max_length = 255);
  // True while Input waits for keys: a backend may show a cursor at the text cursor.
  bool input_active() const { return input_active_; }

  // Sounds the bell: kBellHz for kBellNanos, waited out on the clock.
  void Bell();
  int bells() const { return bells_; }  // bells sounded so far

  // --- For backends ----------------------------------------------------------------------

  // The attribute at (x, y); 0 off the screen.
  int Pixel(int x, int y) const {
    return OnScreen(x, y) ? pixels_[static_cast<size_t>(y) * kWidth + x] : 0;
  }
  // Row-major attributes, kWidth * kHeight.
  std::span<const uint8_t> pixels() const { return pixels_; }
  // Counts every change of pixels or palette: a backend shows the frame when it moved.
  uint64_t changes() const { return changes_; }

  // --- Frames ------------------------------------------------------------------------------

  // The shortest time from one frame to the next: at most 60 frames a second.
  static constexpr int64_t kFrameNanos = 1'000'000'000 / 60;

  // The mouse whose pointer is drawn over the picture while it is visible; null: none.
  void set_pointer(const Mouse* mouse) { pointer_mouse_ = mouse; }

  // When a changed frame goes to the display.
  enum class FrameTime {
    kNow,      // at once
    kIfDue,    // only if a frame time has passed since the last one shown
    kWhenDue,  // once a frame time has passed, waited for on the clock (not the display)
  };
  // The one point where frames go to the display: shows the frame if it changed since
  // the last one shown (or was lost, Expose), at the time `when` says. The input calls
  // below go through it, so a program that draws and then polls or waits is shown.
  void Present(FrameTime when = FrameTime::kNow);
  // The display lost the picture (exposed, resized): the next frame is shown even if
  // nothing changed.
  void Expose() { exposed_ = true; }

  // --- Input -------------------------------------------------------------------------------

  // Reads the input the host has pending, without waiting, then shows a changed frame if
  // it is due: the keyboard's and the mouse's polls come here, so a frame never shows
  // half a step.
  void PollInput();
  // Waits for input without spinning: shows a changed frame when it is due, then sleeps
  // until input may have come or `timeout_nanos` have passed, waking early for a frame
  // that is still to be shown. The caller looks for a key or a click afterwards.
  void WaitForInput(int64_t timeout_nanos);
  uint64_t frames() const { return frames_; }  // frames shown so far

  static bool OnScreen(int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }

 protected:
  // Brings the frame to the display: the pixels, the pointer of pointer() and the input
  // cursor. Nothing here.
  virtual void ShowFrame() {}
  // Sleeps for `nanos` or until input arrives, whichever is first. Here: the clock waits.
  virtual void Sleep(int64_t nanos);
  // Reads the host's pending input without waiting. Nothing here.
  virtual void ReadInput() {}

  // The mouse whose pointer a frame shows, when it is visible.
  const Mouse* pointer() const { return pointer_mouse_; }

 private:
  void PutPixel(int x, int y, uint8_t attribute, PixelOp op);
  void MarkChanged();
  void PrintChar(uint8_t ch);
  void NextRow();

  // What a frame shows besides the pixels: its pointer and its input cursor.
  struct FrameState {
    uint64_t changes = 0;
    bool pointer = false;
    int pointer_x = 0;
    int pointer_y = 0;
    int pointer_shape = 0;
    bool input = false;
    int input_row = 0;
    int input_column = 0;
    bool operator==(const FrameState&) const = default;
  };
  FrameState FrameNow() const;
  bool FrameChanged() const { return exposed_ || FrameNow() != shown_; }

  Clock& clock_;
  Speaker& speaker_;
  std::vector<uint8_t> pixels_;
  std::array<uint8_t, kAttributes> palette_ = kDefaultPalette;
  int default_attribute_ = 15;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  bool active_ = false;
  int display_type_ = kVgaClass;
  std::string no_display_cause_;
  bool input_active_ = false;
  int bells_ = 0;
  uint64_t changes_ = 0;
  const Mouse* pointer_mouse_ = nullptr;
  FrameState shown_;
  bool shown_any_ = false;
  bool exposed_ = false;
  int64_t last_frame_nanos_ = 0;
  uint64_t frames_ = 0;
};

}  // namespace pc

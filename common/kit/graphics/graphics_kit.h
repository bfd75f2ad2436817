#pragma once

// The window kit's graphics half: the kit on the 640 x 350 graphics screen, with
// registered fonts, frame styles, text in windows, boxes, the palette, the mouse and a
// form of push buttons and a slider. Text positions are 8 x 14-pixel cells: screen cell
// (c, r), counted from 0, covers pixels x = 8c .. 8c + 7, y = 14r .. 14r + 13.
// Attributes are background * 16 + foreground: glyph pixels take the foreground, the
// rest of each cell the background. Window corners are 1-based screen cells; positions
// inside a window are 0-based cells inside its frame.
//
// Everything is drawn on machine.graphics and reads machine.mouse; a machine without a
// mouse gets no clicks, and drawing without a graphics screen does nothing.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/kit/graphics/graphics_form.h"
#include "pc/machine.h"

namespace kit {

// DisplayType codes of VideoInfo. 0..2 and 128 (Hercules) fail the viewers' start check;
// 3, 4 and 5 are EGA/VGA-class colour displays whose palette registers can be set.
inline constexpr int kDisplayNone = 0;
inline constexpr int kDisplayHercules = 128;
inline constexpr int kDisplayVga = 5;

// A frame style: the ten characters, in this order: top-left corner, top-right corner,
// top edge, bottom-left corner, bottom-right corner, bottom edge, left edge, right edge,
// left and right end of a title.
using FrameCodes = std::array<uint8_t, 10>;

class GraphicsKit {
 public:
  static constexpr int kFontHeight = 14;
  static constexpr int kFontBytes = 256 * kFontHeight;
  static constexpr int kMaxFont = 16;

  explicit GraphicsKit(pc::Machine& machine);
  GraphicsKit(const GraphicsKit&) = delete;
  GraphicsKit& operator=(const GraphicsKit&) = delete;

  // Makes the kit ready; `mode` becomes 0. Fonts and frames defined before stay.
  void KitInit(int& mode);

  // Registers font `number` (1..16): 256 glyphs of 14 rows, one byte per row, bit 7 the
  // leftmost pixel (256 x 14 bytes). Another number or size is passed over.
  void FontRegister(int number, std::span<const uint8_t> data);
  // Later text of the kit is drawn in font `number`; a number without a registered font
  // draws in the screen's own 8 x 14 shapes.
  void FontSelect(int number);
  int selected_font() const { return font_; }

  // The display: `display_type` 5 when the graphics screen can be shown, 0 when there is
  // no display (or no graphics screen); `mode` 16 (10h), `columns` 80, `rows` 25,
  // `colours` 16.
  void VideoInfo(int& display_type, int& mode, int& columns, int& rows, int& colours);

  // Defines frame style `style` (any number; 1 single and 2 double line are built in).
  void FrameDefine(int style, const FrameCodes& codes);

  // Opens window `window` over cells (left, top)..(right, bottom), 1-based, without
  // drawing; a style with a frame draws it in the window attribute (7) and puts cell
  // (0, 0) inside it. Style 8 has no frame: its cell (c, r) is screen cell
  // (left - 1 + c, top - 1 + r).
  void WinOpenBasic(int left, int top, int right, int bottom, int style, int window);
  void WinSetAttr(int window, int attribute);
  void WinLocate(int window, int column, int row);
  // Text at the window cursor in the window attribute and the selected font; the cursor
  // moves past it.
  void WinWrite(int window, std::string_view text);
  // Text at (column, row) of the window; attribute 0 means the window attribute. The
  // window cursor stays.
  void WinPrint(int window, int column, int row, int attribute, std::string_view text);

  // A box over cells (left, top)..(right, bottom), 1-based: the frame characters of
  // `style` in the selected font and `attribute`, the inside blanked in the attribute's
  // background, and a non-empty `title` centred in the top edge between the title ends.
  void BoxDraw(int left, int top, int right, int bottom, int style, int attribute,
               std::string_view title);

  // Palette register `reg` shows EGA colour `colour` at once. Only DisplayTypes 3, 4
  // and 5 accept it; any other leaves the screen unchanged.
  void PaletteSet(int reg, int colour);

  void MouseHide();
  void MouseShow();
  // `buttons` non-zero while a button is held (or was pressed since the last call).
  void MouseState(int& buttons, int& x, int& y);
  // Forgets every press and release so far and the buttons held now: later MouseState
  // and FormEdit calls see only what the user does from here on.
  void MouseForget();
  void MouseShape(int shape);
  void MouseRangeY(int top, int bottom);

  // A form of push buttons and one slider in window `window`, `count` controls, focus on
  // control `focus`. The controls are drawn as they are defined (FormButton, FormSlider);
  // defining them again redraws them. Clicks reach them through FormEdit.
  void FormBegin(int window, int count, int focus);
  // A push button over `width` cells from (column, row) of the form's window: its body
  // in `attribute`, `caption` centred in `caption_attribute`. `reserved` is 0.
  void FormButton(int id, int column, int row, int width, int attribute, int reserved,
                  std::string_view caption, int caption_attribute);
  // A slider of `length` cells (positions 1..length) from (column, row), the track in
  // `attribute`, the thumb at `position` in `thumb_attribute`, a non-empty `caption` in
  // front of the track. A position outside 1..length is refused: the slider stays as it
  // was last drawn.
  void FormSlider(int id, int column, int row, int length, int position, int attribute,
                  std::string_view caption, int thumb_attribute);
  // Looks at the mouse events since the last call and returns at once. `control` gets
  // the control concerned (the focus when nothing happened), `activated` 1 when a button
  // was clicked (pressed and released inside it) or a slider position was chosen (a
  // click on the track, or the thumb dragged and released), and `value` that position
  // (the slider's present position otherwise, 0 for a button).
  void FormEdit(int& control, int& activated, int& value);
  void FormFocus(int control);
  int focus() const { return form_.focus(); }

  const FrameCodes* Frame(int style) const;

 private:
  struct Window {
    int number = 0;
    int left = 0;  // screen cell of the window's cell (0, 0), 0-based
    int top = 0;
    int attribute = 7;
    int cursor_column = 0;
    int cursor_row = 0;
  };
  Window* Find(int window);
  // The glyph of `ch` in the selected font.
  std::span<const uint8_t> Glyph(uint8_t ch) const;
  // Text over screen cells from (cell_column, cell_row), 0-based.
  void DrawText(int cell_column, int cell_row, int attribute, std::string_view text);
  int DisplayType() const;
  // Screen cell of the form window's cell (0, 0).
  std::pair<int, int> FormOrigin();
  void DrawButton(const FormControl& button);
  // The slider with its thumb at `position`.
  void DrawSlider(const FormControl& slider, int position);

  pc::Machine& machine_;
  std::array<std::vector<uint8_t>, kMaxFont + 1> fonts_;
  int font_ = 0;
  std::vector<std::pair<int, FrameCodes>> frames_;
  std::vector<Window> windows_;
  int form_window_ = 1;
  GraphicsForm form_;
};

}  // namespace kit

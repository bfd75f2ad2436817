#pragma once

// One window of the text kit: its rectangle on the screen, the cells it covers, and the
// drawing of its frame, interior and shadow.

#include <cstdint>
#include <string>
#include <vector>

#include "pc/text_screen.h"

namespace kit::text {

// Code page 437 frame characters.
struct FrameChars {
  uint8_t top_left;
  uint8_t top_right;
  uint8_t bottom_left;
  uint8_t bottom_right;
  uint8_t horizontal;
  uint8_t vertical;
};
inline constexpr FrameChars kSingleFrame = {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
inline constexpr FrameChars kDoubleFrame = {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};

// A see-through shadow keeps each character and shows it dark grey on black; a solid one
// is blanks on black.
inline constexpr uint8_t kDarkenedAttribute = 0x08;
inline constexpr pc::Cell kSolidShadow = {' ', 0x00};

enum class Shadow { kNone, kSolid, kDarkens };

// Cells of the screen, 0-based, both corners included.
struct CellRect {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;

  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
  bool Contains(int column, int row) const {
    return column >= left && column <= right && row >= top && row <= bottom;
  }
};

// The cells of `rect`, row by row; cells off the screen read as blanks.
std::vector<pc::Cell> Capture(const pc::TextScreen& screen, const CellRect& rect);
// Writes back what Capture took from the same rectangle.
void Paste(pc::TextScreen& screen, const CellRect& rect, const std::vector<pc::Cell>& cells);
void Fill(pc::TextScreen& screen, const CellRect& rect, pc::Cell cell);
// The frame lines along the edges of `rect`; its inside is left as it is.
void DrawFrame(pc::TextScreen& screen, const CellRect& rect, const FrameChars& frame,
               uint8_t attribute);

struct TextWindow {
  int number = 0;
  CellRect outer;                     // the window with its frame, without the shadow
  const FrameChars* frame = nullptr;  // none: the interior is the whole rectangle
  Shadow shadow = Shadow::kNone;
  uint8_t attribute = 0x07;
  std::string title;
  int cursor_column = 0;  // the window cursor, inside the interior
  int cursor_row = 0;
  std::vector<pc::Cell> saved;  // the cells of Covered() as they were before the window

  CellRect Interior() const;
  // The window and its shadow: one row below and two columns right.
  CellRect Covered() const;
  bool InShadow(int column, int row) const;
};

// Keeps what lies under the window and its shadow.
void SaveUnder(const pc::TextScreen& screen, TextWindow& window);
// Puts back what SaveUnder kept.
void RestoreUnder(pc::TextScreen& screen, const TextWindow& window);
// Frame, title and an interior of blanks in the window attribute.
void DrawBody(pc::TextScreen& screen, const TextWindow& window);
// Shades the cells of the shadow from what lies under them now.
void DrawShadow(pc::TextScreen& screen, const TextWindow& window);

}  // namespace kit::text

#pragma once

#include <array>
#include <cstdint>

namespace pc {

// One cell of the 80 x 25 colour text screen: a code page 437 character and a PC
// attribute (background * 16 + foreground).
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// The text screen's memory. Programs write cells; a backend shows them.
class TextScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  virtual ~TextScreen() = default;

  // 0-based column and row; positions off the screen are ignored (Get gives a blank).
  Cell Get(int column, int row) const {
    return OnScreen(column, row) ? cells_[row * kColumns + column] : Cell{};
  }
  void Put(int column, int row, Cell cell) {
    if (OnScreen(column, row)) cells_[row * kColumns + column] = cell;
  }
  void SetCursor(int column, int row, bool visible) {
    cursor_column_ = column;
    cursor_row_ = row;
    cursor_visible_ = visible;
  }
  int cursor_column() const { return cursor_column_; }
  int cursor_row() const { return cursor_row_; }
  bool cursor_visible() const { return cursor_visible_; }

  // The programs draw over whatever the screen shows; a terminal backend switches to
  // its own screen only when the first window opens, so that plain output before it
  // (a usage line) stays in the terminal.
  virtual void Activate() {}
  // Brings what was written since the last call to the display.
  virtual void Show() {}
  // True when someone sees the screen (a terminal); false where nothing is shown: pipe
  // mode, a plain tool, a test.
  virtual bool Watched() const { return false; }

  static bool OnScreen(int column, int row) {
    return column >= 0 && column < kColumns && row >= 0 && row < kRows;
  }

 private:
  std::array<Cell, kColumns * kRows> cells_{};
  int cursor_column_ = 0;
  int cursor_row_ = 0;
  bool cursor_visible_ = false;
};

}  // namespace pc

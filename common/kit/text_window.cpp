/*
 * Draws a window on a character screen and gives back what it covered, cell by cell over
 * rectangles whose corners are both included. SaveUnder has to run before DrawBody and DrawShadow,
 * because it reads the cells they overwrite. RestoreUnder writes those cells back through
 * Covered(), so the window's outer rectangle and shadow must not change between the two calls.
 */
#include "common/kit/text_window.h"

namespace kit::text {

std::vector<pc::Cell> Capture(const pc::TextScreen& screen, const CellRect& rect) {
  std::vector<pc::Cell> cells;
  // Besides giving an empty result, this keeps a negative width from turning into a huge size_t in
  // the reserve below.
  if (rect.width() <= 0 || rect.height() <= 0) return cells;
  cells.reserve(static_cast<size_t>(rect.width()) * rect.height());
  for (int row = rect.top; row <= rect.bottom; ++row) {
    for (int column = rect.left; column <= rect.right; ++column) {
      cells.push_back(screen.Get(column, row));
    }
  }
  return cells;
}

// Follows Capture's order, row by row from the left. The bound on `at` ends the writing when the
// cells run out, so a window with nothing saved pastes nothing.
void Paste(pc::TextScreen& screen, const CellRect& rect, const std::vector<pc::Cell>& cells) {
  size_t at = 0;
  for (int row = rect.top; row <= rect.bottom; ++row) {
    for (int column = rect.left; column <= rect.right && at < cells.size(); ++column) {
      screen.Put(column, row, cells[at++]);
    }
  }
}

void Fill(pc::TextScreen& screen, const CellRect& rect, pc::Cell cell) {
  for (int row = rect.top; row <= rect.bottom; ++row) {
    for (int column = rect.left; column <= rect.right; ++column) screen.Put(column, row, cell);
  }
}

void DrawFrame(pc::TextScreen& screen, const CellRect& rect, const FrameChars& frame,
               uint8_t attribute) {
  const auto put = [&](int column, int row, uint8_t ch) {
    screen.Put(column, row, {ch, attribute});
  };
  // The edges leave out the corners, which are put last: left 10 and right 14 give a line in
  // columns 11 to 13.
  for (int column = rect.left + 1; column < rect.right; ++column) {
    put(column, rect.top, frame.horizontal);
    put(column, rect.bottom, frame.horizontal);
  }
  for (int row = rect.top + 1; row < rect.bottom; ++row) {
    put(rect.left, row, frame.vertical);
    put(rect.right, row, frame.vertical);
  }
  put(rect.left, rect.top, frame.top_left);
  put(rect.right, rect.top, frame.top_right);
  put(rect.left, rect.bottom, frame.bottom_left);
  put(rect.right, rect.bottom, frame.bottom_right);
}

CellRect TextWindow::Interior() const {
  if (frame == nullptr) return outer;
  // A framed window only two cells wide or high gets an empty interior (right below left), and
  // Fill then draws nothing.
  return {outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1};
}

// The bounding box also takes in four cells that neither window nor shadow draws: two at the right
// of the top row and two at the left of the bottom row.
CellRect TextWindow::Covered() const {
  if (shadow == Shadow::kNone) return outer;
  return {outer.left, outer.top, outer.right + 2, outer.bottom + 1};
}

// The shadow is the outer rectangle moved two right and one down, less what the window hides. For
// an outer rectangle from 0,0 to 9,4, cell 10,1 is in shadow and 10,0 is not.
bool TextWindow::InShadow(int column, int row) const {
  if (shadow == Shadow::kNone || outer.Contains(column, row)) return false;
  const CellRect offset = {outer.left + 2, outer.top + 1, outer.right + 2, outer.bottom + 1};
  return offset.Contains(column, row);
}

void SaveUnder(const pc::TextScreen& screen, TextWindow& window) {
  window.saved = Capture(screen, window.Covered());
}

void RestoreUnder(pc::TextScreen& screen, const TextWindow& window) {
  Paste(screen, window.Covered(), window.saved);
}

void DrawBody(pc::TextScreen& screen, const TextWindow& window) {
  Fill(screen, window.Interior(), {' ', window.attribute});
  if (window.frame == nullptr) return;
  DrawFrame(screen, window.outer, *window.frame, window.attribute);
  // A title stands centred in the top edge, between the corners, with a blank each side.
  const int room = window.outer.width() - 2;
  if (window.title.empty() || room <= 0) return;
  std::string shown = " " + window.title + " ";
  // A title that is too long loses its trailing blank first, then its last characters.
  if (static_cast<int>(shown.size()) > room) shown.resize(room);
  // With room for 10, "Help" and its blanks take 6 cells and start 2 cells in from the corner's
  // neighbour; an odd cell left over goes to the right.
  const int first = window.outer.left + 1 + (room - static_cast<int>(shown.size())) / 2;
  for (size_t i = 0; i < shown.size(); ++i) {
    screen.Put(first + static_cast<int>(i), window.outer.top,
               {static_cast<uint8_t>(shown[i]), window.attribute});
  }
}

void DrawShadow(pc::TextScreen& screen, const TextWindow& window) {
  if (window.shadow == Shadow::kNone) return;
  const CellRect covered = window.Covered();
  for (int row = covered.top; row <= covered.bottom; ++row) {
    for (int column = covered.left; column <= covered.right; ++column) {
      if (!window.InShadow(column, row)) continue;
      pc::Cell cell = kSolidShadow;
      if (window.shadow == Shadow::kDarkens) {
        cell = screen.Get(column, row);
        cell.attr = kDarkenedAttribute;
      }
      screen.Put(column, row, cell);
    }
  }
}

}  // namespace kit::text

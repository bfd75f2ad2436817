#include "pc/terminal/terminal_screen.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>

#include <clocale>
#include <cstring>

#include "pc/terminal/cp437.h"

namespace pc::terminal {
namespace {

// Box drawing needs a UTF-8 encoding; a plain C locale gets C.UTF-8's.
void UseUtf8() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

TerminalScreen::TerminalScreen(std::FILE* out, std::FILE* in) : out_(out), in_(in) {}

TerminalScreen::~TerminalScreen() {
  if (screen_ == nullptr) return;
  endwin();
  delscreen(screen_);
}

void TerminalScreen::Activate() {
  if (screen_ != nullptr) return;
  UseUtf8();
  screen_ = newterm(nullptr, out_, in_);
  if (screen_ == nullptr) return;  // an unknown terminal: nothing is drawn
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // keys arrive as bytes and are decoded as the pipe's are
  typeahead(-1);          // a waiting key must not cut an update short
  if (has_colors() && start_color() == OK) {
    colour_count_ = COLORS;
    pair_limit_ = COLOR_PAIRS;
  }
  shown_valid_ = false;
}

short TerminalScreen::PairFor(const TerminalColours& colours) {
  if (colour_count_ < 8) return 0;
  for (size_t i = 0; i < pairs_.size(); ++i) {
    if (pairs_[i].foreground == colours.foreground && pairs_[i].background == colours.background) {
      return static_cast<short>(i + 1);
    }
  }
  const int pair = static_cast<int>(pairs_.size()) + 1;
  if (pair >= pair_limit_) return 0;  // out of pairs: the terminal's own colours
  init_pair(static_cast<short>(pair), colours.foreground, colours.background);
  pairs_.push_back(colours);
  return static_cast<short>(pair);
}

void TerminalScreen::ShowCell(int column, int row, Cell cell) {
  const TerminalColours colours = ColoursFor(cell.attr, colour_count_);
  attr_t attributes = A_NORMAL;
  if (colours.bold) attributes |= A_BOLD;
  if (colours.reverse) attributes |= A_REVERSE;
  const wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
  cchar_t shown;
  setcchar(&shown, text, attributes, PairFor(colours), nullptr);
  // The n-string form does not move the cursor, so the bottom right cell is no special case.
  mvadd_wchnstr(row, column, &shown, 1);
}

void TerminalScreen::Show() {
  if (screen_ == nullptr) return;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const Cell cell = Get(column, row);
      Cell& shown = shown_[row * kColumns + column];
      if (shown_valid_ && shown == cell) continue;
      ShowCell(column, row, cell);
      shown = cell;
    }
  }
  shown_valid_ = true;
  if (cursor_visible() && OnScreen(cursor_column(), cursor_row())) {
    curs_set(1);
    move(cursor_row(), cursor_column());
  } else {
    curs_set(0);
  }
  refresh();
}

void TerminalScreen::Repaint() {
  if (screen_ == nullptr) return;
  winsize size{};
  if (ioctl(fileno(out_), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  clear();  // the next refresh draws the whole terminal anew
  shown_valid_ = false;
  Show();
}

}  // namespace pc::terminal

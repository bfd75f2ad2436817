#include "pc/terminal/terminal_screen.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <clocale>
#include <cstring>
#include <string>

#include "pc/terminal/cp437.h"
#include "pc/terminal/curses_library.h"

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
  curses_->endwin();
  curses_->delscreen(screen_);
  // Only now: a signal that ends the program meanwhile still gives the terminal back.
  SetScreenUp(false);
}

void TerminalScreen::Activate() {
  if (screen_ != nullptr) return;
  curses_ = LoadCurses();
  if (curses_ == nullptr) return;  // no terminal library: nothing is drawn
  const CursesLibrary& c = *curses_;
  UseUtf8();
  // The modes before the screen changes them, for a fault that ends the program.
  termios modes{};
  const bool have_modes = tcgetattr(fileno(in_), &modes) == 0;
  screen_ = c.newterm(nullptr, out_, in_);
  if (screen_ == nullptr) return;  // an unknown terminal: nothing is drawn
  std::string leave;
  for (const char* capability : {"sgr0", "cnorm", "rmcup"}) {
    const char* sequence = c.tigetstr(capability);
    if (sequence != nullptr && sequence != reinterpret_cast<char*>(-1)) leave += sequence;
  }
  KeepTerminalState(fileno(in_), have_modes ? &modes : nullptr, fileno(out_), leave.c_str());
  SetScreenUp(true);
  c.cbreak();
  c.noecho();
  c.nonl();
  c.intrflush(*c.stdscr, FALSE);
  c.keypad(*c.stdscr, FALSE);  // keys arrive as bytes and are decoded as the pipe's are
  c.typeahead(-1);             // a waiting key must not cut an update short
  if (c.has_colors() && c.start_color() == OK) {
    colour_count_ = *c.colors;
    pair_limit_ = *c.color_pairs;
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
  curses_->init_pair(static_cast<short>(pair), colours.foreground, colours.background);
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
  curses_->setcchar(&shown, text, attributes, PairFor(colours), nullptr);
  // The n-string form does not move the cursor, so the bottom right cell is no special case.
  WINDOW* window = *curses_->stdscr;
  if (curses_->wmove(window, row, column) != ERR) curses_->wadd_wchnstr(window, &shown, 1);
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
  const CursesLibrary& c = *curses_;
  if (cursor_visible() && OnScreen(cursor_column(), cursor_row())) {
    c.curs_set(1);
    c.wmove(*c.stdscr, cursor_row(), cursor_column());
  } else {
    c.curs_set(0);
  }
  c.wrefresh(*c.stdscr);
}

void TerminalScreen::Repaint() {
  if (screen_ == nullptr) return;
  winsize size{};
  if (ioctl(fileno(out_), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    curses_->resizeterm(size.ws_row, size.ws_col);
  }
  curses_->wclear(*curses_->stdscr);  // the next refresh draws the whole terminal anew
  shown_valid_ = false;
  Show();
}

}  // namespace pc::terminal

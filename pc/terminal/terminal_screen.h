#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "pc/terminal/terminal_colours.h"
#include "pc/text_screen.h"

struct screen;  // ncurses' SCREEN, kept out of this header with its macros

namespace pc::terminal {

struct CursesLibrary;

// The text screen in a real terminal through ncursesw: 80 x 25 cells at the top left of
// the alternate screen, code page 437 shown as Unicode, PC colours as the terminal has
// them. Nothing reaches the terminal before Activate, which loads the terminal library;
// the destructor gives it back.
class TerminalScreen final : public TextScreen {
 public:
  // `out` and `in` are the terminal's streams; they stay the caller's.
  TerminalScreen(std::FILE* out, std::FILE* in);
  ~TerminalScreen() override;
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // Enters the alternate screen and the terminal's key mode (cbreak, no echo).
  void Activate() override;
  // Sends the cells that changed since the last call, then places the cursor.
  void Show() override;
  bool Watched() const override { return true; }
  // Draws every cell again after the terminal changed size or was drawn over.
  void Repaint();

 private:
  short PairFor(const TerminalColours& colours);
  void ShowCell(int column, int row, Cell cell);

  std::FILE* out_;
  std::FILE* in_;
  const CursesLibrary* curses_ = nullptr;
  ::screen* screen_ = nullptr;
  int colour_count_ = 0;
  int pair_limit_ = 0;
  std::array<Cell, kColumns * kRows> shown_{};  // what the terminal shows
  bool shown_valid_ = false;
  std::vector<TerminalColours> pairs_;  // colour pair n + 1 shows pairs_[n]
};

}  // namespace pc::terminal

#pragma once

// The terminal library (ncursesw with its terminfo half, libtinfo), loaded only when a
// converter draws in a terminal: a run from a pipe or with a setting as an option never
// maps it. The code reaches ncurses only through this table, so nothing of the library is
// linked into the programs.

#include <curses.h>
#include <termios.h>

#include <string>

struct term;  // terminfo's TERMINAL, kept out with term.h's capability macros

namespace pc::terminal {

struct CursesLibrary {
  // Terminfo (libtinfo): the terminal check before anything is drawn.
  int (*setupterm)(const char* type, int fd, int* result);
  char* (*tigetstr)(const char* capability);
  int (*del_curterm)(::term* terminal);
  ::term** cur_term;
  // The screen (libncursesw).
  SCREEN* (*newterm)(const char* type, FILE* out, FILE* in);
  void (*delscreen)(SCREEN* screen);
  int (*endwin)();
  int (*cbreak)();
  int (*noecho)();
  int (*nonl)();
  int (*intrflush)(WINDOW* window, bool flush);
  int (*keypad)(WINDOW* window, bool on);
  int (*typeahead)(int fd);
  bool (*has_colors)();
  int (*start_color)();
  int (*init_pair)(short pair, short foreground, short background);
  int (*setcchar)(cchar_t* shown, const wchar_t* text, attr_t attributes, short pair,
                  const void* options);
  int (*wmove)(WINDOW* window, int row, int column);
  int (*wadd_wchnstr)(WINDOW* window, const cchar_t* cells, int count);
  int (*curs_set)(int visibility);
  int (*wrefresh)(WINDOW* window);
  int (*wclear)(WINDOW* window);
  int (*resizeterm)(int rows, int columns);
  WINDOW** stdscr;
  int* colors;       // COLORS, known after start_color
  int* color_pairs;  // COLOR_PAIRS
};

// The library, loaded at the first call and kept for the process; null when it cannot be
// loaded, with `*error` (when given) saying which part is missing and why.
const CursesLibrary* LoadCurses(std::string* error = nullptr);

// Gives the terminal back (endwin) while a screen is up; does nothing otherwise. Safe to
// call from the handler of a signal that ends the program.
void EndScreenIfUp();

// Marks the screen as up (drawn on) or down, for EndScreenIfUp.
void SetScreenUp(bool up);

// What gives the terminal back without the library: the `modes` of the terminal at
// `in_fd` before the screen came up (null: none known), and the bytes (`leave`: the end of the
// alternate screen, the cursor shown, plain colours) to write to `out_fd`. Kept when the
// screen comes up.
void KeepTerminalState(int in_fd, const termios* modes, int out_fd, const char* leave);
// Gives the terminal back with async-signal-safe calls only (write, tcsetattr), for the
// handler of a fault, where the library's state cannot be trusted.
void EndScreenSafely();

}  // namespace pc::terminal

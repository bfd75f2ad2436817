/*
 * Loads the terminfo and curses libraries at run time into one table of pointers, and keeps what
 * is needed to give the terminal back. There are two ways out of the screen: one calls curses, the
 * other uses only a saved byte sequence and saved modes. Both act only while the screen is marked
 * as up, so the table must be loaded and the terminal state kept before that mark is set.
 */
#include "pc/terminal/curses_library.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "pc/loaded_library.h"

namespace pc::terminal {
namespace {

// The names of the run-time packages' libraries (libncursesw6, libtinfo6): the ABI the
// code is built against.
constexpr char kTerminfoName[] = "libtinfo.so.6";
constexpr char kCursesName[] = "libncursesw.so.6";

struct Loaded {
  CursesLibrary library{};
  bool ok = false;
  std::string error;
};

// The chain stops at the first name that is not found, which leaves the later pointers null. For a
// variable such as cur_term the table holds its address, so readers dereference it to see the
// current value.
bool FillTerminfo(void* module, CursesLibrary& l, std::string* error) {
  const char* n = kTerminfoName;
  return FindInLibrary(module, n, "setupterm", &l.setupterm, error) &&
         FindInLibrary(module, n, "tigetstr", &l.tigetstr, error) &&
         FindInLibrary(module, n, "del_curterm", &l.del_curterm, error) &&
         FindInLibrary(module, n, "cur_term", &l.cur_term, error) &&
         FindInLibrary(module, n, "cbreak", &l.cbreak, error) &&
         FindInLibrary(module, n, "intrflush", &l.intrflush, error) &&
         FindInLibrary(module, n, "keypad", &l.keypad, error) &&
         FindInLibrary(module, n, "typeahead", &l.typeahead, error) &&
         FindInLibrary(module, n, "curs_set", &l.curs_set, error) &&
         FindInLibrary(module, n, "stdscr", &l.stdscr, error);
}

bool FillCurses(void* module, CursesLibrary& l, std::string* error) {
  const char* n = kCursesName;
  return FindInLibrary(module, n, "newterm", &l.newterm, error) &&
         FindInLibrary(module, n, "delscreen", &l.delscreen, error) &&
         FindInLibrary(module, n, "endwin", &l.endwin, error) &&
         FindInLibrary(module, n, "noecho", &l.noecho, error) &&
         FindInLibrary(module, n, "nonl", &l.nonl, error) &&
         FindInLibrary(module, n, "has_colors", &l.has_colors, error) &&
         FindInLibrary(module, n, "start_color", &l.start_color, error) &&
         FindInLibrary(module, n, "init_pair", &l.init_pair, error) &&
         FindInLibrary(module, n, "setcchar", &l.setcchar, error) &&
         FindInLibrary(module, n, "wmove", &l.wmove, error) &&
         FindInLibrary(module, n, "wadd_wchnstr", &l.wadd_wchnstr, error) &&
         FindInLibrary(module, n, "wrefresh", &l.wrefresh, error) &&
         FindInLibrary(module, n, "wclear", &l.wclear, error) &&
         FindInLibrary(module, n, "resizeterm", &l.resizeterm, error) &&
         FindInLibrary(module, n, "COLORS", &l.colors, error) &&
         FindInLibrary(module, n, "COLOR_PAIRS", &l.color_pairs, error);
}

Loaded LoadOnce() {
  Loaded loaded;
  void* terminfo = OpenLibrary(kTerminfoName, &loaded.error);
  // An early return leaves ok false, so a partly filled table is never handed out by LoadCurses.
  if (terminfo == nullptr || !FillTerminfo(terminfo, loaded.library, &loaded.error)) {
    return loaded;
  }
  void* curses = OpenLibrary(kCursesName, &loaded.error);
  if (curses == nullptr || !FillCurses(curses, loaded.library, &loaded.error)) return loaded;
  loaded.ok = true;
  return loaded;
}

// Set once the library is complete; read by the signal path without a lock.
std::atomic<const CursesLibrary*> loaded_library{nullptr};
std::atomic<bool> screen_up{false};

}  // namespace

const CursesLibrary* LoadCurses(std::string* error) {
  // The modules stay loaded for the process: the pointers in the table live as long.
  static const Loaded kLoaded = LoadOnce();
  // The load is tried once per process: a failure is remembered too, and later calls give the same
  // error without another try.
  if (!kLoaded.ok) {
    if (error != nullptr) *error = kLoaded.error;
    return nullptr;
  }
  loaded_library.store(&kLoaded.library);
  return &kLoaded.library;
}

// Does nothing until a load has succeeded, as the table pointer is null before that.
void EndScreenIfUp() {
  const CursesLibrary* library = loaded_library.load();
  if (library != nullptr && screen_up.load()) library->endwin();
}

void SetScreenUp(bool up) { screen_up.store(up); }

namespace {

// Filled before the screen comes up; read by a fault's handler.
struct TerminalState {
  int in_fd = -1;
  int out_fd = -1;
  termios modes{};
  char leave[256] = {};
  size_t leave_size = 0;
};
TerminalState terminal_state;

}  // namespace

void KeepTerminalState(int in_fd, const termios* modes, int out_fd, const char* leave) {
  // Without modes the descriptor becomes -1, which tells EndScreenSafely to leave the terminal's
  // modes alone.
  terminal_state.in_fd = modes != nullptr ? in_fd : -1;
  if (modes != nullptr) terminal_state.modes = *modes;
  terminal_state.out_fd = out_fd;
  const size_t size = leave == nullptr ? 0 : std::strlen(leave);
  // A sequence longer than the buffer is cut: of 300 bytes the first 256 are kept. The size is
  // stored because the copy has no terminating zero.
  terminal_state.leave_size = std::min(size, sizeof terminal_state.leave);
  std::memcpy(terminal_state.leave, leave, terminal_state.leave_size);
}

// Calls nothing in curses, whose own state may be half changed when a fault interrupts it. The
// mark stays set, so another call writes the sequence again.
void EndScreenSafely() {
  if (!screen_up.load()) return;
  if (terminal_state.out_fd >= 0) {
    // Nothing more can be done for a terminal that takes no more bytes.
    [[maybe_unused]] const ssize_t written =
        write(terminal_state.out_fd, terminal_state.leave, terminal_state.leave_size);
  }
  // TCSANOW applies the modes at once, without waiting for pending output to drain.
  if (terminal_state.in_fd >= 0) tcsetattr(terminal_state.in_fd, TCSANOW, &terminal_state.modes);
}

}  // namespace pc::terminal

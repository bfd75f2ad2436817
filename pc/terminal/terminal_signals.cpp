#include "pc/terminal/terminal_signals.h"

#include <curses.h>
#include <unistd.h>

#include <array>

#include "pc/stop_signal.h"

namespace pc::terminal {
namespace {

// Signal delivery is process-wide: the handler can only leave its news here.
volatile std::sig_atomic_t repaint = 0;

// endwin is not async-signal-safe, but the program is ending and nothing else can give
// the terminal back; without a screen it does nothing.
[[noreturn]] void GiveBackAndExit(int signal) {
  endwin();
  _exit(128 + signal);
}

// The first stop signal is noted, so that a run stops at its next poll and removes its
// unfinished target; a second one ends the program at once.
void NoteStopOrExit(int signal) {
  if (PendingStopSignal() != 0) GiveBackAndExit(signal);
  NoteStopSignal(signal);
}

// The handler was reset to the default on entry, so raising again ends the program as
// the signal would have (with a core where that is the default).
void GiveBackAndRaise(int signal) {
  endwin();
  raise(signal);
}

void NoteRepaint(int) { repaint = 1; }

struct Disposition {
  int signal;
  void (*handler)(int);
  int flags;
};

constexpr int kOnce = SA_RESETHAND | SA_NODEFER;

constexpr std::array<Disposition, 11> kDispositions = {{
    // No SA_RESTART: a wait for a key is cut short, and ends.
    {SIGINT, NoteStopOrExit, 0},
    {SIGTERM, NoteStopOrExit, 0},
    {SIGHUP, NoteStopOrExit, 0},
    {SIGQUIT, GiveBackAndRaise, kOnce},
    {SIGSEGV, GiveBackAndRaise, kOnce},
    {SIGABRT, GiveBackAndRaise, kOnce},
    {SIGBUS, GiveBackAndRaise, kOnce},
    {SIGFPE, GiveBackAndRaise, kOnce},
    {SIGILL, GiveBackAndRaise, kOnce},
    {SIGWINCH, NoteRepaint, SA_RESTART},
    {SIGCONT, NoteRepaint, SA_RESTART},  // after a stop the screen may have been drawn over
}};

}  // namespace

TerminalSignals::TerminalSignals() {
  static_assert(kDispositions.size() == kHandled);
  for (int i = 0; i < kHandled; ++i) {
    struct sigaction action = {};
    action.sa_handler = kDispositions[i].handler;
    action.sa_flags = kDispositions[i].flags;
    sigemptyset(&action.sa_mask);
    saved_[i].signal = kDispositions[i].signal;
    sigaction(kDispositions[i].signal, &action, &saved_[i].action);
  }
}

TerminalSignals::~TerminalSignals() {
  for (const Saved& saved : saved_) sigaction(saved.signal, &saved.action, nullptr);
}

bool TerminalSignals::TakeRepaint() {
  if (repaint == 0) return false;
  repaint = 0;
  return true;
}

}  // namespace pc::terminal

#pragma once

#include <csignal>

namespace pc::terminal {

// While it lives, SIGINT, SIGTERM and SIGHUP ask the program to stop (PendingStopSignal):
// a run stops at its next poll, a wait for a key ends, and the program leaves with
// status 128 + signal; a second such signal ends it at once. Every way out by a signal
// gives the terminal back first (endwin): SIGQUIT and the crash signals (SIGSEGV,
// SIGABRT, SIGBUS, SIGFPE, SIGILL) then take their default action.
// SIGWINCH and SIGCONT are noted for TakeRepaint. One at a time; it restores the earlier handlers.
class TerminalSignals {
 public:
  TerminalSignals();
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // True once after each change of the terminal's size or return from a stop: the whole
  // screen is to be drawn again.
  static bool TakeRepaint();

 private:
  struct Saved {
    int signal;
    struct sigaction action;
  };
  static constexpr int kHandled = 11;
  Saved saved_[kHandled];
};

}  // namespace pc::terminal

#pragma once

#include <csignal>

namespace pc::terminal {

// While it lives, every signal that would end the process (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF) asks the program to stop
// (PendingStopSignal): a run stops at its next poll and removes its temporary file, a wait
// for a key ends, and the host ends the process by that signal (pc::EndBySignal); a
// second such signal ends it at once. SIGPIPE and SIGXFSZ are ignored: the write fails
// instead. Every way out by a signal gives the terminal back first (endwin): the crash
// signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) then take their default action.
// SIGWINCH and SIGCONT are noted for TakeRepaint. One at a time; at its end it puts the
// earlier handlers back where its own are still in place.
class TerminalSignals {
 public:
  TerminalSignals();
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // True once after each change of the terminal's size or return from a stop: the whole
  // screen is to be drawn again.
  static bool TakeRepaint();

  static constexpr int kHandled = 18;

 private:
  struct Saved {
    int signal;
    struct sigaction action;
  };
  Saved saved_[kHandled];
};

}  // namespace pc::terminal

#pragma once

#include <csignal>
#include <vector>

namespace pc::terminal {

// While it lives, every signal whose default ends the process asks the program to stop
// (PendingStopSignal): SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
// SIGVTALRM, SIGPROF, SIGTRAP, SIGSTKFLT, SIGXCPU, SIGIO, SIGPWR, SIGSYS and the real-time
// signals. A run stops at its next poll and removes its temporary file, a wait for a key
// ends, and the host ends the process by that signal (pc::EndBySignal); a second such
// signal ends it at once. SIGPIPE and SIGXFSZ are ignored: the write fails instead. Every
// way out by a signal gives the terminal back first: the faults (SIGSEGV, SIGABRT, SIGBUS,
// SIGFPE, SIGILL) with async-signal-safe calls only, then take their default action.
// SIGKILL and SIGSTOP cannot be caught. SIGWINCH and SIGCONT are noted for TakeRepaint.
// One at a time; at its end it puts the earlier handlers back where its own are still in
// place.
class TerminalSignals {
 public:
  TerminalSignals();
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // True once after each change of the terminal's size or return from a stop: the whole
  // screen is to be drawn again.
  static bool TakeRepaint();

  // The signals it handles, in the order it installs them.
  static std::vector<int> Handled();

 private:
  struct Saved {
    int signal;
    void (*handler)(int);
    struct sigaction action;
  };
  std::vector<Saved> saved_;
};

}  // namespace pc::terminal

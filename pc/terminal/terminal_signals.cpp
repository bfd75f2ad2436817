#include "pc/terminal/terminal_signals.h"

#include <unistd.h>

#include <vector>

#include "pc/stop_signal.h"
#include "pc/terminal/curses_library.h"

namespace pc::terminal {
namespace {

// Signal delivery is process-wide: the handler can only leave its news here.
volatile std::sig_atomic_t repaint = 0;

// endwin is not async-signal-safe, but the program is ending and nothing else can give
// the terminal back; without a screen up it is not called.
[[noreturn]] void GiveBackAndExit(int signal) {
  EndScreenIfUp();
  WriteStopLine();
  EndBySignal(signal);
}

// The first stop signal is noted, so that a run stops at its next poll and removes its
// unfinished target; a second one ends the program at once.
void NoteStopOrExit(int signal) {
  if (PendingStopSignal() != 0) GiveBackAndExit(signal);
  NoteStopSignal(signal);
}

// The handler was reset to the default on entry, so raising again ends the program as
// the signal would have (with a core where that is the default). After a fault nothing
// but async-signal-safe calls may run: the terminal is given back without the library.
void GiveBackAndRaise(int signal) {
  EndScreenSafely();
  raise(signal);
}

void NoteRepaint(int) { repaint = 1; }

struct Disposition {
  int signal;
  void (*handler)(int);
  int flags;
};

constexpr int kOnce = SA_RESETHAND | SA_NODEFER;

// Every signal whose default ends the process, among those that can be caught and are not
// ignored below.
constexpr int kStopSignals[] = {SIGINT,    SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1,
                                SIGUSR2,   SIGALRM, SIGVTALRM, SIGPROF, SIGTRAP,
                                SIGSTKFLT, SIGXCPU, SIGIO,     SIGPWR,  SIGSYS};
constexpr int kFaultSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

std::vector<Disposition> Dispositions() {
  std::vector<Disposition> table;
  // Noted, so that the run removes its temporary file and gives the terminal back. No
  // SA_RESTART: a wait for a key is cut short, and ends.
  for (const int signal : kStopSignals) table.push_back({signal, NoteStopOrExit, 0});
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    table.push_back({signal, NoteStopOrExit, 0});
  }
  // A file past its size limit is a write that did not fit (EFBIG), and a write to a
  // closed pipe (stderr) is dropped (EPIPE): neither ends the program.
  table.push_back({SIGXFSZ, SIG_IGN, 0});
  table.push_back({SIGPIPE, SIG_IGN, 0});
  for (const int signal : kFaultSignals) table.push_back({signal, GiveBackAndRaise, kOnce});
  table.push_back({SIGWINCH, NoteRepaint, SA_RESTART});
  // After a stop the screen may have been drawn over.
  table.push_back({SIGCONT, NoteRepaint, SA_RESTART});
  return table;
}

}  // namespace

std::vector<int> TerminalSignals::Handled() {
  std::vector<int> signals;
  for (const Disposition& disposition : Dispositions()) signals.push_back(disposition.signal);
  return signals;
}

TerminalSignals::TerminalSignals() {
  for (const Disposition& disposition : Dispositions()) {
    struct sigaction action = {};
    action.sa_handler = disposition.handler;
    action.sa_flags = disposition.flags;
    sigemptyset(&action.sa_mask);
    Saved saved{disposition.signal, disposition.handler, {}};
    if (sigaction(disposition.signal, &action, &saved.action) != 0) continue;
    if (disposition.handler == NoteStopOrExit) AddStopSignal(disposition.signal);
    saved_.push_back(saved);
  }
}

TerminalSignals::~TerminalSignals() {
  // Only a handler still ours is put back: one that someone set since stays.
  for (const Saved& saved : saved_) {
    if (saved.handler == NoteStopOrExit) RemoveStopSignal(saved.signal);
    struct sigaction now = {};
    if (sigaction(saved.signal, nullptr, &now) != 0) continue;
    // A once-only handler that ran is back at the default, which is not ours either.
    if (now.sa_handler != saved.handler) continue;
    sigaction(saved.signal, &saved.action, nullptr);
  }
}

bool TerminalSignals::TakeRepaint() {
  if (repaint == 0) return false;
  repaint = 0;
  return true;
}

}  // namespace pc::terminal

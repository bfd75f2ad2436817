#include "pc/terminal/terminal_signals.h"

#include <unistd.h>

#include <array>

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
  EndBySignal(signal);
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
  EndScreenIfUp();
  raise(signal);
}

void NoteRepaint(int) { repaint = 1; }

struct Disposition {
  int signal;
  void (*handler)(int);
  int flags;
};

constexpr int kOnce = SA_RESETHAND | SA_NODEFER;

// Not constexpr: SIG_IGN is a cast.
const std::array<Disposition, TerminalSignals::kHandled> kDispositions = {{
    // Every signal that would end the process: noted, so that the run removes its
    // temporary file and gives the terminal back. No SA_RESTART: a wait for a key is cut
    // short, and ends.
    {SIGINT, NoteStopOrExit, 0},
    {SIGTERM, NoteStopOrExit, 0},
    {SIGHUP, NoteStopOrExit, 0},
    {SIGQUIT, NoteStopOrExit, 0},
    {SIGUSR1, NoteStopOrExit, 0},
    {SIGUSR2, NoteStopOrExit, 0},
    {SIGALRM, NoteStopOrExit, 0},
    {SIGVTALRM, NoteStopOrExit, 0},
    {SIGPROF, NoteStopOrExit, 0},
    // A file past its size limit is a write that did not fit (EFBIG), and a write to a
    // closed pipe (stderr) is dropped (EPIPE): neither ends the program.
    {SIGXFSZ, SIG_IGN, 0},
    {SIGPIPE, SIG_IGN, 0},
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
  // Only a handler still ours is put back: one that someone set since stays.
  for (int i = 0; i < kHandled; ++i) {
    struct sigaction now = {};
    if (sigaction(saved_[i].signal, nullptr, &now) != 0) continue;
    // A once-only handler that ran is back at the default, which is not ours either.
    if (now.sa_handler != kDispositions[i].handler) continue;
    sigaction(saved_[i].signal, &saved_[i].action, nullptr);
  }
}

bool TerminalSignals::TakeRepaint() {
  if (repaint == 0) return false;
  repaint = 0;
  return true;
}

}  // namespace pc::terminal

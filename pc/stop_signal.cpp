#include "pc/stop_signal.h"

#include <unistd.h>

#include <csignal>

namespace pc {
namespace {

// Signal delivery is process-wide, so the note is too.
volatile std::sig_atomic_t stop_signal = 0;

}  // namespace

int PendingStopSignal() { return stop_signal; }

void NoteStopSignal(int signal) { stop_signal = signal; }

void EndBySignal(int signal) {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);
}

}  // namespace pc

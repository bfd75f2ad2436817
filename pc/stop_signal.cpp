/*
 * Keeps one process-wide note of the signal that asked for a stop, set by handlers and polled by
 * ordinary code. A separate set says which signals count as stops when held ones are collected.
 * The closing message is prepared ahead, so a handler only has to write it.
 */
#include "pc/stop_signal.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <ctime>

namespace pc {
namespace {

// Signal delivery is process-wide, so the note is too.
volatile std::sig_atomic_t stop_signal = 0;
volatile std::sig_atomic_t stop_told = 0;
sigset_t stop_signals;
bool stop_signals_made = false;

// Written from a signal handler: a fixed buffer, filled before any handler can run.
char stop_line[128];
size_t stop_line_size = 0;

sigset_t& StopSignals() {
  if (!stop_signals_made) {
    sigemptyset(&stop_signals);
    stop_signals_made = true;
  }
  return stop_signals;
}

}  // namespace

int PendingStopSignal() { return stop_signal; }

void NoteStopSignal(int signal) {
  stop_signal = signal;
  if (signal == 0) stop_told = 0;
}

void AddStopSignal(int signal) { sigaddset(&StopSignals(), signal); }

void RemoveStopSignal(int signal) { sigdelset(&StopSignals(), signal); }

void TakeHeldStopSignals() {
  sigset_t pending;
  if (sigpending(&pending) != 0) return;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&pending, signal) != 1 || sigismember(&StopSignals(), signal) != 1) continue;
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    const timespec now{};
    // The zero timeout only polls. Taking the signal removes it from the pending ones, so no
    // handler runs for it at unblocking. Signals 2 and 15 pending with nothing noted: 2 is kept.
    if (sigtimedwait(&one, nullptr, &now) == signal && stop_signal == 0) stop_signal = signal;
  }
}

void SetStopLine(std::string_view line) {
  // One byte stays free for the newline: a 200-byte line is cut to 127.
  stop_line_size = std::min(line.size(), sizeof stop_line - 1);
  std::copy_n(line.data(), stop_line_size, stop_line);
  stop_line[stop_line_size++] = '\n';
}

void MarkStopTold() { stop_told = 1; }

void WriteStopLine() {
  if (stop_told != 0 || stop_line_size == 0) return;
  stop_told = 1;
  // A stderr that is gone loses the line, and nothing else.
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, stop_line, stop_line_size);
}

void EndBySignal(int signal) {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  // The default must be back before the unblocking, or a signal already pending would run the old
  // handler.
  sigaction(signal, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);
}

}  // namespace pc

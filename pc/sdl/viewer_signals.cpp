#include "pc/sdl/viewer_signals.h"

#include <iterator>

#include "pc/stop_signal.h"

namespace pc::sdl {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The first stop signal is noted, for the program to leave by its own way out; a second
// one ends the process at once (signal and raise are async-signal-safe).
void NoteStopOrEnd(int signal) {
  if (PendingStopSignal() != 0) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  NoteStopSignal(signal);
}

}  // namespace

ViewerSignals::ViewerSignals() {
  static_assert(std::size(kStopSignals) == kHandled);
  for (int i = 0; i < kHandled; ++i) {
    Saved& saved = saved_[i];
    saved.signal = kStopSignals[i];
    sigaction(saved.signal, nullptr, &saved.action);
    if (saved.action.sa_handler == SIG_IGN) continue;
    struct sigaction action = {};
    action.sa_handler = NoteStopOrEnd;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait for the window's events is cut short.
    action.sa_flags = 0;
    sigaction(saved.signal, &action, nullptr);
  }
}

ViewerSignals::~ViewerSignals() {
  for (const Saved& saved : saved_) {
    // Only a handler still ours is put back: one left ignored or never installed is not.
    struct sigaction now = {};
    sigaction(saved.signal, nullptr, &now);
    if (now.sa_handler == NoteStopOrEnd) sigaction(saved.signal, &saved.action, nullptr);
  }
}

}  // namespace pc::sdl

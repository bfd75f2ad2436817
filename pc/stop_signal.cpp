#include "pc/stop_signal.h"

#include <csignal>

namespace pc {
namespace {

// Signal delivery is process-wide, so the note is too.
volatile std::sig_atomic_t stop_signal = 0;

}  // namespace

int PendingStopSignal() { return stop_signal; }

void NoteStopSignal(int signal) { stop_signal = signal; }

}  // namespace pc

#pragma once

// A stop asked of the program by a signal (SIGINT, SIGTERM, SIGHUP). The host's handlers
// note it; a conversion stops at its next poll and removes its unfinished target, a wait
// for a key ends, and the program leaves with status 128 + the signal.

namespace pc {

// The signal that asked for a stop, or 0 while none came.
int PendingStopSignal();

// Notes a stop signal (0 clears it). Safe inside a signal handler.
void NoteStopSignal(int signal);

// Ends the process by `signal` itself, so that a shell or make sees a death by that
// signal (status 128 + signal): the default disposition back, the signal unblocked,
// raised again. A signal whose default is to go on exits with that status all the same.
// Safe inside a signal handler.
[[noreturn]] void EndBySignal(int signal);

}  // namespace pc

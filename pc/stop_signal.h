#pragma once

// A stop asked of the program by a signal (SIGINT, SIGTERM, SIGHUP and every other one
// whose default ends the process). The host's handlers note it; a conversion stops at its
// next poll and removes its unfinished target, a wait for a key ends, and the program
// leaves with status 128 + the signal.

#include <string_view>

namespace pc {

// The signal that asked for a stop, or 0 while none came.
int PendingStopSignal();

// Notes a stop signal (0 clears it). Safe inside a signal handler.
void NoteStopSignal(int signal);

// The signals whose handler notes a stop, as the host installs and removes them.
void AddStopSignal(int signal);
void RemoveStopSignal(int signal);

// While every signal is held (a file rewritten in place), the stop signals that came are
// taken here before the mask is put back: the first is noted as the stop, the others are
// the same request and are dropped, so that the run can tell what it finished.
void TakeHeldStopSignals();

// The line a second stop signal writes when it ends the process at once ("vocgain:
// interrupted"), unless the run has already told its stop (MarkStopTold).
void SetStopLine(std::string_view line);
void MarkStopTold();
// Writes the stop line to standard error unless it was told. Safe inside a signal handler.
void WriteStopLine();

// Ends the process by `signal` itself, so that a shell or make sees a death by that
// signal (status 128 + signal): the default disposition back, the signal unblocked,
// raised again. A signal whose default is to go on exits with that status all the same.
// Safe inside a signal handler.
[[noreturn]] void EndBySignal(int signal);

}  // namespace pc

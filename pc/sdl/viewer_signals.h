#pragma once

#include <csignal>

namespace pc::sdl {

// While it lives, SIGINT, SIGTERM and SIGHUP ask a viewer to stop (PendingStopSignal):
// its keyboard then gives what a closed window gives, so the program leaves by its own
// way out; a second such signal ends the process at once. A signal that was ignored
// when the program started (a job started in the background, nohup) stays ignored.
// The destructor puts back the earlier handlers where they are still these.
class ViewerSignals {
 public:
  ViewerSignals();
  ~ViewerSignals();
  ViewerSignals(const ViewerSignals&) = delete;
  ViewerSignals& operator=(const ViewerSignals&) = delete;

 private:
  struct Saved {
    int signal;
    struct sigaction action;
  };
  static constexpr int kHandled = 3;
  Saved saved_[kHandled];
};

}  // namespace pc::sdl

/*
 * Raises real signals at the test process to check how ViewerSignals and the process-wide stop
 * note work together; whatever must die does so in a death-test child.
 */
#include "pc/sdl/viewer_signals.h"

#include <gtest/gtest.h>

#include <csignal>

#include "pc/stop_signal.h"

namespace pc::sdl {
namespace {

TEST(ViewerSignalsTest, TheFirstStopSignalIsNotedTheSecondEndsTheProcess) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    {
      const ViewerSignals signals;
      std::raise(signal);
      EXPECT_EQ(PendingStopSignal(), signal);
      // The child starts with the first signal already noted, so this one counts as the second.
      EXPECT_EXIT(std::raise(signal), ::testing::KilledBySignal(signal), "");
      // The note outlives `signals`; left set, it would make the next signal in the loop a second
      // one and kill the test.
      NoteStopSignal(0);
    }
    // The default disposition is back: the signal ends the process.
    EXPECT_EXIT(std::raise(signal), ::testing::KilledBySignal(signal), "");
  }
}

TEST(ViewerSignalsTest, ASignalIgnoredAtTheStartStaysIgnored) {
  std::signal(SIGHUP, SIG_IGN);
  {
    const ViewerSignals signals;
    std::raise(SIGHUP);
    EXPECT_EQ(PendingStopSignal(), 0);
  }
  struct sigaction now = {};
  sigaction(SIGHUP, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
  std::signal(SIGHUP, SIG_DFL);
}

TEST(ViewerSignalsTest, EndBySignalDiesByThatSignalEvenWhenItWasHandledOrBlocked) {
  // Left blocked, SIGTERM would only stay pending and EndBySignal would reach _exit(143), which
  // KilledBySignal rejects.
  EXPECT_EXIT(
      {
        const ViewerSignals signals;
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTERM);
        sigprocmask(SIG_BLOCK, &set, nullptr);
        EndBySignal(SIGTERM);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
}  // namespace pc::sdl

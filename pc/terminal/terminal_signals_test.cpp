/*
 * Checks what becomes of signal handlers when a TerminalSignals object ends, by asking the process
 * for its actual dispositions before, during and after that life.
 */
#include "pc/terminal/terminal_signals.h"

#include <gtest/gtest.h>

#include <csignal>

namespace pc::terminal {
namespace {

void Mine(int) {}
void Later(int) {}

using Handler = void (*)(int);

Handler HandlerOf(int signal) {
  struct sigaction now = {};
  // A null new action makes sigaction only report the present handler, so the check changes
  // nothing.
  sigaction(signal, nullptr, &now);
  return now.sa_handler;
}

void Set(int signal, Handler handler) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

// The handlers go back as they were, except where someone set one of their own since.
TEST(TerminalSignalsTest, OnlyHandlersStillOursArePutBack) {
  const int signals[] = {SIGINT, SIGQUIT, SIGUSR1, SIGPIPE, SIGXFSZ};
  for (const int signal : signals) Set(signal, Mine);
  {
    const TerminalSignals installed;
    for (const int signal : signals) EXPECT_NE(HandlerOf(signal), Mine) << signal;
    EXPECT_EQ(HandlerOf(SIGPIPE), SIG_IGN);
    EXPECT_EQ(HandlerOf(SIGXFSZ), SIG_IGN);
    // One signal the object had given a handler and one it had ignored are taken over, so its
    // destructor meets both kinds.
    Set(SIGUSR1, Later);
    Set(SIGXFSZ, Later);
  }
  EXPECT_EQ(HandlerOf(SIGINT), Mine);
  EXPECT_EQ(HandlerOf(SIGQUIT), Mine);
  EXPECT_EQ(HandlerOf(SIGPIPE), Mine);
  EXPECT_EQ(HandlerOf(SIGUSR1), Later);
  EXPECT_EQ(HandlerOf(SIGXFSZ), Later);
  // Dispositions outlive the test; without this, Mine and Later would stay installed for the rest
  // of the process.
  for (const int signal : signals) Set(signal, SIG_DFL);
}

}  // namespace
}  // namespace pc::terminal

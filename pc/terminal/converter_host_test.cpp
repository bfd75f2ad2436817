#include "pc/terminal/converter_host.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "pc/testing/child_process.h"

namespace pc::terminal {
namespace {

// The sequences with which an xterm enters and leaves its alternate screen; their places in the
// output show when the terminal was taken and given back.
constexpr std::string_view kEnterAlternate = "\x1b[?1049h";
constexpr std::string_view kLeaveAlternate = "\x1b[?1049l";

// Prints a line, opens the screen, shows one cell, and returns the code of the first key.
int ShowAndWait(Machine& machine, const CommandLine&) {
  machine.console.Print("plain line\n");
  machine.text.Activate();
  // Character 0xC9 reaches the terminal as U+2554, the corner the pty tests wait for.
  machine.text.Put(0, 0, Cell{0xC9, 0x1B});
  machine.text.Show();
  const std::optional<Key> key = machine.keyboard.Wait();
  // 100 stands for a wait that ended without a key; Esc gives its code, 27.
  return key ? key->code : 100;
}

// Counts the keys until the input ends; 100 more when the machine's clock lets a wait of
// a minute pass at once, as a pipe host's does.
int CountKeys(Machine& machine, const CommandLine& command_line) {
  std::string words;
  // The brackets show where each word ends, so "b c.voc" split in two would read [b][c.voc].
  for (const std::string& word : command_line.words) words += "[" + word + "]";
  machine.console.Print(words + "\n");
  // In pipe mode this drawing must leave no trace on standard output, which the test compares as a
  // whole.
  machine.text.Activate();
  machine.text.Put(0, 0, Cell{0xC9, 0x1B});
  machine.text.Show();
  machine.console.Message("   File Deleted.   ");
  int keys = 0;
  while (machine.keyboard.Wait()) ++keys;
  const int64_t before = machine.clock.Nanos();
  const auto started = std::chrono::steady_clock::now();
  machine.clock.WaitUntil(before + 60'000'000'000);
  // Both halves are needed: the machine's clock must have moved on by the full minute while less
  // than 5 s of real time went by.
  const bool unwaited = machine.clock.Nanos() >= before + 60'000'000'000 &&
                        std::chrono::steady_clock::now() - started < std::chrono::seconds(5);
  return keys + (unwaited ? 100 : 0);
}

// Shows the screen, then goes on for 5 s whatever stop is asked (status 77).
int IgnoreStops(Machine& machine, const CommandLine&) {
  machine.text.Activate();
  machine.text.Put(0, 0, Cell{0xC9, 0x1B});
  machine.text.Show();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < until) machine.keyboard.Wait();
  return 77;
}

// A converter started on its own pseudo-terminal of the given size, as from a shell.
class PtyRun {
 public:
  // `term` null: TERM unset.
  PtyRun(int columns, int rows, const char* term = "xterm-256color",
         int (*program)(Machine&, const CommandLine&) = ShowAndWait) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    // The program starts once the terminal's modes before it are read.
    int go[2];
    EXPECT_EQ(pipe(go), 0);
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      close(go[1]);
      char byte;
      while (read(go[0], &byte, 1) < 0 && errno == EINTR) {
      }
      close(go[0]);
      if (term != nullptr) {
        setenv("TERM", term, 1);
      } else {
        unsetenv("TERM");
      }
      _exit(RunConverter(
          "vocgain", [] { return true; },
          [program](Machine& machine) { return program(machine, CommandLine()); }));
    }
    EXPECT_GT(pid_, 0);
    close(go[0]);
    tcgetattr(master_, &modes_before_);
    EXPECT_EQ(write(go[1], "g", 1), 1);
    close(go[1]);
  }
  ~PtyRun() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
  }

  // Reads what the program wrote until `text` shows up (true) or it stays away for 5 s.
  bool ReadUntil(std::string_view text) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The search covers all output since the start, so text that an earlier call already read is
    // found at once.
    while (output_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > until) return false;
      pollfd readable{master_, POLLIN, 0};
      // The short wait brings the loop back to its 5 s limit even when the program writes nothing.
      if (poll(&readable, 1, 50) <= 0) continue;
      char buffer[4096];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return output_.find(text) != std::string::npos;  // the program is gone
      output_.append(buffer, static_cast<size_t>(n));
    }
    return true;
  }
  void Type(std::string_view bytes) {
    EXPECT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  int WaitStatus() {
    int status = 0;
    // Call this once per run, and before looking at output(): what the program wrote last, such as
    // the leaving of the alternate screen, is only read below.
    waitpid(pid_, &status, 0);
    waited_ = true;
    ReadUntil("\x01never");  // drains the rest
    // An exit status is at most 255, so 1000 and up can only mean a signal: death by SIGTERM (15)
    // gives 1015, while an exit with 143 stays 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  }
  bool ModesAsBefore() const {
    termios now{};
    tcgetattr(master_, &now);
    // The control characters may hold zero bytes, so they are compared over their full length NCCS
    // and not as C strings.
    return now.c_iflag == modes_before_.c_iflag && now.c_oflag == modes_before_.c_oflag &&
           now.c_lflag == modes_before_.c_lflag &&
           std::string_view(reinterpret_cast<const char*>(now.c_cc), NCCS) ==
               std::string_view(reinterpret_cast<const char*>(modes_before_.c_cc), NCCS);
  }
  bool InKeyMode() const {
    termios now{};
    tcgetattr(master_, &now);
    // Keys must arrive one by one and unechoed, so both flags have to be off.
    return (now.c_lflag & (ICANON | ECHO)) == 0;
  }
  pid_t pid() const { return pid_; }
  const std::string& output() const { return output_; }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  bool waited_ = false;
  termios modes_before_{};
  std::string output_;
};

// Everything a file descriptor gives until its end.
using pc::testing::ReadAll;

TEST(ConverterHostTest, PipeModeTakesKeysFromStandardInputAndDrawsNothing) {
  int in[2], out[2], err[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(err), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    for (const int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    char name[] = "vocgain", first[] = "a.voc", second[] = "b c.voc";
    char* argv[] = {name, first, second, nullptr};
    const CommandLine command_line = CommandLine::FromArguments(3, argv);
    _exit(RunConverter(
        "vocgain", [] { return true; },
        [&](Machine& machine) { return CountKeys(machine, command_line); }));
  }
  ASSERT_GT(pid, 0);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  const std::string_view keys = "ab\r\n\n\x1b[A\x1b";  // six keys: a b Enter (CR LF) Enter Up Esc
  EXPECT_EQ(write(in[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  close(in[1]);
  EXPECT_EQ(ReadAll(out[0]), "[a.voc][b c.voc]\n");  // each argument one word
  EXPECT_EQ(ReadAll(err[0]), "vocgain: File Deleted.\n");
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 106);
  close(out[0]);
  close(err[0]);
}

// A command line that cannot be read (no memory for its words, say) ends the run as a
// failure with its line, not with an abort; the program is not started.
TEST(ConverterHostTest, WhatReadingTheCommandLineThrowsIsToldWithStatusTwo) {
  const struct {
    void (*fail)();
    const char* told;
  } cases[] = {
      {[] { throw std::bad_alloc(); }, "vocgain: out of memory\n"},
      {[] { throw std::length_error("too long a word"); }, "vocgain: too long a word\n"},
      {[] { throw 7; }, "vocgain: unexpected failure\n"},
  };
  for (const auto& c : cases) {
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(err[1], STDERR_FILENO);
      close(err[0]);
      close(err[1]);
      _exit(RunConverter(
          "vocgain",
          [&]() -> bool {
            c.fail();
            return true;
          },
          [](Machine&) { return 50; }));
    }
    ASSERT_GT(pid, 0);
    close(err[1]);
    EXPECT_EQ(ReadAll(err[0]), c.told);
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << c.told;
    EXPECT_EQ(WEXITSTATUS(status), 2) << c.told;
  }
}

TEST(ConverterHostPtyTest, TerminalTooSmallIsToldBeforeAnythingIsDrawn) {
  {
    PtyRun run(80, 23);  // one row short of what the screens use
    EXPECT_EQ(run.WaitStatus(), 1);
    EXPECT_NE(run.output().find("at least 80 x 24; it is 80 x 23"), std::string::npos)
        << run.output();
  }
  PtyRun run(70, 20);
  EXPECT_EQ(run.WaitStatus(), 1);
  EXPECT_NE(run.output().find("vocgain: the terminal must be at least 80 x 24; it is 70 x 20"),
            std::string::npos)
      << run.output();
  // The program was never called: RunConverter returns 1 as soon as Create gives no host.
  EXPECT_EQ(run.output().find("plain line"), std::string::npos);
  EXPECT_EQ(run.output().find('\x1b'), std::string::npos);
  EXPECT_TRUE(run.ModesAsBefore());
}

TEST(ConverterHostPtyTest, ATerminalThatCannotDrawWindowsIsToldBeforeAnythingIsDrawn) {
  const struct {
    const char* term;
    const char* told;
  } cases[] = {
      {"dumb", "vocgain: the terminal type \"dumb\" cannot place the cursor"},
      {nullptr, "vocgain: TERM is not set"},
      {"no-such-terminal", "vocgain: the terminal type \"no-such-terminal\" is not known"},
  };
  for (const auto& c : cases) {
    // 80 x 24 is the smallest size accepted, so the size check passes and the terminal type
    // decides.
    PtyRun run(80, 24, c.term);
    EXPECT_EQ(run.WaitStatus(), 1);
    EXPECT_NE(run.output().find(c.told), std::string::npos) << run.output();
    EXPECT_EQ(run.output().find('\x1b'), std::string::npos) << run.output();
  }
}

TEST(ConverterHostPtyTest, PlainOutputStaysBeforeTheAlternateScreenAndEscGivesTheTerminalBack) {
  PtyRun run(80, 24);
  ASSERT_TRUE(run.ReadUntil("\u2554")) << run.output();  // the double frame's corner
  EXPECT_LT(run.output().find("plain line"), run.output().find(kEnterAlternate));
  EXPECT_TRUE(run.InKeyMode());
  run.Type("\x1b");
  EXPECT_EQ(run.WaitStatus(), 27);
  // npos is the largest size_t, so without this check a missing sequence would pass the comparison
  // below.
  EXPECT_NE(run.output().rfind(kLeaveAlternate), std::string::npos);
  EXPECT_GT(run.output().rfind(kLeaveAlternate), run.output().rfind("\u2554"));
  EXPECT_TRUE(run.ModesAsBefore());
}

TEST(ConverterHostPtyTest, TerminatingSignalsGiveTheTerminalBack) {
  struct Case {
    int signal;
    int status;
  };
  // Each ends the process by the signal itself (WaitStatus: 1000 + signal), as a shell sees it.
  for (const Case c :
       {Case{SIGTERM, 1000 + SIGTERM}, Case{SIGINT, 1000 + SIGINT}, Case{SIGHUP, 1000 + SIGHUP},
        Case{SIGQUIT, 1000 + SIGQUIT}, Case{SIGUSR1, 1000 + SIGUSR1}, Case{SIGUSR2, 1000 + SIGUSR2},
        Case{SIGALRM, 1000 + SIGALRM}, Case{SIGVTALRM, 1000 + SIGVTALRM},
        Case{SIGPROF, 1000 + SIGPROF}, Case{SIGSEGV, 1000 + SIGSEGV}}) {
    // Each signal ends its process, so each needs a run of its own.
    PtyRun run(80, 24);
    ASSERT_TRUE(run.ReadUntil("\u2554")) << run.output();
    kill(run.pid(), c.signal);
    EXPECT_EQ(run.WaitStatus(), c.status) << strsignal(c.signal);
    EXPECT_NE(run.output().find(kLeaveAlternate), std::string::npos) << strsignal(c.signal);
    EXPECT_TRUE(run.ModesAsBefore()) << strsignal(c.signal);
  }
}

TEST(ConverterHostPtyTest, ASecondStopSignalEndsTheProgramAtOnce) {
  PtyRun run(80, 25, "xterm-256color", IgnoreStops);
  ASSERT_TRUE(run.ReadUntil("\u2554")) << run.output();
  kill(run.pid(), SIGINT);  // noted: a run would stop at its next poll
  usleep(100'000);
  kill(run.pid(), SIGTERM);  // ends it, long before the program's own 5 s
  const auto sent = std::chrono::steady_clock::now();
  EXPECT_EQ(run.WaitStatus(), 1000 + SIGTERM);
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(3));
  const size_t left = run.output().find(kLeaveAlternate);
  ASSERT_NE(left, std::string::npos);
  // Its line still comes, once, on the terminal's own screen.
  const size_t line = run.output().find("vocgain: interrupted", left);
  EXPECT_NE(line, std::string::npos) << run.output().substr(left);
  EXPECT_EQ(run.output().find("vocgain: interrupted", line + 1), std::string::npos);
  EXPECT_TRUE(run.ModesAsBefore());
}

}  // namespace
}  // namespace pc::terminal

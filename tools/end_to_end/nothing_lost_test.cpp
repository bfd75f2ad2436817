// The paths where a run could lose a file or say the wrong thing, tried with the built
// programs as a user (or an attacker) would: a full disk during an in-place rewrite,
// standard output that is a source, a reader that stalls, no /proc, ending signals in a
// terminal, keys that end in a lone Esc, and the messages for what went wrong. Each case
// is a shell command run in a fresh folder, with the converters on PATH.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/testing/child_process.h"

namespace {

namespace fs = std::filesystem;

// The sanitizers' runtime in the programs needs /proc and descriptors of its own: the rows
// without them run on the plain build only.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

using pc::testing::ReadFile;

struct Outcome {
  int status;       // the exit status as a shell gives it: 128 + N for signal N
  std::string err;  // what the command wrote on standard error
};

class NothingLost : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("SUITE_BIN") == nullptr) GTEST_SKIP() << "SUITE_BIN is not set";
    dir_ = pc::testing::FreshTestFolder("nothing_lost");
    // 198,433 bytes of sound, and a smaller one for the target it replaces.
    ASSERT_EQ(Run("sox -n -r 8000 -c 1 -b 8 -e unsigned-integer S.voc synth 24.8 sine 440 && "
                  "sox -n -r 8000 -c 1 -b 8 -e unsigned-integer T0.voc synth 6.2 sine 300")
                  .status,
              0);
  }
  void TearDown() override {
    if (dir_.empty()) return;
    Run("mountpoint -q m && umount m");
    fs::remove_all(dir_);
  }

  // Runs `command` with bash in the folder, the programs on PATH.
  Outcome Run(const std::string& command) const {
    const std::string script =
        "cd '" + dir_.string() + "' && PATH='" + std::getenv("SUITE_BIN") + "':$PATH; " + command;
    std::ofstream(dir_ / ".command") << script;
    const int raw = std::system(
        ("bash '" + (dir_ / ".command").string() + "' 2>'" + (dir_ / ".err").string() + "'")
            .c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw), ReadFile(dir_ / ".err")};
  }
  std::string Sha(const std::string& name) const {
    const Outcome sum = Run("sha256sum < '" + name + "' >&2");
    return sum.err;
  }
  // The folder's entries, hidden ones too.
  std::string Entries(const std::string& folder) const {
    return Run("ls -A '" + folder + "' | sort >&2").err;
  }

  fs::path dir_;
};

class NothingLostRootTest : public NothingLost {};  // mounts a tmpfs, unshares /proc
class NothingLostToolsTest : public NothingLost {};
class NothingLostPtyTest : public NothingLost {};

// A target with a second hard link is rewritten in place; on a file system without room
// for its new length the run is refused before the first byte is overwritten, and the
// target and its link keep the earlier sound. Standard input that is no VOC file is
// refused at its first bytes, before a full $TMPDIR could say so.
TEST_F(NothingLostRootTest, AFullDiskLeavesTheEarlierTargetWhole) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  ASSERT_EQ(Run("mkdir m && mount -t tmpfs -o size=300k tmpfs m && cp T0.voc m/T.voc && "
                "ln m/T.voc m/L.voc")
                .status,
            0);
  const std::string before = Sha("m/T.voc");
  const std::string entries = Entries("m");
  const struct {
    const char* command;
    int status;
    const char* message;
  } cases[] = {
      {"vocgain -i 50 S.voc m/T.voc", 2,
       "vocgain: Cannot write m/T.voc: Disk full (61: No space left on device)"},
      {"vocback -b S.voc m/L.voc", 2,
       "vocback: Cannot write m/L.voc: Disk full (61: No space left on device)"},
      {"TMPDIR=m vocgain -i 50 - O.voc </dev/zero", 1, "vocgain: - is not a VOC file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const Outcome outcome = Run(c.command);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    EXPECT_EQ(Sha("m/T.voc"), before);
    EXPECT_EQ(Sha("m/L.voc"), before);
    EXPECT_EQ(Entries("m"), entries);
  }
}

// Without /proc an unnamed temporary file could never be named: every kind of target is
// written through a named one, with the bytes of a run that has /proc.
TEST_F(NothingLostRootTest, EveryTargetIsWrittenWithoutProc) {
  if (geteuid() != 0 || Run("unshare -m true").status != 0) {
    GTEST_SKIP() << "a mount namespace needs root";
  }
  if (kSanitized) GTEST_SKIP() << "the sanitizers' runtime needs /proc";
  ASSERT_EQ(Run("vocgain -i 50 S.voc W.voc").status, 0);
  const std::string wanted = Sha("W.voc");
  const struct {
    const char* kind;
    const char* make;
    const char* target;
  } cases[] = {
      {"a new file", "true", "U.voc"},
      {"an existing file", "cp T0.voc U.voc", "U.voc"},
      {"a file with a second hard link", "cp T0.voc U.voc && ln U.voc V.voc", "U.voc"},
      {"a symbolic link", "cp T0.voc U.voc && ln -s U.voc V.voc", "V.voc"},
      {"standard output", "true", "- > U.voc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Run("rm -f U.voc V.voc");
    ASSERT_EQ(Run(c.make).status, 0);
    const Outcome outcome = Run(std::string("unshare -m bash -c 'umount -l /proc && vocgain -i "
                                            "50 S.voc ") +
                                c.target + "'");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(Sha("U.voc"), wanted);
    // No temporary file is left, named or not.
    EXPECT_EQ(Run("ls -A | grep -c '^\\.[UV]\\.voc\\.' >&2").err, "0\n");
  }
}

// Standard output that is a source's file is refused before anything is written, as a
// named target is, and so is standard input as a source when standard output is its file.
TEST_F(NothingLostToolsTest, StandardOutputThatIsASourceIsRefused) {
  const char* commands[] = {
      "vocback -b X.voc - 1<>X.voc",
      "vocgain -i 50 X.voc - >>X.voc",
      "vocgain -i 50 - - <X.voc >>X.voc",
      "vocblend -m 50 S.voc X.voc - 1<>X.voc",
  };
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    Run("cp S.voc X.voc");
    const std::string before = Sha("X.voc");
    const Outcome outcome = Run(command);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("Source and target are the same file."), std::string::npos)
        << outcome.err;
    EXPECT_EQ(Sha("X.voc"), before);
  }
  // Standard input copied to another file is no source of it.
  EXPECT_EQ(Run("vocgain -i 50 - - <X.voc >Y.voc").status, 0);
}

// A reader that stalls cannot hold an ending signal: the copy to standard output stops,
// says how far it got, and the process ends by the signal while the reader still waits.
TEST_F(NothingLostToolsTest, AStopSignalEndsACopyToAStalledReader) {
  for (const char* signal : {"TERM", "INT", "HUP"}) {
    SCOPED_TRACE(signal);
    Run("rm -f status early");
    const Outcome outcome =
        Run(std::string("(timeout --preserve-status -s ") + signal +
            " 1 vocgain -i 50 S.voc -; echo $? >status) | { sleep 3; [ -s status ] && touch "
            "early; }");
    EXPECT_TRUE(fs::exists(dir_ / "early"));
    const std::string status = ReadFile(dir_ / "status");
    EXPECT_EQ(status, std::to_string(128 + (signal[0] == 'T'   ? 15
                                            : signal[0] == 'I' ? 2
                                                               : 1)) +
                          "\n");
    // The reader took what the pipe holds, and no more.
    const std::string told = "vocgain: interrupted; standard output got ";
    const size_t at = outcome.err.find(told);
    ASSERT_NE(at, std::string::npos) << outcome.err;
    const long long got = std::atoll(outcome.err.c_str() + at + told.size());
    EXPECT_GT(got, 0) << outcome.err;
    EXPECT_LT(got, 198433) << outcome.err;
    EXPECT_NE(outcome.err.find(" of 198433 bytes"), std::string::npos) << outcome.err;
  }
}

// A writer that stalls cannot hold an ending signal either: the copy of standard input
// stops, the run says it was interrupted and ends by the signal while the writer waits.
TEST_F(NothingLostToolsTest, AStopSignalEndsACopyFromAStalledWriter) {
  for (const char* signal : {"TERM", "INT", "HUP"}) {
    SCOPED_TRACE(signal);
    Run("rm -f status early O.voc");
    const Outcome outcome =
        Run(std::string("{ head -c 100 S.voc; sleep 3; [ -s status ] && touch early; } | "
                        "(timeout --preserve-status -s ") +
            signal + " 1 vocgain -i 50 - O.voc; echo $? >status)");
    EXPECT_TRUE(fs::exists(dir_ / "early")) << outcome.err;
    EXPECT_EQ(ReadFile(dir_ / "status"), std::to_string(128 + (signal[0] == 'T'   ? 15
                                                               : signal[0] == 'I' ? 2
                                                                                  : 1)) +
                                             "\n");
    EXPECT_EQ(outcome.err, "vocgain: interrupted\n");
    EXPECT_FALSE(fs::exists(dir_ / "O.voc"));
  }
}

// A lone Esc as the last piped key stops the run, whether the input ends after it or
// stays open: exit 1 and no target.
TEST_F(NothingLostToolsTest, ALoneEscAtTheEndOfPipedKeysStopsTheRun) {
  const char* commands[] = {
      "printf '\\033' | vocback S.voc K.voc",
      "(printf '\\033'; sleep 1) | vocback S.voc K.voc",
      "(printf '\\r\\rI\\r50\\r\\033'; sleep 1) | vocgain S.voc K.voc",
  };
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    const Outcome outcome = Run(command);
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_FALSE(fs::exists(dir_ / "K.voc"));
    fs::remove(dir_ / "K.voc");
  }
}

// Each failure says what happened, in the words of the system, with every control
// character of a name or value escaped and a long value cut.
TEST_F(NothingLostToolsTest, MessagesSayWhatHappened) {
  Run("mkdir adir && ln -s la lb && ln -s lb la && cp S.voc \"$(printf 'N\\302\\233.voc')\"");
  const struct {
    const char* command;
    int status;
    const char* line;
  } cases[] = {
      {"TMPDIR=/gone vocgain -i 50 - O.voc <S.voc", 2,
       "vocgain: Cannot read -: Path not found (76: No such file or directory) in the temporary "
       "folder /gone ($TMPDIR)"},
      {"TMPDIR=S.voc vocgain -i 50 S.voc - >/dev/null", 2,
       "vocgain: Cannot create standard output: Path not found (76: Not a directory) in the "
       "temporary folder S.voc ($TMPDIR)"},
      {"prlimit --nofile=5 vocgain -i 50 S.voc O.voc", 2,
       "vocgain: Cannot open S.voc: Too many open files (78: Too many open files)"},
      {"vocgain -i 50 S.voc la", 2,
       "vocgain: Cannot create la: its symbolic links go round in a loop"},
      {"SDL_VIDEODRIVER=dummy vocview -r 10 adir", 1,
       "vocview: Cannot open adir: it is a directory"},
      {"vocgain -i 50 \"$(printf 'N\\302\\233.voc')\" \"$(printf 'o\\233.voc')\"", 0,
       "vocgain: o\\233.voc: 198433 bytes"},
      {"printf '\\r\\rI\\r50\\r' | vocgain \"$(printf 'N\\302\\233.voc')\" O.voc", 0,
       "again: vocgain --increase 50 $'N\\xc2\\x9b.voc' O.voc"},
      {"vocgain -i \"$(printf '9%.0s' $(seq 100000))\" S.voc O.voc", 1,
       "vocgain: --increase '99999999999999999999...': "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    if (kSanitized && std::string(c.command).starts_with("prlimit")) continue;
    const Outcome outcome = Run(c.command);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_NE(outcome.err.find(c.line), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find('\x9b'), std::string::npos);
    EXPECT_LT(outcome.err.size(), 1000u);
  }
}

// Every ending signal that TerminalSignals added, and the faults, give the terminal back
// as it was (stty before and after) and leave the alternate screen before the process
// ends by the signal.
TEST_F(NothingLostPtyTest, EveryEndingSignalGivesTheTerminalBack) {
  for (const char* signal : {"TRAP", "STKFLT", "XCPU", "IO", "PWR", "SYS", "RTMIN", "RTMAX", "SEGV",
                             "BUS", "FPE", "ILL", "ABRT"}) {
    SCOPED_TRACE(signal);
    Run("rm -f before after status screen");
    // In a pseudo-terminal: the modes, the form waiting for keys, the signal, the modes.
    const std::string inner =
        std::string("ulimit -c 0; stty -g >before; bash -c '(sleep 1; kill -s ") + signal +
        " $$) & exec vocgain'; echo $? >status; stty -g >after";
    std::ofstream(dir_ / "inner.sh") << inner;
    Run("TERM=xterm script -qfec 'bash inner.sh' screen >/dev/null");
    const std::string status = ReadFile(dir_ / "status");
    EXPECT_NE(status, "") << "no status";
    EXPECT_GT(std::atoi(status.c_str()), 128) << status;
    EXPECT_EQ(ReadFile(dir_ / "after"), ReadFile(dir_ / "before"));
    const std::string screen = ReadFile(dir_ / "screen");
    const size_t entered = screen.find("\x1b[?1049h");
    ASSERT_NE(entered, std::string::npos);
    EXPECT_NE(screen.find("\x1b[?1049l", entered), std::string::npos);
  }
}

}  // namespace

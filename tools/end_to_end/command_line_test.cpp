// The converters' command lines as a shell gives them: settings as options against the
// same settings typed as keys, the refusals, "--" and "?", the summary line and the
// "again:" command that repeats a run.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/testing/child_process.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Needed where a value takes more cells than are left after the starting one. In the mix prompt
// "100" without it starts in the second cell and is taken as 10, while "50" fits as it is.
constexpr std::string_view kLeft = "\x1b[D";  // typed first, the entry fills from its first cell

Bytes ReadFile(const fs::path& path) { return pc::testing::ReadFile<Bytes>(path); }

// What one shell command left behind. The status is the exit code, or 128 plus the signal number
// when a signal ended the shell; it stays -1 until the shell has been waited for.
struct Ran {
  int status = -1;
  std::string out;
  std::string err;
  off_t keys_read = 0;  // how far the program read its standard input
  // With no newline in the text, find gives npos and substr returns the whole of it, so an empty
  // stderr gives an empty line.
  std::string FirstErrLine() const { return err.substr(0, err.find('\n')); }
};

using pc::testing::ReadAll;

// `command` run by sh in `folder`, with `keys` as a file on standard input.
Ran RunIn(const fs::path& folder, const std::string& command, const std::string& keys) {
  // A regular file rather than a pipe: its offset can be asked for afterwards, and a program that
  // wants more keys than given meets the end of the file instead of waiting.
  const fs::path keys_file = folder / ".keys";
  std::ofstream(keys_file, std::ios::binary) << keys;
  // Opened before the fork, so that parent and child share one open file description and with it
  // one offset. Opening it again in the child would leave the parent's offset at 0 whatever was
  // read.
  const int in = open(keys_file.c_str(), O_RDONLY);
  int out[2], err[2];
  EXPECT_EQ(pipe(out), 0);
  EXPECT_EQ(pipe(err), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    // dup2 gives the child's standard streams their own descriptors, so the originals can all be
    // closed below. The working folder and the environment are also changed only here, in the
    // child, and the test process keeps its own.
    dup2(in, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    for (const int fd : {in, out[0], out[1], err[0], err[1]}) close(fd);
    // _exit and not exit: the child is a copy of the test process and must not run its exit
    // handlers or flush its buffered output a second time. 126 and 127 match a shell's codes for a
    // command that could not be run.
    if (chdir(folder.c_str()) != 0) _exit(126);
    // SDL's dummy driver plays into nothing, so a run needs no sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The suite's folder goes first, so its programs are found before others of the same name.
    // SUITE_BIN must be set here, since a string cannot be built from null; SetUp skips the test
    // when it is not.
    const std::string path = std::string(std::getenv("SUITE_BIN")) + ":" + std::getenv("PATH");
    setenv("PATH", path.c_str(), 1);
    // Going through sh lets the tests use quotes, redirections such as ">/dev/null" and settings
    // such as "LD_LIBRARY_PATH=lib" in front of a program.
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // A pipe reports its end only when every write end is closed. If the parent kept these two open,
  // reading to the end would wait forever, even after the child had gone.
  close(out[1]);
  close(err[1]);
  Ran run;
  run.out = ReadAll(out[0]);
  run.err = ReadAll(err[0]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // The same numbering a shell uses: an exit code of 2 stays 2, and an end by signal 11 gives 128
  // + 11 = 139. A crash can therefore not pass for one of the small codes the tests expect.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // Asked only after waitpid, when the shell has ended, and before the descriptor is closed. It is
  // 0 if nothing was read.
  run.keys_read = lseek(in, 0, SEEK_CUR);  // the offset is shared with the child
  close(in);
  fs::remove(keys_file);
  return run;
}

// Gives each test a folder of its own with two sources made by sox: in.voc, one second at 11025
// Hz, and two.voc, 0.6 seconds at 8000 Hz. Tests prepare files with Shell and run the programs
// under test with RunIn, which also captures their output.
class CommandLineToolsTest : public ::testing::Test {
 protected:
  // The skip returns before dir_ is set, and the test body is then not run. A failed ASSERT here
  // stops the body too, so no test works on half-made sources.
  void SetUp() override {
    if (std::getenv("SUITE_BIN") == nullptr) GTEST_SKIP() << "SUITE_BIN is not set";
    dir_ = pc::testing::FreshTestFolder("command_line_test");
    // Loud enough that +50 % clips, and two lengths for the mixer.
    ASSERT_EQ(Shell("sox -n -b 8 -c 1 -r 11025 in.voc synth 1 sine 440 vol 0.9"), 0);
    // 0.6 s at 8000 Hz is about 4800 samples against about 11025 in in.voc, so this is the shorter
    // source of a mix, and its rate differs as well.
    ASSERT_EQ(Shell("sox -n -b 8 -c 1 -r 8000 two.voc synth 0.6 sine 300 vol 0.6"), 0);
  }
  void TearDown() override {
    // TearDown also runs after a skip, when dir_ is still empty and there is nothing to remove.
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // Returns 0 only if both the cd and the command succeed, because of the "&&". The quotes keep a
  // folder name with blanks in one piece.
  int Shell(const std::string& command) {
    return std::system(("cd '" + dir_.string() + "' && " + command).c_str());
  }
  fs::path dir_;
};

// Each case runs twice. The window run with typed keys makes the reference bytes, then the run
// with the option must write the same bytes from the same names.
TEST_F(CommandLineToolsTest, AnOptionWritesTheBytesOfTheSameSettingTypedWithoutReadingAKey) {
  const std::string left(kLeft);
  const struct {
    std::string program;
    // Given to the second run only. What both runs need, such as -f in one of the cases, stands in
    // front of the names instead.
    const char* options;
    const char* names;  // the target is the last, o.voc
    std::string keys;   // the same setting typed in the window's form
  } cases[] = {
      {"vocgain", "-i 50", "in.voc o.voc", "\r\rI\r50\r"},
      {"vocgain", "--decrease=30", "in.voc o.voc", "\r\rD\r30\r"},
      {"vocgain", "--increase 9999", "in.voc o.voc", "\r\rI\r" + left + "9999\r"},
      {"vocpace", "-r 8000", "in.voc o.voc", "\r\r8000\r"},
      {"vocpace", "--rate=023000", "in.voc o.voc", "\r\r" + left + "023000\r"},
      // The filter with the rate typed, and with it as an option.
      {"vocpace", "-r 8000", "-f in.voc o.voc", "\r\r8000\r"},
      {"vocblend", "-m 100", "in.voc two.voc o.voc", "\r\r\r" + left + "100\r"},
      {"vocblend", "--mix=-50", "two.voc in.voc o.voc", "\r\r\r" + left + "-50\r"},
      {"vocblend", "--mix .5", "in.voc two.voc o.voc", "\r\r\r" + left + ".5\r"},
      {"vocback", "-b", "in.voc o.voc", ""},
  };
  for (const auto& c : cases) {
    const std::string& program = c.program;
    const std::string options = c.options;
    const Ran typed = RunIn(dir_, program + " " + c.names, c.keys);
    ASSERT_EQ(typed.status, 0) << c.options << ": " << typed.err;
    const Bytes expected = ReadFile(dir_ / "o.voc");
    // Removed so that the second run has to write the file itself; a leftover would compare equal
    // even if the option did nothing.
    fs::remove(dir_ / "o.voc");
    // Options after the names work too; the keys given are never read.
    std::string command = program;
    command.append(" ").append(c.names).append(" ").append(options);
    // These keys are a decoy that asks for another setting, 77. A program that read them would
    // move the offset from 0, and vocgain would also write other bytes.
    const Ran option = RunIn(dir_, command, "\r\rI\r77\r");
    EXPECT_EQ(option.status, 0) << c.options << ": " << option.err;
    EXPECT_EQ(option.keys_read, 0) << c.options;
    EXPECT_EQ(ReadFile(dir_ / "o.voc"), expected) << c.options;
    // The line that repeats a run belongs to runs with typed keys; a command line that already
    // holds its settings has nothing to add.
    EXPECT_EQ(option.err.find("again:"), std::string::npos) << option.err;
    fs::remove(dir_ / "o.voc");
  }
}

// Every case expects status 1, an empty stdout and no o.voc. The first line on stderr is compared
// whole, so a change of wording in a program has to be made here too.
TEST_F(CommandLineToolsTest, ABadCommandLineIsOneLineAndExitOneWithNothingWritten) {
  const struct {
    const char* command;
    const char* told;
  } cases[] = {
      {"vocpace --rate 3000 in.voc o.voc",
       "vocpace: --rate '3000': the rate must be 4000 to 23000 Hz"},
      {"vocpace -r 80x0 in.voc o.voc", "vocpace: --rate '80x0': HZ must be digits (4000 to 23000)"},
      {"vocgain --increase x in.voc o.voc",
       "vocgain: --increase 'x': PERCENT must be one to four digits (0 to 9999)"},
      {"vocgain -i 12345 in.voc o.voc",
       "vocgain: --increase '12345': PERCENT must be one to four digits (0 to 9999)"},
      {"vocgain -i 5 -d 5 in.voc o.voc",
       "vocgain: --increase and --decrease cannot be given together"},
      {"vocgain -i 5 in.voc o.voc third",
       "vocgain: one name too many: 'third' (vocgain takes a source and a target)"},
      {"vocgain in.voc o.voc third",
       "vocgain: one name too many: 'third' (vocgain takes a source and a target)"},
      {"vocgain -V in.voc o.voc", "vocgain: unknown option '-V'"},
      {"vocback --foo in.voc o.voc", "vocback: unknown option '--foo'"},
      {"vocback --batch=1 in.voc o.voc", "vocback: option '--batch' takes no value"},
      {"vocpace --filter=1 -r 8000 in.voc o.voc", "vocpace: option '--filter' takes no value"},
      {"vocpace -f -r 3000 in.voc o.voc",
       "vocpace: --rate '3000': the rate must be 4000 to 23000 Hz"},
      {"vocgain -f in.voc o.voc", "vocgain: unknown option '-f'"},
      {"vocgain in.voc o.voc -i", "vocgain: option '--increase' needs a value (PERCENT)"},
      {"vocblend -m 1000 in.voc two.voc o.voc",
       "vocblend: --mix '1000': PERCENT must be up to three of 0-9 . + - (100, -50, .5, 1.5)"},
      {"vocblend -m 5% in.voc two.voc o.voc",
       "vocblend: --mix '5%': PERCENT must be up to three of 0-9 . + - (100, -50, .5, 1.5)"},
      {"vocgain -i 50 in.voc",
       "vocgain: without the window, the source and the target must be named"},
      {"vocgain in.voc -",
       "vocgain: \"-\" (standard input or output) needs the setting as an "
       "option: --increase or --decrease"},
      {"vocback - o.voc",
       "vocback: \"-\" (standard input or output) needs the setting as an "
       "option: --batch"},
      {"vocgain -i 5 'in?.voc' o.voc", "vocgain: in?.voc: no such file"},
      // A name that starts with "-" is no pair of options.
      {"vocgain -i 50 -dash.voc o.voc",
       "vocgain: unknown option '-dash.voc'; use -- before a name that starts with -"},
      {"vocback -b -back.voc o.voc",
       "vocback: unknown option '-back.voc'; use -- before a name that starts with -"},
      {"vocgain -t out in.voc",
       "vocgain: --target-directory needs the setting as an option: --increase or --decrease"},
      {"vocgain -i 5 -t out - in.voc",
       "vocgain: standard input (-) is no source with --target-directory"},
      {"vocblend -m 5 -t out in.voc two.voc",
       "vocblend: --target-directory does not apply: each target is mixed from two sources"},
  };
  for (const auto& c : cases) {
    const Ran run = RunIn(dir_, c.command, "");
    EXPECT_EQ(run.status, 1) << c.command;
    EXPECT_EQ(run.FirstErrLine(), c.told) << c.command;
    // A missing file is no mistake in the options, so the "Try" hint is not expected for it and
    // only its first line is checked. For the other cases the whole of stderr must match: "vocgain
    // -V in.voc o.voc" gives the unknown option line, then "Try 'vocgain --help'." and nothing
    // more.
    const bool option_error = std::string_view(c.told).find("no such file") == std::string::npos;
    if (option_error) {
      const std::string program =
          std::string(c.command).substr(0, std::string(c.command).find(' '));
      EXPECT_EQ(run.err, std::string(c.told) + "\nTry '" + program + " --help'.\n") << c.command;
    }
    EXPECT_FALSE(fs::exists(dir_ / "o.voc")) << c.command;
    EXPECT_EQ(run.out, "") << c.command;
  }
}

TEST_F(CommandLineToolsTest, TheFilterLoadsLibsoxrOnlyWhenGivenAndTellsWhenItCannot) {
  // A libsoxr.so.0 found first that has none of the library's functions.
  ASSERT_EQ(Shell("mkdir lib && cc -shared -o lib/libsoxr.so.0 -x c /dev/null"), 0);
  const Ran broken = RunIn(dir_, "LD_LIBRARY_PATH=lib vocpace -f -r 8000 in.voc o.voc", "");
  EXPECT_EQ(broken.status, 2);
  EXPECT_EQ(broken.err,
            "vocpace: --filter needs libsoxr (the package libsoxr0), which cannot be loaded: "
            "libsoxr.so.0 has no soxr_create\n");
  EXPECT_FALSE(fs::exists(dir_ / "o.voc"));
  // Without the filter nothing of it is loaded.
  const Ran plain = RunIn(dir_, "LD_LIBRARY_PATH=lib vocpace -r 8000 in.voc o.voc", "");
  // The same unusable library is still first in the search path here, so success shows that a run
  // without -f does not depend on it.
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_TRUE(fs::exists(dir_ / "o.voc"));
  // Without LD_LIBRARY_PATH the system's own libsoxr is found, so this part needs the library
  // installed.
  const Ran filtered = RunIn(dir_, "vocpace -f -r 8000 in.voc f.voc", "");
  EXPECT_EQ(filtered.status, 0) << filtered.err;
  EXPECT_TRUE(filtered.err.ends_with(", filtered\n")) << filtered.err;
}

TEST_F(CommandLineToolsTest, HelpVersionAndTheUsageLine) {
  const Ran help = RunIn(dir_, "vocgain --help", "");
  EXPECT_EQ(help.status, 0);
  for (const char* words : {"-i, --increase=PERCENT", "-d, --decrease=PERCENT", "-q, --quiet",
                            "-t, --target-directory=DIR", "-n, --no-clobber", "--version", "Esc ",
                            "Tab, Shift+Tab", "Exit status:", "See man vocgain"}) {
    EXPECT_NE(help.out.find(words), std::string::npos) << words;
  }
  // The option counts even after a name, and in.voc is not processed.
  EXPECT_EQ(RunIn(dir_, "vocpace in.voc --version", "").out, "VOCPACE V. 1.3\n");
  // The "?" is quoted because sh would otherwise take it as a pattern and replace it with any file
  // name of one character.
  const Ran usage = RunIn(dir_, "vocblend in.voc '?'", "");
  EXPECT_EQ(usage.status, 0);
  EXPECT_EQ(usage.out,
            "Usage: VOCBLEND [SourceFile1.VOC ] [SourceFile2.VOC ] [TargetFile.VOC]\n\n\n");
  // After "--" a "?" is a name, and a name starting with "-" is a name.
  EXPECT_EQ(RunIn(dir_, "vocgain -i 5 -- in.voc '?'", "").status, 0);
  EXPECT_TRUE(fs::exists(dir_ / "?"));
  const Ran dashed = RunIn(dir_, "vocgain -i 5 -- in.voc -o.voc", "");
  EXPECT_EQ(dashed.status, 0) << dashed.err;
  EXPECT_TRUE(fs::exists(dir_ / "-o.voc"));
}

// The summary tells what was written, and the clipped samples counted on their own here.
TEST_F(CommandLineToolsTest, TheSummaryLineTellsTheTargetAndItsClippedSamples) {
  const Ran run = RunIn(dir_, "vocgain -i 50 in.voc o.voc", "");
  ASSERT_EQ(run.status, 0) << run.err;
  const Bytes source = ReadFile(dir_ / "in.voc");
  int clipped = 0;
  // Starts behind the 32 bytes in front of the samples and stops before the file's final byte,
  // which is no sample.
  for (size_t i = 32; i + 1 < source.size(); ++i) {
    // The gain works around the middle value 128, and halves round to even. Byte 212 gives 84 *
    // 1.5 = 126, so 254, which fits. Byte 213 gives 127.5, rounded to 128, so 256, which is
    // clipped. At the low end 43 gives exactly 0 and fits, while 42 gives -1.
    const double v = std::nearbyint((source[i] - 128) * 1.5) + 128;
    clipped += v < 0 || v > 255;
  }
  // Without clipped samples the count in the summary would prove nothing, so the source has to be
  // loud enough.
  ASSERT_GT(clipped, 0);
  // Byte 30 holds the time constant, from which the rate follows by whole division: 165 gives
  // 1000000 / 91 = 10989. The summary is therefore held to the rate stored in the file, not to the
  // 11025 asked of sox.
  const int rate = static_cast<int>(1000000 / (256 - source[30]));
  // An increase of 50 reads as volume 150%. All of stderr is compared, so a run with options must
  // print this one line and no other.
  EXPECT_EQ(run.err, "vocgain: o.voc: " + std::to_string(fs::file_size(dir_ / "o.voc")) +
                         " bytes, " + std::to_string(rate) + " Hz, volume 150%, " +
                         std::to_string(clipped) + " samples clipped\n");
  EXPECT_EQ(RunIn(dir_, "vocgain -q -i 50 in.voc o.voc", "").err, "");
  const Ran back = RunIn(dir_, "vocback -b in.voc back.voc", "");
  EXPECT_EQ(back.err.find("clipped"), std::string::npos) << back.err;
  EXPECT_NE(back.err.find("back.voc: "), std::string::npos) << back.err;
}

// A run with typed keys ends with the command line that repeats it, run here as it
// stands: the same bytes, names with blanks and a leading "-" included.
TEST_F(CommandLineToolsTest, TheAgainLineRepeatsTheRun) {
  fs::copy_file(dir_ / "in.voc", dir_ / "my song.voc");
  // Started by a path, as from a clone's build folder: the line names that path.
  fs::create_directories(dir_ / "clone");
  // The blank in the link's name forces the program's own path to be quoted in the line, not only
  // the file names.
  fs::create_directory_symlink(std::getenv("SUITE_BIN"), dir_ / "clone" / "my bin");
  const struct {
    const char* command;
    std::string keys;
    const char* again;
  } cases[] = {
      {"vocgain 'my song.voc' -- -loud.voc", "\r\rI\r50\r",
       "again: vocgain --increase 50 -- 'my song.voc' -loud.voc"},
      {"vocblend in.voc two.voc mix.voc", "\r\r\r100\r",  // typed from the second cell: 10 %
       "again: vocblend --mix 10 in.voc two.voc mix.voc"},
      {"vocpace in.voc slow.voc", "\r\r7000\r", "again: vocpace --rate 7000 in.voc slow.voc"},
      {"vocback in.voc back.voc", "", "again: vocback --batch in.voc back.voc"},
      {"'clone/my bin/vocgain' in.voc path.voc", "\r\rD\r50\r",
       "again: 'clone/my bin/vocgain' --decrease 50 in.voc path.voc"},
  };
  for (const auto& c : cases) {
    const Ran typed = RunIn(dir_, c.command, c.keys);
    ASSERT_EQ(typed.status, 0) << c.command << ": " << typed.err;
    const size_t at = typed.err.find("again: ");
    ASSERT_NE(at, std::string::npos) << typed.err;
    const std::string again = typed.err.substr(at, typed.err.find('\n', at) - at);
    EXPECT_EQ(again, c.again);
    // The target is taken as the word after the last blank of the expected line, here for instance
    // "-loud.voc". Target names in the table must therefore have no blanks; the name with a blank
    // is used as a source only.
    const std::string target = std::string(c.again).substr(std::string(c.again).rfind(' ') + 1);
    const Bytes first = ReadFile(dir_ / target);
    fs::remove(dir_ / target);
    // substr(7) drops "again: ", which is seven characters, and the rest goes to sh unchanged. No
    // keys are given, so the line must carry every setting itself.
    const Ran repeated = RunIn(dir_, again.substr(7), "");
    EXPECT_EQ(repeated.status, 0) << again << ": " << repeated.err;
    EXPECT_EQ(ReadFile(dir_ / target), first) << again;
  }
}

// Many sources into a folder, as cp takes them: one line a file, a count at the end, the
// worst exit status; what cannot be done at all is refused before anything is written.
TEST_F(CommandLineToolsTest, ManySourcesGoIntoAFolderUnderTheirOwnNames) {
  fs::create_directories(dir_ / "out");
  fs::create_directories(dir_ / "sub");
  // Two sources in different folders but with one file name, for the case in which both would
  // become out/in.voc.
  fs::copy_file(dir_ / "in.voc", dir_ / "sub" / "in.voc");
  std::ofstream(dir_ / "bad.voc") << "no VOC file";
  const struct {
    const char* program;
    const char* setting;
  } programs[] = {{"vocgain", "-i 50"}, {"vocpace", "-r 8000"}, {"vocback", "-b"}};
  const struct {
    const char* names;
    int status;
    std::string last;  // the last line on standard error, after "PROGRAM: "
    // The names expected in "out" afterwards, in sorted order because the listing is sorted before
    // the comparison.
    std::vector<std::string> written;
  } cases[] = {
      {"-t out in.voc two.voc missing.voc bad.voc",
       1,
       "4 files: 2 written, 2 refused",
       {"in.voc", "two.voc"}},
      {"--target-directory=out/ -q in.voc", 0, "", {"in.voc"}},
      {"-t out in.voc sub/in.voc",
       1,
       "two sources would make the same target out/in.voc: in.voc and sub/in.voc",
       {}},
      {"-t nodir in.voc two.voc",
       2,
       "Cannot write into nodir: Path not found (76: No such file or directory)",
       {}},
      {"-t two.voc in.voc", 1, "Cannot write into two.voc: it is not a folder.", {}},
      {"-t . in.voc two.voc", 1, "2 files: 2 refused", {}},
  };
  for (const auto& p : programs) {
    const std::string program = p.program;
    const std::string setting = p.setting;
    // What a run of each source on its own writes.
    std::vector<Bytes> alone;
    // The order matters: alone[0] is the result for in.voc and alone[1] the one for two.voc, and
    // the comparison at the end picks by that index.
    for (const char* source : {"in.voc", "two.voc"}) {
      std::string command = program;
      command.append(" -q ").append(setting).append(" ").append(source).append(" alone.voc");
      ASSERT_EQ(RunIn(dir_, command, "").status, 0);
      alone.push_back(ReadFile(dir_ / "alone.voc"));
    }
    const Bytes in = ReadFile(dir_ / "in.voc");
    for (const auto& c : cases) {
      SCOPED_TRACE(program + " " + c.names);
      // Emptied for each case, so that files written by the case before are not counted for this
      // one.
      fs::remove_all(dir_ / "out");
      fs::create_directory(dir_ / "out");
      std::string command = program;
      command.append(" ").append(setting).append(" ").append(c.names);
      const Ran run = RunIn(dir_, command, "");
      EXPECT_EQ(run.status, c.status) << run.err;
      // Finds the last line with its newline. For "a\nb\n" end is 3, the search backwards from 2
      // finds the newline at 1, and "b\n" remains. A single line has no earlier newline, so npos
      // leads to the whole text, and an empty text stays empty.
      const size_t end = run.err.empty() ? 0 : run.err.size() - 1;
      const size_t start = run.err.rfind('\n', end == 0 ? 0 : end - 1);
      const std::string last = run.err.substr(start == std::string::npos ? 0 : start + 1);
      EXPECT_EQ(last, c.last.empty() ? "" : program + ": " + c.last + "\n") << run.err;
      std::vector<std::string> written;
      for (const auto& entry : fs::directory_iterator(dir_ / "out")) {
        written.push_back(entry.path().filename());
      }
      // A directory is listed in no fixed order.
      std::sort(written.begin(), written.end());
      EXPECT_EQ(written, c.written);
      for (size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(ReadFile(dir_ / "out" / written[i]), alone[written[i] == "in.voc" ? 0 : 1]);
      }
      // Matters most for "-t .", where the target would be the source itself: the refusal must
      // leave it as it was.
      EXPECT_EQ(ReadFile(dir_ / "in.voc"), in);
    }
  }
}

// -n leaves an existing target as it is, in every form, before the setting is asked or
// the source read; "-" is not affected.
TEST_F(CommandLineToolsTest, NoClobberLeavesAnExistingTarget) {
  std::ofstream(dir_ / "bad.voc") << "no VOC file";
  const struct {
    const char* command;
    const char* keys;
    int status;
    // Null where the target did not exist or is standard output, so that no refusal is expected.
    const char* told;  // a whole line on standard error
  } cases[] = {
      {"vocgain -n -i 50 in.voc old.voc", "", 1, "vocgain: old.voc exists; left as it was"},
      {"vocgain -n -i 50 in.voc new.voc", "", 0, nullptr},
      {"vocgain --no-clobber in.voc old.voc", "\r\rI\r50\r", 1,
       "vocgain: old.voc exists; left as it was"},
      // The source is not read: no VOC file is no matter.
      {"vocpace -n -r 8000 bad.voc old.voc", "", 1, "vocpace: old.voc exists; left as it was"},
      {"vocback -n -b in.voc old.voc", "", 1, "vocback: old.voc exists; left as it was"},
      {"vocblend -n -m 50 in.voc two.voc old.voc", "", 1,
       "vocblend: old.voc exists; left as it was"},
      {"vocblend -n in.voc two.voc old.voc", "\r\r\r50\r", 1,
       "vocblend: old.voc exists; left as it was"},
      {"vocgain -n -i 50 -t out in.voc two.voc", "", 1,
       "vocgain: 2 files: 1 written, 1 left as they were"},
      {"vocgain -n -i 50 in.voc - >/dev/null", "", 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Set up afresh for each case: old.voc and out/in.voc exist, new.voc and out/two.voc do not.
    // The run into the folder therefore has one target to leave and one to write, which gives "1
    // written, 1 left".
    std::ofstream(dir_ / "old.voc") << "old";
    fs::remove(dir_ / "new.voc");
    fs::remove_all(dir_ / "out");
    fs::create_directories(dir_ / "out");
    std::ofstream(dir_ / "out" / "in.voc") << "old";
    const Ran run = RunIn(dir_, c.command, c.keys);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.told != nullptr) {
      EXPECT_NE(run.err.find(std::string(c.told) + "\n"), std::string::npos) << run.err;
    }
    EXPECT_EQ(run.err.find("prompt"), std::string::npos) << run.err;
    // Checked after every case, also those that succeed, so both existing files must survive
    // whichever program ran.
    EXPECT_EQ(ReadFile(dir_ / "old.voc"), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(ReadFile(dir_ / "out" / "in.voc"), (Bytes{'o', 'l', 'd'}));
  }
}

}  // namespace

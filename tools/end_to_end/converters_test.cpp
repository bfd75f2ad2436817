// The four converters as a user runs them: the built programs in pipe mode, on files
// that FFmpeg, SoX and espeak-ng made, in folders of case variants, with names that hold
// blanks, with targets that are no files, and stopped by a signal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "common/voc/voc.h"
#include "pc/testing/child_process.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

using pc::testing::Finished;

Bytes ReadFile(const fs::path& path) { return pc::testing::ReadFile<Bytes>(path); }

void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The keys each program takes in pipe mode for one plain conversion.
const std::map<std::string, std::string>& PlainKeys() {
  static const std::map<std::string, std::string> kKeys = {{"vocgain", "\r\rI\r50\r"},
                                                           {"vocpace", "\r\r8000\r"},
                                                           {"vocback", ""},
                                                           {"vocblend", "\r\r\r50\r"}};
  return kKeys;
}

// A converter started in a folder with its keys on standard input, the pipe closed after
// them unless `keep_open`.
class Started : public pc::testing::ChildProcess {
 public:
  Started(const std::string& program, const std::vector<std::string>& args, const std::string& keys,
          const fs::path& folder, bool keep_open = false)
      : ChildProcess(pc::testing::SuiteProgram(program), args, folder) {
    if (!keys.empty()) Type(keys);
    if (!keep_open) CloseKeys();
  }
};

class ConvertersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("SUITE_BIN") == nullptr) GTEST_SKIP() << "SUITE_BIN is not set";
    dir_ = pc::testing::FreshTestFolder("converters_test");
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // Runs a shell command in the folder; its exit status.
  int Shell(const std::string& command) const {
    return std::system(("cd '" + dir_.string() + "' && " + command).c_str());
  }
  // FFmpeg's VOC: one type-1 block and many type-2 blocks of 256 bytes.
  void MakeFfmpegVoc(const std::string& name, double seconds = 3) const {
    ASSERT_EQ(Shell("ffmpeg -v quiet -y -f lavfi -i sine=f=440:d=" + std::to_string(seconds) +
                    " -ac 1 -ar 11025 -c:a pcm_u8 '" + name + "'"),
              0);
  }
  Finished Run(const std::string& program, const std::vector<std::string>& args,
               const std::string& keys) const {
    return Started(program, args, keys, dir_).Wait();
  }
  Finished RunPlain(const std::string& program, const std::string& source,
                    const std::string& target) const {
    std::vector<std::string> args = {source, target};
    if (program == "vocblend") args = {source, source, target};
    return Run(program, args, PlainKeys().at(program));
  }
  // The seconds of sound SoX reads from a file of the folder.
  double SoxSeconds(const std::string& name) const {
    const fs::path out = dir_ / "length.txt";
    // SoX reads the whole file: the header of a VOC file tells no length.
    if (Shell("sox '" + name + "' -n stat 2>&1 | awk '/^Length/ {print $3}' > '" + out.string() +
              "'") != 0) {
      return -1;
    }
    const Bytes text = ReadFile(out);
    fs::remove(out);
    return text.empty() ? -1 : std::stod(std::string(text.begin(), text.end()));
  }
  // The entries of the folder, hidden ones (a temporary target) included.
  std::vector<std::string> Entries(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

const std::vector<std::string> kPrograms = {"vocgain", "vocpace", "vocback", "vocblend"};

TEST_F(ConvertersTest, FfmpegFilesConvertWholeAndSoxReadsEveryTarget) {
  MakeFfmpegVoc("y.voc");
  for (const std::string& program : kPrograms) {
    SCOPED_TRACE(program);
    const Finished run = RunPlain(program, "y.voc", "out.voc");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NEAR(SoxSeconds("out.voc"), 3.0, 0.02);
    ASSERT_EQ(Shell("ffmpeg -v quiet -y -i out.voc -f u8 ff.raw"), 0);
    fs::remove(dir_ / "out.voc");
  }
  // An increase of 0 keeps exactly the samples SoX decodes: no block heads among them.
  ASSERT_EQ(Run("vocgain", {"y.voc", "same.voc"}, "\r\rI\r0\r").status, 0);
  ASSERT_EQ(Shell("sox y.voc -t raw -e unsigned -b 8 y.raw && sox same.voc -t raw -e unsigned "
                  "-b 8 same.raw"),
            0);
  EXPECT_EQ(ReadFile(dir_ / "same.raw"), ReadFile(dir_ / "y.raw"));
}

TEST_F(ConvertersTest, FilesThatAreNoVocOrHoldOtherSoundAreRefusedWithoutATarget) {
  ASSERT_EQ(Shell("espeak-ng -w t.wav 'a test' 2>/dev/null || sox -n t.wav synth 0.2 sine 300"), 0);
  ASSERT_EQ(Shell("sox -n -b 16 -r 8000 s16.voc synth 0.3 sine 440"), 0);
  ASSERT_EQ(Shell("head -c 3000 /dev/urandom > noise.voc && : > empty.voc"), 0);
  const struct {
    const char* source;
    const char* told;
  } cases[] = {
      {"t.wav", "t.wav is not a VOC file."},
      {"noise.voc", "noise.voc is not a VOC file."},
      {"empty.voc", "empty.voc is not a VOC file."},
      {"s16.voc", "s16.voc holds 16-bit sound (block type 9)."},
  };
  for (const std::string& program : kPrograms) {
    for (const auto& c : cases) {
      SCOPED_TRACE(program + " " + c.source);
      const Finished run = RunPlain(program, c.source, "out.voc");
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find(program + ": " + c.told), std::string::npos) << run.err;
      EXPECT_FALSE(fs::exists(dir_ / "out.voc"));
      EXPECT_FALSE(fs::exists(dir_ / "OUT.VOC"));
    }
  }
}

// Which file a name reaches in a folder of case variants, on the source side and the
// target side, for every program.
TEST_F(ConvertersTest, CaseVariantsNeverCostAFile) {
  MakeFfmpegVoc("src.voc", 0.5);
  const Bytes source = ReadFile(dir_ / "src.voc");
  for (const std::string& program : kPrograms) {
    SCOPED_TRACE(program);
    const fs::path folder = dir_ / program;
    fs::create_directories(folder);
    const auto put = [&](const std::string& name, const Bytes& bytes) {
      WriteFile(folder / name, bytes);
    };
    put("new.voc", source);
    for (const char* name : {"Take1.voc", "TAKE1.VOC", "take1.voc"}) put(name, Text(name));

    // The three-file case: the name given is the file written; the others stay.
    std::vector<std::string> args = {"new.voc", "take1.voc"};
    if (program == "vocblend") args = {"new.voc", "new.voc", "take1.voc"};
    Finished run = Started(program, args, PlainKeys().at(program), folder).Wait();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(folder / "Take1.voc"), Text("Take1.voc"));
    EXPECT_EQ(ReadFile(folder / "TAKE1.VOC"), Text("TAKE1.VOC"));
    const Bytes written = ReadFile(folder / "take1.voc");
    EXPECT_GT(written.size(), 1000u);
    EXPECT_EQ(
        Bytes(written.begin(), written.begin() + std::min(voc::kVocStart.size(), written.size())),
        Text(voc::kVocStart));

    // A source spelled with no exact or folded match, but two case variants: refused.
    put("Speech.voc", source);
    put("speech.VOC", source);
    args = {"SPEECH.voc", "out.voc"};
    if (program == "vocblend") args = {"SPEECH.voc", "new.voc", "out.voc"};
    run = Started(program, args, PlainKeys().at(program), folder).Wait();
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("SPEECH.voc matches several files: Speech.voc, speech.VOC"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(folder / "out.voc"));

    // A link to the source beside an unrelated folded variant of the target: refused,
    // through a symbolic link, a hard link and /proc/self/fd.
    put("a.voc", source);
    put("A.VOC", Text("unrelated"));
    fs::create_symlink("a.voc", folder / "LINK.VOC");
    fs::create_hard_link(folder / "a.voc", folder / "HARD.VOC");
    for (const char* link : {"link.voc", "hard.voc"}) {
      args = {link, "a.voc"};
      if (program == "vocblend") args = {link, "new.voc", "a.voc"};
      run = Started(program, args, PlainKeys().at(program), folder).Wait();
      EXPECT_EQ(run.status, 1) << link;
      EXPECT_NE(run.err.find("Source and target are the same file."), std::string::npos) << link;
    }
    EXPECT_EQ(ReadFile(folder / "a.voc"), source);
    EXPECT_EQ(ReadFile(folder / "A.VOC"), Text("unrelated"));
    fs::remove(folder / "LINK.VOC");
    fs::remove(folder / "HARD.VOC");

    // Folders data/ and DATA/: the exact spelling reaches its own folder.
    fs::create_directories(folder / "data");
    fs::create_directories(folder / "DATA");
    WriteFile(folder / "data" / "a.voc", source);
    WriteFile(folder / "DATA" / "a.voc", Text("other"));
    args = {"data/a.voc", "data/b.voc"};
    if (program == "vocblend") args = {"data/a.voc", "data/a.voc", "data/b.voc"};
    run = Started(program, args, PlainKeys().at(program), folder).Wait();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(folder / "data" / "b.voc"));
    EXPECT_EQ(Entries(folder / "DATA"), std::vector<std::string>{"a.voc"});
  }
}

TEST_F(ConvertersTest, ProcSelfFdNamesTheSourceItself) {
  MakeFfmpegVoc("a.voc", 0.3);
  const Bytes source = ReadFile(dir_ / "a.voc");
  // The shell opens the source as descriptor 7, which the program inherits.
  ASSERT_EQ(Shell("printf '\\r\\rI\\r50\\r' | " + std::string(std::getenv("SUITE_BIN")) +
                  "/vocgain /proc/self/fd/7 a.voc 7<a.voc 2>err.txt; test $? -eq 1"),
            0);
  EXPECT_EQ(ReadFile(dir_ / "a.voc"), source);
  const Bytes err = ReadFile(dir_ / "err.txt");
  EXPECT_NE(std::string(err.begin(), err.end()).find("same file"), std::string::npos);
}

TEST_F(ConvertersTest, NamesWithBlanksAndLongPathsConvert) {
  MakeFfmpegVoc("My Song.voc", 0.5);
  const fs::path folder =
      dir_ / "a folder with a long name for a realistic music collection" / std::string(120, 'x');
  fs::create_directories(folder);
  const std::string target = (folder / "Loud Song.voc").string();
  ASSERT_GT(target.size(), 200u);
  for (const std::string& program : kPrograms) {
    SCOPED_TRACE(program);
    const Finished run = RunPlain(program, "My Song.voc", target);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NEAR(SoxSeconds(target), 0.5, 0.02);
    fs::remove(target);
  }
  EXPECT_EQ(Entries(folder), std::vector<std::string>{});
}

TEST_F(ConvertersTest, PipeModeTakesCrLfAsOneEnterAndSaysWhyItStopped) {
  MakeFfmpegVoc("in.voc", 0.3);
  const struct {
    std::string program;
    std::vector<std::string> args;
    std::string keys;
    int status;
    std::string told;  // a whole line on standard error; "" for none at all
  } cases[] = {
      // A run that wrote its target says so: its size, rate and setting.
      {"vocgain",
       {"in.voc", "a.voc"},
       "\r\rI\r50\r",
       0,
       "vocgain: a.voc: 3341 bytes, 10989 Hz, volume 150%\n"},
      {"vocgain",
       {"in.voc", "b.voc"},
       "\n\nI\n50\n",
       0,
       "vocgain: b.voc: 3341 bytes, 10989 Hz, volume 150%\n"},
      {"vocgain",
       {"in.voc", "c.voc"},
       "\r\n\r\nI\r\n50\r\n",
       0,
       "vocgain: c.voc: 3341 bytes, 10989 Hz, volume 150%\n"},
      {"vocgain", {}, "missing.voc\r\r", 1, "vocgain: MISSING.VOC: no such file\n"},
      {"vocgain",
       {},
       "missing.voc\r\r",
       1,
       "vocgain: input ended at the form (keys are read from standard input; give a setting "
       "option, such as -i 50, to run without keys)\n"},
      {"vocgain", {"missing.voc", "x.voc"}, "", 1, "vocgain: missing.voc: no such file\n"},
      // Control characters in a name reach the terminal escaped, as ls -b shows them.
      {"vocgain",
       {"two\nlines\x1b[31m.voc", "x.voc"},
       "",
       1,
       "vocgain: two\\nlines\\033[31m.voc: no such file\n"},
      {"vocgain", {"in.voc"}, "\r\r", 1, "vocgain: no target file given\n"},
      {"vocgain",
       {"in.voc", "x.voc"},
       "\r\rI\r",
       1,
       "vocgain: input ended at the percent prompt (keys are read from standard input; give a "
       "setting option, such as -i 50, to run without keys)\n"},
      {"vocpace",
       {"in.voc", "x.voc"},
       "\r\r3999\r",
       1,
       "vocpace: the rate must be 4000 to 23000 Hz\n"},
      {"vocpace",
       {"in.voc", "x.voc"},
       "\r\r",
       1,
       "vocpace: input ended at the rate prompt (keys are read from standard input; give a setting "
       "option, such as -r 8000, to run without keys)\n"},
      {"vocblend",
       {"in.voc", "gone.voc", "x.voc"},
       "\r\r\r",
       1,
       "vocblend: gone.voc: no such file\n"},
      {"vocblend",
       {"in.voc", "in.voc", "x.voc"},
       "\r\r\r",
       1,
       "vocblend: input ended at the mix prompt (keys are read from standard input; give a setting "
       "option, such as -m 50, to run without keys)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program + " " + ::testing::PrintToString(c.keys));
    const Finished run = Run(c.program, c.args, c.keys);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.told.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      // The told line is one of the lines, whole.
      std::vector<std::string> lines;
      for (size_t at = 0; at < run.err.size();) {
        const size_t end = run.err.find('\n', at);
        lines.push_back(run.err.substr(at, end == std::string::npos ? end : end + 1 - at));
        at = end == std::string::npos ? run.err.size() : end + 1;
      }
      EXPECT_NE(std::find(lines.begin(), lines.end(), c.told), lines.end()) << run.err;
    }
  }
  for (const char* name : {"a.voc", "b.voc", "c.voc"}) {
    EXPECT_EQ(ReadFile(dir_ / name), ReadFile(dir_ / "a.voc")) << name;
  }
}

TEST_F(ConvertersTest, TargetsThatAreNoFilesAreRefusedWithoutBlocking) {
  MakeFfmpegVoc("in.voc", 0.3);
  ASSERT_EQ(mkfifo((dir_ / "fifo.voc").c_str(), 0644), 0);
  fs::create_directories(dir_ / "dir.voc");
  const struct {
    const char* target;
    const char* told;
  } cases[] = {
      {"fifo.voc", "Cannot write fifo.voc: it is a FIFO."},
      {"/dev/null", "Cannot write /dev/null: it is a device."},
      {"dir.voc", "Cannot write dir.voc: it is a directory."},
  };
  for (const std::string& program : kPrograms) {
    for (const auto& c : cases) {
      SCOPED_TRACE(program + " " + c.target);
      // A program that blocked on the FIFO would hang here; the test's timeout ends it.
      const Finished run = RunPlain(program, "in.voc", c.target);
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find(c.told), std::string::npos) << run.err;
    }
  }
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo.voc"));
  EXPECT_TRUE(fs::is_empty(dir_ / "dir.voc"));
}

TEST_F(ConvertersTest, TwoRunsOnOneTargetBothWriteWholeFilesAndTheLastHoldsTheName) {
  MakeFfmpegVoc("in.voc", 60);
  for (int round = 0; round < 3; ++round) {
    Started slow("vocpace", {"in.voc", "out.voc"}, "\r\r8000\r", dir_);
    Started fast("vocpace", {"in.voc", "out.voc"}, "\r\r11025\r", dir_);
    EXPECT_EQ(slow.Wait().status, 0);
    EXPECT_EQ(fast.Wait().status, 0);
    // Whichever finished last, the file under the name is one run's whole target.
    const double seconds = SoxSeconds("out.voc");
    EXPECT_NEAR(seconds, 60.0, 0.5);  // each chunk restarts its picks
    ASSERT_EQ(Shell("soxi -r out.voc > rate.txt"), 0);
    const Bytes rate = ReadFile(dir_ / "rate.txt");
    const std::string shown(rate.begin(), rate.end());
    EXPECT_TRUE(shown.rfind("7751", 0) == 0 || shown.rfind("10638", 0) == 0) << shown;
    EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"in.voc", "out.voc", "rate.txt"}));
  }
}

TEST_F(ConvertersTest, ASignalDuringARunLeavesTheEarlierTargetAndNoTemporaryFile) {
  MakeFfmpegVoc("in.voc", 2);
  WriteFile(dir_ / "OUT.VOC", Text("earlier"));
  for (const int signal :
       {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF}) {
    SCOPED_TRACE(strsignal(signal));
    // Esc at the first poll stops the run half way (the x after it makes it a lone Esc at
    // once, and the keep question ignores it); the keep question then waits.
    Started run("vocgain", {"in.voc", "OUT.VOC"}, "\r\rI\r50\r\x1bx", dir_, /*keep_open=*/true);
    ASSERT_TRUE(run.ErrShows("Keep File? (Y/N)"));
    kill(run.pid(), signal);
    const Finished finished = run.Wait();
    EXPECT_EQ(finished.status, 128 + signal);
    EXPECT_NE(finished.err.find("vocgain: interrupted; OUT.VOC was not written"), std::string::npos)
        << finished.err;
    EXPECT_EQ(ReadFile(dir_ / "OUT.VOC"), Text("earlier"));
    EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"OUT.VOC", "in.voc"}));
  }
}

// The data waits in an unnamed file: even SIGKILL, which no handler sees, leaves no
// temporary file behind.
TEST_F(ConvertersTest, SigkillMidRunLeavesNoTemporaryFile) {
  MakeFfmpegVoc("in.voc", 2);
  WriteFile(dir_ / "OUT.VOC", Text("earlier"));
  Started run("vocgain", {"in.voc", "OUT.VOC"}, "\r\rI\r50\r\x1bx", dir_, /*keep_open=*/true);
  ASSERT_TRUE(run.ErrShows("Keep File? (Y/N)"));
  kill(run.pid(), SIGKILL);
  EXPECT_EQ(run.Wait().status, 128 + SIGKILL);
  EXPECT_EQ(ReadFile(dir_ / "OUT.VOC"), Text("earlier"));
  EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"OUT.VOC", "in.voc"}));
}

TEST_F(ConvertersTest, AnEmptyReadOnlyTargetIsNeverLeftByAStrictUmask) {
  MakeFfmpegVoc("in.voc", 0.3);
  ASSERT_EQ(Shell("umask 0222 && printf '\\r\\rI\\r50\\r' | " +
                  std::string(std::getenv("SUITE_BIN")) + "/vocgain in.voc out.voc"),
            0);
  EXPECT_NEAR(SoxSeconds("out.voc"), 0.3, 0.02);
  EXPECT_EQ(fs::status(dir_ / "out.voc").permissions() & fs::perms::owner_write, fs::perms::none);
}

}  // namespace

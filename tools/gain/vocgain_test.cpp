#include "tools/gain/vocgain.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>

#include "common/fileio/replacing_file.h"
#include "common/fileio/testing/syscall_faults.h"
#include "common/shell/shell.h"
#include "common/shell/testing/converter_test_fixture.h"
#include "pc/stop_signal.h"

namespace gain {
namespace {

using shell::testing::BlockLengthOf;
using shell::testing::Bytes;
using shell::testing::MakeVocOfLength;

// The volume change computed independently of the program: every sample byte between
// the prefix and the final byte scaled by `factor` about 128.
Bytes Expected(const Bytes& source, double factor) {
  Bytes out = source;
  for (size_t i = 32; i + 1 < source.size(); ++i) {
    const double v = std::nearbyint((source[i] - 128) * factor) + 128;
    out[i] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
  }
  if (out.size() >= 32) {
    const uint32_t n = static_cast<uint32_t>(out.size() - 31);
    out[27] = n & 0xFF;
    out[28] = (n >> 8) & 0xFF;
    out[29] = (n >> 16) & 0xFF;
  }
  return out;
}

class VocGainTest : public shell::testing::ConverterTest {
 protected:
  int Run(const std::string& command_line, const std::string& keys) {
    machine_.keyboard.Type(keys);
    return VocGain(machine_.machine(), pc::CommandLine(command_line));
  }
  // Main window cells (corner (8, 8)) as last shown with both windows open.
  std::string Main(int column, int row, int count) const {
    return FrameText(LastFrameWithWindows(8, 22, 5, 4), 8 + column, 8 + row, count);
  }
};

TEST_F(VocGainTest, ConvertsWholeFilesInChunksAndPatchesTheLength) {
  // Longer files cross the 128 KB batches the target is written in.
  for (const size_t length : {20000u, 8224u, 1000u, 33u, 32u, 131104u, 131105u, 400001u}) {
    SCOPED_TRACE(length);
    const Bytes source = MakeVocOfLength(length);
    WriteFile("IN.VOC", source);
    machine_.keyboard.Type("\r\rI\r50\r");
    ASSERT_EQ(VocGain(machine_.machine(), pc::CommandLine("in.voc out.voc")), 0);
    const Bytes target = ReadFile("out.voc");  // a new file takes the spelling given
    EXPECT_EQ(target, Expected(source, 1.5));
    EXPECT_EQ(BlockLengthOf(target), length - 31);
    EXPECT_EQ(Main(11, 11, 20), "Completed:  " + std::to_string(length) +
                                    std::string(8 - std::to_string(length).size(), ' '));
    EXPECT_EQ(Main(11, 10, 11 + 1 + static_cast<int>(std::to_string(length).size())),
              "File Size:  " + std::to_string(length));
  }
}

// Someone at a terminal sees the count after every chunk; in pipe mode nobody does, and
// it is drawn once, as the run leaves it.
TEST_F(VocGainTest, TheCountRisesChunkByChunkOnlyWhereSomeoneWatches) {
  const Bytes source = MakeVocOfLength(32 + 3 * 8192 + 100);
  for (const bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "pipe mode");
    machine_.text.watched = watched;
    WriteFile("IN.VOC", source);
    ASSERT_EQ(Run("IN.VOC OUT.VOC", "\r\rI\r50\r"), 0);
    // Each count the frames showed, in turn, from the prefix this run wrote first.
    std::vector<std::string> counts;
    for (const pc::TextScreen& frame : machine_.text.frames()) {
      const std::string cells = FrameText(frame, 8 + 11 + 12, 8 + 11, 8);
      const std::string shown = cells.substr(0, cells.find(' '));
      if (shown.empty() || shown.find_first_not_of("0123456789") != std::string::npos) continue;
      if (shown == "32") counts.clear();
      if (counts.empty() || counts.back() != shown) counts.push_back(shown);
    }
    const std::vector<std::string> every_chunk = {"32", "8224", "16416", "24608", "24708"};
    const std::vector<std::string> once = {"32", "24708"};
    EXPECT_EQ(counts, watched ? every_chunk : once);
  }
}

TEST_F(VocGainTest, ShowsTheStatusLines) {
  WriteFile("IN.VOC", MakeVocOfLength(1000));
  ASSERT_EQ(Run("IN.VOC OUT.VOC", "\r\rI\r50\r"), 0);
  EXPECT_EQ(Main(3, 8, 28), "Increase/Decrease:  Increase");
  EXPECT_EQ(Main(9, 9, 18), "Vol Percent:  150%");
  EXPECT_EQ(Main(29, 12, 19), "Press [ESC] to Exit");
}

TEST_F(VocGainTest, EscInTheSecondChunkAsksToKeepTheFile) {
  const Bytes source = MakeVocOfLength(400000);
  const Bytes earlier(5000, 7);
  // Esc in the second chunk, and in one after the first 128 KB write.
  for (const size_t chunks_done : {1u, 19u}) {
    for (const char answer : {'Y', 'y', 'N', 'n'}) {
      SCOPED_TRACE(::testing::Message() << chunks_done << answer);
      const size_t completed = 32 + chunks_done * 8192;
      WriteFile("IN.VOC", source);
      WriteFile("OUT.VOC", earlier);
      machine_.keyboard.Type("\r\rD\r50\r");
      // Esc, then a key the question ignores
      TypeAfterSteps(static_cast<long>(chunks_done * 8192 + 100), "\x1bx");
      machine_.keyboard.Type(std::string(1, answer));
      EXPECT_EQ(VocGain(machine_.machine(), pc::CommandLine("IN.VOC OUT.VOC")),
                shell::kExitStopped);
      const std::string count = std::to_string(completed);
      EXPECT_EQ(Main(11, 11, 12 + static_cast<int>(count.size()) + 1),
                "Completed:  " + count + " ");
      if (answer == 'Y' || answer == 'y') {
        const Bytes target = ReadFile("OUT.VOC");
        ASSERT_EQ(target.size(), completed + 1);
        Bytes expected = Expected(Bytes(source.begin(), source.begin() + completed + 1), 0.5);
        expected[completed] = 0;
        EXPECT_EQ(target, expected);
        EXPECT_EQ(BlockLengthOf(target), completed - 30);
        EXPECT_EQ(Main(29, 12, 19), "Keep File? (Y/N)   ");
      } else {
        // The part is gone; the file the name held before the run is as it was.
        EXPECT_EQ(ReadFile("OUT.VOC"), earlier);
        EXPECT_EQ(Main(29, 12, 19), "Old File Kept.     ");
        EXPECT_EQ(machine_.console.messages.back(),
                  "part deleted; the earlier OUT.VOC is kept as it was");
      }
    }
  }
  // Without an earlier file the part is simply gone.
  std::filesystem::remove("OUT.VOC");
  machine_.keyboard.Type("\r\rD\r50\r");
  TypeAfterSteps(8192 + 100, "\x1bN");
  EXPECT_EQ(VocGain(machine_.machine(), pc::CommandLine("IN.VOC OUT.VOC")), shell::kExitStopped);
  EXPECT_FALSE(Exists("OUT.VOC"));
  EXPECT_EQ(Main(29, 12, 19), "File Deleted.      ");
}

// The summary counts the clipped samples of the chunks written: the chunk Esc stopped is
// neither written nor counted.
TEST_F(VocGainTest, TheClipCountAfterEscIsThatOfTheKeptPart) {
  WriteFile("IN.VOC", shell::testing::MakeVoc(Bytes(100000, 200)));
  machine_.keyboard.Type("\r\rI\r100\r");
  TypeAfterSteps(2 * 8192 + 100, "\x1bxY");
  EXPECT_EQ(VocGain(machine_.machine(), pc::CommandLine("IN.VOC OUT.VOC")), shell::kExitStopped);
  ASSERT_EQ(ReadFile("OUT.VOC").size(), 32u + 2 * 8192 + 1);
  ASSERT_FALSE(machine_.console.notes.empty());
  EXPECT_NE(machine_.console.notes.front().find(", 16384 samples clipped"), std::string::npos)
      << machine_.console.notes.front();
}

TEST_F(VocGainTest, AnExistingTargetIsReplacedAndADirectoryTargetFailsUntouched) {
  const Bytes source = MakeVocOfLength(5000);
  WriteFile("IN.VOC", source);
  WriteFile("OUT.VOC", Bytes(100000, 9));
  ASSERT_EQ(Run("IN.VOC OUT.VOC", "\r\rI\r0\r"), 0);
  EXPECT_EQ(ReadFile("OUT.VOC"), Expected(source, 1.0));

  std::filesystem::create_directory("DIR.VOC");
  WriteFile("DIR.VOC/KEEP", Bytes{1, 2, 3});
  EXPECT_EQ(Run("IN.VOC DIR.VOC", "\r\rI\r0\r"), shell::kExitStopped);
  EXPECT_TRUE(std::filesystem::is_directory("DIR.VOC"));
  EXPECT_TRUE(Exists("DIR.VOC/KEEP"));
  EXPECT_NE(machine_.console.messages.back().find("DIR.VOC"), std::string::npos);

  EXPECT_EQ(Run("IN.VOC NODIR/OUT.VOC", "\r\rI\r0\r"), shell::kExitFailed);
  // The window keeps the DOS words; the whole line adds the system's.
  EXPECT_TRUE(machine_.console.messages.back().ends_with(
      "OUT.VOC: Path not found (76: No such file or directory)"))
      << machine_.console.messages.back();
  EXPECT_NE(Main(0, 12, 49).find("OUT.VOC: Path not found (76)   "), std::string::npos)
      << Main(0, 12, 49);
  EXPECT_EQ(ReadFile("IN.VOC"), source);
}

TEST_F(VocGainTest, RefusesASourceAndTargetThatAreOneFile) {
  const Bytes source = MakeVocOfLength(3000);
  WriteFile("IN.VOC", source);
  std::filesystem::create_symlink("IN.VOC", "LINK.VOC");
  std::filesystem::create_hard_link("IN.VOC", "HARD.VOC");
  for (const char* target : {"IN.VOC", "in.voc", "./IN.VOC", "LINK.VOC", "HARD.VOC"}) {
    SCOPED_TRACE(target);
    machine_.keyboard.Type("\r\r");  // refused before the volume is asked
    EXPECT_EQ(VocGain(machine_.machine(), pc::CommandLine(std::string("IN.VOC ") + target)),
              shell::kExitStopped);
    EXPECT_EQ(ReadFile("IN.VOC"), source);
    EXPECT_EQ(machine_.console.errors.back(), "Source and target are the same file.");
    EXPECT_TRUE(machine_.keyboard.empty());
  }
}

TEST_F(VocGainTest, AReadOnlySourceConverts) {
  const Bytes source = MakeVocOfLength(3000);
  WriteFile("IN.VOC", source);
  chmod("IN.VOC", 0444);
  ASSERT_EQ(Run("IN.VOC OUT.VOC", "\r\rD\r30\r"), 0);
  EXPECT_EQ(ReadFile("OUT.VOC"), Expected(source, 0.3f));
}

// The run goes through the program's own pacing, so the samples are scaled in long
// ranges, sixteen at a time where that is exact for the factor and through the table
// where it is not: every factor gives the transform's bytes.
TEST_F(VocGainTest, EveryFactorGivesTheTransformsBytesThroughTheProgramsPacing) {
  const Bytes source = MakeVocOfLength(40000);
  WriteFile("IN.VOC", source);
  const struct {
    const char* keys;
    float factor;
  } cases[] = {{"D\r30\r", 0.3f},    {"I\r7\r", 1.07f},  {"D\r7\r", 0.07f}, {"I\r50\r", 1.5f},
               {"I\r999\r", 10.99f}, {"D\r100\r", 1.0f}, {"D\r0\r", 0.0f},  {"I\r333\r", 4.33f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_EQ(Run("IN.VOC OUT.VOC", std::string("\r\r") + c.keys), 0);
    EXPECT_EQ(ReadFile("OUT.VOC"), Expected(source, c.factor));
  }
}

// The target writing threads of the process: a long target's is gone once its run ends.
long WritingThreads() {
  long count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    count += name == "target writer";
  }
  return count;
}

// A target over 1 MB is written on a thread of its own; a write that fails there is told,
// and leaves the names, as one on the run's own thread does.
TEST_F(VocGainTest, AFailedWriteRemovesTheTargetAndExitsNonZero) {
  const Bytes earlier(700, 7);
  for (const size_t length : {400000u, 3000000u}) {
    WriteFile("IN.VOC", MakeVocOfLength(length));
    fileio::SyscallFaults counted;
    {
      fileio::ScopedSyscallFaults installed(counted);
      ASSERT_EQ(Run("IN.VOC OUT.VOC", "\r\rI\r50\r"), 0);
    }
    // The prefix is the first write; the sound data follows in writes of several chunks,
    // the last of them before the patch of the BlockLength. On the writing thread: one
    // early, the thread's last ones while the run ends, the run's own last write.
    const int writes = counted.Count(fileio::Syscall::kWrite);
    for (const int nth : {2, 3, writes - 2, writes - 1}) {
      for (const bool had_file : {false, true}) {
        SCOPED_TRACE(::testing::Message() << length << " bytes, write " << nth << " of " << writes
                                          << (had_file ? ", an earlier file" : ""));
        std::filesystem::remove("OUT.VOC");
        if (had_file) WriteFile("OUT.VOC", earlier);
        fileio::SyscallFaults faults;
        faults.FailNth(fileio::Syscall::kWrite, nth, ENOSPC);
        {
          fileio::ScopedSyscallFaults installed(faults);
          EXPECT_EQ(Run("IN.VOC OUT.VOC", "\r\rI\r50\r"), shell::kExitFailed);
        }
        if (had_file) {
          EXPECT_EQ(ReadFile("OUT.VOC"), earlier);
        } else {
          EXPECT_FALSE(Exists("OUT.VOC"));
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), had_file ? 2 : 1);
        EXPECT_EQ(machine_.console.errors.back(),
                  "Cannot write OUT.VOC: Disk full (61: No space left on device)");
        EXPECT_EQ(WritingThreads(), 0);
      }
    }
  }
}

// A stop signal sent to the process while a write is made reaches the run, on whichever
// thread the target is written: the writing thread of a long one takes no signal.
TEST_F(VocGainTest, AStopSignalWhileTheTargetIsWrittenLeavesTheEarlierTarget) {
  const Bytes earlier(5000, 7);
  // The handler the host installs.
  struct sigaction noting = {};
  struct sigaction before = {};
  noting.sa_handler = [](int signal) { pc::NoteStopSignal(signal); };
  sigemptyset(&noting.sa_mask);
  ASSERT_EQ(sigaction(SIGTERM, &noting, &before), 0);
  const struct {
    size_t length;
    bool on_a_thread_of_its_own;
  } cases[] = {{400000, false}, {3000000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    WriteFile("IN.VOC", MakeVocOfLength(c.length));
    WriteFile("OUT.VOC", earlier);
    bool on_main_thread = false;
    bool stop_blocked = false;
    long writing_threads = -1;
    fileio::SyscallFaults faults;
    faults.BeforeNth(fileio::Syscall::kWrite, 2, [&] {
      on_main_thread = gettid() == getpid();
      writing_threads = WritingThreads();
      sigset_t mask;
      pthread_sigmask(SIG_BLOCK, nullptr, &mask);
      stop_blocked = sigismember(&mask, SIGTERM) == 1;
      kill(getpid(), SIGTERM);
    });
    {
      fileio::ScopedSyscallFaults installed(faults);
      EXPECT_EQ(Run("IN.VOC OUT.VOC", "\r\rI\r50\r"), 128 + SIGTERM);
    }
    pc::NoteStopSignal(0);
    EXPECT_EQ(on_main_thread, !c.on_a_thread_of_its_own);
    EXPECT_EQ(stop_blocked, c.on_a_thread_of_its_own);
    EXPECT_EQ(writing_threads, c.on_a_thread_of_its_own ? 1 : 0);
    EXPECT_EQ(ReadFile("OUT.VOC"), earlier);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 2);
    EXPECT_EQ(machine_.console.errors.back(), "interrupted; OUT.VOC was not written");
    EXPECT_EQ(WritingThreads(), 0);
  }
  sigaction(SIGTERM, &before, nullptr);
}

// The BlockLength is patched in the finished data before it takes the target's place: a
// patch that fails leaves the earlier target whole.
TEST_F(VocGainTest, AFailedPatchLeavesTheEarlierTarget) {
  WriteFile("IN.VOC", MakeVocOfLength(20000));
  const Bytes earlier(700, 7);
  WriteFile("OUT.VOC", earlier);
  fileio::SyscallFaults counted;
  {
    fileio::ScopedSyscallFaults installed(counted);
    ASSERT_EQ(Run("IN.VOC OUT.VOC", "\r\rI\r50\r"), 0);
  }
  // The patch's seek to the BlockLength and its write are the run's last of each.
  for (const fileio::Syscall call : {fileio::Syscall::kLseek, fileio::Syscall::kWrite}) {
    WriteFile("OUT.VOC", earlier);
    fileio::SyscallFaults faults;
    faults.FailNth(call, counted.Count(call), EIO);
    {
      fileio::ScopedSyscallFaults installed(faults);
      EXPECT_EQ(Run("IN.VOC OUT.VOC", "\r\rI\r50\r"), shell::kExitFailed);
    }
    EXPECT_EQ(ReadFile("OUT.VOC"), earlier);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 2);  // no temporary
    EXPECT_EQ(machine_.console.errors.back().rfind("Cannot update OUT.VOC: ", 0), 0u)
        << machine_.console.errors.back();
  }
}

// Keys typed for the prompts, then polls in the run that do something else at poll n.
class PollActionKeyboard final : public pc::Keyboard {
 public:
  PollActionKeyboard(pc::headless::ScriptedKeyboard& typed, long n, std::function<void()> action)
      : typed_(typed), n_(n), action_(std::move(action)) {}
  std::optional<pc::Key> Poll() override {
    if (++polls_ == n_) action_();
    return std::nullopt;
  }
  std::optional<pc::Key> Wait() override { return typed_.Wait(); }

 private:
  pc::headless::ScriptedKeyboard& typed_;
  long n_;
  std::function<void()> action_;
  long polls_ = 0;
};

TEST_F(VocGainTest, AShrunkSourceOrAnUnforeseenFailureLeavesTheEarlierTarget) {
  const Bytes earlier(5000, 7);
  const auto only_in_and_out = [] {
    return std::distance(std::filesystem::directory_iterator("."), {}) == 2;
  };
  const auto run_with = [&](PollActionKeyboard& keyboard) {
    machine_.keyboard.Type("\r\rI\r50\r");
    pc::Machine machine{machine_.clock, machine_.ports, keyboard, machine_.text, machine_.console};
    return VocGain(machine, pc::CommandLine("IN.VOC OUT.VOC"));
  };
  // The source shrinks in the middle of the run: the next read comes back short.
  WriteFile("IN.VOC", MakeVocOfLength(400000));
  WriteFile("OUT.VOC", earlier);
  PollActionKeyboard shrinking(machine_.keyboard, 140000,
                               [] { std::filesystem::resize_file("IN.VOC", 1000); });
  EXPECT_EQ(run_with(shrinking), shell::kExitFailed);
  EXPECT_EQ(machine_.console.errors.back(), "IN.VOC changed while it was read");
  EXPECT_EQ(ReadFile("OUT.VOC"), earlier);
  EXPECT_TRUE(only_in_and_out());

  // An exception in the middle of the run (out of memory, say) unwinds through the
  // target, which removes its temporary file.
  WriteFile("IN.VOC", MakeVocOfLength(400000));
  PollActionKeyboard throwing(machine_.keyboard, 20000, [] { throw std::bad_alloc(); });
  EXPECT_THROW(run_with(throwing), std::bad_alloc);
  EXPECT_EQ(ReadFile("OUT.VOC"), earlier);
  EXPECT_TRUE(only_in_and_out());
}

// A target with a second hard link is rewritten in place once the data is complete; a
// copy cut short there says that the target is now incomplete, and where the whole new
// file is.
TEST_F(VocGainTest, AnInPlaceRewriteCutShortSaysTheTargetIsIncomplete) {
  WriteFile("IN.VOC", MakeVocOfLength(20000));
  WriteFile("OUT.VOC", Bytes(700, 7));
  std::filesystem::create_hard_link("OUT.VOC", "OTHER.VOC");
  fileio::SyscallFaults counted;
  {
    fileio::ScopedSyscallFaults installed(counted);
    ASSERT_EQ(Run("IN.VOC OUT.VOC", "\r\rI\r50\r"), 0);
  }
  const Bytes whole = ReadFile("OUT.VOC");
  EXPECT_EQ(whole.size(), 20000u);
  EXPECT_EQ(ReadFile("OTHER.VOC"), whole);
  // The copy into the target is the run's last write: it puts 100 bytes, then fails.
  WriteFile("OUT.VOC", Bytes(700, 7));
  fileio::SyscallFaults faults;
  faults.ShortenNth(fileio::Syscall::kWrite, counted.Count(fileio::Syscall::kWrite), 100);
  faults.FailNth(fileio::Syscall::kWrite, counted.Count(fileio::Syscall::kWrite) + 1, EIO);
  faults.FixRandom(3);
  {
    fileio::ScopedSyscallFaults installed(faults);
    EXPECT_EQ(Run("IN.VOC OUT.VOC", "\r\rI\r50\r"), shell::kExitFailed);
  }
  // The whole new file stays under the name the message gives.
  const std::string kept = fileio::TemporaryName("OUT.VOC", 3);
  EXPECT_EQ(machine_.console.errors.back(),
            "OUT.VOC is incomplete; the whole new file is kept as " + kept);
  EXPECT_EQ(ReadFile(kept), whole);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 4);
}

// A stop signal that comes once the target is complete (as it takes its name, or while it
// is copied in place with the signals held) leaves the new file and says so; the signals
// held meanwhile are one stop, told once.
TEST_F(VocGainTest, AStopAfterTheTargetIsCompleteIsToldAsSuch) {
  WriteFile("IN.VOC", MakeVocOfLength(20000));
  ASSERT_EQ(Run("IN.VOC NEW.VOC", "\r\rI\r50\r"), 0);
  const Bytes converted = ReadFile("NEW.VOC");
  pc::AddStopSignal(SIGINT);
  pc::AddStopSignal(SIGTERM);
  const struct {
    const char* when;
    bool linked;  // a second hard link: the data is copied in place
    fileio::Syscall call;
    std::function<void()> signals;
    int status;
  } cases[] = {
      {"as it takes its name", false, fileio::Syscall::kRename, [] { pc::NoteStopSignal(SIGTERM); },
       128 + SIGTERM},
      {"INT then TERM while it is copied in place", true, fileio::Syscall::kTruncate,
       [] {
         raise(SIGINT);
         raise(SIGTERM);
       },
       128 + SIGINT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    machine_.console.errors.clear();
    WriteFile("OUT.VOC", Bytes(700, 7));
    if (c.linked) std::filesystem::create_hard_link("OUT.VOC", "OTHER.VOC");
    fileio::SyscallFaults faults;
    faults.BeforeNth(c.call, 1, c.signals);
    {
      fileio::ScopedSyscallFaults installed(faults);
      EXPECT_EQ(Run("IN.VOC OUT.VOC", "\r\rI\r50\r"), c.status);
    }
    pc::NoteStopSignal(0);
    EXPECT_EQ(machine_.console.errors,
              std::vector<std::string>{"interrupted after OUT.VOC was written"});
    EXPECT_EQ(ReadFile("OUT.VOC"), converted);
    if (c.linked) {
      EXPECT_EQ(ReadFile("OTHER.VOC"), converted);
      std::filesystem::remove("OTHER.VOC");
    }
  }
  pc::RemoveStopSignal(SIGINT);
  pc::RemoveStopSignal(SIGTERM);
}

class VocGainRootTest : public VocGainTest {};  // mounts a small tmpfs

TEST_F(VocGainRootTest, AFullDiskRemovesTheTarget) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  std::filesystem::create_directory("SMALL");
  if (std::system("mount -t tmpfs -o size=64k tmpfs SMALL 2>/dev/null") != 0) {
    GTEST_SKIP() << "no tmpfs mount here";
  }
  WriteFile("IN.VOC", MakeVocOfLength(200000));
  const int status = Run("IN.VOC SMALL/OUT.VOC", "\r\rI\r50\r");
  const bool left = Exists("SMALL/OUT.VOC");
  EXPECT_EQ(std::system("umount SMALL"), 0) << "the small tmpfs stays mounted";
  EXPECT_EQ(status, shell::kExitFailed);
  EXPECT_FALSE(left);
  EXPECT_NE(machine_.console.messages.back().find("(61: No space left on device)"),
            std::string::npos);
}

class VocGainToolsTest : public VocGainTest {};  // SoX and FFmpeg read what was written

TEST_F(VocGainToolsTest, SoxAndFfmpegDecodeExactlyTheTargetsSamples) {
  WriteFile("IN.VOC", MakeVocOfLength(12345));
  ASSERT_EQ(Run("IN.VOC OUT.VOC", "\r\rI\r50\r"), 0);
  const Bytes target = ReadFile("OUT.VOC");
  const Bytes samples(target.begin() + 32, target.end() - 1);
  ASSERT_EQ(std::system("sox -V0 OUT.VOC -t raw -e unsigned-integer -b 8 SOX.RAW"), 0);
  EXPECT_EQ(ReadFile("SOX.RAW"), samples);
  ASSERT_EQ(std::system("ffmpeg -v quiet -y -i OUT.VOC -f u8 -c:a pcm_u8 FF.RAW"), 0);
  EXPECT_EQ(ReadFile("FF.RAW"), samples);
}

TEST_F(VocGainTest, AStopSignalMidRunLeavesTheEarlierTargetAndNoTemporaryFile) {
  WriteFile("IN.VOC", MakeVocOfLength(20000));
  const Bytes earlier(5000, 7);
  WriteFile("OUT.VOC", earlier);
  machine_.keyboard.Type("\r\rI\r50\r");
  SignalAfterSteps(8192 + 100, SIGTERM);
  EXPECT_EQ(VocGain(machine_.machine(), pc::CommandLine("IN.VOC OUT.VOC")), 128 + SIGTERM);
  EXPECT_EQ(ReadFile("OUT.VOC"), earlier);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 2);
  EXPECT_EQ(machine_.console.errors.back(), "interrupted; OUT.VOC was not written");
}

// (That no key is read is the plain host's part: its keyboard reads nothing.)
TEST_F(VocGainTest, WithTheSettingAsAnOptionNothingIsDrawnAndNoToneMade) {
  const Bytes source = MakeVocOfLength(20000);
  WriteFile("IN.VOC", source);
  const pc::TextScreen before = machine_.text;
  ASSERT_EQ(VocGain(machine_.machine(), pc::CommandLine("--decrease 50 IN.VOC OUT.VOC")), 0);
  EXPECT_EQ(ReadFile("OUT.VOC"), Expected(source, 0.5));
  EXPECT_TRUE(machine_.speaker.events.empty());
  for (int row = 0; row < pc::TextScreen::kRows; ++row) {
    for (int column = 0; column < pc::TextScreen::kColumns; ++column) {
      ASSERT_EQ(machine_.text.Get(column, row), before.Get(column, row)) << column << "," << row;
    }
  }
  const int rate = 1000000 / (256 - source[30]);
  EXPECT_EQ(machine_.console.notes,
            std::vector<std::string>{"vocgain: OUT.VOC: 20000 bytes, " + std::to_string(rate) +
                                     " Hz, volume 50%"});
}

TEST_F(VocGainTest, UsageAndEscInTheForm) {
  EXPECT_EQ(Run("in?.voc", ""), shell::kExitStopped);  // a name: the form, and no keys
  EXPECT_EQ(machine_.console.printed, "");
  EXPECT_EQ(Run("in.voc ?", ""), 0);
  EXPECT_EQ(machine_.console.printed, "Usage: VOCGAIN [SourceFile.VOC ] [TargetFile.VOC]\n\n\n");
  WriteFile("IN.VOC", MakeVocOfLength(100));
  EXPECT_EQ(Run("IN.VOC OUT.VOC", "\x1b"), shell::kExitStopped);
  EXPECT_FALSE(Exists("OUT.VOC"));
  EXPECT_EQ(Run("IN.VOC OUT.VOC", "\r"), shell::kExitStopped);  // input ends in the form
}

}  // namespace
}  // namespace gain

#include "tools/back/vocback.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/fileio/testing/syscall_faults.h"
#include "common/shell/shell.h"
#include "common/shell/testing/converter_test_fixture.h"
#include "common/voc/voc.h"

namespace back {
namespace {

using shell::testing::BlockLengthOf;
using shell::testing::Bytes;
using shell::testing::MakeVoc;
using shell::testing::MakeVocOfLength;

// A source with `samples` sample bytes whose last byte is not a 0, so that a target's
// terminator is seen to be written, not copied.
Bytes MakeSource(size_t samples) {
  Bytes source = MakeVocOfLength(samples + 33);
  source.back() = 0x55;
  return source;
}

// The reversal computed independently of the program: the prefix, the bytes from
// offset `first` up to the source's last byte backwards, and the terminator.
Bytes Reversed(const Bytes& source, size_t first = 32) {
  Bytes out(32 + (source.size() - 1 - first) + 1, 0);
  std::copy(source.begin(), source.begin() + 32, out.begin());
  std::reverse_copy(source.begin() + first, source.end() - 1, out.begin() + 32);
  return out;
}

class VocBackTest : public shell::testing::ConverterTest {
 protected:
  // The scripted keys, and what "Bytes Read:" showed at every poll.
  class CountingKeyboard final : public pc::Keyboard {
   public:
    explicit CountingKeyboard(pc::headless::HeadlessMachine& machine) : machine_(machine) {}
    std::optional<pc::Key> Poll() override {
      const std::string shown = machine_.Row(8 + 10, 8 + 15, 10);
      counts.push_back(shown.substr(0, shown.find_last_not_of(' ') + 1));
      return machine_.keyboard.Poll();
    }
    std::optional<pc::Key> Wait() override { return machine_.keyboard.Wait(); }
    std::vector<std::string> counts;

   private:
    pc::headless::HeadlessMachine& machine_;
  };

  // The fake clock, keeping the screen as it stood at the latest wait: the end effect's
  // notes are the last waits, so that is the last screen before the windows close.
  class ScreenAtWaitClock final : public pc::Clock {
   public:
    explicit ScreenAtWaitClock(pc::headless::HeadlessMachine& machine) : machine_(machine) {}
    int64_t Nanos() override { return machine_.clock.Nanos(); }
    void WaitUntil(int64_t nanos) override {
      rows.clear();
      for (int row = 0; row < pc::TextScreen::kRows; ++row) rows.push_back(machine_.Row(row));
      machine_.clock.WaitUntil(nanos);
    }
    std::vector<std::string> rows;

   private:
    pc::headless::HeadlessMachine& machine_;
  };

  int Run(const pc::CommandLine& command_line, const std::string& keys = "") {
    machine_.keyboard.Type(keys);
    keyboard_.counts.clear();
    clock_.rows.clear();
    pc::Machine machine{clock_, machine_.ports, keyboard_, machine_.text, machine_.console};
    return VocBack(machine, command_line);
  }
  // Main window cells (corner (8, 8)) on the last screen of the run.
  std::string Main(int column, int row, int count) const {
    if (clock_.rows.empty()) return "(no end effect)";
    return clock_.rows[8 + row].substr(8 + column, count);
  }
  // The latest failure the program reported; failures are also given on stderr.
  std::string LastError() const {
    return machine_.console.errors.empty() ? "" : machine_.console.errors.back();
  }

  CountingKeyboard keyboard_{machine_};
  ScreenAtWaitClock clock_{machine_};
};

TEST_F(VocBackTest, ReversesTheSamplesChunkByChunkWithNoKeyNeeded) {
  struct Case {
    size_t samples;
    std::vector<std::string> counts_at_polls;
  };
  const std::vector<Case> cases = {
      {1, {" 33"}},
      {10240, {" 10272"}},
      {10241, {" 10272"}},
      {25000, {" 10272", " 20512"}},
      // Several reads of 13 chunks, the last one shorter.
      {300000,
       {" 10272",  " 20512",  " 30752",  " 40992",  " 51232",  " 61472",  " 71712",  " 81952",
        " 92192",  " 102432", " 112672", " 122912", " 133152", " 143392", " 153632", " 163872",
        " 174112", " 184352", " 194592", " 204832", " 215072", " 225312", " 235552", " 245792",
        " 256032", " 266272", " 276512", " 286752", " 296992"}},
  };
  // Someone at a terminal sees the count at every poll; in pipe mode nobody does, and
  // the count is drawn once, as the run leaves it.
  for (const bool watched : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.samples);
      SCOPED_TRACE(watched ? "watched" : "pipe mode");
      machine_.text.watched = watched;
      Bytes source = MakeSource(c.samples);
      source[27] = 0x56;  // a BlockLength the reversal copies, not one it computes
      WriteFile("IN.VOC", source);
      ASSERT_EQ(Run(pc::CommandLine("in.voc out.voc")), shell::kExitOk);
      const Bytes target = ReadFile("out.voc");  // a new file takes the spelling given
      ASSERT_EQ(target.size(), source.size());
      EXPECT_TRUE(std::equal(source.begin(), source.begin() + 32, target.begin()));
      EXPECT_EQ(target[32], source[source.size() - 2]);
      EXPECT_EQ(target.back(), 0);
      EXPECT_EQ(target, Reversed(source));
      EXPECT_EQ(keyboard_.counts,
                watched ? c.counts_at_polls : std::vector<std::string>(c.counts_at_polls.size()));
      const std::string length = std::to_string(source.size());
      const std::string count = std::to_string(source.size() - 1);
      EXPECT_EQ(Main(2, 8, 19), "Sample Rate:  10989");
      EXPECT_EQ(Main(2, 9, 14 + static_cast<int>(length.size())), "File Length:  " + length);
      EXPECT_EQ(Main(3, 10, 13 + static_cast<int>(count.size()) + 1),
                "Bytes Read:  " + count + " ");
      EXPECT_EQ(Main(29, 11, 19), "Press [ESC] to Exit");
    }
}

TEST_F(VocBackTest, ShowsTheTrueRateOfEveryTimeConstant) {
  const std::vector<std::pair<uint8_t, std::string>> cases = {
      {0, " 3906   "}, {128, " 7812   "}, {131, " 8000   "}, {226, " 33333  "}, {255, " 1000000"},
  };
  for (const auto& [time_constant, shown] : cases) {
    SCOPED_TRACE(time_constant);
    WriteFile("IN.VOC", MakeVoc(Bytes(100, 128), time_constant));
    ASSERT_EQ(Run(pc::CommandLine("IN.VOC OUT.VOC")), shell::kExitOk);
    EXPECT_EQ(Main(15, 8, 8), shown);
  }
}

TEST_F(VocBackTest, EscStopsAfterAChunkAndAsksToKeepThePart) {
  const Bytes source = MakeSource(25000);
  struct Case {
    std::string keys;  // the keys polled during the run, then the answers
    bool kept;
    size_t first;  // where the kept part starts in the source
    uint32_t block_length;
  };
  const std::vector<Case> cases = {
      {"\x1bxY", true, 14792, 10242},  // x is ignored by the question
      {"\x1by", true, 14792, 10242},
      {"a\x1bY", true, 4552, 20482},  // a key other than Esc is dropped; the run goes on
      {"\x1bxN", false, 0, 0},
      {"\x1bn", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    WriteFile("IN.VOC", source);
    std::filesystem::remove("OUT.VOC");
    EXPECT_EQ(Run(pc::CommandLine("IN.VOC OUT.VOC"), c.keys), shell::kExitStopped);
    if (c.kept) {
      const Bytes target = ReadFile("OUT.VOC");
      Bytes expected = Reversed(source, c.first);
      const auto block_length = voc::BlockLengthBytes(c.block_length);
      std::copy(block_length.begin(), block_length.end(), expected.begin() + 27);
      // An empty or short target fails here, before its head is read.
      ASSERT_EQ(target.size(), expected.size());
      EXPECT_EQ(target, expected);
      EXPECT_EQ(BlockLengthOf(target), c.block_length);
      EXPECT_EQ(Main(26, 11, 22), "Keep OUT.VOC? (Y/N)   ");
    } else {
      EXPECT_FALSE(Exists("OUT.VOC"));
      EXPECT_EQ(Main(24, 11, 24), "      OUT.VOC Deleted.  ");
      EXPECT_EQ(machine_.console.messages.back(), "OUT.VOC Deleted.");
      EXPECT_TRUE(machine_.console.errors.empty());
    }
  }
  // Esc after 14 chunks, read in one batch and written partly in the target's first
  // 128 KB write: the kept file holds exactly those chunks.
  const Bytes longer = MakeSource(400000);
  WriteFile("IN.VOC", longer);
  std::filesystem::remove("OUT.VOC");
  machine_.keyboard.TypeAfterPolls(13, "\x1bY");
  EXPECT_EQ(Run(pc::CommandLine("IN.VOC OUT.VOC")), shell::kExitStopped);
  Bytes expected = Reversed(longer, longer.size() - 1 - 14 * 10240);
  const auto block_length = voc::BlockLengthBytes(14 * 10240 + 2);
  std::copy(block_length.begin(), block_length.end(), expected.begin() + 27);
  EXPECT_EQ(ReadFile("OUT.VOC"), expected);

  // An earlier OUT.VOC stays as it was, and the text says so where "Deleted." stood.
  WriteFile("OUT.VOC", Bytes(50, 9));
  EXPECT_EQ(Run(pc::CommandLine("IN.VOC OUT.VOC"), "\x1bN"), shell::kExitStopped);
  EXPECT_EQ(ReadFile("OUT.VOC"), Bytes(50, 9));
  EXPECT_EQ(Main(24, 11, 24), "      Old OUT.VOC Kept. ");
  EXPECT_EQ(machine_.console.messages.back(),
            "part deleted; the earlier OUT.VOC is kept as it was");
  WriteFile("IN.VOC", source);
  std::filesystem::remove("OUT.VOC");
  EXPECT_EQ(Run(pc::CommandLine("IN.VOC OUT.VOC"), "\x1b"),
            shell::kExitStopped);  // input ends: as N
  EXPECT_FALSE(Exists("OUT.VOC"));
  EXPECT_EQ(BlockLengthOf(ReadFile("IN.VOC")), 25002u);
}

TEST_F(VocBackTest, TheKeepQuestionEndsUnderTheKeyHint) {
  WriteFile("IN.VOC", MakeSource(25000));
  ASSERT_EQ(Run(pc::CommandLine("IN.VOC LONGER_NAME.VOC"), "\x1bY"), shell::kExitStopped);
  EXPECT_EQ(Main(18, 11, 30), "Keep LONGER_NAME.VOC? (Y/N)   ");
  EXPECT_EQ(ReadFile("LONGER_NAME.VOC").size(), 32u + 10240 + 1);

  // A name too long for the row is shortened from the left; "(Y/N)" and the frame stay.
  const std::string folder = "a folder with a long name for a music collection/takes";
  std::filesystem::create_directories(folder);
  const std::string target = folder + "/Take1.voc";
  ASSERT_EQ(Run(pc::CommandLine({"IN.VOC", target}), "\x1bY"), shell::kExitStopped);
  const pc::TextScreen& frame = LastFrameWithWindows(8, 21, 4, 4);
  EXPECT_EQ(FrameText(frame, 8, 8 + 11, 50),
            std::string(15, ' ') + "Keep ...TAKES/TAKE1.VOC? (Y/N)    \xBA");
  EXPECT_TRUE(Exists(target));  // the new file takes the spelling given

  // The part kept just now stays: the text says so, shortened the same way.
  ASSERT_EQ(Run(pc::CommandLine({"IN.VOC", target}), "\x1bN"), shell::kExitStopped);
  EXPECT_EQ(FrameText(LastFrameWithWindows(8, 21, 4, 4), 8 + 30, 8 + 11, 20),
            "Old ...E1.VOC Kept.\xBA");
  EXPECT_EQ(machine_.console.messages.back(),
            "part deleted; the earlier " + target + " is kept as it was");
}

TEST_F(VocBackTest, PackedShortAndForeignSourcesAreRefusedLeavingTheTargetAlone) {
  const std::string packed = "IN.VOC is a PACKED file.";
  const std::string not_voc = "in.voc is not a VOC file.";  // named as the user gave it
  const struct {
    std::string what;
    Bytes source;
    std::string message;
  } cases[] = {
      {"packed", MakeVoc(Bytes(500, 100), 165, 1), packed},
      {"31 bytes", Bytes(MakeVocOfLength(31)), packed},  // the missing PackByte reads 128
      {"empty", Bytes{}, not_voc},
      {"RIFF", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, not_voc},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("IN.VOC", c.source);
    WriteFile("OUT.VOC", Bytes(3000, 7));
    EXPECT_EQ(Run(pc::CommandLine("in.voc out.voc")), shell::kExitStopped);
    EXPECT_EQ(ReadFile("OUT.VOC"), Bytes(3000, 7));
    EXPECT_EQ(LastError(), c.message);
    if (c.message == packed) {
      EXPECT_EQ(Main(15, 11, 33), "         IN.VOC is a PACKED file.");
    }
    EXPECT_EQ(Main(15, 8, 8), std::string(8, ' '));  // no rate shown
    EXPECT_EQ(ReadFile("IN.VOC"), c.source);
  }
}

TEST_F(VocBackTest, ASourceWithoutSampleBytesGivesThePrefixAndATerminator) {
  for (const size_t length : {32u, 33u}) {
    SCOPED_TRACE(length);
    const Bytes source = MakeVocOfLength(length);
    WriteFile("IN.VOC", source);
    ASSERT_EQ(Run(pc::CommandLine("IN.VOC OUT.VOC")), shell::kExitOk);
    Bytes expected(source.begin(), source.begin() + 32);
    expected[27] = 2;
    expected[28] = 0;
    expected[29] = 0;
    expected.push_back(0);
    EXPECT_EQ(ReadFile("OUT.VOC"), expected);
    EXPECT_EQ(Main(15, 10, 4), " 32 ");
  }
}

class VocBackToolsTest : public VocBackTest {};  // SoX reads what was written

TEST_F(VocBackToolsTest, SoxReversesTheSourceToTheTargetsSamples) {
  const Bytes source = MakeVocOfLength(25033);
  WriteFile("IN.VOC", source);
  ASSERT_EQ(Run(pc::CommandLine("IN.VOC OUT.VOC")), shell::kExitOk);
  const Bytes target = ReadFile("OUT.VOC");
  const Bytes samples(target.begin() + 32, target.end() - 1);
  ASSERT_EQ(std::system("sox -V0 IN.VOC -t raw -e unsigned-integer -b 8 A.RAW reverse"), 0);
  EXPECT_EQ(ReadFile("A.RAW"), samples);
  ASSERT_EQ(std::system("sox -V0 OUT.VOC -t raw -e unsigned-integer -b 8 B.RAW"), 0);
  EXPECT_EQ(ReadFile("B.RAW"), samples);
}

TEST_F(VocBackTest, TheFormIsEditedUnlessBothNamesWork) {
  WriteFile("IN.VOC", MakeSource(100));
  // No ".VOC" is added to IN: the form waits for a source, and input ends there.
  EXPECT_EQ(Run(pc::CommandLine("IN OUT.VOC")), shell::kExitStopped);
  EXPECT_FALSE(Exists("OUT.VOC"));
  EXPECT_EQ(Run(pc::CommandLine("IN.VOC")), shell::kExitStopped);
  EXPECT_FALSE(Exists("OUT.VOC"));

  EXPECT_EQ(Run(pc::CommandLine("?")), shell::kExitOk);
  EXPECT_EQ(machine_.console.printed, "Usage: VOCBACK [SourceFile.VOC ] [TargetFile.VOC]\n\n\n");
}

TEST_F(VocBackTest, RefusesASourceAndTargetThatAreOneFile) {
  const Bytes source = MakeSource(3000);
  WriteFile("IN.VOC", source);
  std::filesystem::create_symlink("IN.VOC", "LINK.VOC");
  for (const char* target : {"IN.VOC", "./IN.VOC", "LINK.VOC"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(Run(pc::CommandLine(std::string("IN.VOC ") + target)), shell::kExitStopped);
    EXPECT_EQ(ReadFile("IN.VOC"), source);
    EXPECT_EQ(LastError(), "Source and target are the same file.");
  }
}

TEST_F(VocBackTest, ASourceThatCannotBeOpenedIsReportedAndNoTargetIsTouched) {
  WriteFile("IN.VOC", MakeSource(3000));
  WriteFile("OUT.VOC", Bytes{1, 2, 3});
  fileio::SyscallFaults faults;
  faults.FailNth(fileio::Syscall::kOpen, 1, EACCES);
  {
    fileio::ScopedSyscallFaults installed(faults);
    EXPECT_EQ(Run(pc::CommandLine("IN.VOC OUT.VOC")), shell::kExitFailed);
  }
  EXPECT_EQ(LastError().rfind("Cannot open IN.VOC: ", 0), 0u) << LastError();
  EXPECT_NE(LastError().find("(75: Permission denied)"), std::string::npos) << LastError();
  EXPECT_EQ(ReadFile("OUT.VOC"), (Bytes{1, 2, 3}));
}

TEST_F(VocBackTest, AReadOnlySourceIsReversed) {
  const Bytes source = MakeSource(12000);
  WriteFile("IN.VOC", source);
  chmod("IN.VOC", 0444);
  ASSERT_EQ(Run(pc::CommandLine("IN.VOC OUT.VOC")), shell::kExitOk);
  EXPECT_EQ(ReadFile("OUT.VOC"), Reversed(source));
}

TEST_F(VocBackTest, AFailingReadOrWriteLeavesTheEarlierTarget) {
  // Three batches of sound, so that the run's first and last reads differ.
  WriteFile("IN.VOC", MakeSource(300000));
  WriteFile("OUT.VOC", Bytes(700, 7));
  // A clean run over an earlier target, counted: the failures below hit the run's first
  // and last calls.
  fileio::SyscallFaults counted;
  // The target's own close is the last one before its rename (the source closes later).
  int target_close = 0;
  counted.BeforeNth(fileio::Syscall::kRename, 1,
                    [&] { target_close = counted.Count(fileio::Syscall::kClose); });
  {
    fileio::ScopedSyscallFaults installed(counted);
    ASSERT_EQ(Run(pc::CommandLine("IN.VOC OUT.VOC")), shell::kExitOk);
  }
  ASSERT_GT(target_close, 0);
  // The examination's read, then one for each batch but the front one, which that read
  // holds already.
  ASSERT_GE(counted.Count(fileio::Syscall::kPread), 3);
  const struct {
    fileio::Syscall call;
    int nth;
    int error;
    std::string message;
  } cases[] = {
      // The run's first batch, read from the end, and its last read, nearer the start.
      {fileio::Syscall::kPread, 2, EIO, "Cannot read IN.VOC: "},
      {fileio::Syscall::kPread, counted.Count(fileio::Syscall::kPread), EIO,
       "Cannot read IN.VOC: "},
      {fileio::Syscall::kWrite, 1, ENOSPC, "Cannot write OUT.VOC: "},
      {fileio::Syscall::kWrite, counted.Count(fileio::Syscall::kWrite), ENOSPC,
       "Cannot write OUT.VOC: "},
      // The finished file: linked to a fresh name, closed, renamed over the target.
      {fileio::Syscall::kLink, 1, EIO, "Cannot replace OUT.VOC: "},
      {fileio::Syscall::kClose, target_close, EIO, "Cannot close OUT.VOC: "},
      {fileio::Syscall::kRename, 1, EIO, "Cannot replace OUT.VOC: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message + std::to_string(c.nth));
    WriteFile("OUT.VOC", Bytes(700, 7));
    fileio::SyscallFaults faults;
    faults.FailNth(c.call, c.nth, c.error);
    {
      fileio::ScopedSyscallFaults installed(faults);
      EXPECT_EQ(Run(pc::CommandLine("IN.VOC OUT.VOC")), shell::kExitFailed);
    }
    EXPECT_EQ(ReadFile("OUT.VOC"), Bytes(700, 7));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 2);  // no temporary
    EXPECT_EQ(LastError().rfind(c.message, 0), 0u) << LastError();
  }
}

TEST_F(VocBackTest, AStopSignalAfterAChunkLeavesTheEarlierTarget) {
  WriteFile("IN.VOC", MakeSource(25000));
  WriteFile("OUT.VOC", Bytes(700, 7));
  machine_.keyboard.SignalAfterPolls(0, SIGINT);
  EXPECT_EQ(Run(pc::CommandLine("IN.VOC OUT.VOC")), 128 + SIGINT);
  EXPECT_EQ(ReadFile("OUT.VOC"), Bytes(700, 7));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 2);
  EXPECT_EQ(LastError(), "interrupted; OUT.VOC was not written");
}

TEST_F(VocBackTest, ATargetTooLongForOneBlockIsWrittenAsAChain) {
  WriteFile("IN.VOC", MakeVoc(Bytes(100, 128)));
  std::filesystem::resize_file("IN.VOC", voc::kMaxFileLength + 1);
  WriteFile("OUT.VOC", Bytes{1, 2, 3});
  EXPECT_EQ(Run(pc::CommandLine("IN.VOC OUT.VOC")), shell::kExitOk) << LastError();
  const Bytes source = ReadFile("IN.VOC");
  // The prefix, the sound reversed without the source's terminator, then a terminator.
  Bytes expected = source;
  expected.pop_back();
  std::reverse(expected.begin() + 32, expected.end());
  expected.push_back(0);
  EXPECT_TRUE(ReadFile("OUT.VOC") == shell::testing::AsChain(expected));
}

}  // namespace
}  // namespace back

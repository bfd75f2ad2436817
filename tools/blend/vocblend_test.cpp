#include "tools/blend/vocblend.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "common/fileio/testing/syscall_faults.h"
#include "common/shell/shell.h"
#include "common/shell/testing/converter_test_fixture.h"
#include "common/voc/voc.h"

namespace blend {
namespace {

using shell::testing::BlockLengthOf;
using shell::testing::Bytes;
using shell::testing::MakeVoc;

// A VOC file of exactly `length` bytes whose samples follow their own sequence for each
// seed, so that the two sources of a mix differ at every position.
Bytes MakeSource(size_t length, uint32_t seed, uint8_t time_constant = 165, uint8_t pack = 0) {
  Bytes samples(length > 33 ? length - 33 : 0);
  uint32_t state = seed;
  for (uint8_t& sample : samples) {
    state = state * 1103515245u + 12345u;
    sample = static_cast<uint8_t>(state >> 16);
  }
  Bytes file = MakeVoc(samples, time_constant, pack);
  file.resize(length);
  return file;
}

// The mix computed on its own, in double precision (exact for the factor 0.5): the
// longer source whole, with `mixed_bytes` bytes from offset 32 replaced by
// one + (two - 128) * factor, clipped to 1..255 and rounded half to even.
Bytes Expected(const Bytes& one, const Bytes& two, size_t mixed_bytes, double factor) {
  Bytes out = one.size() >= two.size() ? one : two;
  for (size_t i = 32; i < 32 + mixed_bytes; ++i) {
    const double s = std::clamp(one[i] + (two[i] - 128) * factor, 1.0, 255.0);
    out[i] = static_cast<uint8_t>(std::nearbyint(s));
  }
  return out;
}

class VocBlendTest : public shell::testing::ConverterTest {
 protected:
  int Run(const std::string& command_line, const std::string& keys) {
    machine_.keyboard.Type(keys);
    return VocBlend(machine_.machine(), pc::CommandLine(command_line));
  }
  // Main window cells (corner (8, 7)) as last shown with both windows open.
  std::string Main(int column, int row, int count) const {
    return FrameText(LastFrameWithWindows(8, 22, 4, 3), 8 + column, 7 + row, count);
  }
  // Failures and refusals are errors: given again on stderr once the window is gone.
  std::string LastError() const {
    return machine_.console.errors.empty() ? "" : machine_.console.errors.back();
  }
};

TEST_F(VocBlendTest, MixesTheShorterSourceIntoTheLongerAndCopiesItsRest) {
  const Bytes short_source = MakeSource(100000, 1, 165);
  const Bytes long_source = MakeSource(150000, 2, 131);
  // The shorter source's sound data but its final byte: 99967 bytes mixed.
  const Bytes used_part(short_source.begin(), short_source.begin() + 32 + 99967);
  for (const bool longer_first : {true, false}) {
    SCOPED_TRACE(longer_first);
    const Bytes& one = longer_first ? long_source : short_source;
    const Bytes& two = longer_first ? short_source : long_source;
    WriteFile("A.VOC", one);
    WriteFile("B.VOC", two);
    ASSERT_EQ(Run("A.VOC B.VOC C.VOC", "\r\r\r50\r"), shell::kExitOk);
    const Bytes target = ReadFile("C.VOC");
    ASSERT_EQ(target.size(), 150000u);
    EXPECT_EQ(target, longer_first ? Expected(one, used_part, 99967, 0.5)
                                   : Expected(used_part, two, 99967, 0.5));
    EXPECT_EQ(BlockLengthOf(target), BlockLengthOf(long_source));
    EXPECT_EQ(target[30], 131);  // the longer source's TimeConstant
    EXPECT_EQ(Main(3, 12, 19), "Completed : 150000 ");
    EXPECT_EQ(ReadFile("A.VOC"), one);
    EXPECT_EQ(ReadFile("B.VOC"), two);
  }
}

class VocBlendToolsTest : public VocBlendTest {};  // SoX reads what was written

TEST_F(VocBlendToolsTest, SoxReadsTheWholeMixOfAShorterAndALongerSource) {
  WriteFile("A.VOC", MakeSource(100000, 1, 165));
  WriteFile("B.VOC", MakeSource(150000, 2, 131));
  ASSERT_EQ(Run("A.VOC B.VOC C.VOC", "\r\r\r50\r"), shell::kExitOk);
  ASSERT_EQ(std::system("sox -V0 C.VOC -t raw -e unsigned-integer -b 8 SOX.RAW"), 0);
  EXPECT_EQ(ReadFile("SOX.RAW").size(), 150000u - 33);
}

TEST_F(VocBlendTest, LongSourcesAreMixedAndCopiedAcrossTheTargetsWrites) {
  // The mixed stretch and the rest both span several of the target's 128 KB writes.
  const Bytes shorter = MakeSource(300000, 7, 165);
  const Bytes longer = MakeSource(450001, 8, 131);
  WriteFile("A.VOC", shorter);
  WriteFile("B.VOC", longer);
  ASSERT_EQ(Run("A.VOC B.VOC C.VOC", "\r\r\r50\r"), shell::kExitOk);
  EXPECT_EQ(ReadFile("C.VOC"), Expected(shorter, longer, 300000 - 33, 0.5));
  EXPECT_EQ(Main(3, 12, 19), "Completed : 450001 ");
}

TEST_F(VocBlendTest, EqualSizesTakeSourceOnesPrefixAndRest) {
  const Bytes one = MakeSource(20000, 3, 131);
  const Bytes two = MakeSource(20000, 4, 165);
  WriteFile("A.VOC", one);
  WriteFile("B.VOC", two);
  chmod("A.VOC", 0444);  // the sources are only read
  chmod("B.VOC", 0444);
  ASSERT_EQ(Run("A.VOC B.VOC C.VOC", "\r\r\r50\r"), shell::kExitOk);
  EXPECT_EQ(ReadFile("C.VOC"), Expected(one, two, 20000 - 33, 0.5));
  EXPECT_EQ(Main(3, 12, 18), "Completed : 20000 ");
}

TEST_F(VocBlendTest, MixesTheShorterSourceWholeButItsFinalByte) {
  const Bytes longer = MakeSource(30000, 5, 131);
  const struct {
    size_t shorter_size;
    size_t mixed_bytes;
  } cases[] = {
      {20, 0},    {33, 0},     {34, 1},  // no sound data before the final byte: copied through
      {133, 100}, {1000, 967}, {6144, 6111}, {6145, 6112}, {10240, 10207}, {14337, 14304},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shorter_size);
    const Bytes shorter = MakeSource(c.shorter_size, 6);
    WriteFile("A.VOC", shorter);
    WriteFile("B.VOC", longer);
    ASSERT_EQ(Run("A.VOC B.VOC C.VOC", "\r\r\r50\r"), shell::kExitOk);
    const Bytes target = ReadFile("C.VOC");
    if (c.mixed_bytes == 0) {
      EXPECT_EQ(target, longer);
    } else {
      EXPECT_EQ(target, Expected(shorter, longer, c.mixed_bytes, 0.5));
    }
    EXPECT_EQ(Main(3, 12, 18), "Completed : 30000 ");
  }
}

TEST_F(VocBlendTest, TheMixPromptTakesDigitsOnly) {
  const Bytes one = MakeSource(12000, 7);
  const Bytes two = MakeSource(9000, 8);
  WriteFile("A.VOC", one);
  WriteFile("B.VOC", two);
  // The letter and the blank are refused, so " 50" is what the prompt gives back.
  ASSERT_EQ(Run("A.VOC B.VOC C.VOC", "\r\r\rx 50\r"), shell::kExitOk);
  EXPECT_EQ(ReadFile("C.VOC"), Expected(one, two, 9000 - 33, 0.5));
  EXPECT_EQ(Main(15, 11, 3), " 50");
}

TEST_F(VocBlendTest, APackedLongerSourceIsRefusedByName) {
  WriteFile("A.VOC", MakeSource(9000, 9, 165, 1));  // packed, but the shorter: mixed
  WriteFile("B.VOC", MakeSource(12000, 10));
  EXPECT_EQ(Run("A.VOC B.VOC C.VOC", "\r\r\r50\r"), shell::kExitOk);

  WriteFile("A.VOC", MakeSource(9000, 9));
  WriteFile("B.VOC", MakeSource(12000, 10, 165, 1));
  const Bytes old_target(500, 7);
  WriteFile("C.VOC", old_target);
  EXPECT_EQ(Run("a.voc b.voc c.voc", "\r\r\r50\r"), shell::kExitStopped);
  EXPECT_EQ(Main(15, 11, 9), std::string(9, ' '));
  EXPECT_EQ(Main(24, 11, 23), "B.VOC is a PACKED file.");
  EXPECT_EQ(LastError(), "B.VOC is a PACKED file.");
  // Refused before the target is touched.
  EXPECT_EQ(ReadFile("C.VOC"), old_target);
}

TEST_F(VocBlendTest, RefusesATargetThatIsOneOfTheSources) {
  const Bytes one = MakeSource(9000, 11);
  const Bytes two = MakeSource(12000, 12);
  WriteFile("A.VOC", one);
  WriteFile("B.VOC", two);
  std::filesystem::create_symlink("B.VOC", "LINK.VOC");
  for (const char* target : {"A.VOC", "b.voc", "./A.VOC", "LINK.VOC"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(Run(std::string("A.VOC B.VOC ") + target, "\r\r\r50\r"), shell::kExitStopped);
    EXPECT_EQ(LastError(), "Source and target are the same file.");
    EXPECT_EQ(ReadFile("A.VOC"), one);
    EXPECT_EQ(ReadFile("B.VOC"), two);
  }
  // One source twice is a mix of the file with itself.
  ASSERT_EQ(Run("A.VOC A.VOC C.VOC", "\r\r\r50\r"), shell::kExitOk);
  EXPECT_EQ(ReadFile("C.VOC"), Expected(one, one, 9000 - 33, 0.5));
}

TEST_F(VocBlendTest, TheDialogKeepsGoodNamesAndEmptiesRefusedOnes) {
  const Bytes one = MakeSource(12000, 13);
  const Bytes two = MakeSource(9000, 14);
  WriteFile("A.VOC", one);
  WriteFile("B.VOC", two);
  const Bytes expected = Expected(one, two, 9000 - 33, 0.5);

  // The second word names no file, so field 2 starts empty and takes the typed name.
  machine_.console.errors.clear();
  ASSERT_EQ(Run("A.VOC NOPE.VOC C.VOC", "\rB.VOC\r\r50\r"), shell::kExitOk);
  EXPECT_EQ(ReadFile("C.VOC"), expected);
  EXPECT_EQ(machine_.console.errors, std::vector<std::string>{"NOPE.VOC: no such file"});
  std::filesystem::remove("C.VOC");
  // A refused source 1 is told once too, and in the window when it opens.
  machine_.console.errors.clear();
  ASSERT_EQ(Run("NOPE.VOC B.VOC C.VOC", "A.VOC\r\r\r50\r"), shell::kExitOk);
  EXPECT_EQ(ReadFile("C.VOC"), expected);
  EXPECT_EQ(machine_.console.errors, std::vector<std::string>{"NOPE.VOC: no such file"});
  std::filesystem::remove("C.VOC");

  // A missing source 1 is emptied; fields 2 and 3 keep their names for the next round.
  ASSERT_EQ(Run("", "X.VOC\rB.VOC\rC.VOC\rA.VOC\r\r\r50\r"), shell::kExitOk);
  EXPECT_EQ(ReadFile("C.VOC"), expected);
  std::filesystem::remove("C.VOC");

  // An empty target brings the dialog back.
  ASSERT_EQ(Run("A.VOC B.VOC", "\r\r\r\r\rC.VOC\r50\r"), shell::kExitOk);
  EXPECT_EQ(ReadFile("C.VOC"), expected);
  std::filesystem::remove("C.VOC");

  // Esc in the dialog, and the end of the keys in the dialog or at the prompt, end the
  // program without a target.
  EXPECT_EQ(Run("A.VOC B.VOC C.VOC", "\r\x1b"), shell::kExitStopped);
  EXPECT_EQ(Run("A.VOC B.VOC C.VOC", "\r\r"), shell::kExitStopped);
  EXPECT_EQ(Run("A.VOC B.VOC C.VOC", "\r\r\r5"), shell::kExitStopped);
  EXPECT_FALSE(Exists("C.VOC"));
}

TEST_F(VocBlendTest, UsageLine) {
  EXPECT_EQ(Run("a.voc ?", ""), shell::kExitOk);
  EXPECT_EQ(machine_.console.printed,
            "Usage: VOCBLEND [SourceFile1.VOC ] [SourceFile2.VOC ] [TargetFile.VOC]\n\n\n");
}

TEST_F(VocBlendTest, AFailedReadOrWriteLeavesTheEarlierTarget) {
  WriteFile("A.VOC", MakeSource(300000, 15));
  WriteFile("B.VOC", MakeSource(200000, 16));
  const auto run = [this] {
    machine_.keyboard.Type("\r\r\r50\r");
    return VocBlend(machine_.machine(), pc::CommandLine("A.VOC B.VOC C.VOC"));
  };
  // A clean run, counted: the failures below hit the first and last transfers.
  fileio::SyscallFaults counted;
  {
    fileio::ScopedSyscallFaults installed(counted);
    ASSERT_EQ(run(), shell::kExitOk);
  }
  const int reads = counted.Count(fileio::Syscall::kPread);
  const int writes = counted.Count(fileio::Syscall::kWrite);
  const struct {
    fileio::Syscall call;
    int nth;
    int error;
    const char* text;
  } cases[] = {
      {fileio::Syscall::kWrite, 1, ENOSPC, "(61: No space left on device)"},
      {fileio::Syscall::kWrite, writes, ENOSPC, "(61: No space left on device)"},
      {fileio::Syscall::kPread, reads, EIO, "read A.VOC"},  // the rest of the longer source
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WriteFile("C.VOC", Bytes(500, 7));
    fileio::SyscallFaults faults;
    faults.FailNth(c.call, c.nth, c.error);
    int status;
    {
      fileio::ScopedSyscallFaults installed(faults);
      status = run();
    }
    EXPECT_EQ(status, shell::kExitFailed);
    EXPECT_EQ(ReadFile("C.VOC"), Bytes(500, 7));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 3);  // no temporary
    EXPECT_NE(LastError().find(c.text), std::string::npos) << LastError();
  }
}

TEST_F(VocBlendTest, TargetsThatCannotBeMadeFailWithoutHarm) {
  const Bytes one = MakeSource(9000, 17);
  WriteFile("A.VOC", one);
  WriteFile("B.VOC", MakeSource(8000, 18));
  std::filesystem::create_directory("DIR.VOC");
  WriteFile("DIR.VOC/KEEP", Bytes{1, 2, 3});
  EXPECT_EQ(Run("A.VOC B.VOC DIR.VOC", "\r\r\r"), shell::kExitStopped);  // before the prompt
  EXPECT_EQ(LastError(), "Cannot write DIR.VOC: it is a directory.");
  EXPECT_TRUE(Exists("DIR.VOC/KEEP"));
  EXPECT_EQ(Run("A.VOC B.VOC NODIR/C.VOC", "\r\r\r50\r"), shell::kExitFailed);
  EXPECT_NE(LastError().find("(76: No such file or directory)"), std::string::npos);
  EXPECT_EQ(ReadFile("A.VOC"), one);
}

TEST_F(VocBlendTest, ALongerSourceTooLongForOneBlockGivesAChain) {
  WriteFile("A.VOC", MakeSource(100, 19));
  WriteFile("B.VOC", MakeSource(9000, 20));
  std::filesystem::resize_file("A.VOC", voc::kMaxFileLength + 1);  // sparse
  WriteFile("C.VOC", Bytes(500, 7));
  EXPECT_EQ(Run("-m 50 A.VOC B.VOC C.VOC", ""), shell::kExitOk) << LastError();
  const Bytes one = ReadFile("A.VOC");
  EXPECT_TRUE(ReadFile("C.VOC") ==
              shell::testing::AsChain(Expected(one, ReadFile("B.VOC"), 9000 - 33, 0.5)));
}

// The bytes are mixed one by one whatever the rates; a line says when they differ.
TEST_F(VocBlendTest, SourcesOfDifferentRatesAreToldOf) {
  const struct {
    uint8_t first_code, second_code;
    size_t first_length, second_length;
    const char* told;  // null for none
  } cases[] = {
      {165, 131, 2000, 1000,
       "vocblend: B.VOC is at 8000 Hz, A.VOC at 10989 Hz: mixed sample by "
       "sample at 10989 Hz"},
      {165, 131, 1000, 2000,
       "vocblend: A.VOC is at 10989 Hz, B.VOC at 8000 Hz: mixed sample by "
       "sample at 8000 Hz"},
      {165, 165, 1000, 2000, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first_length);
    machine_.console.notes.clear();
    WriteFile("A.VOC", MakeSource(c.first_length, 1, c.first_code));
    WriteFile("B.VOC", MakeSource(c.second_length, 2, c.second_code));
    ASSERT_EQ(Run("-q -m 50 A.VOC B.VOC C.VOC", ""), shell::kExitOk);
    EXPECT_EQ(machine_.console.notes,
              c.told == nullptr ? std::vector<std::string>{} : std::vector<std::string>{c.told});
  }
}

}  // namespace
}  // namespace blend

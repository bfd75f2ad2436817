#include "tools/pace/vocpace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/shell/shell.h"
#include "common/shell/testing/converter_test_fixture.h"
#include "common/voc/voc.h"
#include "tools/pace/testing/pace_reference.h"

namespace pace {
namespace {

using shell::testing::BlockLengthOf;
using shell::testing::Bytes;
using shell::testing::MakeVocOfLength;
using testing::ReferenceCode;
using testing::ReferenceStep;
using testing::ReferenceTarget;

// The text screen as last shown while the title window stood on it: the windows' final
// state, before the end sequence closes them and gives back what they covered.
class LastShownScreen final : public pc::TextScreen {
 public:
  void Show() override {
    if (Text(*this, 7, 4, 14) == "VOCPACE V. 1.3") shown_ = *this;
  }
  // Screen cells (0-based) [column, column + count) of `row` as last shown.
  std::string Row(int column, int row, int count) const { return Text(shown_, column, row, count); }

 private:
  static std::string Text(const pc::TextScreen& screen, int column, int row, int count) {
    std::string out;
    for (int c = column; c < column + count; ++c) out += static_cast<char>(screen.Get(c, row).ch);
    return out;
  }
  pc::TextScreen shown_;
};

class VocPaceTest : public shell::testing::ConverterTest {
 protected:
  int Run(const std::string& command_line, const std::string& keys) {
    machine_.keyboard.Type(keys);
    return VocPace(machine_with_screen_, pc::CommandLine(command_line));
  }
  // Converts a source of `length` bytes with `code` at the typed rate.
  int Convert(size_t length, uint8_t code, int typed) {
    source_ = MakeVocOfLength(length, code);
    WriteFile("IN.VOC", source_);
    return Run("IN.VOC OUT.VOC", "\r\r" + std::to_string(typed) + "\r");
  }
  Bytes Expected(uint8_t code, int typed) const {
    return ReferenceTarget(source_, ReferenceCode(typed), ReferenceStep(code, typed));
  }
  // Cells of the main window (corner (8, 8)) and the title window (corner (5, 4)): the
  // interior cell (c, r) of a window with 1-based corner (left, top) is screen cell
  // (left + c, top + r), 0-based.
  std::string Main(int column, int row, int count) const {
    return screen_.Row(8 + column, 8 + row, count);
  }
  std::string Title(int column, int row, int count) const {
    return screen_.Row(5 + column, 4 + row, count);
  }

  LastShownScreen screen_;
  pc::Machine machine_with_screen_{machine_.clock, machine_.ports, machine_.machine().keyboard,
                                   screen_, machine_.console};
  Bytes source_;
};

TEST_F(VocPaceTest, WholeTargetsMatchTheReference) {
  const struct {
    size_t length;
    uint8_t code;
    int typed;
  } cases[] = {
      {20000, 129, 4000},
      {20000, 2, 4000},
      {20000, 166, 8000},
      {20000, 206, 4050},
      {20000, 0, 23000},
      {20000, 255, 23000},
      {6776, 165, 8000},
      {6777, 165, 8000},
      {6778, 165, 11025},
      {33, 165, 8000},
      {32, 165, 8000},
      {20, 165, 8000},
      // Targets written in several 128 KB batches, shorter and longer than the source.
      {400000, 165, 4000},
      {400000, 165, 23000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.length << " " << int(c.code) << " " << c.typed);
    ASSERT_EQ(Convert(c.length, c.code, c.typed), 0);
    const Bytes target = ReadFile("OUT.VOC");
    EXPECT_EQ(target, Expected(c.code, c.typed));
    EXPECT_EQ(BlockLengthOf(target), target.size() - 31);
    const std::string completed = std::to_string(std::max<size_t>(c.length, 32));
    EXPECT_EQ(Main(11, 11, 12 + static_cast<int>(completed.size()) + 1),
              "Completed:  " + completed + " ");
    EXPECT_EQ(Main(11, 10, 11), "File Size: ");
  }
}

TEST_F(VocPaceTest, SmallFileAndChunkStarts) {
  // One last chunk of 968 bytes: picks 1, 3, ... 967 of its first 967, then its final byte.
  ASSERT_EQ(Convert(1000, 129, 4000), 0);
  Bytes target = ReadFile("OUT.VOC");
  ASSERT_EQ(target.size(), 517u);
  EXPECT_EQ(BlockLengthOf(target), 486u);
  EXPECT_EQ(target[voc::kTimeConstantOffset], 2);
  EXPECT_EQ(target[32 + 483], source_[32 + 966]);
  EXPECT_EQ(target.back(), source_.back());
  EXPECT_EQ(target, Expected(129, 4000));

  // Step 5: the second chunk starts with its own first byte, four bytes after the last pick.
  ASSERT_EQ(Convert(20000, 206, 4050), 0);
  target = ReadFile("OUT.VOC");
  EXPECT_EQ(target[32 + 1348], source_[32 + 6740]);
  EXPECT_EQ(target[32 + 1349], source_[32 + 6744]);
  EXPECT_EQ(target[voc::kTimeConstantOffset], 6);
}

TEST_F(VocPaceTest, ScreenTextsAndTheSourceRateRoundedDown) {
  const struct {
    uint8_t code;
    const char* shown;
  } cases[] = {{165, "10989"}, {128, "7812"}, {255, "1000000"}, {166, "11111"}, {250, "166666"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    ASSERT_EQ(Convert(3000, c.code, 8000), 0);
    EXPECT_EQ(Main(9, 8, 15 + static_cast<int>(std::string(c.shown).size())),
              std::string("Sample Rate:  ") + c.shown + " ");
  }
  EXPECT_EQ(Main(11, 9, 17), " New Rate:  8000 ");
  EXPECT_EQ(Main(29, 12, 19), "Press [ESC] to Exit");
  EXPECT_EQ(Title(2, 0, 14), "VOCPACE V. 1.3");
}

TEST_F(VocPaceTest, RatePromptRefusesRatesOutsideTheRange) {
  const struct {
    const char* typed;
    int code;
  } cases[] = {
      {"3999\r23001\r\r4000\r", 2}, {"23000\r", 209}, {"11025\r", 162}, {"11111\r", 162},
      {"8x0-0 0\r", 127},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    WriteFile("IN.VOC", MakeVocOfLength(2000, 166));
    ASSERT_EQ(Run("IN.VOC OUT.VOC", std::string("\r\r") + c.typed), 0);
    EXPECT_EQ(ReadFile("OUT.VOC")[voc::kTimeConstantOffset], c.code);
  }
}

TEST_F(VocPaceTest, InputEndingAtThePromptLeavesTheTargetUntouched) {
  WriteFile("IN.VOC", MakeVocOfLength(2000, 128));
  const Bytes old_target(5000, 9);
  WriteFile("OUT.VOC", old_target);
  EXPECT_NE(Run("IN.VOC OUT.VOC", "\r\r3999\r"), 0);
  EXPECT_EQ(ReadFile("OUT.VOC"), old_target);
  EXPECT_EQ(Main(9, 8, 18), "Sample Rate:  7812");
}

TEST_F(VocPaceTest, EscInTheThirdChunkAsksToKeepTheFile) {
  const uint8_t code = 166;
  const int typed = 8000;  // 4705 bytes per full chunk
  for (const char answer : {'Y', 'n'}) {
    SCOPED_TRACE(answer);
    source_ = MakeVocOfLength(30000, code);
    WriteFile("IN.VOC", source_);
    machine_.keyboard.Type("\r\r8000\r");
    TypeAfterSteps(2 * 4705 + 100, "\x1bx");  // then a key the question ignores
    machine_.keyboard.Type(std::string(1, answer));
    EXPECT_EQ(VocPace(machine_with_screen_, pc::CommandLine("IN.VOC OUT.VOC")),
              shell::kExitStopped);
    EXPECT_EQ(Main(11, 11, 18), "Completed:  13520 ");
    if (answer == 'Y') {
      // The prefix, the picks of the first two chunks, the terminator.
      Bytes expected(source_.begin(), source_.begin() + 32);
      const float step = ReferenceStep(code, typed);
      for (const size_t start : {32u, 32u + 6744}) {
        for (const int p : testing::ReferencePositions(6744, step)) {
          expected.push_back(source_[start + p - 1]);
        }
      }
      expected.push_back(0);
      testing::ReferencePatch(expected, ReferenceCode(typed));
      const Bytes target = ReadFile("OUT.VOC");
      ASSERT_EQ(target.size(), 32u + 2 * 4705 + 1);
      EXPECT_EQ(target, expected);
      EXPECT_EQ(target[voc::kTimeConstantOffset], 127);
    } else {
      // The part is gone; what the name held before (the kept part) is as it was.
      EXPECT_EQ(ReadFile("OUT.VOC").size(), 32u + 2 * 4705 + 1);
      EXPECT_EQ(Main(29, 12, 19), "Old File Kept.     ");
    }
  }
}

TEST_F(VocPaceTest, RefusesOneFileAndATargetTooLongForItsBlock) {
  const Bytes source = MakeVocOfLength(3000, 0);
  WriteFile("IN.VOC", source);
  // Refused before the rate prompt.
  EXPECT_EQ(Run("IN.VOC ./IN.VOC", "\r\r"), shell::kExitStopped);
  EXPECT_EQ(ReadFile("IN.VOC"), source);
  EXPECT_EQ(machine_.console.messages.back(), "Source and target are the same file.");

  // At the smallest step these two sources straddle the largest length a BlockLength
  // carries: the longer target is a chain of two blocks.
  const Bytes old_target(100, 9);
  for (const size_t length : {3080667u, 3080668u}) {
    SCOPED_TRACE(length);
    WriteFile("OUT.VOC", old_target);
    ASSERT_EQ(Convert(length, 0, 23000), 0);
    const Bytes expected = Expected(0, 23000);
    ASSERT_EQ(voc::LengthFits(static_cast<int64_t>(expected.size())), length == 3080667u);
    EXPECT_TRUE(ReadFile("OUT.VOC") == shell::testing::AsChain(expected));
  }
}

// A tone of `hz` at half scale for `seconds` at the rate of `code`, as a VOC file.
Bytes ToneVoc(double hz, uint8_t code, double seconds) {
  const double rate = 1e6 / (256 - code);
  Bytes samples(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<uint8_t>(128 + std::lround(63.5 * std::sin(2 * M_PI * hz * i / rate)));
  }
  return shell::testing::MakeVoc(samples, code);
}

// The RMS of a VOC file's sound about 128, its first and last tenth left out.
double SoundRms(const Bytes& file) {
  const size_t sound = file.size() - 33;
  double sum = 0;
  size_t n = 0;
  for (size_t i = 32 + sound / 10; i < 32 + sound - sound / 10; ++i, ++n) {
    sum += (file[i] - 128.0) * (file[i] - 128.0);
  }
  return std::sqrt(sum / static_cast<double>(n));
}

TEST_F(VocPaceTest, FilteredTonesKeepTheirLevelBelowTheNewHalfRateAndAreGoneAbove) {
  const struct {
    double hz;
    uint8_t code;  // the source's
    int typed;
    bool kept;  // below half the new rate
  } cases[] = {
      {5000, 166, 8000, false},   {440, 166, 8000, true},    // 11111 Hz to 7752
      {10000, 211, 11025, false}, {3000, 211, 11025, true},  // 22222 Hz to 10638
      {3000, 206, 4000, false},   {1000, 206, 4000, true},   // 20000 Hz to 3937
      {440, 131, 22050, true},    {3500, 131, 23000, true},  // 8000 Hz up to 20408, 21277
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hz << " Hz, code " << int(c.code) << " to " << c.typed);
    source_ = ToneVoc(c.hz, c.code, 1.0);
    WriteFile("IN.VOC", source_);
    ASSERT_EQ(Run("-f -r " + std::to_string(c.typed) + " IN.VOC OUT.VOC", ""), 0);
    const Bytes target = ReadFile("OUT.VOC");
    // The header as without the filter: the prefix, its BlockLength and TimeConstant new.
    ASSERT_GT(target.size(), 33u);
    EXPECT_TRUE(std::equal(source_.begin(), source_.begin() + 27, target.begin()));
    EXPECT_EQ(BlockLengthOf(target), target.size() - 31);
    EXPECT_EQ(target[voc::kTimeConstantOffset], ReferenceCode(c.typed));
    EXPECT_EQ(target[31], 0);
    EXPECT_EQ(target.back(), 0);
    // The sound lasts as long as the source's, within a sample.
    const double ratio = (256.0 - c.code) / (256.0 - ReferenceCode(c.typed));
    EXPECT_NEAR(static_cast<double>(target.size() - 33), (source_.size() - 33) * ratio, 1.0);
    const double change_db = 20 * std::log10(SoundRms(target) / SoundRms(source_));
    if (c.kept) {
      EXPECT_NEAR(change_db, 0.0, 0.5);
    } else {
      EXPECT_LT(change_db, -30.0);
    }
  }
}

TEST_F(VocPaceTest, FilterWithPipedKeysTellsItsRunAndHowToRepeatIt) {
  // Full-scale steps overshoot once filtered: some samples are clipped and counted.
  Bytes samples(20000);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = (i / 50) % 2 == 0 ? uint8_t{0} : uint8_t{255};
  source_ = shell::testing::MakeVoc(samples, 166);
  WriteFile("IN.VOC", source_);
  ASSERT_EQ(Run("--filter IN.VOC OUT.VOC", "\r\r8000\r"), 0);
  const Bytes piped = ReadFile("OUT.VOC");
  ASSERT_EQ(machine_.console.notes.size(), 2u);
  const std::string& summary = machine_.console.notes[0];
  const std::string start = "vocpace: OUT.VOC: " + std::to_string(piped.size()) +
                            " bytes, 7752 Hz, new rate asked as 8000 Hz, ";
  EXPECT_EQ(summary.substr(0, start.size()), start) << summary;
  EXPECT_TRUE(summary.ends_with(" samples clipped, filtered")) << summary;
  const uint64_t clipped = std::stoull(summary.substr(start.size()));
  size_t at_ends = 0;
  for (size_t i = 32; i + 1 < piped.size(); ++i) at_ends += piped[i] == 0 || piped[i] == 255;
  EXPECT_GT(clipped, 0u);
  EXPECT_LE(clipped, at_ends);
  EXPECT_EQ(machine_.console.notes[1], "again: vocpace --rate 8000 --filter IN.VOC OUT.VOC");

  // The repeated command line writes the same target; without the filter, another.
  machine_.console.notes.clear();
  ASSERT_EQ(Run("--rate 8000 --filter IN.VOC AGAIN.VOC", ""), 0);
  EXPECT_EQ(ReadFile("AGAIN.VOC"), piped);
  EXPECT_EQ(machine_.console.notes.size(), 1u);  // a plain run repeats nothing
  ASSERT_EQ(Run("-r 8000 IN.VOC PICKED.VOC", ""), 0);
  EXPECT_EQ(ReadFile("PICKED.VOC"), Expected(166, 8000));
  EXPECT_NE(ReadFile("PICKED.VOC"), piped);
}

TEST_F(VocPaceTest, FilterAtATerminalNeedsTheRateAsAnOption) {
  WriteFile("IN.VOC", ToneVoc(440, 166, 0.2));
  machine_.text.watched = true;
  machine_.keyboard.Type("\r\r8000\r");
  EXPECT_EQ(VocPace(machine_.machine(), pc::CommandLine("-f IN.VOC OUT.VOC")), shell::kExitStopped);
  EXPECT_EQ(machine_.console.errors,
            std::vector<std::string>{
                "--filter needs --rate at a terminal, or the keys on standard input"});
  EXPECT_EQ(machine_.console.notes, std::vector<std::string>{"Try 'vocpace --help'."});
  EXPECT_TRUE(machine_.text.frames().empty());  // nothing drawn
  EXPECT_FALSE(Exists("OUT.VOC"));
  // The window without the filter, and the filter with the rate, run there as always.
  EXPECT_EQ(VocPace(machine_.machine(), pc::CommandLine("IN.VOC OUT.VOC")), 0);
  EXPECT_EQ(VocPace(machine_.machine(), pc::CommandLine("-f -r 8000 IN.VOC F.VOC")), 0);
  EXPECT_TRUE(Exists("F.VOC"));
}

TEST_F(VocPaceTest, EscDuringAFilteredRunKeepsTheChunksWrittenBeforeIt) {
  source_ = ToneVoc(440, 166, 3.0);  // 33333 samples: five chunks
  WriteFile("IN.VOC", source_);
  machine_.keyboard.Type("\r\r8000\r");
  TypeAfterSteps(2 * 4705 + 100, "\x1bY");
  EXPECT_EQ(Run("-f IN.VOC OUT.VOC", ""), shell::kExitStopped);
  const Bytes target = ReadFile("OUT.VOC");
  EXPECT_EQ(Main(11, 11, 18), "Completed:  13520 ");
  // What the filter gave for two chunks (it holds back a few hundred samples), then the
  // terminator.
  EXPECT_GT(target.size(), 32u + 2 * 4705 - 500);
  EXPECT_LT(target.size(), 32u + 2 * 4705 + 1);
  EXPECT_EQ(BlockLengthOf(target), target.size() - 31);
  EXPECT_EQ(target[voc::kTimeConstantOffset], 127);
  EXPECT_EQ(target.back(), 0);
  EXPECT_NEAR(20 * std::log10(SoundRms(target) / SoundRms(source_)), 0.0, 0.5);
}

std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

// The number that follows `key` in a tool's report, or NaN.
double ValueAfter(const std::string& text, const std::string& key) {
  const size_t at = text.find(key);
  return at == std::string::npos ? std::nan("") : std::stod(text.substr(at + key.size()));
}

// A value of SoX's statistics of a file ("RMS     amplitude:").
double SoxStat(const std::string& name, const std::string& key) {
  return ValueAfter(CommandOutput("sox " + name + " -n stat 2>&1"), key);
}

// FFmpeg's rate and duration of a file's stream.
std::string Probe(const std::string& name) {
  return CommandOutput(
      "ffprobe -v quiet -show_entries stream=sample_rate,duration -of "
      "default=noprint_wrappers=1 " +
      name);
}

class VocPaceToolsTest : public VocPaceTest {};  // SoX and FFmpeg read what was written

TEST_F(VocPaceToolsTest, SoxAndFfmpegReadTheNewRateAndTheSameDuration) {
  ASSERT_EQ(Convert(60000, 165, 8000), 0);
  WriteFile("IN.VOC", source_);
  const double rate = 1e6 / (256 - 127);
  // Each chunk's picks stay within one target byte of its exact share.
  const int chunks = 60000 / 6744 + 1;
  const double allowed = chunks / rate;

  EXPECT_NEAR(std::stod(CommandOutput("sox --i -r OUT.VOC")), rate, 0.01);
  const std::string length = "Length (seconds):";
  EXPECT_NEAR(SoxStat("OUT.VOC", length), SoxStat("IN.VOC", length), allowed);

  const std::string target = Probe("OUT.VOC");
  EXPECT_EQ(ValueAfter(target, "sample_rate="), 7751) << target;  // FFmpeg keeps whole Hz
  EXPECT_NEAR(ValueAfter(target, "duration="), ValueAfter(Probe("IN.VOC"), "duration="), allowed)
      << target;
}

TEST_F(VocPaceToolsTest, FilteredTargetsBesideSoxsOwnRateAndReadByFfmpeg) {
  const std::string rms = "RMS     amplitude:";
  const std::string length = "Length (seconds):";
  for (const int hz : {440, 5000}) {
    SCOPED_TRACE(hz);
    ASSERT_EQ(std::system(("sox -n -r 11111 -c 1 -e unsigned-integer -b 8 IN.VOC synth 2 sine " +
                           std::to_string(hz) + " vol 0.5")
                              .c_str()),
              0);
    ASSERT_EQ(Run("-f -r 8000 IN.VOC OUT.VOC", ""), 0);
    // SoX's own rate change to the same real rate.
    ASSERT_EQ(std::system("sox IN.VOC -r 7752 SOX.VOC"), 0);
    EXPECT_NEAR(std::stod(CommandOutput("sox --i -r OUT.VOC")), 1e6 / (256 - 127), 0.01);
    EXPECT_NEAR(SoxStat("OUT.VOC", length), SoxStat("IN.VOC", length), 1.0 / 7751);
    const double ours = 20 * std::log10(SoxStat("OUT.VOC", rms) / SoxStat("IN.VOC", rms));
    const double sox = 20 * std::log10(SoxStat("SOX.VOC", rms) / SoxStat("IN.VOC", rms));
    if (hz == 440) {
      EXPECT_NEAR(ours, 0.0, 0.5);
      EXPECT_NEAR(ours, sox, 0.2);
    } else {
      EXPECT_LT(ours, -30.0);
      EXPECT_LT(sox, -30.0);
    }
    const std::string probed = Probe("OUT.VOC");
    EXPECT_EQ(ValueAfter(probed, "sample_rate="), 7751) << probed;
    // FFmpeg keeps whole Hz and counts a few bytes of the block's header as sound.
    EXPECT_NEAR(ValueAfter(probed, "duration="), ValueAfter(Probe("IN.VOC"), "duration="), 0.002)
        << probed;
  }
}

TEST_F(VocPaceTest, ThePipedProgramWritesTheSameTarget) {
  const char* bin = std::getenv("SUITE_BIN");
  const std::string program = std::string(bin ? bin : "") + "/vocpace";
  if (!bin || !Exists(program)) GTEST_SKIP() << "vocpace is not built";
  source_ = MakeVocOfLength(16000, 165);
  WriteFile("A.VOC", source_);
  ASSERT_EQ(std::system(("printf '\\r\\r8000\\r' | " + program + " A.VOC B.VOC").c_str()), 0);
  EXPECT_EQ(ReadFile("B.VOC"), Expected(165, 8000));
}

TEST_F(VocPaceTest, UsageAndEscInTheForm) {
  EXPECT_EQ(Run("?", ""), 0);
  EXPECT_EQ(machine_.console.printed, "Usage: VOCPACE [SourceFile.VOC ] [TargetFile.VOC]\n\n\n");
  WriteFile("IN.VOC", MakeVocOfLength(100));
  EXPECT_EQ(Run("IN.VOC OUT.VOC", "\x1b"), shell::kExitStopped);
  EXPECT_FALSE(Exists("OUT.VOC"));
}

}  // namespace
}  // namespace pace

#include "tools/pace/vocpace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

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

class VocPaceToolsTest : public VocPaceTest {};  // SoX and FFmpeg read what was written

TEST_F(VocPaceToolsTest, SoxAndFfmpegReadTheNewRateAndTheSameDuration) {
  ASSERT_EQ(Convert(60000, 165, 8000), 0);
  WriteFile("IN.VOC", source_);
  const double rate = 1e6 / (256 - 127);
  // Each chunk's picks stay within one target byte of its exact share.
  const int chunks = 60000 / 6744 + 1;
  const double allowed = chunks / rate;

  EXPECT_NEAR(std::stod(CommandOutput("sox --i -r OUT.VOC")), rate, 0.01);
  const auto sox_seconds = [](const std::string& name) {
    return ValueAfter(CommandOutput("sox " + name + " -n stat 2>&1"), "Length (seconds):");
  };
  EXPECT_NEAR(sox_seconds("OUT.VOC"), sox_seconds("IN.VOC"), allowed);

  const auto probe = [](const std::string& name) {
    return CommandOutput(
        "ffprobe -v quiet -show_entries stream=sample_rate,duration -of "
        "default=noprint_wrappers=1 " +
        name);
  };
  const std::string target = probe("OUT.VOC");
  EXPECT_EQ(ValueAfter(target, "sample_rate="), 7751) << target;  // FFmpeg keeps whole Hz
  EXPECT_NEAR(ValueAfter(target, "duration="), ValueAfter(probe("IN.VOC"), "duration="), allowed)
      << target;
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

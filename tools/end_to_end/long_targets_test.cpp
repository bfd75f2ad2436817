// Half an hour of sound at 11 kHz is more than one VOC block holds: each converter writes
// it as a chain of blocks, which SoX and FFmpeg decode to the samples the suite's own
// source view reads from it, and which hold what the conversion made of the source.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/voc/source.h"
#include "pc/testing/child_process.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const fs::path& path) { return pc::testing::ReadFile<Bytes>(path); }

// The samples of a VOC file as the suite's source view reads it: between the prefix and
// the terminator of the single-block file it stands for.
Bytes ViewSamples(const fs::path& path) {
  voc::Source source;
  std::string_view step;
  if (source.Open(path.string(), &step) != 0) return {};
  if (source.Examine(source.file_length()).verdict != voc::SourceCheck::Verdict::kReadable)
    return {};
  Bytes samples(static_cast<size_t>(source.length() - 33));
  if (source.Read(32, samples).result != voc::SourceView::ReadResult::kOk) return {};
  return samples;
}

class LongTargetsToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("SUITE_BIN") == nullptr) GTEST_SKIP() << "SUITE_BIN is not set";
    dir_ = fs::temp_directory_path() / ("long_targets_test_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  int Shell(const std::string& command) {
    return std::system(("cd '" + dir_.string() + "' && " + command).c_str());
  }
  // The samples SoX or FFmpeg decodes from `name`, as unsigned bytes.
  Bytes Decoded(const std::string& tool, const std::string& name) {
    const std::string command =
        tool == "sox" ? "sox -q " + name + " -t u8 decoded.raw"
                      : "ffmpeg -loglevel error -y -i " + name + " -f u8 -c:a pcm_u8 decoded.raw";
    if (Shell(command) != 0) return {};
    return ReadFile(dir_ / "decoded.raw");
  }
  fs::path dir_;
};

TEST_F(LongTargetsToolsTest, HalfAnHourFromFfmpegGoesThroughEachConverterAndBack) {
  // FFmpeg writes it as a chain of small blocks: 19,845,000 samples at 10,989 Hz.
  ASSERT_EQ(Shell("ffmpeg -loglevel error -f lavfi -i sine=frequency=440:sample_rate=11025:"
                  "duration=1800 -ac 1 -c:a pcm_u8 -f voc long.voc"),
            0);
  const Bytes source = ViewSamples(dir_ / "long.voc");
  ASSERT_EQ(source.size(), 19845000u);
  Bytes reversed(source.rbegin(), source.rend());
  const struct {
    std::string command;
    const Bytes* expected;  // the samples the target holds; null where only the decoders agree
  } cases[] = {
      {"vocgain -q -i 0 long.voc out.voc", &source},
      {"vocback -q -b long.voc out.voc", &reversed},
      {"vocblend -q -m 0 long.voc long.voc out.voc", &source},
      {"vocpace -q -r 12000 long.voc out.voc", nullptr},
  };
  const std::string bin = std::getenv("SUITE_BIN");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_EQ(Shell("'" + bin + "'/" + c.command), 0);
    const Bytes viewed = ViewSamples(dir_ / "out.voc");
    ASSERT_GT(viewed.size(), 16777215u);  // more than one block holds
    if (c.expected != nullptr) {
      EXPECT_TRUE(viewed == *c.expected);
    }
    for (const std::string tool : {"sox", "ffmpeg"}) {
      SCOPED_TRACE(tool);
      const Bytes decoded = Decoded(tool, "out.voc");
      EXPECT_EQ(decoded.size(), viewed.size());
      EXPECT_TRUE(decoded == viewed);
    }
  }
}

}  // namespace

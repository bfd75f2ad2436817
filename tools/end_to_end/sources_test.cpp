// The converters' sources as a user meets them with the built programs: chains that stand
// for more sound than one VOC block holds, sparse files of several gigabytes, a source
// rewritten while a run reads it, keys that are NUL bytes, and many runs on one stderr.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pc/testing/child_process.h"

namespace {

namespace fs = std::filesystem;

// The tests loop over these names, and each name also opens the error line it expects, as in
// "vocgain: Target too long".
const std::vector<std::string> kPrograms = {"vocgain", "vocpace", "vocback", "vocblend"};

std::string Keys(const std::string& program) {
  if (program == "vocgain") return "\r\rI\r50\r";
  if (program == "vocpace") return "\r\r22000\r";  // a longer target than the source
  if (program == "vocblend") return "\r\r\r50\r";
  return "";
}

using pc::testing::ChildProcess;
using pc::testing::ChildStreams;
using pc::testing::Finished;

// A converter started in `folder`, its keys typed by the test.
class Launched : public ChildProcess {
 public:
  Launched(const std::string& program, const std::vector<std::string>& args, const fs::path& folder,
           const ChildStreams& streams = {})
      : ChildProcess(pc::testing::SuiteProgram(program), args, folder, streams) {}
};

// The bytes of a single-block file's head (26 header bytes), a block of `type` and `body`.
std::string Block(char type, const std::string& body) {
  // The length goes out low byte first in three bytes and counts the body only: a body of 102
  // bytes gives 66 00 00 after the type.
  const size_t n = body.size();
  return std::string{type, char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF)} + body;
}
// The explicit 26 is needed because the text holds a NUL, at which a plain C string would end.
std::string Header() { return std::string("Creative Voice File\x1A\x1A\x00\x0A\x01\x29\x11", 26); }

// One sound block of 100 samples, then `silences` silence blocks of 65536 samples each.
std::string SilenceChain(int silences) {
  std::string file = Header() + Block(1, std::string("\xA5\x00", 2) + std::string(100, '\xC8'));
  // A silence block stores its length less one, so FF FF means 65536 samples. Each block costs
  // only 7 file bytes: 4 of head and 3 of body.
  const std::string silence = Block(3, std::string("\xFF\xFF\xA5", 3));
  file.reserve(file.size() + silence.size() * silences + 1);
  for (int i = 0; i < silences; ++i) file += silence;
  // The single zero byte is the terminator block, which has no length field.
  return file + std::string(1, '\0');
}

class SourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("SUITE_BIN") == nullptr) GTEST_SKIP() << "SUITE_BIN is not set";
    dir_ = pc::testing::FreshTestFolder("sources_test");
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // A plain run of `program` from `source` to OUT.VOC (VOCBLEND mixes it with small.voc).
  Finished RunOn(const std::string& program, const std::string& source) {
    std::vector<std::string> args = {source, "OUT.VOC"};
    if (program == "vocblend") args = {source, "small.voc", "OUT.VOC"};
    Launched run(program, args, dir_);
    run.Type(Keys(program));
    return run.Wait();
  }
  fs::path dir_;
};

TEST_F(SourcesTest, ChainsLongerThanAVocFileCanBeAreRefusedBeforeAnythingIsWritten) {
  // 458,885 bytes that stand for 2^32 + 100 samples, and half as many silence blocks.
  Write("long.voc", SilenceChain(65536));
  Write("half.voc", SilenceChain(32768));
  ASSERT_EQ(fs::file_size(dir_ / "long.voc"), 458885u);
  Write("small.voc", Header() + Block(1, std::string("\xA5\x00", 2) + std::string(50, 'x')) +
                         std::string(1, '\0'));
  for (const std::string& program : kPrograms) {
    for (const std::string source : {"long.voc", "half.voc"}) {
      SCOPED_TRACE(program + " on " + std::string(source));
      const Finished run = RunOn(program, source);
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_NE(run.err.find(program + ": Target too large for a VOC file ("), std::string::npos)
          << run.err;
      EXPECT_EQ(Entries(), (std::vector<std::string>{"half.voc", "long.voc", "small.voc"}));
    }
  }
}

TEST_F(SourcesTest, SparseSourcesOfSeveralGigabytesAreRefusedAsTooLargeForAVocFile) {
  Write("small.voc", Header() + Block(1, std::string("\xA5\x00", 2) + std::string(50, 'x')) +
                         std::string(1, '\0'));
  // Sizes at which a 32-bit size goes wrong: 4 GiB wraps to 0, while 3 GiB and 2^31, the first
  // value past the signed range, turn negative.
  for (const auto& [name, size] :
       {std::pair{"three.voc", 3ull << 30}, std::pair{"four.voc", 4ull << 30},
        std::pair{"edge.voc", (1ull << 31)}}) {
    std::ofstream(dir_ / name, std::ios::binary) << Header();
    // Growing the file leaves a hole, so on a file system with sparse files the gigabytes take
    // almost no disk space.
    fs::resize_file(dir_ / name, size);
    for (const std::string& program : kPrograms) {
      SCOPED_TRACE(program + " " + name);
      const Finished run = RunOn(program, name);
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_NE(run.err.find(program + ": " + name + " is too large to be a VOC file (" +
                             std::to_string(size) + " bytes)."),
                std::string::npos)
          << run.err;
      EXPECT_EQ(run.err.find("Unknown file error"), std::string::npos) << run.err;
      EXPECT_FALSE(fs::exists(dir_ / "OUT.VOC"));
    }
    fs::remove(dir_ / name);
  }
}

TEST_F(SourcesTest, ASourceRewrittenInPlaceDuringARunFailsAndLeavesTheEarlierTarget) {
  // Sound of 2 s; Esc at the first poll stops the run half way and the keep question waits.
  std::string samples(22050, '\0');
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<char>(96 + i % 64);
  const std::string file =
      Header() + Block(1, std::string("\xA5\x00", 2) + samples) + std::string(1, '\0');
  struct Case {
    const char* name;
    std::string rewrite;  // the source's new bytes, written over it in place
  };
  // The first rewrite cannot be told by size. The second leaves the original bytes as they were
  // and only adds 4096 after them.
  const Case cases[] = {
      {"same length, other sound",
       Header() + Block(1, std::string("\xA5\x00", 2) + std::string(samples.size(), 'z')) +
           std::string(1, '\0')},
      {"grown", file + std::string(4096, 'g')},
  };
  // The hex escape ends at x, which is no hex digit, so "\x1bx" is two keys: Esc and the letter x.
  const struct {
    const char* program;
    const char* keys;  // to the first poll, where Esc stops the run
    const char* question;
  } programs[] = {{"vocgain", "\r\rI\r50\r\x1bx", "Keep File? (Y/N)"},
                  {"vocpace", "\r\r8000\r\x1bx", "Keep File? (Y/N)"},
                  {"vocback", "\x1bx", "Keep OUT.VOC? (Y/N)"}};
  for (const auto& p : programs) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(p.program) + ", " + c.name);
      Write("in.voc", file);
      // An hour old, so that a rewrite shows in its times whatever the clock's grain.
      fs::last_write_time(dir_ / "in.voc",
                          fs::file_time_type::clock::now() - std::chrono::hours(1));
      Write("OUT.VOC", "earlier");
      Launched run(p.program, {"in.voc", "OUT.VOC"}, dir_);
      run.Type(p.keys);
      // The question must be seen before the rewrite, as it proves that the run is under way and
      // waiting.
      ASSERT_TRUE(run.ErrShows(p.question));
      {
        // Opening with both in and out keeps the same file and does not truncate it. The inner
        // block closes the stream, so the new bytes are written out before Y is typed.
        std::fstream source(dir_ / "in.voc", std::ios::binary | std::ios::in | std::ios::out);
        source.write(c.rewrite.data(), static_cast<std::streamsize>(c.rewrite.size()));
      }
      run.Type("Y");
      const Finished finished = run.Wait();
      EXPECT_EQ(finished.status, 2);
      EXPECT_NE(finished.err.find(std::string(p.program) + ": in.voc changed while it was read"),
                std::string::npos)
          << finished.err;
      // Even though Y asked to keep the sound, the earlier target must survive byte for byte.
      std::ifstream kept(dir_ / "OUT.VOC", std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "earlier");
      EXPECT_EQ(Entries(), (std::vector<std::string>{"OUT.VOC", "in.voc"}));
    }
  }
}

TEST_F(SourcesTest, NulBytesOnStandardInputEndTheKeys) {
  Write("in.voc", Header() + Block(1, std::string("\xA5\x00", 2) + std::string(500, 'x')) +
                      std::string(1, '\0'));
  for (const std::string program : {"vocgain", "vocpace", "vocblend"}) {
    SCOPED_TRACE(program);
    Launched run(program, {"in.voc", "OUT.VOC"}, dir_, {.input = "/dev/zero"});
    const Finished finished = run.Wait(std::chrono::seconds(20));
    EXPECT_EQ(finished.status, 1) << finished.err;
    EXPECT_NE(finished.err.find(program + ": input ended at"), std::string::npos) << finished.err;
    EXPECT_FALSE(fs::exists(dir_ / "OUT.VOC"));
  }
}

TEST_F(SourcesTest, ManyFailingRunsOnOneStderrNeverMixTheirLines) {
  int shared[2];
  ASSERT_EQ(pipe(shared), 0);
  std::vector<std::unique_ptr<Launched>> runs;
  runs.reserve(64);
  for (int i = 0; i < 64; ++i) {
    runs.push_back(std::make_unique<Launched>(
        "vocgain", std::vector<std::string>{"missing" + std::to_string(i) + ".voc", "OUT.VOC"},
        dir_, ChildStreams{.input = "/dev/null", .shared_err = shared[1]}));
  }
  close(shared[1]);
  std::string all;
  char buffer[4096];
  ssize_t n;
  while ((n = read(shared[0], buffer, sizeof buffer)) > 0) all.append(buffer, size_t(n));
  close(shared[0]);
  for (auto& run : runs) EXPECT_EQ(run->Wait().status, 1);
  std::istringstream lines(all);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    EXPECT_EQ(line.rfind("vocgain: ", 0), 0u) << line;
    EXPECT_EQ(line.find("vocgain:", 1), std::string::npos) << line;
  }
  EXPECT_GE(count, 64);
}

}  // namespace

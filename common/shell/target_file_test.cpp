#include "common/shell/target_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/shell/shell.h"
#include "common/shell/testing/converter_test_fixture.h"

namespace shell {
namespace {

using testing::Bytes;
using testing::MakeVocOfLength;

// Standard output is `fd` (closed for -1) while this lives, then what it was.
class StandardOutputAs {
 public:
  // The old descriptor is duplicated before it is replaced, and the flush sends text already
  // buffered by stdio to the old output, not into the pipe under test.
  explicit StandardOutputAs(int fd) : saved_(dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    if (fd < 0) {
      close(STDOUT_FILENO);
    } else {
      dup2(fd, STDOUT_FILENO);
    }
  }
  ~StandardOutputAs() {
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  StandardOutputAs(const StandardOutputAs&) = delete;
  StandardOutputAs& operator=(const StandardOutputAs&) = delete;

 private:
  int saved_;
};

// Everything waiting in a non-blocking pipe.
Bytes Drain(int fd) {
  Bytes bytes;
  uint8_t buffer[4096];
  ssize_t got;
  // An empty pipe makes read() return -1 here because it is non-blocking; a blocking one would
  // hang while the write end is open.
  while ((got = read(fd, buffer, sizeof buffer)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + got);
  return bytes;
}

class TargetFileTest : public testing::ConverterTest {
 protected:
  void SetUp() override {
    ConverterTest::SetUp();
    std::filesystem::create_directory("tmp");
    setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
    ASSERT_EQ(pipe2(pipe_, O_NONBLOCK | O_CLOEXEC), 0);
  }
  void TearDown() override {
    for (const int fd : pipe_) {
      // A test that closes an end itself sets it to -1, so it is not closed a second time.
      if (fd >= 0) close(fd);
    }
    unsetenv("TMPDIR");
    ConverterTest::TearDown();
  }
  std::string LastError() const {
    return machine_.console.errors.empty() ? "" : machine_.console.errors.back();
  }

  // Declared before shell_, whose constructor takes it: members are initialized in declaration
  // order.
  const ShellLayout layout_{
      .usage = "Usage: TEST", .labels = {}, .titles = {{1, 0, "TEST V. 1.0"}}};
  ConverterShell shell_{machine_.machine(), layout_};
  const std::string name_ = "-";
  int pipe_[2] = {-1, -1};
};

TEST_F(TargetFileTest, StandardOutputGetsTheTargetOnlyOnceItIsComplete) {
  shell_.set_plain_tool(true);
  Bytes sound = MakeVocOfLength(3000);
  // Bytes 27 to 29 are the BlockLength. Zeroed here, they can get the right value only from the
  // patch in Keep().
  sound[27] = sound[28] = sound[29] = 0;  // the run patches the BlockLength at its end
  Bytes early;
  {
    StandardOutputAs out(pipe_[1]);
    TargetFile target(shell_, name_);
    ASSERT_TRUE(target.Check({}));
    ASSERT_TRUE(target.Create());
    ASSERT_TRUE(target.Write(sound));
    ASSERT_TRUE(target.Flush());
    // Taken after the flush but before Keep(), to show that flushed bytes have not reached the
    // pipe yet.
    early = Drain(pipe_[0]);
    ASSERT_TRUE(target.Keep(/*patch=*/true));
  }
  EXPECT_TRUE(early.empty());
  const Bytes written = Drain(pipe_[0]);
  ASSERT_EQ(written.size(), sound.size());
  // 3000 - 31 = 2969: the length leaves out the 26-byte header, the type byte, its own three bytes
  // and the terminator, but counts the two bytes before the samples.
  EXPECT_EQ(testing::BlockLengthOf(written), sound.size() - 31);
  EXPECT_TRUE(std::equal(written.begin() + 30, written.end(), sound.begin() + 30));

  // A run that is not kept sends nothing, and leaves nothing in $TMPDIR.
  {
    StandardOutputAs out(pipe_[1]);
    TargetFile target(shell_, name_);
    ASSERT_TRUE(target.Check({}) && target.Create() && target.Write(sound) && target.Flush());
    target.Discard();
  }
  EXPECT_TRUE(Drain(pipe_[0]).empty());
  EXPECT_TRUE(std::filesystem::is_empty("tmp"));
}

TEST_F(TargetFileTest, StandardOutputIsRefusedWhereItIsNotFreeForSound) {
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  const int pty = open(ptsname(terminal), O_RDWR | O_NOCTTY);
  ASSERT_GE(pty, 0);
  const struct {
    const char* what;
    bool plain_tool;
    int fd;
    int status;
    std::string told;
  } cases[] = {
      {"a run in the window", false, pipe_[1], kExitStopped,
       "\"-\" names standard output only for a run with a setting option or --batch; see "
       "--help"},
      {"a terminal", true, pty, kExitStopped, "will not write sound to a terminal"},
      {"closed", true, -1, kExitFailed,
       "Cannot write standard output: Bad file handle (52: Bad file descriptor)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    shell_.set_plain_tool(c.plain_tool);
    bool checked;
    int status;
    {
      StandardOutputAs out(c.fd);
      TargetFile target(shell_, name_);
      checked = target.Check({});
      status = target.exit_status();
    }
    EXPECT_FALSE(checked);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(LastError(), c.told);
  }
  close(pty);
  close(terminal);
  EXPECT_TRUE(Drain(pipe_[0]).empty());
  EXPECT_FALSE(std::filesystem::exists("-"));
}

// A reader that went away is a failed write, told, with exit status 2; SIGPIPE does not
// end the process.
TEST_F(TargetFileTest, AClosedPipeOnStandardOutputIsAFailedWrite) {
  shell_.set_plain_tool(true);
  // With the only read end closed, writing to the pipe gives EPIPE.
  close(pipe_[0]);
  pipe_[0] = -1;
  bool kept;
  int status;
  {
    StandardOutputAs out(pipe_[1]);
    TargetFile target(shell_, name_);
    ASSERT_TRUE(target.Check({}) && target.Create() && target.Write(MakeVocOfLength(3000)));
    // The failure comes here and not in Write(), because the pipe is written to only at the
    // commit.
    kept = target.Keep(/*patch=*/true);
    status = target.exit_status();
  }
  EXPECT_FALSE(kept);
  EXPECT_EQ(status, kExitFailed);
  EXPECT_EQ(LastError(), "Cannot write standard output: nothing reads it any more");
  EXPECT_TRUE(std::filesystem::is_empty("tmp"));
}

// Targets too long for one block are chains; the tests compare them with the single-block
// file they stand for, laid out as a chain by the fixture.
TEST_F(TargetFileTest, ATargetTooLongForOneBlockIsWrittenAsAChainOfBlocks) {
  constexpr int64_t kFits = voc::kMaxFileLength;          // BlockLength FFFFFFh
  constexpr int64_t kSecond = voc::ContinuationStart(1);  // where a third block would start
  const struct {
    const char* what;
    int64_t length;    // of the single-block file the run was to write
    int64_t kept = 0;  // a part of this many bytes before its terminator; 0 for all
  } cases[] = {
      {"the longest single block", kFits},
      {"one sample more: one continuation of one sample", kFits + 1},
      {"a second block filled to its last sample", kSecond + 1},
      {"a third block of one sample", kSecond + 2},
      {"a part whose terminator falls where a block would start", kSecond + 2, kFits - 1},
      {"a part that ends a full second block", kSecond + 2, kSecond},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes whole = MakeVocOfLength(static_cast<size_t>(c.length));
    Bytes expected = whole;
    if (c.kept > 0) {
      expected.resize(static_cast<size_t>(c.kept));
      expected.push_back(0);
    }
    const uint32_t n = static_cast<uint32_t>(std::min<size_t>(expected.size() - 31, 0xFFFFFF));
    expected[27] = n & 0xFF;
    expected[28] = (n >> 8) & 0xFF;
    expected[29] = (n >> 16) & 0xFF;
    {
      TargetFile target(shell_, "OUT.VOC");
      ASSERT_TRUE(target.Check({}) && target.CheckLength(c.length) && target.Create());
      const size_t end = c.kept > 0 ? static_cast<size_t>(c.kept) : whole.size();
      // In pieces of an odd size, so that the heads fall inside them.
      for (size_t at = 0; at < end; at += 1000003) {
        const size_t count = std::min<size_t>(1000003, end - at);
        ASSERT_TRUE(target.Write(std::span(whole).subspan(at, count)));
      }
      if (c.kept > 0) {
        ASSERT_TRUE(target.WriteTerminator());
      }
      ASSERT_TRUE(target.Keep(/*patch=*/true));
      EXPECT_EQ(target.size(), static_cast<int64_t>(testing::AsChain(expected).size()));
    }
    EXPECT_TRUE(ReadFile("OUT.VOC") == testing::AsChain(expected));
    // The room taken for the whole length is given back where a part ends it sooner.
    struct stat info {};
    ASSERT_EQ(stat("OUT.VOC", &info), 0);
    EXPECT_LT(static_cast<int64_t>(info.st_blocks) * 512, info.st_size + 1024 * 1024);
  }
}

TEST_F(TargetFileTest, ATargetWhoseChainWouldPassTheLargestFileIsRefused) {
  TargetFile target(shell_, "OUT.VOC");
  ASSERT_TRUE(target.Check({}));
  // 2^31 - 1 bytes on disk, with the 127 heads of its chain.
  const int64_t largest = fileio::kLargestFile - 4 * 127;
  ASSERT_EQ(voc::ChainLength(largest), fileio::kLargestFile);
  EXPECT_TRUE(target.CheckLength(largest));
  EXPECT_FALSE(target.CheckLength(largest + 1));
  EXPECT_EQ(target.exit_status(), kExitStopped);
  EXPECT_EQ(LastError(), "Target too large for a VOC file (2147483648 bytes; at most 2147483647).");
  EXPECT_FALSE(std::filesystem::exists("OUT.VOC"));
}

}  // namespace
}  // namespace shell

#include "common/shell/source_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "common/fileio/testing/syscall_faults.h"
#include "common/shell/testing/converter_test_fixture.h"

namespace shell {
namespace {

using testing::Bytes;

const ShellLayout& TestLayout() {
  static const ShellLayout kLayout{
      .usage = "Usage: TEST", .labels = {}, .titles = {{1, 0, "TEST V. 1.0"}}};
  return kLayout;
}

// A chain as FFmpeg writes it: a sound block, two continuation blocks, the terminator.
Bytes Chain(const Bytes& a, const Bytes& b) {
  Bytes file = testing::MakeVoc(a);
  // MakeVoc() ends the file with a terminator; it comes off so that more blocks can follow, and
  // one is put back last.
  file.pop_back();
  for (int i = 0; i < 2; ++i) {
    // Only the low byte of the three-byte length is filled, so `b` may hold at most 255 bytes.
    file.insert(file.end(), {2, static_cast<uint8_t>(b.size()), 0, 0});
    file.insert(file.end(), b.begin(), b.end());
  }
  file.push_back(0);
  return file;
}

// Standard input from a pipe that holds `bytes` and then ends, for the test's lifetime.
class PipedStandardInput {
 public:
  explicit PipedStandardInput(const Bytes& bytes) {
    saved_ = dup(STDIN_FILENO);
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    // Nothing reads yet, so the bytes have to fit the pipe's buffer or this write would block. The
    // chain used here is 541 bytes.
    EXPECT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // With the last write end closed, a reader gets end of file after the bytes instead of waiting
    // for more.
    close(ends[1]);
    dup2(ends[0], STDIN_FILENO);
    close(ends[0]);
  }
  ~PipedStandardInput() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }

 private:
  int saved_ = -1;
};

// Standard input from a file that holds `bytes`, for the test's lifetime.
class FileOnStandardInput {
 public:
  explicit FileOnStandardInput(const Bytes& bytes) {
    saved_ = dup(STDIN_FILENO);
    FILE* file = std::tmpfile();
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fflush(file);
    lseek(fileno(file), 0, SEEK_SET);
    dup2(fileno(file), STDIN_FILENO);
    std::fclose(file);
  }
  ~FileOnStandardInput() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }

 private:
  int saved_ = -1;
};

class SourceFileTest : public testing::ConverterTest {
 protected:
  void SetUp() override {
    // The base class goes first: it makes dir_ and enters it, and "tmp" is created there.
    ConverterTest::SetUp();
    std::filesystem::create_directory("tmp");
    old_tmpdir_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
  }
  void TearDown() override {
    if (old_tmpdir_.empty()) {
      unsetenv("TMPDIR");
    } else {
      setenv("TMPDIR", old_tmpdir_.c_str(), 1);
    }
    ConverterTest::TearDown();
  }
  std::string old_tmpdir_;
};

TEST_F(SourceFileTest, StandardInputIsASourceOnlyInAPlainRunAndReadsLikeAFile) {
  const Bytes a(300, 200), b(100, 60);
  const Bytes chain = Chain(a, b);
  Bytes stands_for = a;
  stands_for.insert(stands_for.end(), b.begin(), b.end());
  stands_for.insert(stands_for.end(), b.begin(), b.end());
  const Bytes single = testing::MakeVoc(stands_for);

  {
    PipedStandardInput input(chain);
    ConverterShell shell(machine_.machine(), TestLayout());
    SourceFile source(shell, "-");
    EXPECT_FALSE(source.Open());
    EXPECT_EQ(source.exit_status(), kExitStopped);
    ASSERT_FALSE(machine_.console.errors.empty());
    EXPECT_NE(machine_.console.errors.back().find("standard input (-) can be a source only"),
              std::string::npos);
  }

  PipedStandardInput input(chain);
  ConverterShell shell(machine_.machine(), TestLayout());
  shell.set_plain_tool(true);
  SourceFile source(shell, "-");
  ASSERT_TRUE(source.Open());
  EXPECT_EQ(source.length_as_read(), static_cast<int64_t>(single.size()));
  EXPECT_TRUE(std::equal(single.begin(), single.begin() + 32, source.prefix().begin()));
  // Read from the end towards the start, as VOCBACK reads: the pipe's bytes came back whole.
  Bytes read(single.size() - 32);
  for (size_t end = read.size(); end > 0;) {
    const size_t start = end >= 64 ? end - 64 : 0;
    ASSERT_TRUE(source.ReadAt(32 + static_cast<int64_t>(start),
                              std::span(read).subspan(start, end - start)));
    end = start;
  }
  EXPECT_EQ(read, Bytes(single.begin() + 32, single.end()));
  EXPECT_TRUE(source.Unchanged());
  // The copy has no name: the temporary folder stays empty.
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "tmp"));
}

// Rewritten in place with the same length: the modification time shows it, and where
// that was put back, the change time still does.
TEST_F(SourceFileTest, AFileWrittenAfterItWasOpenedHasChanged) {
  for (const bool times_put_back : {false, true}) {
    SCOPED_TRACE(times_put_back ? "modification time put back" : "plain write");
    machine_.console.errors.clear();
    WriteFile("in.voc", testing::MakeVocOfLength(5000));
    // Opened with times an hour old, so that any write shows whatever the clock's grain.
    std::filesystem::last_write_time(
        "in.voc", std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    ConverterShell shell(machine_.machine(), TestLayout());
    SourceFile source(shell, "in.voc");
    ASSERT_TRUE(source.Open());
    EXPECT_TRUE(source.Unchanged());
    // The change time has a coarse grain: the write comes a grain later.
    usleep(30'000);
    {
      const int fd = open("in.voc", O_WRONLY);
      ASSERT_GE(fd, 0);
      struct stat before {};
      fstat(fd, &before);
      EXPECT_EQ(pwrite(fd, "zz", 2, 100), 2);  // same length, other bytes
      if (times_put_back) {
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        EXPECT_EQ(futimens(fd, times), 0);
      }
      close(fd);
    }
    EXPECT_FALSE(source.Unchanged());
    EXPECT_EQ(source.exit_status(), kExitFailed);
    ASSERT_FALSE(machine_.console.errors.empty());
    EXPECT_EQ(machine_.console.errors.back(), "in.voc changed while it was read");
  }
}

// Standard input's copy fails as the file layer says: a failed write into the copy and a
// full $TMPDIR name the temporary folder, a read error of standard input does not, and no
// failure is taken for the end of the stream.
TEST_F(SourceFileTest, AFailedCopyOfStandardInputIsTold) {
  const Bytes sound = testing::MakeVocOfLength(300'000);
  const struct {
    const char* what;
    std::function<void(fileio::SyscallFaults&)> plan;
    const char* message;
  } cases[] = {
      {"a write into the copy fails",
       [](fileio::SyscallFaults& faults) { faults.FailNth(fileio::Syscall::kWrite, 2, EIO); },
       "Cannot read -: Device I/O error (57: Input/output error) in the temporary folder "},
      {"$TMPDIR is full",
       [](fileio::SyscallFaults& faults) { faults.FailNth(fileio::Syscall::kWrite, 1, ENOSPC); },
       "Cannot read -: Disk full (61: No space left on device) in the temporary folder "},
      {"standard input cannot be read",
       [](fileio::SyscallFaults& faults) { faults.FailNth(fileio::Syscall::kRead, 2, EIO); },
       "Cannot read -: Device I/O error (57: Input/output error)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    machine_.console.errors.clear();
    FileOnStandardInput input(sound);
    ConverterShell shell(machine_.machine(), TestLayout());
    shell.set_plain_tool(true);
    SourceFile source(shell, "-");
    fileio::SyscallFaults faults;
    c.plan(faults);
    {
      fileio::ScopedSyscallFaults installed(faults);
      EXPECT_FALSE(source.Open());
    }
    EXPECT_EQ(source.exit_status(), kExitFailed);
    ASSERT_FALSE(machine_.console.errors.empty());
    const std::string& told = machine_.console.errors.back();
    EXPECT_EQ(told.substr(0, std::string(c.message).size()), c.message);
    EXPECT_EQ(told.find("temporary folder") != std::string::npos,
              std::string(c.message).find("temporary folder") != std::string::npos)
        << told;
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "tmp"));
  }
}

}  // namespace
}  // namespace shell

#include "common/fileio/standard_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/fileio/testing/file_status_printer.h"
#include "common/fileio/testing/test_directory.h"

namespace fileio {
namespace {

// Descriptor `stream` (0 or 1) is `fd` while this lives, then what it was.
class StreamAs {
 public:
  StreamAs(int stream, int fd) : stream_(stream), saved_(dup(stream)) {
    std::fflush(stdout);
    dup2(fd, stream);
  }
  ~StreamAs() {
    std::fflush(stdout);
    dup2(saved_, stream_);
    close(saved_);
  }
  StreamAs(const StreamAs&) = delete;
  StreamAs& operator=(const StreamAs&) = delete;

 private:
  int stream_;
  int saved_;
};

using StandardStreamTest = TestDirectory;

std::string Contents(int fd) {
  std::string bytes(static_cast<size_t>(lseek(fd, 0, SEEK_END)), '\0');
  EXPECT_EQ(pread(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  return bytes;
}

// Standard input is copied whole when it starts as it should, and only as far as its
// first read when it does not: a stream of no end that is no VOC file is never copied
// to its end.
TEST_F(StandardStreamTest, StandardInputIsCopiedUntilItsStartShowsItIsNoneOfOurs) {
  const std::string tail(300 * 1024, 'x');
  const struct {
    std::string input;
    bool whole;
  } cases[] = {
      {"Creative Voice File" + tail, true},
      {"RIFF" + tail, false},
      {"Cr", true},  // all there is of the start
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input.substr(0, 5));
    WriteFile("in", c.input);
    const int in = open("in", O_RDONLY | O_CLOEXEC);
    StandardInputCopy copy;
    {
      StreamAs input(STDIN_FILENO, in);
      copy = StandardStream::Input().CopyIn("Creat");
    }
    close(in);
    ASSERT_EQ(copy.status, kFileDone);
    EXPECT_EQ(lseek(copy.handle, 0, SEEK_CUR), 0);
    const std::string copied = Contents(copy.handle);
    close(copy.handle);
    if (c.whole) {
      EXPECT_EQ(copied, c.input);
    } else {
      EXPECT_LT(copied.size(), c.input.size());
      EXPECT_EQ(copied, c.input.substr(0, copied.size()));
    }
  }
}

// Standard input and output on one regular file are one file, which a copy of the input
// does not part; the two ends of a pipe are one file too, but no regular one.
TEST_F(StandardStreamTest, BothStreamsOnOneFileAreTheSameFile) {
  WriteFile("a", "a");
  WriteFile("b", "b");
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const int a_read = open("a", O_RDONLY | O_CLOEXEC);
  const int a_write = open("a", O_WRONLY | O_APPEND | O_CLOEXEC);
  const int b_write = open("b", O_WRONLY | O_APPEND | O_CLOEXEC);
  const struct {
    const char* what;
    int input, output;
    bool same_file, same_regular_file;
  } cases[] = {
      {"<a >>a", a_read, a_write, true, true},
      {"<a >>b", a_read, b_write, false, false},
      {"one pipe in and out", ends[0], ends[1], true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool same_regular;
    bool output_is_input;
    {
      StreamAs input(STDIN_FILENO, c.input);
      StreamAs output(STDOUT_FILENO, c.output);
      same_regular = StandardStream::Input().SameRegularFile(StandardStream::Output());
      const std::optional<FileId> ids[] = {std::nullopt, StandardStream::Input().id()};
      output_is_input = StandardStream::Output().IsOneOf(ids);
    }
    EXPECT_EQ(same_regular, c.same_regular_file);
    EXPECT_EQ(output_is_input, c.same_file);
  }
  for (const int fd : {a_read, a_write, b_write, ends[0], ends[1]}) close(fd);
}

// Standard output gets the file whole; a reader that is gone is a failed write, and its
// SIGPIPE ends nothing.
TEST_F(StandardStreamTest, StandardOutputIsWrittenWholeOrFailsAtAGoneReader) {
  const std::string data(200 * 1024, 's');
  WriteFile("data", data);
  const int from = open("data", O_RDONLY | O_CLOEXEC);
  const int to = open("out", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  const struct {
    const char* what;
    int output;
    FileStatus status;
    int64_t copied;
  } cases[] = {
      {"a file", to, kFileDone, static_cast<int64_t>(data.size())},
      {"a pipe nobody reads", ends[1], StatusOfErrno(EPIPE), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WholeWrite written;
    {
      StreamAs output(STDOUT_FILENO, c.output);
      written = StandardStream::Output().WriteWhole(from);
    }
    EXPECT_EQ(written.status, c.status);
    EXPECT_EQ(written.copied, c.copied);
    EXPECT_EQ(written.length, static_cast<int64_t>(data.size()));
    EXPECT_FALSE(written.interrupted);
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));
  }
  EXPECT_EQ(ReadFile("out"), data);
  for (const int fd : {from, to, ends[1]}) close(fd);
}

}  // namespace
}  // namespace fileio

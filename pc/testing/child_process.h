#pragma once

// For the tests that start the built programs as a user does: a fresh folder, the
// program started in it with its keys on a pipe and its standard error collected, and
// the bytes of what it wrote.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace pc::testing {

// Everything `fd` gives until its end.
inline std::string ReadAll(int fd) {
  std::string all;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<size_t>(n));
  return all;
}

// A file's bytes, whole: as text, or as `std::vector<uint8_t>`.
template <typename Container = std::string>
Container ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Container(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An empty folder of the running test's own, below the temporary folder:
// PREFIX_PID_TEST.
inline std::filesystem::path FreshTestFolder(std::string_view prefix) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 (std::string(prefix) + "_" + std::to_string(getpid()) + "_" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// A program of the suite as the tests run it: from the folder SUITE_BIN names.
inline std::string SuiteProgram(const std::string& name) {
  const char* bin = std::getenv("SUITE_BIN");
  return std::string(bin == nullptr ? "" : bin) + "/" + name;
}

struct Finished {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string err;  // what it wrote on standard error
};

// Where a ChildProcess reads its keys and writes its standard error.
struct ChildStreams {
  std::string input{};  // a file for standard input; empty: the pipe of Type()
  int shared_err = -1;  // standard error to this descriptor instead of collected
};

// A program started in a folder, standard output to /dev/null, standard input from a
// file or from a pipe the test writes, standard error collected (or a descriptor the
// test shares among several). One not waited for is killed with the test.
class ChildProcess {
 public:
  ChildProcess(const std::string& path, const std::vector<std::string>& args,
               const std::filesystem::path& folder, const ChildStreams& streams = {}) {
    int in[2], err[2];
    // Close-on-exec, so that no other child keeps this one's pipes open.
    EXPECT_EQ(pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(err, O_CLOEXEC), 0);
    pid_ = fork();
    if (pid_ == 0) {
      const int input =
          streams.input.empty() ? in[0] : open(streams.input.c_str(), O_RDONLY | O_CLOEXEC);
      dup2(input, STDIN_FILENO);
      dup2(streams.shared_err >= 0 ? streams.shared_err : err[1], STDERR_FILENO);
      const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
      dup2(null, STDOUT_FILENO);
      if (chdir(folder.c_str()) != 0) _exit(126);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      std::string program = path;
      std::vector<std::string> words = args;
      std::vector<char*> argv = {program.data()};
      for (std::string& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    EXPECT_GT(pid_, 0);
    close(in[0]);
    close(err[1]);
    in_ = in[1];
    err_ = err[0];
  }
  ~ChildProcess() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    CloseKeys();
    close(err_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void Type(std::string_view keys) {
    EXPECT_EQ(write(in_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // The end of the keys: the program reads the end of its input.
  void CloseKeys() {
    if (in_ >= 0) close(in_);
    in_ = -1;
  }
  // Reads standard error until `text` shows up (true) or `limit` has passed.
  bool ErrShows(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(5)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (err_text_.find(text) == std::string::npos && std::chrono::steady_clock::now() < until) {
      if (!ReadErr(50)) break;
    }
    return err_text_.find(text) != std::string::npos;
  }
  pid_t pid() const { return pid_; }

  // The keys closed, standard error read to its end and the program's end waited for,
  // at most `limit`: one still running then is killed, and fails the test.
  Finished Wait(std::chrono::seconds limit = std::chrono::seconds(60)) {
    CloseKeys();
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until && ReadErr(50)) {
    }
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        ADD_FAILURE() << "still running after " << limit.count() << " s";
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    waited_ = true;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), err_text_};
  }

 private:
  // Takes what standard error holds within `millis`; false at its end.
  bool ReadErr(int millis) {
    pollfd readable{err_, POLLIN, 0};
    if (poll(&readable, 1, millis) <= 0) return true;
    char buffer[4096];
    const ssize_t n = read(err_, buffer, sizeof buffer);
    if (n <= 0) return false;
    err_text_.append(buffer, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int in_ = -1;
  int err_ = -1;
  bool waited_ = false;
  std::string err_text_;
};

}  // namespace pc::testing

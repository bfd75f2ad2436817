#include "common/fileio/standard_stream.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <string>
#include <vector>

#include "common/fileio/descriptors.h"
#include "common/fileio/system_calls.h"
#include "pc/stop_signal.h"

namespace fileio {
namespace {

constexpr size_t kCopyInBytes = 64 * 1024;
constexpr size_t kCopyOutBytes = 128 * 1024;

// A file no name leads to: O_TMPFILE where the file system has it, else a fresh name
// removed at once. -1 with errno set when the folder takes no file.
int UnnamedFile(const std::string& folder) {
  const int fd = internal::OpenRetrying(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) return fd;
  std::string name = folder + "/.voc-stdin.XXXXXX";
  const int named = mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) sys::Unlink(name.c_str());
  return named;
}

// Copies standard input into `fd` until its end, or until its first bytes show that it
// does not begin with `start`. `*folder_failed` tells whether a failure was the copy's
// (else standard input's). A stop signal ends the wait for a writer that stalls.
FileStatus CopyInto(int fd, std::string_view start, bool* folder_failed) {
  std::vector<uint8_t> buffer(kCopyInBytes);
  int64_t copied = 0;
  while (copied <= kLargestFile) {
    if (pc::PendingStopSignal() != 0) {
      *folder_failed = false;
      return StatusOfErrno(EINTR);
    }
    const ssize_t got = sys::Read(STDIN_FILENO, buffer.data(), buffer.size());
    if (got == 0) return kFileDone;
    if (got < 0) {
      if (errno == EINTR) continue;
      *folder_failed = false;
      return StatusOfErrno(errno);
    }
    int error = 0;
    internal::WriteAll(fd, buffer.data(), static_cast<size_t>(got), /*stoppable=*/false, &error);
    if (error != 0) return StatusOfErrno(error);
    // What has arrived of the start is compared as it comes.
    const auto at = static_cast<size_t>(std::min<int64_t>(copied, start.size()));
    const size_t compared = std::min(start.size() - at, static_cast<size_t>(got));
    copied += got;
    if (!std::equal(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(compared),
                    start.begin() + static_cast<ptrdiff_t>(at))) {
      return kFileDone;
    }
  }
  return kFileDone;
}

// SIGPIPE held while standard output is written: a reader that is gone makes the write
// fail with EPIPE, which is told, and the signal it raised is dropped.
class PipeSignalHeld {
 public:
  PipeSignalHeld() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGPIPE);
    sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~PipeSignalHeld() {
    pc::TakeHeldStopSignals();
    if (pipe_closed_ && !sigismember(&previous_, SIGPIPE)) {
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      const timespec now{};
      sigtimedwait(&pipe, nullptr, &now);
    }
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
  }
  PipeSignalHeld(const PipeSignalHeld&) = delete;
  PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;
  void PipeClosed() { pipe_closed_ = true; }

 private:
  sigset_t previous_;
  bool pipe_closed_ = false;
};

}  // namespace

StandardStream::State StandardStream::Check() const {
  struct stat info;
  if (sys::Fstat(fd_, &info) != 0) return State::kClosed;
  if (isatty(fd_)) return State::kTerminal;
  return State::kReady;
}

std::optional<FileId> StandardStream::id() const {
  struct stat info;
  if (sys::Fstat(fd_, &info) != 0) return std::nullopt;
  return IdOf(info);
}

bool StandardStream::IsOneOf(std::span<const std::optional<FileId>> ids) const {
  const std::optional<FileId> own = id();
  return own && std::find(ids.begin(), ids.end(), own) != ids.end();
}

bool StandardStream::SameRegularFile(const StandardStream& other) const {
  struct stat info;
  return sys::Fstat(fd_, &info) == 0 && S_ISREG(info.st_mode) && other.id() == IdOf(info);
}

StandardInputCopy StandardStream::CopyIn(std::string_view start) const {
  const int fd = UnnamedFile(internal::TemporaryFolder());
  if (fd < 0) {
    // A folder that is missing, or is none, is a path not found.
    const int error = errno;
    return {kNoFile, {NumberOfErrno(error == ENOENT ? ENOTDIR : error), error}, true};
  }
  const FileResult<FileHandle> handle = internal::AsFileHandle(fd);
  if (!handle.ok()) return {kNoFile, handle.status, false};
  bool folder_failed = true;
  FileStatus status = CopyInto(handle.value, start, &folder_failed);
  if (status.ok() && sys::Lseek(handle.value, 0, SEEK_SET) != 0) status = StatusOfErrno(errno);
  if (status.ok()) return {handle.value, kFileDone, false};
  sys::Close(handle.value);
  return {kNoFile, status, folder_failed};
}

WholeWrite StandardStream::WriteWhole(int from) const {
  PipeSignalHeld held;
  WholeWrite done;
  const off_t length = sys::Lseek(from, 0, SEEK_END);
  if (length < 0 || sys::Lseek(from, 0, SEEK_SET) != 0) {
    done.status = StatusOfErrno(errno);
    return done;
  }
  done.length = length;
  std::vector<uint8_t> buffer(kCopyOutBytes);
  while (done.copied < length) {
    if (pc::PendingStopSignal() != 0) {
      done.interrupted = true;
      done.status = StatusOfErrno(EINTR);
      return done;
    }
    const ssize_t got = sys::Read(from, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      done.status = StatusOfErrno(got < 0 ? errno : EIO);
      return done;
    }
    int error = 0;
    done.copied += static_cast<int64_t>(internal::WriteAll(
        fd_, buffer.data(), static_cast<size_t>(got), /*stoppable=*/true, &error));
    if (error == EINTR) done.interrupted = true;
    if (error == EPIPE) held.PipeClosed();
    if (error != 0) {
      done.status = StatusOfErrno(error);
      return done;
    }
  }
  return done;
}

}  // namespace fileio

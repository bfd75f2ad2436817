/*
 * Gets descriptors opened, moved to numbers that serve as file handles, and written in full.
 * AsFileHandle takes over the descriptor it is given: the caller goes on with the returned number
 * alone, since the old one may be closed by then. OpenRetrying and WriteAll report failures as
 * errno values, while AsFileHandle turns them into a status.
 */
#include "common/fileio/descriptors.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "common/fileio/errno_causes.h"
#include "common/fileio/system_calls.h"
#include "pc/stop_signal.h"

namespace fileio::internal {

int OpenRetrying(const std::string& path, int flags, mode_t mode) {
  int fd;
  do {
    fd = sys::Open(path.c_str(), flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

FileResult<FileHandle> AsFileHandle(int fd) {
  if (fd < kFirstFileHandle) {
    // Where the limit forbids every number from the first file handle on, none is asked
    // for: that is too many open files.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur <= kFirstFileHandle) {
      sys::Close(fd);
      return {kNoFile, StatusOfErrno(EMFILE)};
    }
    const int moved = sys::DupAbove(fd, kFirstFileHandle);
    // Read before Close can overwrite errno; EINVAL becomes EMFILE, the answer the limit check
    // above gives.
    const int error = errno == EINVAL ? EMFILE : errno;
    sys::Close(fd);
    if (moved < 0) return {kNoFile, StatusOfErrno(error)};
    fd = moved;
  }
  if (fd > std::numeric_limits<FileHandle>::max()) {
    sys::Close(fd);
    return {kNoFile, StatusOfErrno(EMFILE)};
  }
  return {static_cast<FileHandle>(fd)};
}

size_t WriteAll(int fd, const uint8_t* data, size_t size, bool stoppable, int* error) {
  size_t done = 0;
  while (done < size) {
    const ssize_t put = sys::Write(fd, data + done, size - done);
    if (put > 0) {
      done += static_cast<size_t>(put);
    } else if (put == 0) {
      *error = ENOSPC;
      return done;
    } else if (errno != EINTR) {
      *error = errno;
      return done;
    }
    // Also reached after a successful write, so a stop pending at the last bytes gives the full
    // count together with EINTR.
    if (stoppable && pc::PendingStopSignal() != 0) {
      *error = EINTR;
      return done;
    }
  }
  return done;
}

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

}  // namespace fileio::internal

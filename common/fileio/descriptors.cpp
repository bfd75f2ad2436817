#include "common/fileio/descriptors.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "common/fileio/errno_causes.h"
#include "common/fileio/error_numbers.h"
#include "common/fileio/system_calls.h"

namespace fileio::internal {

int OpenRetrying(const std::string& path, int flags, mode_t mode) {
  int fd;
  do {
    fd = sys::Open(path.c_str(), flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

FileHandle AsFileHandle(int fd) {
  if (fd < kFirstFileHandle) {
    // Where the limit forbids every number from the first file handle on, none is asked
    // for: that is too many open files.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur <= kFirstFileHandle) {
      sys::Close(fd);
      FileSetError(NumberOfErrno(EMFILE), EMFILE);
      return kNoFile;
    }
    const int moved = sys::DupAbove(fd, kFirstFileHandle);
    const int error = errno == EINVAL ? EMFILE : errno;
    sys::Close(fd);
    if (moved < 0) {
      FileSetError(NumberOfErrno(error), error);
      return kNoFile;
    }
    fd = moved;
  }
  if (fd > std::numeric_limits<FileHandle>::max()) {
    sys::Close(fd);
    FileSetError(NumberOfCode(kCodeTooManyOpenFiles), EMFILE);
    return kNoFile;
  }
  return static_cast<FileHandle>(fd);
}

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

}  // namespace fileio::internal

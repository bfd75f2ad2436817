#include "common/fileio/descriptors.h"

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
    const int moved = sys::DupAbove(fd, kFirstFileHandle);
    const int error = errno;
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

#include "common/fileio/standard_input.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "common/fileio/descriptors.h"
#include "common/fileio/errno_causes.h"
#include "common/fileio/error_numbers.h"
#include "common/fileio/system_calls.h"

namespace fileio {
namespace {

constexpr size_t kCopyBytes = 64 * 1024;

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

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

// Copies standard input into `fd`; false with the error recorded.
bool CopyInto(int fd) {
  std::vector<uint8_t> buffer(kCopyBytes);
  int64_t copied = 0;
  while (copied <= kLargestFile) {
    const ssize_t got = sys::Read(STDIN_FILENO, buffer.data(), buffer.size());
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      FileSetError(NumberOfErrno(errno));
      return false;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = sys::Write(fd, buffer.data() + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        FileSetError(put < 0 ? NumberOfErrno(errno) : kDiskFull);
        return false;
      }
      done += put;
    }
    copied += got;
  }
  return true;
}

}  // namespace

FileHandle CopyStandardInput(int* error) {
  FileSetError(0);
  *error = 0;
  if (isatty(STDIN_FILENO) != 0) {
    FileSetError(kAccessDenied);
  } else if (const int fd = UnnamedFile(TemporaryFolder()); fd < 0) {
    FileSetError(NumberOfErrno(errno));
  } else if (!CopyInto(fd) || sys::Lseek(fd, 0, SEEK_SET) < 0) {
    const int failure = FileError() != 0 ? FileError() : NumberOfErrno(errno);
    sys::Close(fd);
    FileSetError(failure);
  } else if (const FileHandle handle = internal::AsFileHandle(fd); handle != kNoFile) {
    return handle;
  }
  *error = FileError();
  return kNoFile;
}

}  // namespace fileio

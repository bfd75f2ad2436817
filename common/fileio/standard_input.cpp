#include "common/fileio/standard_input.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/fileio/descriptors.h"
#include "common/fileio/errno_causes.h"
#include "common/fileio/system_calls.h"

namespace fileio {
namespace {

constexpr size_t kCopyBytes = 64 * 1024;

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

// Copies standard input into `handle` until its end, or until its first bytes show that it
// does not begin with `start`; false with the error recorded.
// `*folder_failed` tells whether a failure was the copy's (else standard input's).
bool CopyInto(FileHandle handle, std::string_view start, bool* folder_failed) {
  std::vector<uint8_t> buffer(kCopyBytes);
  int64_t copied = 0;
  while (copied <= kLargestFile) {
    const ssize_t got = sys::Read(STDIN_FILENO, buffer.data(), buffer.size());
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      FileSetError(NumberOfErrno(errno), errno);
      *folder_failed = false;
      return false;
    }
    FileWrite(handle, {buffer.data(), static_cast<size_t>(got)});
    if (FileFailed() != 0) return false;
    // What has arrived of the start is compared as it comes.
    const auto at = static_cast<size_t>(std::min<int64_t>(copied, start.size()));
    const size_t compared = std::min(start.size() - at, static_cast<size_t>(got));
    copied += got;
    if (!std::equal(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(compared),
                    start.begin() + static_cast<ptrdiff_t>(at))) {
      return true;
    }
  }
  return true;
}

}  // namespace

FileHandle CopyStandardInput(std::string_view start, bool* in_temporary_folder) {
  FileSetError(0);
  bool folder_failed = true;
  const int fd = UnnamedFile(internal::TemporaryFolder());
  if (fd < 0) {
    // A folder that is missing, or is none, is a path not found.
    const int error = errno;
    FileSetError(NumberOfErrno(error == ENOENT ? ENOTDIR : error), error);
    if (in_temporary_folder != nullptr) *in_temporary_folder = true;
    return kNoFile;
  }
  const FileHandle handle = internal::AsFileHandle(fd);
  if (handle == kNoFile) return kNoFile;
  if (CopyInto(handle, start, &folder_failed)) {
    FileSeek(handle, 0);
    if (FileFailed() == 0) return handle;
  }
  const int failure = FileError();
  const int system_error = FileSystemError();
  FileClose(handle);
  FileSetError(failure, system_error);
  if (in_temporary_folder != nullptr) *in_temporary_folder = folder_failed;
  return kNoFile;
}

}  // namespace fileio

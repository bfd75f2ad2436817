// The file operations on POSIX calls. Each one clears the error state on entry and stops
// at its first failure; a device failure (the critical-error path) makes no further call.

#include "common/fileio/file_access.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "common/fileio/descriptors.h"
#include "common/fileio/errno_causes.h"
#include "common/fileio/error_numbers.h"
#include "common/fileio/system_calls.h"

namespace fileio {
namespace {

using internal::AsFileHandle;
using internal::kFirstFileHandle;
using internal::OpenRetrying;

// The longest path the system takes; DOS's limit of 64 characters is no limit here.
constexpr size_t kLongestName = PATH_MAX;
constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

void RecordCode(int code) { FileSetError(NumberOfCode(code)); }

void RecordErrno(int error) { FileSetError(NumberOfErrno(error), error); }

bool IsCritical(int error) { return CauseOfErrno(error).critical; }

// A name the system could take: 1 to PATH_MAX bytes, none of them the terminating byte 0.
bool NameAccepted(std::string_view name) {
  return !name.empty() && name.size() <= kLongestName && name.find('\0') == std::string_view::npos;
}

// The read-only attribute: a file that nobody may write, whoever runs the program.
bool IsReadOnly(const struct stat& info) {
  return !S_ISDIR(info.st_mode) && (info.st_mode & kAnyWrite) == 0;
}

std::string ParentOf(const std::string& path) {
  size_t end = path.find_last_not_of('/');
  if (end == std::string::npos) return "/";
  const size_t slash = path.rfind('/', end);
  if (slash == std::string::npos) return ".";
  end = path.find_last_not_of('/', slash);
  return end == std::string::npos ? "/" : path.substr(0, end + 1);
}

// Records a failed call on `path`: ENOENT is a missing directory when the parent is not
// one, else a missing file.
void RecordNameErrno(int error, const std::string& path) {
  if (error != ENOENT) return RecordErrno(error);
  struct stat info;
  if (sys::Stat(ParentOf(path).c_str(), &info) == 0) {
    return RecordCode(S_ISDIR(info.st_mode) ? kCodeFileNotFound : kCodePathNotFound);
  }
  const int parent_error = errno;
  if (IsCritical(parent_error)) return RecordErrno(parent_error);
  RecordCode(kCodePathNotFound);
}

// The path `name` stands for; false, with the error recorded, when it is ambiguous.
bool PathOfName(std::string_view name, std::string* path) {
  NameLookup lookup = LookUpName(name);
  if (lookup.status == NameLookup::Status::kAmbiguous) {
    RecordCode(kCodeAmbiguousName);
    return false;
  }
  *path = std::move(lookup.path);
  return true;
}

// Looks at an existing name before a call that would change it. False when a device
// failure has ended the operation; a missing name or another failure is left for the
// call itself to report.
bool LookBefore(const std::string& path, struct stat* info, bool* exists) {
  *exists = sys::Stat(path.c_str(), info) == 0;
  if (*exists || !IsCritical(errno)) return true;
  RecordErrno(errno);
  return false;
}

}  // namespace

FileHandle FileOpen(std::string_view name, Access access) {
  FileSetError(0);
  if (!NameAccepted(name)) {
    RecordCode(kCodeBadName);
    return kNoFile;
  }
  std::string path;
  if (!PathOfName(name, &path)) return kNoFile;
  struct stat info;
  bool exists;
  if (!LookBefore(path, &info, &exists)) return kNoFile;
  // DOS opens no directory, and no read-only file for writing (root is no exception).
  if (exists && (S_ISDIR(info.st_mode) || (access == Access::kReadWrite && IsReadOnly(info)))) {
    RecordCode(kCodeAccessDenied);
    return kNoFile;
  }
  const int flags = (access == Access::kRead ? O_RDONLY : O_RDWR) | O_CLOEXEC;
  const int fd = OpenRetrying(path, flags);
  if (fd < 0) {
    RecordNameErrno(errno, path);
    return kNoFile;
  }
  const FileResult<FileHandle> handle = AsFileHandle(fd);
  FileSetError(handle.status.number, handle.status.system_error);
  return handle.value;
}

void FileCreate(std::string_view name) {
  FileSetError(0);
  if (!NameAccepted(name)) return RecordCode(kCodeBadName);
  std::string path;
  if (!PathOfName(name, &path)) return;
  struct stat info;
  bool exists;
  if (!LookBefore(path, &info, &exists)) return;
  // Checked before the call, since creating truncates and root may write anything.
  if (exists && IsReadOnly(info)) return RecordCode(kCodeCreateReadOnly);

  const int fd = OpenRetrying(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = errno;
    const ErrnoCause cause = CauseOfErrno(error);
    if (cause.critical || cause.code != kCodeAccessDenied) return RecordNameErrno(error, path);
    // A refused create: the directory would not take the name, or the file is read-only.
    if (sys::Stat(path.c_str(), &info) == 0) {
      return RecordCode(IsReadOnly(info) ? kCodeCreateReadOnly : kCodeAccessDenied);
    }
    if (errno == ENOENT) return RecordCode(kCodeDirectoryFull);
    return IsCritical(errno) ? RecordErrno(errno) : RecordCode(kCodeAccessDenied);
  }
  // Linux releases the descriptor even when close is interrupted.
  if (sys::Close(fd) != 0 && errno != EINTR) RecordErrno(errno);
}

namespace {

// Fills `buffer` by `read_some(where, count, done)` until it is full or the file ends; an
// interrupted call is asked again, a short one goes on after what it gave.
template <typename ReadSome>
void ReadWhole(std::span<uint8_t> buffer, ReadSome read_some) {
  size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t got = read_some(buffer.data() + done, buffer.size() - done, done);
    if (got > 0) {
      done += static_cast<size_t>(got);
    } else if (got == 0) {
      break;  // the end of the file
    } else if (errno != EINTR) {
      return RecordErrno(errno);
    }
  }
  if (done < buffer.size()) RecordCode(kCodeShortRead);
}

}  // namespace

void FileRead(FileHandle handle, std::span<uint8_t> buffer) {
  FileSetError(0);
  if (buffer.empty()) return RecordCode(kCodeEmptyBuffer);
  ReadWhole(buffer, [handle](uint8_t* where, size_t count, size_t) {
    return sys::Read(handle, where, count);
  });
}

void FileReadAt(FileHandle handle, int32_t offset, std::span<uint8_t> buffer) {
  FileSetError(0);
  if (handle == 0) return RecordCode(kCodeInvalidHandle);
  if (buffer.empty()) return RecordCode(kCodeEmptyBuffer);
  ReadWhole(buffer, [handle, offset](uint8_t* where, size_t count, size_t done) {
    return sys::Pread(handle, where, count, static_cast<off_t>(offset) + static_cast<off_t>(done));
  });
}

void FileWrite(FileHandle handle, std::span<const uint8_t> buffer) {
  FileSetError(0);
  if (buffer.empty()) return RecordCode(kCodeEmptyBuffer);
  size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t put = sys::Write(handle, buffer.data() + done, buffer.size() - done);
    if (put > 0) {
      done += static_cast<size_t>(put);
    } else if (put == 0) {
      break;  // nothing more fits
    } else if (errno != EINTR) {
      return RecordErrno(errno);
    }
  }
  if (done < buffer.size()) RecordCode(kCodeShortWrite);
}

int32_t FileLength(FileHandle handle) {
  FileSetError(0);
  const off_t position = sys::Lseek(handle, 0, SEEK_CUR);
  if (position < 0) {
    RecordErrno(errno);
    return -1;
  }
  const off_t length = sys::Lseek(handle, 0, SEEK_END);
  if (length < 0) {
    RecordErrno(errno);
    return -1;
  }
  if (sys::Lseek(handle, position, SEEK_SET) < 0) {
    RecordErrno(errno);
    return -1;
  }
  // A length the 32-bit result cannot hold is not given as a wrong one.
  if (length > std::numeric_limits<int32_t>::max()) {
    RecordErrno(EOVERFLOW);
    return -1;
  }
  return static_cast<int32_t>(length);
}

std::optional<FileStamp> StampOfHandle(FileHandle handle) {
  FileSetError(0);
  struct stat info;
  if (sys::Fstat(handle, &info) != 0) {
    RecordErrno(errno);
    return std::nullopt;
  }
  return FileStamp{info.st_dev,         info.st_ino,          info.st_size,
                   info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_ctim.tv_sec,
                   info.st_ctim.tv_nsec};
}

void FileClose(FileHandle handle) {
  FileSetError(0);
  if (handle >= 0 && handle < kFirstFileHandle) return RecordCode(kCodeInvalidHandle);
  // Linux releases the descriptor even when close is interrupted.
  if (sys::Close(handle) != 0 && errno != EINTR) RecordErrno(errno);
}

void FileSeek(FileHandle handle, int32_t offset) {
  FileSetError(0);
  if (handle == 0) return RecordCode(kCodeInvalidHandle);
  if (sys::Lseek(handle, offset, SEEK_SET) < 0) RecordErrno(errno);
}

void FileDelete(std::string_view name) {
  FileSetError(0);
  if (!NameAccepted(name)) return RecordCode(kCodeBadName);
  std::string path;
  if (!PathOfName(name, &path)) return;
  struct stat info;
  // The entry itself: a link is removed, not the file it leads to.
  if (sys::Lstat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode) || IsReadOnly(info)) return RecordCode(kCodeAccessDenied);
  } else if (IsCritical(errno)) {
    return RecordErrno(errno);
  }
  if (sys::Unlink(path.c_str()) != 0) RecordNameErrno(errno, path);
}

}  // namespace fileio

#pragma once

// The POSIX calls the file layer makes, each passing through the fault-injection seam
// first. A failure returns -1 (or null) with errno set, as the call itself would.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>

#include "common/fileio/syscall_faults.h"

namespace fileio::sys {

// The planned verdict of this call; the common case, no plan installed, is one test.
inline SyscallFaults::Verdict Planned(Syscall call) {
  SyscallFaults* faults = internal::active_syscall_faults;
  if (faults == nullptr) [[likely]]
    return {};
  return faults->Next(call);
}

inline bool Injected(Syscall call, size_t* limit = nullptr) {
  const SyscallFaults::Verdict verdict = Planned(call);
  if (verdict.error != 0) {
    errno = verdict.error;
    return true;
  }
  if (limit != nullptr) *limit = std::min(*limit, verdict.limit);
  return false;
}

inline int Open(const char* path, int flags, mode_t mode = 0) {
  return Injected(Syscall::kOpen) ? -1 : ::open(path, flags, mode);
}

inline ssize_t Read(int fd, void* data, size_t size) {
  return Injected(Syscall::kRead, &size) ? -1 : ::read(fd, data, size);
}

inline ssize_t Write(int fd, const void* data, size_t size) {
  return Injected(Syscall::kWrite, &size) ? -1 : ::write(fd, data, size);
}

inline off_t Lseek(int fd, off_t offset, int whence) {
  return Injected(Syscall::kLseek) ? -1 : ::lseek(fd, offset, whence);
}

inline int Close(int fd) { return Injected(Syscall::kClose) ? -1 : ::close(fd); }

inline int Unlink(const char* path) { return Injected(Syscall::kUnlink) ? -1 : ::unlink(path); }

inline int Rename(const char* from, const char* to) {
  return Injected(Syscall::kRename) ? -1 : ::rename(from, to);
}

inline int Stat(const char* path, struct stat* info) {
  return Injected(Syscall::kStat) ? -1 : ::stat(path, info);
}

inline int Lstat(const char* path, struct stat* info) {
  return Injected(Syscall::kStat) ? -1 : ::lstat(path, info);
}

inline int Fstat(int fd, struct stat* info) {
  return Injected(Syscall::kStat) ? -1 : ::fstat(fd, info);
}

inline int DupAbove(int fd, int lowest) {
  return Injected(Syscall::kFcntl) ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, lowest);
}

inline DIR* OpenDirectory(const char* path) {
  return Injected(Syscall::kDirectory) ? nullptr : ::opendir(path);
}

}  // namespace fileio::sys

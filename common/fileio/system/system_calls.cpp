// The file layer's system calls as the programs make them: straight to the kernel.

#include "common/fileio/system_calls.h"

#include <sys/mman.h>
#include <sys/random.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "common/fileio/system/loaded_carry.h"

namespace fileio::sys {

// Results and errno come back as the kernel left them, so an interrupted call shows up as a
// failure with EINTR and repeating it is the caller's job. `mode` counts only when `flags` can
// create a file.
int Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t Read(int fd, void* data, size_t size) { return ::read(fd, data, size); }
// Reads at `offset` without moving the descriptor's own position, unlike Read.
ssize_t Pread(int fd, void* data, size_t size, off_t offset) {
  return ::pread(fd, data, size, offset);
}
// May take fewer bytes than `size`; the caller has to send the rest.
ssize_t Write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
void* Map(int fd, size_t size, off_t offset) {
  void* const start = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, offset);
  // mmap reports failure as MAP_FAILED, which is not null, so it is turned into null here for
  // callers to test. A `size` of 0 fails too.
  return start == MAP_FAILED ? nullptr : start;
}
int Unmap(void* start, size_t size) { return ::munmap(start, size); }
off_t Lseek(int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); }
int Close(int fd) { return ::close(fd); }
int Unlink(const char* path) { return ::unlink(path); }
int Rename(const char* from, const char* to) { return ::rename(from, to); }
int Stat(const char* path, struct stat* info) { return ::stat(path, info); }
int Lstat(const char* path, struct stat* info) { return ::lstat(path, info); }
int Fstat(int fd, struct stat* info) { return ::fstat(fd, info); }
// Gives the lowest free descriptor that is at least `lowest`: with 3, the copy can't land on 0, 1
// or 2.
int DupAbove(int fd, int lowest) { return ::fcntl(fd, F_DUPFD_CLOEXEC, lowest); }
DIR* OpenDirectory(const char* path) { return ::opendir(path); }
int Ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int Futimens(int fd, const struct timespec times[2]) { return ::futimens(fd, times); }
int Fallocate(int fd, int mode, off_t offset, off_t length) {
  return ::fallocate(fd, mode, offset, length);
}
int Fstatvfs(int fd, struct statvfs* info) { return ::fstatvfs(fd, info); }
int LinkAt(int from_folder, const char* from, int to_folder, const char* to, int flags) {
  return ::linkat(from_folder, from, to_folder, to, flags);
}
int Fchown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }
int Fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
// With `size` 0 nothing is stored and the value's length is returned.
ssize_t GetAttribute(const char* path, const char* name, void* value, size_t size) {
  return ::getxattr(path, name, value, size);
}
int SetAttribute(int fd, const char* name, const void* value, size_t size) {
  return ::fsetxattr(fd, name, value, size, 0);
}
int CopyPermissions(const char* from_path, int from, const char* to_path, int to) {
  return LoadedPermCopy(from_path, from, to_path, to);
}
int CopyAttributes(const char* from_path, int from, const char* to_path, int to) {
  return LoadedAttrCopy(from_path, from, to_path, to);
}
// The bytes get no terminating zero, and a result equal to `size` may be a target cut short.
ssize_t ReadLink(const char* path, char* buffer, size_t size) {
  return ::readlink(path, buffer, size);
}
// -1 means either an error or no limit; only errno, cleared beforehand, tells them apart.
long NameMax(const char* folder) { return ::pathconf(folder, _PC_NAME_MAX); }
int Access(const char* path, int mode) { return ::access(path, mode); }
// The fallback shifts the process number by 12 bits, so process 1 flips bit 4096 and the low 12
// bits come from the clock alone.
uint32_t Random() {
  uint32_t value;
  // GRND_NONBLOCK makes the call fail rather than wait; a failure's -1 never equals the 4 bytes
  // wanted.
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) == sizeof value) return value;
  // No entropy yet: the clock and the process number still differ between runs.
  return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
         (static_cast<uint32_t>(::getpid()) << 12);
}

}  // namespace fileio::sys

// The file layer's system calls as the programs make them: straight to the kernel.

#include "common/fileio/system_calls.h"

#include <unistd.h>

#include <cstdio>

namespace fileio::sys {

int Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t Read(int fd, void* data, size_t size) { return ::read(fd, data, size); }
ssize_t Write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
off_t Lseek(int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); }
int Close(int fd) { return ::close(fd); }
int Unlink(const char* path) { return ::unlink(path); }
int Rename(const char* from, const char* to) { return ::rename(from, to); }
int Stat(const char* path, struct stat* info) { return ::stat(path, info); }
int Lstat(const char* path, struct stat* info) { return ::lstat(path, info); }
int Fstat(int fd, struct stat* info) { return ::fstat(fd, info); }
int DupAbove(int fd, int lowest) { return ::fcntl(fd, F_DUPFD_CLOEXEC, lowest); }
DIR* OpenDirectory(const char* path) { return ::opendir(path); }

}  // namespace fileio::sys

#pragma once

// The POSIX calls the file layer makes. A failure returns -1 (or null) with errno set, as
// the call itself does. The programs link them straight to the kernel
// (common/fileio/system/); the tests link them through a fault seam that can make any
// call fail or transfer less (common/fileio/testing/syscall_faults.h), so the shipped
// programs carry no test hook.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace fileio::sys {

int Open(const char* path, int flags, mode_t mode = 0);
ssize_t Read(int fd, void* data, size_t size);
ssize_t Write(int fd, const void* data, size_t size);
off_t Lseek(int fd, off_t offset, int whence);
int Close(int fd);
int Unlink(const char* path);
// A finished file taking its name.
int Rename(const char* from, const char* to);
int Stat(const char* path, struct stat* info);
int Lstat(const char* path, struct stat* info);
int Fstat(int fd, struct stat* info);
// Moves a new descriptor above the standard handles.
int DupAbove(int fd, int lowest);
// Opens a directory to list it.
DIR* OpenDirectory(const char* path);

}  // namespace fileio::sys

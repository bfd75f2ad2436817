#pragma once

// The POSIX calls the file layer makes. A failure returns -1 (or null) with errno set, as
// the call itself does. The programs link them straight to the kernel
// (common/fileio/system/); the tests link them through a fault seam that can make any
// call fail or transfer less (common/fileio/testing/syscall_faults.h), so the shipped
// programs carry no test hook.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace fileio::sys {

int Open(const char* path, int flags, mode_t mode = 0);
ssize_t Read(int fd, void* data, size_t size);
// Reads at `offset` without moving the descriptor's position: one call where a seek and a
// read would take two.
ssize_t Pread(int fd, void* data, size_t size, off_t offset);
ssize_t Write(int fd, const void* data, size_t size);
// Maps `size` bytes of a file read only from `offset` (a multiple of the page size), and
// unmaps them; Map gives null where the file cannot be mapped.
void* Map(int fd, size_t size, off_t offset);
int Unmap(void* start, size_t size);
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

// Cuts a file rewritten in place to its new length, or back to its old one with its
// times put back; reserves the room for its new length first, or (where the file system
// cannot reserve) tells the room left.
int Ftruncate(int fd, off_t length);
int Futimens(int fd, const struct timespec times[2]);
int Fallocate(int fd, int mode, off_t offset, off_t length);
int Fstatvfs(int fd, struct statvfs* info);
// Gives an unnamed temporary file (O_TMPFILE) a name, through /proc/self/fd.
int LinkAt(int from_folder, const char* from, int to_folder, const char* to, int flags);
// Carry a replaced file's owner and group, its mode and ACL (libacl), and its extended
// attributes (libattr) over to the file that takes its place.
int Fchown(int fd, uid_t owner, gid_t group);
// A new target's mode, set on its temporary file before it takes its name; where its
// folder has a default ACL, the ACL a plain creation would give it (extended attributes
// system.posix_acl_default and system.posix_acl_access).
int Fchmod(int fd, mode_t mode);
ssize_t GetAttribute(const char* path, const char* name, void* value, size_t size);
int SetAttribute(int fd, const char* name, const void* value, size_t size);
int CopyPermissions(const char* from_path, int from, const char* to_path, int to);
int CopyAttributes(const char* from_path, int from, const char* to_path, int to);
// What a symbolic link names; a folder's longest name (pathconf's _PC_NAME_MAX); whether
// the real user may reach a path (access(2)).
ssize_t ReadLink(const char* path, char* buffer, size_t size);
long NameMax(const char* folder);
int Access(const char* path, int mode);
// A random number for the names of temporary files.
uint32_t Random();

}  // namespace fileio::sys

#pragma once

// A file's identity: what tells two names of one file from two files.

#include <sys/stat.h>

#include <cstdint>

namespace fileio {

// A file's identity: its device and inode, whatever names lead to it.
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};

// The identity that a stat() result gives.
inline FileId IdOf(const struct stat& info) {
  return FileId{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

}  // namespace fileio

#pragma once

// A target written under a temporary name in the folder of the name it is to take, so
// that the name always holds either the earlier file or the finished one, never a part.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/fileio/file_access.h"

namespace fileio {

// A file's identity: its device and inode, whatever names lead to it.
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};

// The identity of an open file; empty (with the error number) when it cannot be told.
std::optional<FileId> IdOfHandle(FileHandle handle);
// What the file `path` leads to is, links followed: its identity and its mode bits (the
// st_mode of stat). Empty when there is none.
struct FileInfo {
  FileId id;
  uint32_t mode = 0;
};
std::optional<FileInfo> InfoOfPath(std::string_view path);

// Creates a new, empty file open for reading and writing under a fresh hidden name in the
// folder of `path`, and puts that name in `*temporary`. kNoFile and the error number
// when the folder takes no new file.
FileHandle FileCreateBeside(std::string_view path, std::string* temporary);

// Gives the file named `temporary` the name `path`, in one step that replaces the entry
// of that name (a link is replaced, not the file it leads to).
void FileRename(std::string_view temporary, std::string_view path);

// Removes the temporary file of a target that is not kept, whatever its permissions.
void FileDiscard(std::string_view temporary);

}  // namespace fileio

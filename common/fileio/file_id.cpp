/*
 * Asks fstat for an open handle's device and inode, clearing the error state first and recording
 * errno's number on failure.
 */
#include "common/fileio/file_id.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "common/fileio/errno_causes.h"
#include "common/fileio/system_calls.h"

namespace fileio {

std::optional<FileId> IdOfHandle(FileHandle handle) {
  FileSetError(0);
  struct stat info;
  if (sys::Fstat(handle, &info) != 0) {
    FileSetError(NumberOfErrno(errno));
    return std::nullopt;
  }
  return IdOf(info);
}

}  // namespace fileio

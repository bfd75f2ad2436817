#pragma once

// How the file layer opens a descriptor and makes it a FileHandle, shared by its
// operations (file_access.cpp, replacing_file.cpp, standard_stream.cpp).

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/fileio/file_access.h"
#include "common/fileio/file_status.h"

namespace fileio::internal {

// Descriptors below this are DOS's standard handles, which FileClose refuses.
inline constexpr int kFirstFileHandle = 5;

// open(2), tried again when a signal cut it short.
int OpenRetrying(const std::string& path, int flags, mode_t mode = 0);

// Moves a new descriptor out of the standard handles' range and into the FileHandle's.
// kNoFile with the error, the descriptor closed, when it cannot.
FileResult<FileHandle> AsFileHandle(int fd);

// Writes all of `data` to `fd`, going on after a signal or a short transfer, unless the
// signal asked for a stop and `stoppable` (EINTR); the count written, `*error` the errno
// that ended it early (ENOSPC where nothing more fits).
size_t WriteAll(int fd, const uint8_t* data, size_t size, bool stoppable, int* error);

// Where data waits that has no folder of its own to wait in: $TMPDIR, else /tmp.
std::string TemporaryFolder();

}  // namespace fileio::internal

#pragma once

// How the file layer opens a descriptor and makes it a FileHandle, shared by its
// operations (file_access.cpp, replacing_file.cpp, standard_input.cpp).

#include <sys/types.h>

#include <string>

#include "common/fileio/file_access.h"

namespace fileio::internal {

// Descriptors below this are DOS's standard handles, which FileClose refuses.
inline constexpr int kFirstFileHandle = 5;

// open(2), tried again when a signal cut it short.
int OpenRetrying(const std::string& path, int flags, mode_t mode = 0);

// Moves a new descriptor out of the standard handles' range and into the FileHandle's.
// kNoFile, with the error recorded and the descriptor closed, when it cannot.
FileHandle AsFileHandle(int fd);

// Where data waits that has no folder of its own to wait in: $TMPDIR, else /tmp.
std::string TemporaryFolder();

}  // namespace fileio::internal

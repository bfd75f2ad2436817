#pragma once

// Standard input as a source: copied into an unnamed temporary file, so that it can be
// examined and read at any offset (backwards too) like a named file.

#include <string_view>

#include "common/fileio/file_access.h"

namespace fileio {

// Copies standard input to its end into a new unnamed file in $TMPDIR (or /tmp), and
// gives that file open for reading at offset 0. A copy that passes kLargestFile stops
// there: the file then shows a length too large for a VOC file. A stream whose first
// bytes differ from `start` stops as soon as they have arrived: the file holds what came,
// for the caller to refuse. kNoFile, with the error number in FileError(), when the copy
// cannot be made; `*in_temporary_folder` then tells whether the folder failed (it could
// not take the file, or the data) rather than standard input.
FileHandle CopyStandardInput(std::string_view start = {}, bool* in_temporary_folder = nullptr);

}  // namespace fileio

#pragma once

// Standard input as a source: copied into an unnamed temporary file, so that it can be
// examined and read at any offset (backwards too) like a named file.

#include "common/fileio/file_access.h"

namespace fileio {

// Copies standard input to its end into a new unnamed file in $TMPDIR (or /tmp), and
// gives that file open for reading at offset 0. A copy that passes kLargestFile stops
// there: the file then shows a length too large for a VOC file. kNoFile, with the error
// number in FileError(), when the copy cannot be made.
FileHandle CopyStandardInput();

}  // namespace fileio

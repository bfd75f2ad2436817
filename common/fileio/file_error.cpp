// The program-wide error state of the file layer: the number of the last failure.

#include "common/fileio/file_access.h"

namespace fileio {
namespace {

int file_error = 0;  // the one mutable global of the layer, program-wide by design

}  // namespace

int FileError() { return file_error; }

int FileFailed() { return file_error != 0 ? -1 : 0; }

void FileSetError(int number) { file_error = number; }

}  // namespace fileio

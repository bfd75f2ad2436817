#pragma once

// A FileStatus as a failed expectation shows it: "75 (errno 13)".

#include <ostream>

#include "common/fileio/file_status.h"

namespace fileio {

inline void PrintTo(const FileStatus& status, std::ostream* out) {
  *out << status.number << " (errno " << status.system_error << ")";
}

}  // namespace fileio

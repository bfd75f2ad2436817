#pragma once

// The message for a failed file step, as every program words it.

#include <string_view>

#include "common/fileio/file_status.h"
#include "common/text/named_text.h"

namespace fileio {

// The system error of FailureText: the one behind `error` when that is the file
// layer's last failure.
inline constexpr int kCauseOfLastError = -1;

// "Cannot write OUT.VOC: Disk full (61)": the step, the name, and the DOS error number
// with its text; where the whole line is given (on stderr), the system's own words for
// its error follow the number: "Disk full (61: No space left on device)".
text::NamedText FailureText(std::string_view what, std::string_view name, int error,
                            int system_error = kCauseOfLastError);
// The same for a failure a call returned.
inline text::NamedText FailureText(std::string_view what, std::string_view name,
                                   const FileStatus& status) {
  return FailureText(what, name, status.number, status.system_error);
}

// A failure that happened in the temporary folder, which the message then names:
// "Cannot read -: Path not found (76) in the temporary folder /gone ($TMPDIR)".
text::NamedText InTemporaryFolder(text::NamedText failure);

}  // namespace fileio

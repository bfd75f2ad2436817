/*
 * Words a failure as text around the name, with a fuller ending for the system's own error, which
 * a second step can extend with the temporary folder.
 */
#include "common/fileio/failure_text.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/fileio/descriptors.h"
#include "common/fileio/file_access.h"
#include "common/text/named_text.h"
#include "common/text/shown_name.h"

namespace fileio {

text::NamedText FailureText(std::string_view what, std::string_view name, int error,
                            int system_error) {
  // The stored errno belongs to the last failure alone, so an `error` with a different number gets
  // no system words.
  if (system_error == kCauseOfLastError)
    system_error = error == FileError() ? FileSystemError() : 0;
  // The bracket stays open here because both endings share these words and close it differently.
  const std::string words = ": " + std::string(ErrorText(error)) + " (" + std::to_string(error);
  text::NamedText text{"Cannot " + std::string(what) + " ", std::string(name), words + ")"};
  if (system_error > 0) text.full_after = words + ": " + std::strerror(system_error) + ")";
  return text;
}

text::NamedText InTemporaryFolder(text::NamedText failure) {
  const char* set = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset, so the message does not name it.
  failure.Append(" in the temporary folder " + text::EscapedName(internal::TemporaryFolder()) +
                 (set != nullptr && *set != '\0' ? " ($TMPDIR)" : ""));
  return failure;
}

}  // namespace fileio

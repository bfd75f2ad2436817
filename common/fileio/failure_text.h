#pragma once

// The message for a failed file step, as every program words it.

#include <string_view>

#include "common/text/named_text.h"

namespace fileio {

// "Cannot write OUT.VOC: Disk full (61)": the step, the name, and the DOS error number
// with its text.
text::NamedText FailureText(std::string_view what, std::string_view name, int error);

// A failure that happened in the temporary folder, which the message then names:
// "Cannot read -: Path not found (76) in the temporary folder /gone ($TMPDIR)".
text::NamedText InTemporaryFolder(text::NamedText failure);

}  // namespace fileio

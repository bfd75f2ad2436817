#pragma once

// The message for a failed file step, as every program words it.

#include <string_view>

#include "common/text/named_text.h"

namespace fileio {

// "Cannot write OUT.VOC: Disk full (61)": the step, the name, and the DOS error number
// with its text.
text::NamedText FailureText(std::string_view what, std::string_view name, int error);

}  // namespace fileio

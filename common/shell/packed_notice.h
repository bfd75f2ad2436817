#pragma once

// The notice for a source whose sound is packed: a converter reads 8-bit unpacked
// sound only.

#include <string_view>

#include "common/shell/shell.h"

namespace shell {

// "NAME is a PACKED file." on `row` of the main window from column 24 (columns 15 to 39
// blanked first, the name shortened to the window's edge) and, whole, on standard error.
// Returns kExitStopped, the status of the run it ends.
int ShowPackedNotice(ConverterShell& shell, std::string_view name, int row);

}  // namespace shell

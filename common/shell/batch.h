#pragma once

// Many sources into one folder (--target-directory), as cp and mv take them: each source
// converted in turn with the same setting into the folder under its own last component.
// A source that is refused or fails does not stop the rest; a stop signal does.

#include "common/shell/shell.h"

namespace shell {

// Runs `convert` once for each source of the command line; returns the worst exit
// status (2 over 1 over 0), or 128 + N after signal N.
int RunBatch(ConverterShell& shell, int (*convert)(ConverterShell& shell));

// "dir/b.voc" gives "b.voc", and so does "dir/b.voc/".
std::string LastComponent(std::string_view name);

}  // namespace shell

#pragma once

// VOCBLEND's file dialog: three boxed fields for source 1, source 2 and the target.

#include <string>

#include "common/shell/shell.h"

namespace blend {

struct BlendNames {
  std::string source_1;
  std::string source_2;
  std::string target;
};

// Shows the dialog in the main window until a target and two existing source files are
// given. Every field shows its current name; a refused source name is emptied (pipe
// mode says why). False
// when the user left with Esc, or no key can come any more.
bool RunNameForm(shell::ConverterShell& shell, BlendNames& names);

}  // namespace blend

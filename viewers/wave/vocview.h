#pragma once

#include <optional>
#include <string>

#include "pc/machine.h"
#include "viewers/common/viewer_command.h"

namespace wave {

// VOCVIEW's command line: [FILE] and -r/--resolution N besides --help and --version.
extern const viewer::CommandSyntax kVocViewCommand;

// The exit status when the file of the command line cannot be opened.
inline constexpr int kFileRefused = 1;

// A file named on the command line: taken as if typed at the first name prompt, the
// Resolution prompt answered when `resolution` is given.
struct FirstFile {
  std::string name;
  std::optional<int> resolution;
};

// VOCVIEW: draws sound files page by page as waveforms, one file after the other, until
// an empty name. Returns the exit status.
int VocView(pc::Machine& machine, const std::optional<FirstFile>& first = std::nullopt);

}  // namespace wave

#pragma once

// One mix after the dialog and the mix prompt: the longer source's VocPrefix copied to
// the target, the mixed stretch in chunks, then the rest of the longer source unchanged,
// with the progress count after each chunk and piece. A failing step stops the run with
// a message, and the target is not written.

#include "common/shell/shell.h"
#include "common/shell/source_file.h"
#include "common/shell/target_file.h"

namespace blend {

// The progress count's label in the main window; during the run its number follows.
inline constexpr shell::Text kProgressLabel{3, 12, "Completed :"};

// Returns the exit status. Both sources are open and the target checked. A written
// target is told in the summary line, `summary` giving the setting.
int RunMix(shell::ConverterShell& shell, shell::SourceFile& source_1, shell::SourceFile& source_2,
           shell::TargetFile& target, float mix_factor, shell::RunSummary summary);

}  // namespace blend

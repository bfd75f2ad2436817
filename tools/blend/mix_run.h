#pragma once

// One mix after the dialog and the mix prompt: both sources opened read only and
// checked, the target replaced, the longer source's VocPrefix copied, the mixed chunks,
// then the rest of the longer source unchanged, with the progress count after each
// chunk and piece. A failing file step stops the run with a message and removes the
// incomplete target.

#include "common/shell/shell.h"
#include "tools/blend/name_form.h"

namespace blend {

// Returns the exit status.
int RunMix(shell::ConverterShell& shell, const BlendNames& names, float mix_factor);

}  // namespace blend

#pragma once

#include <string_view>

#include "pc/machine.h"
#include "viewers/common/viewer_command.h"
#include "viewers/common/viewer_screen.h"
#include "viewers/scope/sweep.h"

namespace scope {

// The exit status when no sound card answers.
inline constexpr int kNoSoundCard = 1;

// LIVETRACE's command line: --trigger, --help and --version.
extern const viewer::CommandSyntax kLiveTraceCommand;

// LIVETRACE: finds the sound card, shows its title, then sweeps the live input across
// the screen as a trace until Esc, each sweep started as `start` says. Returns the exit
// status. Without a card the error says `no_card_cause` too, the host's reason for having
// no sound input.
int LiveTrace(pc::Machine& machine, std::string_view no_card_cause = {},
              SweepStart start = SweepStart::kFreeRunning);

// LIVETRACE's title on the lower screen, below the GraphArea.
void DrawTitleScreen(viewer::ViewerScreen& screen);

}  // namespace scope

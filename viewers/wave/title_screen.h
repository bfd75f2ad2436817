#pragma once

// VOCVIEW's title screen below the last page, and its two prompts: the file name at
// (2, 22) and the Resolution at (2, 23), typed in the screen mode's own line input.

#include <optional>
#include <string>

#include "viewers/common/viewer_screen.h"
#include "viewers/wave/wave_state.h"

namespace wave {

// The text area cleared, the bands and the title decoration drawn; a pending message
// (a name that could not be shown) goes on the prompt row 23 and is cleared from state.
void DrawTitleScreen(viewer::ViewerScreen& screen, WaveState& state);

// "Enter File Name: " and the line typed from cell (20, 22), echoed in attribute 15.
// Empty when no key can come any more.
std::optional<std::string> AskFileName(viewer::ViewerScreen& screen);

// The name prompt with `name` shown where it is typed, as if typed there (shortened
// from the left when the row cannot hold it).
void ShowGivenName(viewer::ViewerScreen& screen, const std::string& name);

// "Enter Resolution (1-50): " and the line typed from cell (27, 23); Resolution becomes
// its value, or 50 with one beep. False when no key can come any more.
bool AskResolution(viewer::ViewerScreen& screen, WaveState& state);

// The Resolution prompt with `resolution` (1..50) shown as typed; Resolution becomes it.
void ShowGivenResolution(viewer::ViewerScreen& screen, WaveState& state, int resolution);

// Prints the beep: code 7 through the screen mode's text output.
void Beep(viewer::ViewerScreen& screen);

}  // namespace wave

/*
 * Acts on one key pressed while drawing: palette keys are tried first, and of the rest Space
 * pauses until another key while N and P switch the mode.
 */
#include "viewers/wave/key_handling.h"

#include "pc/mouse.h"
#include "viewers/common/palette_keys.h"
#include "viewers/wave/controls.h"

namespace wave {

void HandleKey(viewer::ViewerScreen& screen, WaveState& state, pc::Key key) {
  if (viewer::HandlePaletteKey(screen, key) || key.extended()) return;
  switch (key.code) {
    case ' ':
      screen.kit.MouseShape(pc::mouse_shapes::kWait);
      screen.kit.MouseShow();
      screen.machine.keyboard.Wait();  // any key; it is not used
      screen.kit.MouseShape(pc::mouse_shapes::kArrow);
      break;
    case 'N':
    case 'n':
      state.mode = Mode::kNonStop;
      // This moves the focus only; the buttons' looks are chosen in RedrawControls.
      screen.kit.FormFocus(kNonStopButton);
      break;
    case 'P':
    case 'p':
      state.mode = Mode::kPause;
      screen.kit.FormFocus(kPauseButton);
      break;
  }
}

}  // namespace wave

/*
 * Draws the form with the two mode buttons and the slider, and turns what the user does there into
 * changes of WaveState. RedrawControls goes from state to screen, PollControls from screen to
 * state. A slider move only records the new place; the drawing loop acts on it when it sees
 * jump_flag.
 */
#include "viewers/wave/controls.h"

#include <string_view>

#include "pc/colours.h"

namespace wave {
namespace {

struct ButtonLook {
  int attribute;
  int caption_attribute;
};
constexpr ButtonLook kActive{31, 79};
constexpr ButtonLook kInactive{23, 31};

struct ButtonPlace {
  int id;
  int column;
  std::string_view caption;
  Mode mode;  // the mode whose button this is
};
constexpr ButtonPlace kButtons[] = {
    {kPauseButton, 54, " Pause ", Mode::kPause},
    {kNonStopButton, 66, "NonStop", Mode::kNonStop},
};
constexpr int kButtonRow = 20;
constexpr int kButtonWidth = 11;
constexpr int kSliderColumn = 0;
constexpr int kSliderRow = 18;
constexpr int kTrackAttribute = pc::Attribute(pc::kWhite, pc::kBlue);
constexpr int kThumbAttribute = viewer::kBoxTextAttribute;  // white on red

int FocusOf(Mode mode) { return mode == Mode::kPause ? kPauseButton : kNonStopButton; }

}  // namespace

void RedrawControls(viewer::ViewerScreen& screen, const WaveState& state) {
  kit::GraphicsKit& kit = screen.kit;
  kit.FormBegin(viewer::kScreenWindow, 3, FocusOf(state.mode));
  for (const ButtonPlace& button : kButtons) {
    const ButtonLook& look = button.mode == state.mode ? kActive : kInactive;
    kit.FormButton(button.id, button.column, kButtonRow, kButtonWidth, look.attribute, 0,
                   button.caption, look.caption_attribute);
  }
  kit.FormSlider(kSlider, kSliderColumn, kSliderRow, kSliderLength, state.position, kTrackAttribute,
                 "", kThumbAttribute);
}

void PollControls(viewer::ViewerScreen& screen, WaveState& state) {
  int control = 0;
  int activated = 0;
  int value = 0;
  screen.kit.FormEdit(control, activated, value);
  // Nothing was activated in this poll, so the state stays as it is.
  if (activated == 0) return;
  switch (control) {
    case kPauseButton:
      state.mode = Mode::kPause;
      RedrawControls(screen, state);
      break;
    case kNonStopButton:
      state.mode = Mode::kNonStop;
      RedrawControls(screen, state);
      break;
    case kSlider:
      // The product is formed in 64 bits, so a large step cannot overflow before CountPlus takes
      // it. With a step of 100, position 10 gives byte 1000, counted from the start of the file.
      state.read_count = CountPlus(0, int64_t{value} * state.slider_step);
      state.graphed_count = state.read_count;
      state.position = value;
      // DrawColumns leaves its page on this flag, and DrawPages clears it before reading from the
      // new read_count.
      state.jump_flag = true;
      screen.kit.FormFocus(FocusOf(state.mode));
      break;
  }
}

}  // namespace wave

/*
 * Turns mouse events into activations of the controls defined for the form. Edit empties the event
 * queue only up to the first activation, and keeps a held button or thumb in members so that a
 * press and its release may arrive in different calls. While a thumb is dragged, its stored
 * position stays put and TakeDragMove reports the place to show. Begin has to come before Define,
 * since the count starts at 0 and every id would be refused.
 */
#include "common/kit/graphics/graphics_form.h"

#include <algorithm>
#include <utility>

#include "pc/graphics_screen.h"

namespace kit {
namespace {

constexpr int kCellWidth = pc::GraphicsScreen::kCellWidth;
constexpr int kCellHeight = pc::GraphicsScreen::kCellHeight;

}  // namespace

void GraphicsForm::Begin(int count, int focus) {
  count_ = count;
  focus_ = focus;
  std::erase_if(controls_, [count](const FormControl& c) { return c.id > count; });
}

// The returned pointer lasts only until the next Begin or Define, which may move the stored
// controls.
const FormControl* GraphicsForm::Define(const FormControl& control) {
  if (control.id < 1 || control.id > count_) return nullptr;
  if (FormControl* existing = FindMutable(control.id)) {
    *existing = control;
    return existing;
  }
  controls_.push_back(control);
  return &controls_.back();
}

const FormControl* GraphicsForm::Find(int id) const {
  for (const auto& control : controls_) {
    if (control.id == id) return &control;
  }
  return nullptr;
}

FormControl* GraphicsForm::FindMutable(int id) {
  return const_cast<FormControl*>(std::as_const(*this).Find(id));
}

// A control is one cell high, and a slider's caption doesn't count as part of it. Pixel (100, 30)
// is cell (12, 2).
FormControl* GraphicsForm::HitTest(int x, int y) {
  const int column = x / kCellWidth;
  const int row = y / kCellHeight;
  for (auto& control : controls_) {
    if (row != control.row) continue;
    const int first =
        control.kind == FormControl::Kind::kSlider ? control.track_column() : control.column;
    if (column >= first && column < first + control.width) return &control;
  }
  return nullptr;
}

// The clamp lets a drag run past either end. With the track at column 10 and width 20, x = 100
// gives 12 - 10 + 1 = 3, and x = 0 gives 1.
int GraphicsForm::PositionAt(const FormControl& slider, int x) {
  return std::clamp(x / kCellWidth - slider.track_column() + 1, 1, slider.width);
}

FormResult GraphicsForm::Idle() const {
  const FormControl* control = Find(focus_);
  const bool slider = control != nullptr && control->kind == FormControl::Kind::kSlider;
  return FormResult{focus_, 0, slider ? control->position : 0};
}

FormResult GraphicsForm::Edit(pc::Mouse* mouse) {
  if (mouse == nullptr) return Idle();
  while (const auto event = mouse->TakeEvent()) {
    if (event->button != pc::mouse_buttons::kLeft) continue;
    if (event->press) {
      FormControl* hit = HitTest(event->x, event->y);
      if (hit == nullptr) continue;
      if (hit->kind == FormControl::Kind::kButton) {
        pressed_button_ = hit->id;
        continue;
      }
      const int position = PositionAt(*hit, event->x);
      if (position == hit->position) {  // the thumb: held until the release
        dragged_slider_ = hit->id;
        drag_position_ = position;
        continue;
      }
      // A press elsewhere on the track activates at once and holds nothing, so its release is
      // passed over.
      hit->position = position;
      focus_ = hit->id;
      return FormResult{hit->id, 1, position};
    }
    // A release.
    if (pressed_button_ != 0) {
      const int id = pressed_button_;
      // Cleared before the hit test, so a release outside the button cancels the click.
      pressed_button_ = 0;
      const FormControl* hit = HitTest(event->x, event->y);
      if (hit != nullptr && hit->id == id) {
        focus_ = id;
        return FormResult{id, 1, 0};
      }
    } else if (dragged_slider_ != 0) {
      const int id = dragged_slider_;
      dragged_slider_ = 0;
      FormControl* slider = FindMutable(id);
      // Begin may have dropped the slider while its thumb was held.
      if (slider == nullptr) continue;
      slider->position = PositionAt(*slider, event->x);
      // Drops a move not yet taken, which TakeDragMove would otherwise report with slider id 0.
      drag_moved_ = false;
      focus_ = id;
      return FormResult{id, 1, slider->position};
    }
  }
  if (dragged_slider_ != 0) {
    if (const FormControl* slider = Find(dragged_slider_)) {
      const int position = PositionAt(*slider, mouse->x());
      // Only a change of cell counts as a move, so small pointer movements cause no redraw.
      if (position != drag_position_) {
        drag_position_ = position;
        drag_moved_ = true;
      }
    }
  }
  return Idle();
}

std::optional<GraphicsForm::Drag> GraphicsForm::TakeDragMove() {
  if (!drag_moved_) return std::nullopt;
  drag_moved_ = false;
  return Drag{dragged_slider_, drag_position_};
}

}  // namespace kit

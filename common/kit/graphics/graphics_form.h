#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/mouse.h"

namespace kit {

// A control of a graphics form, in screen cells (0-based) once placed in its window.
struct FormControl {
  enum class Kind { kButton, kSlider };
  Kind kind = Kind::kButton;
  int id = 0;
  int column = 0;  // screen cell of the control's first cell
  int row = 0;
  int width = 0;  // a button's cells; a slider's track length (its positions)
  int attribute = 0;
  int second_attribute = 0;  // a button's caption, a slider's thumb
  std::string caption;
  int position = 1;  // slider only: 1..width

  // A slider's first track cell: after its caption and a blank, if it has one.
  int track_column() const {
    return caption.empty() ? column : column + static_cast<int>(caption.size()) + 1;
  }
};

// What FormEdit reports.
struct FormResult {
  int control = 0;
  int activated = 0;
  int value = 0;
  bool operator==(const FormResult&) const = default;
};

// The form's controls and what the mouse does to them: a click (press and release
// inside) on a button activates it; a press on a slider's track chooses the position
// under the pointer; a press on the thumb drags it until the release, which chooses the
// position there. Drawing is the kit's; this class holds geometry and mouse state only.
class GraphicsForm {
 public:
  // Starts a form of `count` controls: controls with higher ids are dropped, the others
  // stay until they are defined again (so a refused slider keeps its last state).
  void Begin(int count, int focus);
  // Adds or replaces the control with `control.id`; ids outside 1..count are passed over.
  // Returns the control as stored, or null when passed over.
  const FormControl* Define(const FormControl& control);

  // Takes the mouse's events up to the first that activates a control.
  FormResult Edit(pc::Mouse* mouse);

  // While the thumb is dragged: the slider and the position its thumb should show.
  struct Drag {
    int id = 0;
    int position = 0;
  };
  // The thumb's new place while it is dragged, when it moved since the last call.
  std::optional<Drag> TakeDragMove();

  void set_focus(int focus) { focus_ = focus; }
  int focus() const { return focus_; }
  const FormControl* Find(int id) const;

 private:
  FormControl* FindMutable(int id);
  // The control under pixel (x, y), if any.
  FormControl* HitTest(int x, int y);
  static int PositionAt(const FormControl& slider, int x);
  FormResult Idle() const;

  std::vector<FormControl> controls_;
  int count_ = 0;
  int focus_ = 1;
  int pressed_button_ = 0;  // id of the button the left button went down on
  int dragged_slider_ = 0;  // id of the slider whose thumb is held
  int drag_position_ = 0;
  bool drag_moved_ = false;
};

}  // namespace kit

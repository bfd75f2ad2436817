#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <optional>

namespace pc {

// Mouse buttons as the bits of a button mask.
namespace mouse_buttons {
inline constexpr int kLeft = 1;
inline constexpr int kRight = 2;
inline constexpr int kMiddle = 4;
}  // namespace mouse_buttons

// Pointer shapes by number.
namespace mouse_shapes {
inline constexpr int kArrow = 0;
inline constexpr int kWait = 2;  // hourglass
}  // namespace mouse_shapes

// A press or release of one button, where the pointer was at that moment.
struct MouseEvent {
  bool press = true;  // false: a release
  int button = mouse_buttons::kLeft;
  int x = 0;
  int y = 0;
  bool operator==(const MouseEvent&) const = default;
};

// The mouse as the graphics screen's programs see it: a position in screen pixels
// (0..639, 0..349), a button mask, a pointer the kit shows, hides and reshapes, a range
// the pointer is held in, and the presses and releases since the last query, so a click
// between two polls is not lost.
//
// The device side (MoveTo, Press, Release) is fed by a backend from its events, or by a
// test. Every query first calls Update(), where a backend reads its pending events.
//
// The pointer is shown or hidden by a flag, not by a counter: MouseHide twice and
// MouseShow once shows it again (a program's unbalanced hides never lose the pointer).
class Mouse {
 public:
  struct State {
    int buttons = 0;  // held now, or pressed since the last State()
    int x = 0;
    int y = 0;
    bool operator==(const State&) const = default;
  };

  static constexpr int kMaxX = 639;
  static constexpr int kMaxY = 349;
  // Events beyond this many untaken ones push out the oldest.
  static constexpr size_t kMaxEvents = 64;

  virtual ~Mouse() = default;

  // --- Program side ---------------------------------------------------------------------

  // The buttons and the position. A button pressed and released since the last call
  // still shows in `buttons` once.
  State GetState() {
    Update();
    State state{(buttons_ & ~forgotten_) | pressed_since_state_, x_, y_};
    pressed_since_state_ = 0;
    return state;
  }
  // Forgets the presses and releases so far, taken or not, and the buttons held now until
  // they are released: from here on only a new press counts. Reads the pending events
  // first, so a click that already happened is forgotten too.
  void ForgetPresses() {
    Update();
    events_.clear();
    pressed_since_state_ = 0;
    forgotten_ = buttons_;
  }
  // The oldest press or release not yet taken.
  std::optional<MouseEvent> TakeEvent() {
    Update();
    if (events_.empty()) return std::nullopt;
    const MouseEvent event = events_.front();
    events_.pop_front();
    return event;
  }

  void Show() { visible_ = true; }
  void Hide() { visible_ = false; }
  bool visible() const { return visible_; }
  void SetShape(int shape) { shape_ = shape; }
  int shape() const { return shape_; }

  // Holds the pointer in rows top..bottom (clipped to the screen, swapped if reversed);
  // the pointer moves into the range at once.
  void SetRangeY(int top, int bottom) {
    if (top > bottom) std::swap(top, bottom);
    range_top_ = std::clamp(top, 0, kMaxY);
    range_bottom_ = std::clamp(bottom, 0, kMaxY);
    y_ = std::clamp(y_, range_top_, range_bottom_);
  }
  int range_top() const { return range_top_; }
  int range_bottom() const { return range_bottom_; }

  // The position as last known, without reading events (for drawing the pointer).
  int x() const { return x_; }
  int y() const { return y_; }

  // --- Device side ----------------------------------------------------------------------

  // Moves the pointer to (x, y), held in the screen and the vertical range.
  void MoveTo(int x, int y) {
    x_ = std::clamp(x, 0, kMaxX);
    y_ = std::clamp(y, range_top_, range_bottom_);
  }
  void Press(int button) {
    if (buttons_ & button) return;
    buttons_ |= button;
    pressed_since_state_ |= button;
    Queue({true, button, x_, y_});
  }
  void Release(int button) {
    if (!(buttons_ & button)) return;
    buttons_ &= ~button;
    forgotten_ &= ~button;
    Queue({false, button, x_, y_});
  }

 protected:
  // Reads the backend's pending events into MoveTo, Press and Release.
  virtual void Update() {}

 private:
  void Queue(const MouseEvent& event) {
    if (events_.size() == kMaxEvents) events_.pop_front();
    events_.push_back(event);
  }

  int x_ = 320;
  int y_ = 175;
  int buttons_ = 0;
  int pressed_since_state_ = 0;
  int forgotten_ = 0;  // held since ForgetPresses: not reported until pressed again
  std::deque<MouseEvent> events_;
  bool visible_ = false;
  int shape_ = mouse_shapes::kArrow;
  int range_top_ = 0;
  int range_bottom_ = kMaxY;
};

}  // namespace pc

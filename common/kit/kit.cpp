/*
 * Keeps numbered, overlapping windows on the text screen. Each window saves the cells it is about
 * to cover before it is drawn, and windows_ holds them in opening order, so a window in the middle
 * can be closed by unwinding those above it and putting them back. Output is clipped to a window's
 * interior and written to the screen's cells, then Show presents it. The screen is activated by
 * the first WinOpen.
 */
#include "common/kit/kit.h"

#include <algorithm>

namespace kit {
namespace {

// The grow-open effect: this many growing outlines before the window itself, each
// shown for this long.
constexpr int kGrowFrames = 4;
constexpr int64_t kGrowFrameNanos = 12'000'000;

const text::FrameChars* FrameOfStyle(int style) {
  switch (style & kFrameMask) {
    case 1:
      return &text::kSingleFrame;
    case 2:
      return &text::kDoubleFrame;
    default:
      return nullptr;
  }
}

// kShadowDarkens only picks the kind of shadow; without kShadow it has no effect.
text::Shadow ShadowOfStyle(int style) {
  if ((style & kShadow) == 0) return text::Shadow::kNone;
  return (style & kShadowDarkens) != 0 ? text::Shadow::kDarkens : text::Shadow::kSolid;
}

}  // namespace

Kit::Kit(pc::Machine& machine) : machine_(machine) {}

Kit::~Kit() = default;

void Kit::KitInit(int& mode) { mode = 0; }

bool Kit::IsOpen(int window) const {
  return std::any_of(windows_.begin(), windows_.end(),
                     [window](const text::TextWindow& w) { return w.number == window; });
}

// The pointer is good only until windows_ next gains or loses an entry, as both can move the
// elements.
text::TextWindow* Kit::Find(int window) {
  for (text::TextWindow& w : windows_) {
    if (w.number == window) return &w;
  }
  return nullptr;
}

// Returns the lowest number not in use: with 1, 2 and 4 open it gives 3. Counting starts at 1
// because 0 asks WinOpen to pick.
int Kit::FreeNumber() const {
  int number = 1;
  while (IsOpen(number)) ++number;
  return number;
}

void Kit::WinOpen(int left, int top, int right, int bottom, int style, int attribute,
                  std::string_view title, int window) {
  if (!screen_active_) {
    // The terminal is taken over only now, so plain output before stays readable.
    machine_.text.Activate();
    screen_active_ = true;
  }
  if (window == 0) window = FreeNumber();
  WinClose(window);  // a number already open is opened anew
  text::TextWindow opened;
  opened.number = window;
  // The corners may come in either order and turn from 1-based to 0-based, both ends included:
  // columns 80 and 1 become left 0 and right 79.
  opened.outer = {std::min(left, right) - 1, std::min(top, bottom) - 1, std::max(left, right) - 1,
                  std::max(top, bottom) - 1};
  opened.frame = FrameOfStyle(style);
  opened.shadow = ShadowOfStyle(style);
  opened.attribute = static_cast<uint8_t>(attribute);
  opened.title = std::string(title);
  // This must come before any drawing, the growing steps included, or closing the window would
  // bring back parts of its own picture.
  text::SaveUnder(machine_.text, opened);
  if ((style & kGrowOpen) != 0) GrowOpen(opened);
  text::DrawBody(machine_.text, opened);
  text::DrawShadow(machine_.text, opened);
  windows_.push_back(std::move(opened));
  last_opened_ = window;
  machine_.text.Show();
}

void Kit::GrowOpen(const text::TextWindow& window) {
  const text::CellRect& full = window.outer;
  const int centre_column = (full.left + full.right) / 2;
  const int centre_row = (full.top + full.bottom) / 2;
  for (int frame = 1; frame <= kGrowFrames; ++frame) {
    // Dividing by one more than the frame count keeps the last step short of full size, which
    // DrawBody then draws. For columns 0 to 79 the centre is 39, so frame 1 spans 32 to 47 and
    // frame 4 spans 8 to 71.
    const text::CellRect step = {
        centre_column - (centre_column - full.left) * frame / (kGrowFrames + 1),
        centre_row - (centre_row - full.top) * frame / (kGrowFrames + 1),
        centre_column + (full.right - centre_column) * frame / (kGrowFrames + 1),
        centre_row + (full.bottom - centre_row) * frame / (kGrowFrames + 1)};
    text::Fill(machine_.text, step, {' ', window.attribute});
    // Early steps of a small window can be a single row or column, too thin for a frame.
    if (window.frame != nullptr && step.width() >= 2 && step.height() >= 2) {
      text::DrawFrame(machine_.text, step, *window.frame, window.attribute);
    }
    machine_.text.Show();
    machine_.clock.WaitUntil(machine_.clock.Nanos() + kGrowFrameNanos);
  }
}

// Cells already on the screen keep their colours; the new attribute shows with the next WinClear
// or a print with attribute 0.
void Kit::WinSetAttr(int window, int attribute) {
  if (text::TextWindow* w = Find(window)) w->attribute = static_cast<uint8_t>(attribute);
}

void Kit::WinClear(int window) {
  text::TextWindow* w = Find(window);
  if (w == nullptr) return;
  text::Fill(machine_.text, w->Interior(), {' ', w->attribute});
  w->cursor_column = 0;
  w->cursor_row = 0;
  machine_.text.Show();
}

void Kit::PutText(const text::TextWindow& window, int column, int row, int attribute,
                  std::string_view text) {
  const text::CellRect interior = window.Interior();
  if (row < 0 || row >= interior.height()) return;
  const uint8_t attr = attribute == 0 ? window.attribute : static_cast<uint8_t>(attribute);
  for (size_t i = 0; i < text.size(); ++i) {
    const int at = column + static_cast<int>(i);
    // Text that starts left of the interior loses its head but keeps its place: "ABCDE" at column
    // -2 shows "CDE" from column 0.
    if (at < 0) continue;
    if (at >= interior.width()) break;
    machine_.text.Put(interior.left + at, interior.top + row,
                      {static_cast<uint8_t>(text[i]), attr});
  }
}

void Kit::WinPrint(int window, int column, int row, int attribute, std::string_view text) {
  const text::TextWindow* w = Find(window);
  if (w == nullptr) return;
  PutText(*w, column, row, attribute, text);
  machine_.text.Show();
}

void Kit::WinLocate(int window, int column, int row) {
  if (text::TextWindow* w = Find(window)) {
    w->cursor_column = column;
    w->cursor_row = row;
  }
}

void Kit::WinClose(int window) {
  const auto closing =
      std::find_if(windows_.begin(), windows_.end(),
                   [window](const text::TextWindow& w) { return w.number == window; });
  // WinOpen relies on this, since it closes its number whether or not it is open.
  if (closing == windows_.end()) return;
  // The windows opened after it come off first, newest first, each keeping what it shows;
  // then they go back on over the screen as it is without the closed window.
  std::vector<std::vector<pc::Cell>> bodies;
  for (auto above = windows_.end(); above != closing + 1;) {
    --above;
    // Capturing must precede restoring, which wipes the window off. With A, B and C open and A
    // closing, bodies receives C and then B.
    bodies.push_back(text::Capture(machine_.text, above->outer));
    text::RestoreUnder(machine_.text, *above);
  }
  text::RestoreUnder(machine_.text, *closing);
  // erase returns the place of the next window, so the loop runs from the oldest of those above to
  // the newest, taking bodies from the back: B first, then C.
  const auto first_above = windows_.erase(closing);
  for (auto above = first_above; above != windows_.end(); ++above) {
    // The cells saved earlier may still show the closed window, so each one saves afresh what now
    // lies beneath it.
    text::SaveUnder(machine_.text, *above);
    text::Paste(machine_.text, above->outer, bodies.back());
    bodies.pop_back();
    // The captured body covers only the outer rectangle, so the shadow has to be drawn again.
    text::DrawShadow(machine_.text, *above);
  }
  // The form's fields go with its window, also when WinOpen reopens that number.
  if (form_window_ == window) fields_.clear();
  machine_.text.Show();
}

}  // namespace kit

// The graphics kit's form: push buttons and a slider, drawn here, clicked through
// GraphicsForm.

#include "common/kit/graphics/graphics_kit.h"
#include "pc/graphics_screen.h"

namespace kit {
namespace {

// Places a form's buttons and sliders relative to a window, keeps them in form_ and draws them in
// pixels on the machine's graphics screen. FormBegin picks the window and must come first, since
// each control's position is worked out from it when the control is defined. A control is drawn
// from the copy form_ stored, so what shows and what the mouse hits share one description.
// FormEdit then feeds the mouse to form_ and redraws a slider whose thumb has to move.
constexpr int kCellWidth = pc::GraphicsScreen::kCellWidth;
constexpr int kCellHeight = pc::GraphicsScreen::kCellHeight;
// The lower and right edge of a button: dark grey, so it stands out of the screen.
constexpr int kShadowAttribute = 8;

// An attribute packs the foreground in its low four bits and the background in the next four: 31
// gives foreground 15 on background 1.
int Foreground(int attribute) { return attribute & 15; }
int Background(int attribute) { return (attribute >> 4) & 15; }

}  // namespace

// Falls back to the screen's top left corner when the window isn't found, so columns and rows then
// count from there.
std::pair<int, int> GraphicsKit::FormOrigin() {
  if (const Window* w = Find(form_window_)) return {w->left, w->top};
  return {0, 0};
}

void GraphicsKit::FormBegin(int window, int count, int focus) {
  form_window_ = window;
  form_.Begin(count, focus);
}

void GraphicsKit::FormButton(int id, int column, int row, int width, int attribute,
                             int /*reserved*/, std::string_view caption, int caption_attribute) {
  const auto [left, top] = FormOrigin();
  FormControl button{
      FormControl::Kind::kButton, id, left + column, top + row, width, attribute, caption_attribute,
      std::string(caption)};
  if (const FormControl* stored = form_.Define(button)) DrawButton(*stored);
}

void GraphicsKit::FormSlider(int id, int column, int row, int length, int position, int attribute,
                             std::string_view caption, int thumb_attribute) {
  if (length < 1 || position < 1 || position > length) return;  // stays as last drawn
  const auto [left, top] = FormOrigin();
  FormControl slider{FormControl::Kind::kSlider,
                     id,
                     left + column,
                     top + row,
                     length,
                     attribute,
                     thumb_attribute,
                     std::string(caption),
                     position};
  if (const FormControl* stored = form_.Define(slider)) DrawSlider(*stored, position);
}

void GraphicsKit::FormEdit(int& control, int& activated, int& value) {
  const FormResult result = form_.Edit(machine_.mouse);
  // Asked after Edit, so a drag still in progress shows at once, though nothing is activated yet.
  if (const auto drag = form_.TakeDragMove()) {
    if (const FormControl* slider = form_.Find(drag->id)) DrawSlider(*slider, drag->position);
  }
  if (result.activated != 0) {
    const FormControl* chosen = form_.Find(result.control);
    if (chosen != nullptr && chosen->kind == FormControl::Kind::kSlider) {
      DrawSlider(*chosen, chosen->position);
    }
  }
  control = result.control;
  activated = result.activated;
  value = result.value;
}

void GraphicsKit::FormFocus(int control) { form_.set_focus(control); }

void GraphicsKit::DrawButton(const FormControl& button) {
  pc::GraphicsScreen* screen = machine_.graphics;
  // The width check also protects the cast below, where a negative width would become a huge
  // length.
  if (screen == nullptr || button.width < 1) return;
  const int x0 = button.column * kCellWidth;
  const int y0 = button.row * kCellHeight;
  const int x1 = x0 + button.width * kCellWidth - 1;
  const int y1 = y0 + kCellHeight - 1;
  screen->FilledBox(x0, y0, x1, y1, Background(button.attribute));
  const std::string_view caption =
      std::string_view(button.caption).substr(0, static_cast<size_t>(button.width));
  // An odd spare cell ends up on the right: 8 characters in width 11 leave one cell before and two
  // after.
  const int start = button.column + (button.width - static_cast<int>(caption.size())) / 2;
  DrawText(start, button.row, button.second_attribute, caption);
  // A raised edge: light along the top and left, shadow along the bottom and right.
  screen->Line(x0, y0, x1, y0, Foreground(button.attribute));
  screen->Line(x0, y0, x0, y1, Foreground(button.attribute));
  // Both shadow lines start one pixel in, leaving the top right and bottom left corners light. The
  // edges come after the caption, whose cells would otherwise cover them.
  screen->Line(x0 + 1, y1, x1, y1, kShadowAttribute);
  screen->Line(x1, y0 + 1, x1, y1, kShadowAttribute);
}

// Repaints the whole track first, which wipes the old thumb. Positions count from 1, so position
// 40 puts the thumb 39 cells right of the track's start.
void GraphicsKit::DrawSlider(const FormControl& slider, int position) {
  pc::GraphicsScreen* screen = machine_.graphics;
  if (screen == nullptr) return;
  if (!slider.caption.empty()) {
    DrawText(slider.column, slider.row, slider.attribute, slider.caption + " ");
  }
  const int x0 = slider.track_column() * kCellWidth;
  const int y0 = slider.row * kCellHeight;
  const int x1 = x0 + slider.width * kCellWidth - 1;
  const int y1 = y0 + kCellHeight - 1;
  // The track: the attribute's background with a groove of its foreground in the middle.
  screen->FilledBox(x0, y0, x1, y1, Background(slider.attribute));
  screen->FilledBox(x0, y0 + 6, x1, y0 + 7, Foreground(slider.attribute));
  // The thumb: one cell in the thumb attribute's background, outlined and gripped in its
  // foreground.
  const int thumb_x = x0 + (position - 1) * kCellWidth;
  const int thumb = slider.second_attribute;
  // One pixel row is left free above and below, so the track's background stays visible around the
  // thumb.
  screen->FilledBox(thumb_x, y0 + 1, thumb_x + kCellWidth - 1, y1 - 1, Background(thumb));
  screen->Box(thumb_x, y0 + 1, thumb_x + kCellWidth - 1, y1 - 1, Foreground(thumb));
  screen->Line(thumb_x + 3, y0 + 4, thumb_x + 3, y1 - 4, Foreground(thumb));
  screen->Line(thumb_x + 4, y0 + 4, thumb_x + 4, y1 - 4, Foreground(thumb));
}

}  // namespace kit

// Forms: labelled input fields in a window, edited in turn, Tab and Shift-Tab moving
// between them inside the kit.

#include <algorithm>
#include <string>

#include "common/kit/kit.h"

namespace kit {
namespace {

// FormField adds these bits to each field's own exit keys, so EditLine returns on Tab, Shift-Tab
// and Esc even for a field defined with exit keys 0. FormEdit needs that to change fields.
constexpr int kFormExitKeys = kExitShiftTab | kExitTab | kExitEsc;

// The input area starts one blank after the label.
int AreaColumn(int column, std::string_view label) {
  // A 12-character label at column 2 puts the input area at 2 + 12 + 1 = 15; the blank at 14 is
  // where a box draws its left edge.
  return column + static_cast<int>(label.size()) + 1;
}

bool KeepsText(int edit_options) { return (edit_options & (kKeepText | kKeepTextForm)) != 0; }

}  // namespace

// A negative count gives an empty form. first_field is stored unchecked; FormEdit falls back to
// the first usable field if it is out of range.
void Kit::FormBegin(int window, int field_count, int first_field) {
  fields_.assign(static_cast<size_t>(std::max(field_count, 0)), Field{});
  form_window_ = window;
  focus_ = first_field;
}

void Kit::FormField(int number, int column, int row, std::string_view label, int label_attribute,
                    int edit_options, int exit_keys, std::string_view allowed, std::string* value,
                    int box, int box_attribute) {
  // The form keeps this pointer and edits the caller's string through it, so the string must
  // outlive the form's use. Label and allowed characters are copied.
  if (number < 1 || value == nullptr) return;
  if (static_cast<size_t>(number) > fields_.size()) fields_.resize(number);
  Field& field = fields_[number - 1];
  field = {.column = column,
           .row = row,
           .label = std::string(label),
           .label_attribute = label_attribute,
           .edit_options = edit_options,
           .exit_keys = exit_keys | kFormExitKeys,
           .allowed = std::string(allowed),
           .value = value,
           .box = box,
           .box_attribute = box_attribute};
  // With the window closed the field is still stored, just not drawn.
  if (const text::TextWindow* w = Find(form_window_)) {
    DrawField(*w, field);
    machine_.text.Show();
  }
}

void Kit::DrawField(const text::TextWindow& window, const Field& field) {
  PutText(window, field.column, field.row, field.label_attribute, field.label);
  const int area = AreaColumn(field.column, field.label);
  const int width = static_cast<int>(field.value->size());
  if (field.box == 1) {
    // A single line around the area: the rows above and below it, the columns either side.
    const text::FrameChars& frame = text::kSingleFrame;
    const int left = area - 1;
    // With the area at 15 and a value of 30 characters, the sides stand at columns 14 and 45, and
    // the top and bottom edges are 32 cells long.
    const int right = area + width;
    const std::string edge(static_cast<size_t>(width), static_cast<char>(frame.horizontal));
    const auto corner = [](uint8_t ch) { return std::string(1, static_cast<char>(ch)); };
    PutText(window, left, field.row - 1, field.box_attribute,
            corner(frame.top_left) + edge + corner(frame.top_right));
    PutText(window, left, field.row + 1, field.box_attribute,
            corner(frame.bottom_left) + edge + corner(frame.bottom_right));
    PutText(window, left, field.row, field.box_attribute, corner(frame.vertical));
    PutText(window, right, field.row, field.box_attribute, corner(frame.vertical));
  }
  PutText(window, area, field.row, 0, *field.value);
}

// Searches from the neighbour of a 1-based field number, wrapping at both ends. With three fields,
// from 1 by -1 gives (-1 % 3 + 3) % 3 + 1 = 3. The last candidate is the starting field itself, so
// a lone field finds itself; 0 means no field has a value.
int Kit::NextField(int from, int step) const {
  const int count = static_cast<int>(fields_.size());
  for (int i = 1; i <= count; ++i) {
    const int candidate = ((from - 1 + step * i) % count + count) % count + 1;
    if (fields_[candidate - 1].value != nullptr) return candidate;
  }
  return 0;
}

void Kit::FormEdit(int& field, int& done, int& key) {
  done = 0;
  field = 0;
  key = kKeyEnded;
  const text::TextWindow* w = Find(form_window_);
  if (w == nullptr || fields_.empty()) return;
  int current = focus_;
  if (current < 1 || current > static_cast<int>(fields_.size()) ||
      fields_[current - 1].value == nullptr) {
    current = NextField(0, 1);
  }
  if (current == 0) return;
  bool entering = true;
  int cursor = 0;
  // Reset once per edit, not per field, so the insert state carries over when Tab changes fields.
  insert_mode_ = false;
  while (true) {
    Field& f = fields_[current - 1];
    if (entering) {
      if (!KeepsText(f.edit_options)) f.value->assign(f.value->size(), ' ');
      cursor = 0;
      entering = false;
    }
    pc::Key left_by;
    const int result = EditLine(*w, AreaColumn(f.column, f.label), f.row, *f.value, cursor,
                                f.edit_options, f.exit_keys, f.allowed, left_by);
    // Remembered so that the next FormEdit starts in the field left last, unless FormFocus moves
    // it.
    focus_ = current;
    field = current;
    // key still holds kKeyEnded here, while field names the one being edited.
    if (result == kInputEnded) return;
    if (result == kInputEnter || left_by == pc::Key::Char(pc::keys::kEsc)) {
      key = left_by.code;
      return;
    }
    if (left_by == pc::Key::Char(pc::keys::kTab)) {
      current = NextField(current, 1);
      entering = true;
    } else if (left_by == pc::Key::Extended(pc::keys::kShiftTab)) {
      current = NextField(current, -1);
      entering = true;
    }
    // Any other key that left the field leaves the focus where it is.
  }
}

void Kit::FormFocus(int field) {
  if (field >= 1 && field <= static_cast<int>(fields_.size()) &&
      fields_[field - 1].value != nullptr) {
    focus_ = field;
  }
}

}  // namespace kit

// The input line of a window: WinInput, and the editing loop the forms share.

#include <optional>

#include "common/kit/input_line.h"
#include "common/kit/kit.h"

namespace kit {

int Kit::WinInput(int window, std::string& text, int& cursor, int edit_options, int exit_keys,
                  std::string_view allowed, pc::Key& key) {
  const text::TextWindow* w = Find(window);
  if (w == nullptr) {
    // An empty key goes with kInputEnded; text and cursor stay as the caller passed them.
    key = pc::Key{};
    return kInputEnded;
  }
  if ((edit_options & (kKeepText | kKeepTextForm)) == 0) text.assign(text.size(), ' ');
  // insert_mode_ belongs to the Kit, so without this an Insert pressed in an earlier input would
  // still be in force.
  insert_mode_ = false;
  return EditLine(*w, w->cursor_column, w->cursor_row, text, cursor, edit_options, exit_keys,
                  allowed, key);
}

int Kit::EditLine(const text::TextWindow& window, int column, int row, std::string& text,
                  int& cursor, int edit_options, int exit_keys, std::string_view allowed,
                  pc::Key& key) {
  const text::InputRules rules = text::RulesOf(edit_options, allowed);
  text::InputLine line(text, cursor, rules);
  const text::CellRect interior = window.Interior();
  // Each way out of the loop passes through here, so the caller gets the final cursor and the
  // screen shows the final text with the cursor hidden.
  const auto finish = [&](int result, pc::Key last) {
    cursor = line.cursor();
    key = last;
    PutText(window, column, row, 0, text);
    machine_.text.SetCursor(machine_.text.cursor_column(), machine_.text.cursor_row(), false);
    machine_.text.Show();
    return result;
  };
  while (true) {
    PutText(window, column, row, 0, text);
    machine_.text.SetCursor(interior.left + column + line.cursor(), interior.top + row, true);
    machine_.text.Show();
    const std::optional<pc::Key> next = machine_.keyboard.Wait();
    if (!next) return finish(kInputEnded, pc::Key{});
    if (*next == pc::Key::Char(pc::keys::kEnter)) return finish(kInputEnter, *next);
    const int exit_index = text::ExitKeyIndex(*next);
    if (exit_index >= 0) {
      // Bit n of exit_keys enables the exit key with index n: a value of 1 takes only index 0.
      if ((exit_keys >> exit_index) & 1) return finish(kInputExitKey, *next);
      continue;  // an exit key this line does not take: Esc, Tab and the rest do nothing
    }
    // Up and Down end the line without needing a bit; FormEdit answers them by calling again for
    // the same field.
    if (*next == pc::Key::Extended(pc::keys::kUp) || *next == pc::Key::Extended(pc::keys::kDown)) {
      return finish(kInputExitKey, *next);
    }
    line.Edit(*next, insert_mode_);
  }
}

}  // namespace kit

/*
 * Shows the three-name form pass after pass until its answers can be used. A pass edits copies of
 * the names and writes them back only when it is completed, so leaving with Esc keeps the names
 * that pass began with. RunNameForm then checks the target before the sources, and a failed check
 * starts the next pass from the names as they now stand.
 */
#include "tools/blend/name_form.h"

#include <array>
#include <string_view>

#include "common/shell/shell.h"

namespace blend {
namespace {

// Keep the text and fold it to upper case; every character is taken.
constexpr int kFieldOptions = kit::kKeepTextForm | kit::kUpperCase;
constexpr int kFieldCount = 3;

struct FieldPlace {
  int column, row;
  std::string_view label;
};
constexpr std::array<FieldPlace, kFieldCount> kFields = {{
    {1, 2, "Source File 1:"},
    {1, 5, "Source File 2:"},
    {3, 8, "Target File:"},
}};

// One pass of the dialog; false on Esc or the end of the keys.
bool EditFields(shell::ConverterShell& shell, std::array<std::string*, kFieldCount> names) {
  kit::Kit& kit = shell.kit();
  kit.FormBegin(shell::kMainWindow, kFieldCount, 1);
  std::array<std::string, kFieldCount> texts;
  for (int i = 0; i < kFieldCount; ++i) {
    texts[i] = shell::ShownInField(*names[i]);
    kit.FormField(i + 1, kFields[i].column, kFields[i].row, kFields[i].label, shell::kMainAttribute,
                  kFieldOptions, 0, "", &texts[i], 1, shell::kMainAttribute);
  }
  int done = 0;
  while (done == 0) {
    int field = 0;
    int key = 0;
    kit.FormEdit(field, done, key);
    // FormEdit may finish the form itself; the key is then not looked at.
    if (done != 0) break;
    if (key == kit::kKeyEnded) shell.InputEnded("the form");
    if (key == pc::keys::kEsc || key == kit::kKeyEnded) return false;
    if (key == pc::keys::kEnter) {
      if (field == kFieldCount) {
        done = 1;
      } else if (field >= 1) {
        kit.FormFocus(field + 1);
      }
    }
  }
  for (int i = 0; i < kFieldCount; ++i) *names[i] = shell::NameFromField(texts[i], *names[i]);
  return true;
}

}  // namespace

bool RunNameForm(shell::ConverterShell& shell, BlendNames& names) {
  while (true) {
    if (!EditFields(shell, {&names.source_1, &names.source_2, &names.target})) return false;
    if (names.target.empty()) {
      shell.machine().console.Message("no target file given");
      continue;
    }
    // The && stops at a refused source 1, so source 2 is checked only in a later pass.
    if (shell.AcceptSource(names.source_1) && shell.AcceptSource(names.source_2)) return true;
  }
}

}  // namespace blend

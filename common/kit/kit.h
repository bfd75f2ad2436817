#pragma once

// The text-window kit the converters draw with: framed windows over the 80 x 25 text
// screen, text output, an input line, forms of boxed fields, and the existence test.
// Window corners are 1-based screen (column, row); positions inside a window are
// 0-based (column, row) inside its frame. Attributes are background * 16 + foreground.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/kit/text_window.h"
#include "pc/keyboard.h"
#include "pc/machine.h"

namespace kit {

// StyleByte bits of WinOpen.
inline constexpr int kFrameMask = 0x0F;  // 1 single line, 2 double line
inline constexpr int kShadow = 0x10;
inline constexpr int kShadowDarkens = 0x20;  // the shadow darkens the cells under it
inline constexpr int kGrowOpen = 0x80;       // the window grows open from its centre

// EditOptions bits.
inline constexpr int kKeepText = 0x001;  // the initial text stays (0x100 too, for forms)
inline constexpr int kKeepTextForm = 0x100;
inline constexpr int kRefuseClasses = 0x010;  // with it, classes whose bit is clear are taken
inline constexpr int kClassLetters = 0x002;   // letters and blank
inline constexpr int kClassDigits = 0x004;
inline constexpr int kClassSigns = 0x008;  // the point, plus and minus
inline constexpr int kUpperCase = 0x020;

// ExitKeys bits: bit i lets key i of this list leave the field.
// F1..F10, PgUp, PgDn, Shift-Tab, Tab, Esc.
inline constexpr int kExitShiftTab = 1 << 12;
inline constexpr int kExitTab = 1 << 13;
inline constexpr int kExitEsc = 1 << 14;

// What WinInput returns.
inline constexpr int kInputEnter = 1;
inline constexpr int kInputExitKey = 2;
inline constexpr int kInputEnded = 0;  // no key can come any more (end of piped input)

// The key FormEdit reports when no key can come any more.
inline constexpr int kKeyEnded = -1;

// FileExists results.
inline constexpr int kExistsNone = 0;
inline constexpr int kExistsFile = 1;
inline constexpr int kExistsDirectory = 2;

class Kit {
 public:
  explicit Kit(pc::Machine& machine);
  ~Kit();
  Kit(const Kit&) = delete;
  Kit& operator=(const Kit&) = delete;

  void KitInit(int& mode);

  void WinOpen(int left, int top, int right, int bottom, int style, int attribute,
               std::string_view title, int window);
  void WinSetAttr(int window, int attribute);
  void WinClear(int window);
  // attribute 0: the window's attribute.
  void WinPrint(int window, int column, int row, int attribute, std::string_view text);
  void WinLocate(int window, int column, int row);
  // Edits `text` in place at the window cursor; its length is the width. `cursor` is the
  // 0-based index where typing starts and receives the final index. Returns
  // kInputEnter, kInputExitKey or kInputEnded; `key` receives the key that ended it.
  int WinInput(int window, std::string& text, int& cursor, int edit_options, int exit_keys,
               std::string_view allowed, pc::Key& key);
  // Restores what the window covered; a window that is not open is passed over.
  void WinClose(int window);

  void FormBegin(int window, int field_count, int first_field);
  // The kit edits *value in place; it must live until the form is done.
  void FormField(int number, int column, int row, std::string_view label, int label_attribute,
                 int edit_options, int exit_keys, std::string_view allowed, std::string* value,
                 int box, int box_attribute);
  // Edits until a field is left by Enter (13) or Esc (27); Tab and Shift-Tab move
  // between the fields inside the kit. `key` is kKeyEnded when no key can come any more.
  void FormEdit(int& field, int& done, int& key);
  void FormFocus(int field);

  // 1 regular file, 2 directory, 0 none, else minus an error number.
  int FileExists(std::string_view name);

  bool IsOpen(int window) const;
  // The number of the window opened last (the one the kit picked for number 0).
  int LastOpened() const { return last_opened_; }

 private:
  struct Field {
    int column = 0;
    int row = 0;
    std::string label;
    int label_attribute = 0;
    int edit_options = 0;
    int exit_keys = 0;
    std::string allowed;
    std::string* value = nullptr;  // null: no field of this number was defined
    int box = 0;
    int box_attribute = 0;
  };

  text::TextWindow* Find(int window);
  int FreeNumber() const;
  void GrowOpen(const text::TextWindow& window);
  // Text at interior cell (column, row), clipped to the interior; nothing is shown yet.
  void PutText(const text::TextWindow& window, int column, int row, int attribute,
               std::string_view text);
  // The editing loop of WinInput and FormEdit, on a line at interior cell (column, row).
  int EditLine(const text::TextWindow& window, int column, int row, std::string& text, int& cursor,
               int edit_options, int exit_keys, std::string_view allowed, pc::Key& key);
  void DrawField(const text::TextWindow& window, const Field& field);
  int NextField(int from, int step) const;

  pc::Machine& machine_;
  std::vector<text::TextWindow> windows_;  // open windows, in opening order
  std::vector<Field> fields_;              // field n at index n - 1
  int form_window_ = 0;
  int focus_ = 1;
  int last_opened_ = 0;
  bool insert_mode_ = false;  // toggled by Insert; each WinInput and FormEdit starts off
  bool screen_active_ = false;
};

}  // namespace kit

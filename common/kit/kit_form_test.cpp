/*
 * Runs forms on a headless machine: keys are queued first, FormEdit consumes them, and the tests
 * then compare the returned numbers, the callers' strings and the screen cells. The fixture opens
 * one window and holds three 30-character values that the form edits in place through pointers. A
 * value must therefore be set before Define, which draws it at once. The last three tests define
 * their own fields for blanking on entry, allowed characters and a form without a window.
 */
#include <gtest/gtest.h>

#include "common/kit/kit.h"
#include "common/kit/testing/kit_test_support.h"
#include "pc/headless/headless_machine.h"

namespace kit {
namespace {

constexpr int kFieldOptions = 302;  // keep the text, fold to upper case
constexpr int kMain = 27;

// The converters' main window: interior cell (c, r) is screen cell (8 + c, 8 + r).
class KitFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit_.WinOpen(8, 8, 58, 22, 0xB2, 31, "", 1);
    kit_.WinSetAttr(1, kMain);
    kit_.WinClear(1);
  }
  // Fields at the converters' places: Source File (2, 2), Target File (2, 5), and a third
  // at (2, 8) when asked for.
  void Define(int count) {
    // Fields start at rows 2, 5 and 8, because a box takes the row above and the row below its
    // field.
    static constexpr const char* kLabels[] = {"Source File:", "Target File:", "Other File:"};
    kit_.FormBegin(1, count, 1);
    for (int n = 1; n <= count; ++n) {
      kit_.FormField(n, 2, 2 + 3 * (n - 1), kLabels[n - 1], kMain, kFieldOptions, 0, "",
                     &values_[n - 1], 1, kMain);
    }
  }
  // Takes interior coordinates, column first, while Row wants the screen row first.
  std::string Cells(int column, int row, int count) { return hm_.Row(8 + row, 8 + column, count); }
  struct Left {
    int field;
    int done;
    int key;
  };
  Left Edit(std::string_view keys) {
    testing::Press(hm_.keyboard, keys);
    // FormEdit returns none of these starting values here, so an output it failed to set would
    // show up.
    Left left{-5, -5, -5};
    kit_.FormEdit(left.field, left.done, left.key);
    return left;
  }

  // Must be declared before kit_, which is built from its machine.
  pc::headless::HeadlessMachine hm_;
  Kit kit_{hm_.machine()};
  std::string values_[3] = {std::string(30, ' '), std::string(30, ' '), std::string(30, ' ')};
};

TEST_F(KitFormTest, FieldsShowLabelBoxedAreaAndValue) {
  // 6 + 24 characters make the 30 that set the width of the area and its box.
  values_[0] = "IN.VOC" + std::string(24, ' ');
  Define(2);
  EXPECT_EQ(Cells(2, 2, 12), "Source File:");  // the blank after it holds the box edge
  EXPECT_EQ(Cells(14, 2, 8), "\xB3IN.VOC ");
  // The area starts at column 15 and is 30 wide, so its right edge is at 45.
  EXPECT_EQ(Cells(45, 2, 1), "\xB3");
  EXPECT_EQ(Cells(14, 1, 32), "\xDA" + std::string(30, '\xC4') + "\xBF");
  EXPECT_EQ(Cells(14, 3, 32), "\xC0" + std::string(30, '\xC4') + "\xD9");
  EXPECT_EQ(Cells(2, 5, 12), "Target File:");
  EXPECT_EQ(Cells(14, 4, 1), "\xDA");
  EXPECT_EQ(Cells(45, 6, 1), "\xD9");
  for (const auto& [column, row] : {std::pair{2, 2}, {14, 1}, {15, 2}, {45, 6}}) {
    EXPECT_EQ(hm_.text.Get(8 + column, 8 + row).attr, kMain) << column << "," << row;
  }
  // The main window's frame is untouched at its right edge.
  EXPECT_EQ(Cells(49, 2, 1), "\xBA");
}

// Each case starts with three blank fields and a chosen focus. In the case of other exit keys, Up
// and Down do leave EditLine, but FormEdit goes back into the same field with the same cursor, so
// F and G end up side by side.
TEST_F(KitFormTest, EditingMovesBetweenFieldsUntilEnterOrEsc) {
  const struct {
    const char* name;
    int focus;
    const char* keys;
    int field;
    int key;
    const char* typed_into;  // the field's text after the edit, trailing blanks cut
    int typed_field;
  } cases[] = {
      {"Enter in field 1", 1, "a.voc\r", 1, 13, "A.VOC", 1},
      {"Tab moves on inside the kit", 1, "\tb\r", 2, 13, "B", 2},
      {"Tab from the last wraps", 3, "\tc\r", 1, 13, "C", 1},
      {"Shift-Tab from the first wraps", 1, "{STab}d\r", 3, 13, "D", 3},
      {"Shift-Tab back", 3, "{STab}{STab}e\r", 1, 13, "E", 1},
      {"Esc", 2, "x\x1b", 2, 27, "X", 2},
      {"other exit keys stay in the field", 1, "f{F1}{Up}{Down}{PgDn}g\r", 1, 13, "FG", 1},
      {"input ends", 2, "h", 2, kKeyEnded, "H", 2},
  };
  for (const auto& c : cases) {
    for (std::string& value : values_) value.assign(30, ' ');
    Define(3);
    kit_.FormFocus(c.focus);
    const Left left = Edit(c.keys);
    EXPECT_EQ(left.field, c.field) << c.name;
    EXPECT_EQ(left.done, 0) << c.name;
    EXPECT_EQ(left.key, c.key) << c.name;
    for (int n = 1; n <= 3; ++n) {
      const std::string& value = values_[n - 1];
      EXPECT_EQ(value.size(), 30u) << c.name;
      const std::string expected = n == c.typed_field ? c.typed_into : "";
      // For an all-blank value find_last_not_of gives npos, and npos + 1 is 0, so the trimmed text
      // is empty. That also proves the fields not typed into stayed blank.
      EXPECT_EQ(value.substr(0, value.find_last_not_of(' ') + 1), expected)
          << c.name << ", field " << n;
    }
    EXPECT_TRUE(hm_.keyboard.empty()) << c.name;
  }
}

TEST_F(KitFormTest, TheConvertersFlow) {
  values_[0] = "IN.VOC" + std::string(24, ' ');
  Define(2);
  // Enter in the source field returns field 1; the caller moves the focus.
  EXPECT_EQ(Edit("\r").field, 1);
  kit_.FormFocus(2);
  const Left left = Edit("out.voc\r");
  EXPECT_EQ(left.field, 2);
  EXPECT_EQ(left.key, 13);
  EXPECT_EQ(values_[0], "IN.VOC" + std::string(24, ' '));
  EXPECT_EQ(values_[1], "OUT.VOC" + std::string(23, ' '));
  EXPECT_EQ(Cells(15, 5, 8), "OUT.VOC ");
  // Typing into kept text overwrites from the field's first cell.
  kit_.FormFocus(1);
  Edit("x\r");
  EXPECT_EQ(values_[0], "XN.VOC" + std::string(24, ' '));
}

TEST_F(KitFormTest, ValuesKeepTheirLength) {
  Define(2);
  // Of the 40 letters 30 fit and the rest are refused; Backspace leaves 29. The first inserted y
  // fills the line again and the second pushes one Z out, leaving two Y and 28 Z.
  const Left left = Edit(std::string(40, 'z') + "\b{Ins}{Home}yy\r");
  EXPECT_EQ(left.field, 1);
  // Insert pushes the last character out of the full line.
  EXPECT_EQ(values_[0], "YY" + std::string(28, 'Z'));
}

TEST_F(KitFormTest, AFieldThatDoesNotKeepItsTextIsBlankedOnEntry) {
  std::string kept = "KEEP";
  std::string blanked = "GONE";
  kit_.FormBegin(1, 2, 1);
  kit_.FormField(1, 2, 2, "A:", kMain, kKeepText, 0, "", &kept, 0, kMain);
  kit_.FormField(2, 2, 4, "B:", kMain, kUpperCase, 0, "", &blanked, 0, kMain);
  // Defining the field shows its old text; blanking waits until Tab enters the field.
  EXPECT_EQ(Cells(5, 4, 4), "GONE");
  Edit("\t\r");
  EXPECT_EQ(kept, "KEEP");
  EXPECT_EQ(blanked, "    ");
  EXPECT_EQ(Cells(5, 4, 4), "    ");
  EXPECT_EQ(Cells(4, 3, 6), "      ");  // box 0: no frame drawn
}

TEST_F(KitFormTest, AFieldTakesItsOwnCharacters) {
  std::string digits = "   ";
  std::string letters = "   ";
  kit_.FormBegin(1, 2, 1);
  kit_.FormField(1, 2, 2, "N:", kMain, kKeepText, 0, "0123456789", &digits, 1, kMain);
  kit_.FormField(2, 2, 5, "L:", kMain, kKeepText | kUpperCase, 0, "ID", &letters, 1, kMain);
  // The a is refused by the digits field and the 2 by the letters field, while i and d fold to
  // upper case and pass.
  Edit("a1\tid2\r");
  EXPECT_EQ(digits, "1  ");
  EXPECT_EQ(letters, "ID ");
}

TEST_F(KitFormTest, NoFormOrNoWindowEndsAtOnce) {
  Kit kit(hm_.machine());
  hm_.keyboard.Type("\r");
  int field = -1, done = -1, key = 0;
  kit.FormEdit(field, done, key);
  EXPECT_EQ(key, kKeyEnded);
  // The field is stored although its window is missing, so this reaches the window check in
  // FormEdit rather than the one for an empty form.
  kit.FormBegin(7, 1, 1);  // window 7 is not open
  std::string value = "  ";
  kit.FormField(1, 0, 0, "x", kMain, 0, 0, "", &value, 0, kMain);
  kit.FormEdit(field, done, key);
  EXPECT_EQ(key, kKeyEnded);
  // The Enter typed at the start is still queued: neither call waited for a key.
  EXPECT_FALSE(hm_.keyboard.empty());
}

}  // namespace
}  // namespace kit

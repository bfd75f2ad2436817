/*
 * Drives WinInput with queued keys and checks the edited text, final cursor, result code and
 * ending key. Most tests are tables of InputCase rows run through Check, split into what
 * characters are taken, how editing keys move and shift text, and which keys end the input. The
 * remaining tests look at the screen: cursor position before each key, clipping at the frame, and
 * a window that is not open. The window's own cursor, set by WinLocate, decides where the line
 * appears.
 */
#include <gtest/gtest.h>

#include "common/kit/kit.h"
#include "common/kit/testing/kit_test_support.h"
#include "pc/headless/headless_machine.h"

namespace kit {
namespace {

using testing::Keys;

const pc::Key kEnter = pc::Key::Char(pc::keys::kEnter);
const pc::Key kEsc = pc::Key::Char(pc::keys::kEsc);
// The key WinInput hands back when the queue runs dry before an ending key.
const pc::Key kNoKey = pc::Key{};

// One run of WinInput: the first members are its arguments and the keys to press, those from
// edited on are what must come back. The text's length fixes the width of the line, so edited has
// the same length as text.
struct InputCase {
  const char* name;
  std::string text;
  int cursor;
  int options;
  int exit_keys;
  const char* allowed;
  const char* keys;
  std::string edited;
  int final_cursor;
  int result;
  pc::Key key;
};

// Check can run many cases on one window because WinInput does not move the window's cursor: each
// line is drawn at the same place.
class KitInputTest : public ::testing::Test {
 protected:
  // A window whose interior starts at screen cell (5, 3); the field at (2, 1) in it.
  void SetUp() override {
    kit_.WinOpen(5, 3, 40, 8, 0x01, 0x1F, "", 1);
    kit_.WinSetAttr(1, 0x1B);
    kit_.WinLocate(1, 2, 1);
  }
  void Check(const InputCase& c) {
    testing::Press(hm_.keyboard, c.keys);
    std::string text = c.text;
    int cursor = c.cursor;
    // A value no case expects, so a key left unset would fail the comparison.
    pc::Key key{99, 99};
    EXPECT_EQ(kit_.WinInput(1, text, cursor, c.options, c.exit_keys, c.allowed, key), c.result)
        << c.name;
    EXPECT_EQ(text, c.edited) << c.name;
    EXPECT_EQ(cursor, c.final_cursor) << c.name;
    EXPECT_EQ(key, c.key) << c.name;
    // Leftover keys are reported and then drained, since they would otherwise feed the next case
    // in the table.
    EXPECT_TRUE(hm_.keyboard.empty()) << c.name << ": keys left after the input ended";
    while (!hm_.keyboard.empty()) hm_.keyboard.Wait();
  }

  pc::headless::HeadlessMachine hm_;
  Kit kit_{hm_.machine()};
};

TEST_F(KitInputTest, StartingTextAndWhatIsTaken) {
  // Without a keep bit the text is blanked first: " 00000" with the cursor at 1 takes 1, refuses
  // x, takes 1025 and ends as " 11025" with the cursor at 6. Folding comes before the allowed set
  // is checked: i passes "ID" with kUpperCase and is refused without it.
  const InputCase cases[] = {
      {"blanked, digits only", " 00000", 1, 0, 0, "0123456789", "1x1025\r", " 11025", 6,
       kInputEnter, kEnter},
      {"kept text is overwritten", "ABC  ", 0, kKeepText, 0, "", "xy\r", "xyC  ", 2, kInputEnter,
       kEnter},
      {"the form bit keeps too", "ABC", 0, kKeepTextForm, 0, "", "\r", "ABC", 0, kInputEnter,
       kEnter},
      {"ID folded", "  ", 1, kUpperCase, 0, "ID", "ax i\r", " I", 2, kInputEnter, kEnter},
      {"ID unfolded refuses i", "  ", 1, 0, 0, "ID", "iD\r", " D", 2, kInputEnter, kEnter},
      {"options 18: digits, point, signs", "   ", 1, 18, 0, "", "a 5/.\r", " 5.", 3, kInputEnter,
       kEnter},
      {"options 18: signs", "    ", 0, 18, 0, "", "-x+_3\r", "-+3 ", 3, kInputEnter, kEnter},
      {"10h with digits refused", "   ", 0, kRefuseClasses | kClassDigits, 0, "", "1a.B\r", "a.B",
       3, kInputEnter, kEnter},
      {"every printable character", "     ", 0, 0, 0, "", "a/_\x81\x7f\r", "a/_\x81 ", 4,
       kInputEnter, kEnter},
      {"upper case everywhere", "   ", 0, kUpperCase, 0, "", "ab1\r", "AB1", 3, kInputEnter,
       kEnter},
  };
  for (const InputCase& c : cases) Check(c);
}

TEST_F(KitInputTest, EditingKeys) {
  // The cursor may stand one past the last cell, where typing is refused: " 000" from 1 takes 1, 2
  // and 3, then drops 4 and 5. End goes behind the last nonblank character, so it can reach that
  // place, while Right stops on the last cell. A starting cursor of 7 in a line of two is pulled
  // back to 2, so Backspace removes the B.
  const InputCase cases[] = {
      {"typing past the end is refused", " 000", 1, 0, 0, "0123456789", "12345\r", " 123", 4,
       kInputEnter, kEnter},
      {"back into a full line", " 000", 1, 0, 0, "0123456789",
       "123{Left}9{Left}{Left}{Left}{Left}8\r", "8129", 1, kInputEnter, kEnter},
      {"Backspace shifts left", "ABCDE", 3, kKeepText, 0, "", "\b\r", "ABDE ", 2, kInputEnter,
       kEnter},
      {"Backspace at the start", "ABCDE", 0, kKeepText, 0, "", "\b\r", "ABCDE", 0, kInputEnter,
       kEnter},
      {"Backspace at the end", "ABC", 0, kKeepText, 0, "", "{End}\b\b\r", "A  ", 1, kInputEnter,
       kEnter},
      {"Delete at the cursor", "ABCDE", 1, kKeepText, 0, "", "{Del}{Del}\r", "ADE  ", 1,
       kInputEnter, kEnter},
      {"Delete past the end", "ABC", 0, kKeepText, 0, "", "{End}{Del}\r", "ABC", 3, kInputEnter,
       kEnter},
      {"Home and End", "AB   ", 1, kKeepText, 0, "", "{End}x{Home}y\r", "yBx  ", 1, kInputEnter,
       kEnter},
      {"End of a blank line", "    ", 2, kKeepText, 0, "", "{End}z\r", "z   ", 1, kInputEnter,
       kEnter},
      {"Insert shifts right", "ABCD", 1, kKeepText, 0, "", "{Ins}xy\r", "AxyB", 3, kInputEnter,
       kEnter},
      {"Insert twice overwrites", "ABCD", 1, kKeepText, 0, "", "{Ins}{Ins}x\r", "AxCD", 2,
       kInputEnter, kEnter},
      {"Right stops at the last cell", "ABC", 0, kKeepText, 0, "", "{Right}{Right}{Right}z\r",
       "ABz", 3, kInputEnter, kEnter},
      {"Left stops at the first cell", "ABC", 1, kKeepText, 0, "", "{Left}{Left}q\r", "qBC", 1,
       kInputEnter, kEnter},
      {"the cursor starts inside the line", "AB", 7, kKeepText, 0, "", "\b\r", "A ", 1, kInputEnter,
       kEnter},
      {"an empty line", "", 0, 0, 0, "", "abc\r", "", 0, kInputEnter, kEnter},
  };
  for (const InputCase& c : cases) Check(c);
}

TEST_F(KitInputTest, KeysThatEndTheInput) {
  // An exit key whose bit is missing is swallowed and editing goes on, as with F2 before F1. Up
  // and Down end the line even with exit keys 0. Text typed before the ending key is kept in each
  // case.
  const InputCase cases[] = {
      {"Esc ignored with ExitKeys 0", "  ", 1, kUpperCase, 0, "ID", "\x1b\t{F1}{PgDn}d\r", " D", 2,
       kInputEnter, kEnter},
      {"Esc with its bit", " 000", 1, 0, kExitEsc, "0123456789", "1\x1b", " 1  ", 2, kInputExitKey,
       kEsc},
      {"Up ends", " 000", 1, 0, 0, "0123456789", "5{Up}", " 5  ", 2, kInputExitKey,
       pc::Key::Extended(pc::keys::kUp)},
      {"Down ends", "  ", 1, 0, 0, "", "{Down}", "  ", 1, kInputExitKey,
       pc::Key::Extended(pc::keys::kDown)},
      {"F1 with bit 0, F2 without bit 1", "  ", 0, 0, 1, "", "{F2}{F1}", "  ", 0, kInputExitKey,
       pc::Key::Extended(pc::keys::kF1)},
      {"PgUp without its bit, Tab with", "  ", 0, 0, (1 << 11) | kExitTab, "", "{PgUp}\t", "  ", 0,
       kInputExitKey, pc::Key::Char(pc::keys::kTab)},
      {"Shift-Tab bit", "  ", 0, 0, kExitShiftTab, "", "{STab}", "  ", 0, kInputExitKey,
       pc::Key::Extended(pc::keys::kShiftTab)},
      {"end of input", " 000", 1, 0, 0, "0123456789", "12", " 12 ", 3, kInputEnded, kNoKey},
  };
  for (const InputCase& c : cases) Check(c);
}

TEST_F(KitInputTest, FieldIsShownInTheWindowAttributeWithTheCursorAtTheEditPosition) {
  testing::CursorWatchingKeyboard keyboard(hm_.text, "12{Left}");
  // The same screen with another keyboard, one that notes the cursor each time a key is waited
  // for.
  pc::Machine machine{hm_.clock, hm_.ports, keyboard, hm_.text, hm_.console};
  Kit kit(machine);
  kit.WinOpen(5, 3, 40, 8, 0x01, 0x1F, "", 1);
  kit.WinSetAttr(1, 0x1B);
  kit.WinLocate(1, 2, 1);
  std::string text = " 000";
  int cursor = 1;
  pc::Key key;
  EXPECT_EQ(kit.WinInput(1, text, cursor, 0, 0, "0123456789", key), kInputEnded);
  // Interior cell (2, 1) is screen cell (7, 4).
  using Seen = testing::CursorWatchingKeyboard::Seen;
  // The cursor starts at 7 + 1 = 8, moves to 9 and 10 with the two digits and back to 9 with Left.
  // The fourth entry is the wait that finds no more keys and ends the input.
  EXPECT_EQ(keyboard.seen,
            (std::vector<Seen>{{8, 4, true}, {9, 4, true}, {10, 4, true}, {9, 4, true}}));
  EXPECT_EQ(hm_.Row(4, 7, 4), " 12 ");
  for (int column = 7; column < 11; ++column) EXPECT_EQ(hm_.text.Get(column, 4).attr, 0x1B);
  EXPECT_FALSE(hm_.text.cursor_visible());
}

TEST_F(KitInputTest, AFieldReachingPastTheInteriorIsCutAtTheFrame) {
  // Only the drawing is cut: the field still takes all six characters. Columns 30 to 33 are screen
  // cells 35 to 38, and cell 39 is the frame.
  kit_.WinLocate(1, 30, 2);  // interior columns 0..33: four cells of the field show
  hm_.keyboard.Type("abcdef\r");
  std::string text(6, ' ');
  int cursor = 0;
  pc::Key key;
  EXPECT_EQ(kit_.WinInput(1, text, cursor, 0, 0, "", key), kInputEnter);
  EXPECT_EQ(text, "abcdef");
  EXPECT_EQ(hm_.Row(5, 35, 6), "abcd\xB3 ");
}

TEST_F(KitInputTest, AWindowThatIsNotOpenTakesNoKeys) {
  hm_.keyboard.Type("1\r");
  std::string text = "ab";
  int cursor = 0;
  pc::Key key{1, 1};
  EXPECT_EQ(kit_.WinInput(5, text, cursor, 0, 0, "", key), kInputEnded);
  // Options 0 would blank the text of an open window, so this shows that the window check comes
  // first.
  EXPECT_EQ(text, "ab");
  EXPECT_FALSE(hm_.keyboard.empty());
}

}  // namespace
}  // namespace kit

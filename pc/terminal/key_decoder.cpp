#include "pc/terminal/key_decoder.h"

#include <array>
#include <optional>

namespace pc::terminal {
namespace {

using Kind = DecodedKey::Kind;

constexpr uint8_t kEscByte = 0x1B;
// No key's sequence is longer; a longer run after ESC is not a sequence.
constexpr size_t kLongestSequence = 16;

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4.
constexpr int kNoModifier = 1;
constexpr int kShiftModifier = 2;

DecodedKey KeyOf(Key key, size_t length) { return {Kind::kKey, key, length}; }
DecodedKey Extended(uint8_t scan, size_t length) { return KeyOf(Key::Extended(scan), length); }
DecodedKey Ignored(size_t length) { return {Kind::kIgnored, Key{}, length}; }
DecodedKey NeedMore() { return {}; }
DecodedKey LoneEsc() { return KeyOf(Key::Char(keys::kEsc), 1); }
// Bytes that ran out before the sequence ended.
DecodedKey CutShort(bool final) { return final ? LoneEsc() : NeedMore(); }

struct Code {
  int number;
  uint8_t scan;
};

// ESC [ n ~ : VT220 editing keys, rxvt and Linux console Home/End, F1 to F10, and
// F13 to F20, which the Linux console and rxvt send for Shift+F3 to Shift+F10.
constexpr std::array<Code, 26> kTildeCodes = {{
    {1, keys::kHome},         {2, keys::kInsert},       {3, keys::kDelete},
    {4, keys::kEnd},          {5, keys::kPgUp},         {6, keys::kPgDn},
    {7, keys::kHome},         {8, keys::kEnd},          {11, keys::kF1},
    {12, keys::kF1 + 1},      {13, keys::kF1 + 2},      {14, keys::kF1 + 3},
    {15, keys::kF1 + 4},      {17, keys::kF1 + 5},      {18, keys::kF1 + 6},
    {19, keys::kF1 + 7},      {20, keys::kF1 + 8},      {21, keys::kF1 + 9},
    {25, keys::kShiftF1 + 2}, {26, keys::kShiftF1 + 3}, {28, keys::kShiftF1 + 4},
    {29, keys::kShiftF1 + 5}, {31, keys::kShiftF1 + 6}, {32, keys::kShiftF1 + 7},
    {33, keys::kShiftF1 + 8}, {34, keys::kShiftF1 + 9},
}};

// The final letter of ESC [ x and ESC O x.
constexpr std::array<Code, 10> kLetterCodes = {{
    {'A', keys::kUp},
    {'B', keys::kDown},
    {'C', keys::kRight},
    {'D', keys::kLeft},
    {'H', keys::kHome},
    {'F', keys::kEnd},
    {'P', keys::kF1},
    {'Q', keys::kF1 + 1},
    {'R', keys::kF1 + 2},
    {'S', keys::kF1 + 3},
}};

template <size_t N>
std::optional<uint8_t> Find(const std::array<Code, N>& codes, int number) {
  for (const Code& code : codes) {
    if (code.number == number) return code.scan;
  }
  return std::nullopt;
}

bool IsFunctionKey(uint8_t scan) { return scan >= keys::kF1 && scan < keys::kF1 + 10; }

// Shift turns F1..F10 into Shift+F1..Shift+F10 and leaves the grey keys as they are, as
// on the PC. Ctrl and Alt give the PC other codes still (Ctrl+Up is 141), not taken here.
std::optional<uint8_t> WithModifier(uint8_t scan, int modifier) {
  if (modifier == kNoModifier) return scan;
  if (modifier != kShiftModifier) return std::nullopt;
  return IsFunctionKey(scan) ? static_cast<uint8_t>(scan - keys::kF1 + keys::kShiftF1) : scan;
}

DecodedKey ScanOrIgnored(std::optional<uint8_t> scan, int modifier, size_t length) {
  if (scan) scan = WithModifier(*scan, modifier);
  return scan ? Extended(*scan, length) : Ignored(length);
}

// ESC [ [ A..E: the Linux console's F1 to F5.
DecodedKey LinuxConsoleFunction(std::span<const uint8_t> bytes, bool final) {
  if (bytes.size() < 4) return CutShort(final);
  if (bytes[3] < 'A' || bytes[3] > 'E') return LoneEsc();
  return Extended(static_cast<uint8_t>(keys::kF1 + bytes[3] - 'A'), 4);
}

// ESC [ parameters intermediates final, as ECMA-48 defines a control sequence.
DecodedKey ControlSequence(std::span<const uint8_t> bytes, bool final) {
  if (bytes.size() > 2 && bytes[2] == '[') return LinuxConsoleFunction(bytes, final);
  std::array<int, 2> numbers = {0, 0};
  int count = 0;      // numbers seen, as 1 + the semicolons once a parameter started
  bool plain = true;  // digits and semicolons only: a sequence of the keys below
  for (size_t i = 2; i < bytes.size() && i < kLongestSequence; ++i) {
    const uint8_t b = bytes[i];
    if (b >= '0' && b <= '9') {
      if (count == 0) count = 1;
      if (count <= 2 && numbers[count - 1] < 1000) {
        numbers[count - 1] = numbers[count - 1] * 10 + (b - '0');
      }
    } else if (b == ';') {
      count = (count == 0 ? 2 : count + 1);
    } else if ((b >= 0x3C && b <= 0x3F) || (b >= 0x20 && b <= 0x2F)) {
      // private parameters (< = > ?) or intermediate bytes
      plain = false;
    } else if (b >= 0x40 && b <= 0x7E) {  // the final byte
      const size_t length = i + 1;
      if (!plain || count > 2) return Ignored(length);
      const int modifier = count == 2 ? numbers[1] : kNoModifier;
      if (b == '~') return ScanOrIgnored(Find(kTildeCodes, numbers[0]), modifier, length);
      if (b == 'Z') return count == 0 ? Extended(keys::kShiftTab, length) : Ignored(length);
      // Letter keys take no parameter, or a modifier as 1;m.
      if (count == 1 || (count == 2 && numbers[0] != 1)) return Ignored(length);
      return ScanOrIgnored(Find(kLetterCodes, b), modifier, length);
    } else {
      return LoneEsc();  // a control byte: not a sequence
    }
  }
  return bytes.size() < kLongestSequence ? CutShort(final) : LoneEsc();
}

// ESC O final, or ESC O m final with an old xterm's modifier: keys in application mode.
DecodedKey SingleShift(std::span<const uint8_t> bytes, bool final) {
  int modifier = kNoModifier;
  for (size_t i = 2; i < bytes.size() && i < 4; ++i) {
    const uint8_t b = bytes[i];
    if (b >= '0' && b <= '9' && i == 2) {
      modifier = b - '0';
    } else if (b >= 0x40 && b <= 0x7E) {
      if (b == 'M') return KeyOf(Key::Char(keys::kEnter), i + 1);  // keypad Enter
      return ScanOrIgnored(Find(kLetterCodes, b), modifier, i + 1);
    } else {
      return LoneEsc();
    }
  }
  return bytes.size() < 4 ? CutShort(final) : LoneEsc();
}

DecodedKey Escape(std::span<const uint8_t> bytes, bool final) {
  if (bytes.size() < 2) return CutShort(final);
  if (bytes[1] == '[') return ControlSequence(bytes, final);
  if (bytes[1] == 'O') return SingleShift(bytes, final);
  return LoneEsc();  // the next byte is a key of its own
}

}  // namespace

DecodedKey DecodeKey(std::span<const uint8_t> bytes, bool final) {
  const uint8_t b = bytes[0];
  switch (b) {
    case kEscByte:
      return Escape(bytes, final);
    case '\r':
    case '\n':
      return KeyOf(Key::Char(keys::kEnter), 1);
    case 0x7F:
      return KeyOf(Key::Char(keys::kBackspace), 1);
    case 0:
      return Ignored(1);  // Key{0, 0} would be an extended key without a scan code
    default:
      return KeyOf(Key::Char(b), 1);
  }
}

}  // namespace pc::terminal

#include "pc/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace pc::terminal {
namespace {

using Kind = DecodedKey::Kind;

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Every key of `input`, decoded as a whole input that has ended.
std::vector<Key> DecodeAll(std::string_view input) {
  std::vector<Key> keys;
  while (!input.empty()) {
    const DecodedKey decoded = DecodeKey(Bytes(input), /*final=*/true);
    EXPECT_NE(decoded.kind, Kind::kNeedMore) << "at the end of the input";
    EXPECT_GE(decoded.length, 1u);
    if (decoded.kind == Kind::kNeedMore || decoded.length == 0) break;
    if (decoded.kind == Kind::kKey) keys.push_back(decoded.key);
    input.remove_prefix(decoded.length);
  }
  return keys;
}

constexpr Key C(uint8_t code) { return Key::Char(code); }
constexpr Key X(uint8_t scan) { return Key::Extended(scan); }

TEST(KeyDecoderTest, EscapeStringsGiveBiosKeys) {
  struct Case {
    std::string_view input;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      // Plain bytes.
      {"a", {C('a')}},
      {"\r", {C(13)}},
      {"\n", {C(13)}},
      {"\r\n", {C(13), C(13)}},
      {"\t", {C(9)}},
      {"\x7f", {C(8)}},
      {"\b", {C(8)}},
      {std::string_view("\0x", 2), {C('x')}},
      {"\xc9", {C(0xC9)}},
      // A lone ESC, and ESC before bytes that do not continue a sequence.
      {"\x1b", {C(27)}},
      {"\x1by", {C(27), C('y')}},
      {"\x1b\x1b", {C(27), C(27)}},
      {"\x1b\r", {C(27), C(13)}},
      {"\x1b\x1b[A", {C(27), X(72)}},
      // Sequences cut short by the end of the input: Esc, then their bytes as keys.
      {"\x1b[", {C(27), C('[')}},
      {"\x1b[1;", {C(27), C('['), C('1'), C(';')}},
      {"\x1bO", {C(27), C('O')}},
      {"\x1b[\x1b[B", {C(27), C('['), X(80)}},
      // F1..F10: xterm, VT220/rxvt and the Linux console.
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", {X(59), X(60), X(61), X(62)}},
      {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {X(59), X(60), X(61), X(62)}},
      {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {X(59), X(60), X(61), X(62), X(63)}},
      {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {X(63), X(64), X(65), X(66), X(67), X(68)}},
      // Shift+F1..Shift+F10.
      {"\x1b[1;2P\x1b[1;2Q\x1b[1;2R\x1b[1;2S", {X(84), X(85), X(86), X(87)}},
      {"\x1bO2P", {X(84)}},
      {"\x1b[15;2~\x1b[17;2~\x1b[21;2~", {X(88), X(89), X(93)}},
      {"\x1b[25~\x1b[26~\x1b[28~\x1b[34~", {X(86), X(87), X(88), X(93)}},
      // Arrows, normal and application mode, and with Shift.
      {"\x1b[A\x1b[B\x1b[D\x1b[C", {X(72), X(80), X(75), X(77)}},
      {"\x1bOA\x1bOB\x1bOD\x1bOC", {X(72), X(80), X(75), X(77)}},
      {"\x1b[1;2A", {X(72)}},
      // Editing keys.
      {"\x1b[H\x1bOH\x1b[1~\x1b[7~", {X(71), X(71), X(71), X(71)}},
      {"\x1b[F\x1bOF\x1b[4~\x1b[8~", {X(79), X(79), X(79), X(79)}},
      {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {X(73), X(81), X(82), X(83)}},
      {"\x1b[Z", {X(15)}},
      {"\x1bOM", {C(13)}},
      // Keys the PC program cannot have seen vanish whole, the keys around them stay.
      {"a\x1b[23~b", {C('a'), C('b')}},             // F11
      {"\x1b[1;5A\x1b[3;5~x", {C('x')}},            // Ctrl+Up, Ctrl+Delete
      {"\x1b[?1;2c\x1b[200~z\x1b[201~", {C('z')}},  // a device answer, bracketed paste
      {"\x1b[99~\x1bOx", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeAll(c.input), c.keys)
        << "input: " << testing::PrintToString(std::string(c.input));
  }
}

TEST(KeyDecoderTest, StartOfASequenceWaitsForMoreUntilFinal) {
  for (const std::string_view start :
       {"\x1b", "\x1b[", "\x1b[1", "\x1b[1;", "\x1b[1;2", "\x1bO", "\x1bO2", "\x1b[[", "\x1b[15"}) {
    EXPECT_EQ(DecodeKey(Bytes(start), false).kind, Kind::kNeedMore)
        << testing::PrintToString(std::string(start));
    EXPECT_EQ(DecodeKey(Bytes(start), true), (DecodedKey{Kind::kKey, C(27), 1}))
        << testing::PrintToString(std::string(start));
  }
  // A whole sequence needs nothing after it, and a byte that cannot continue one ends the
  // wait at once.
  EXPECT_EQ(DecodeKey(Bytes("\x1b[A"), false), (DecodedKey{Kind::kKey, X(72), 3}));
  EXPECT_EQ(DecodeKey(Bytes("\x1bq"), false), (DecodedKey{Kind::kKey, C(27), 1}));
  EXPECT_EQ(DecodeKey(Bytes("\x1b[\x01"), false), (DecodedKey{Kind::kKey, C(27), 1}));
  // A run that never ends is no sequence.
  EXPECT_EQ(DecodeKey(Bytes("\x1b[11111111111111111111"), false),
            (DecodedKey{Kind::kKey, C(27), 1}));
}

}  // namespace
}  // namespace pc::terminal

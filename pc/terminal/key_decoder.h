#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "pc/keyboard.h"

namespace pc::terminal {

// What the bytes at the front of a terminal's or a pipe's input mean.
struct DecodedKey {
  enum class Kind {
    kKey,       // `key`, made of the first `length` bytes
    kIgnored,   // the first `length` bytes are the sequence of a key the PC has no code for
    kNeedMore,  // the bytes begin a sequence that may go on; ask again when more came
  };
  Kind kind = Kind::kNeedMore;
  Key key;
  size_t length = 0;

  bool operator==(const DecodedKey&) const = default;
};

// Decodes the first key of `bytes` (not empty) as a BIOS key: CR and LF are Enter, 8 and
// 127 Backspace, and the xterm, VT and Linux console sequences of the function, arrow
// and editing keys their scan codes. `final` says that no further byte will come in
// time (the input ended or the escape delay passed): a sequence cut short then leaves
// its ESC as Esc and its other bytes as keys of their own.
DecodedKey DecodeKey(std::span<const uint8_t> bytes, bool final);

}  // namespace pc::terminal

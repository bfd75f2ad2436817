#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace pc::fonts {

// Code page 437 as the PC draws it, code by code: the Unicode code point of each of the
// 256 characters, the control range as its symbols (smileys, arrows, notes) and 0 as a
// blank.
extern const std::array<char32_t, 256> kCp437Unicode;

// A second code point that fonts use for the same shape (the triangles of 10h and 11h
// are drawn as U+25B6 and U+25C0 as often as U+25BA and U+25C4); 0 for none.
char32_t Cp437Alternate(uint8_t code);

// The code page 437 character drawn as `code_point`, for typed text; empty when there is
// none. Code points below 80h are themselves.
std::optional<uint8_t> UnicodeToCp437(char32_t code_point);

}  // namespace pc::fonts

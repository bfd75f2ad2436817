#pragma once

// File names as messages show them: control characters escaped, and a name too long
// for its line shortened from the left.

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// The name with control characters (bytes below 32, and 127) escaped as `ls -b` shows
// them: \n \t \r \a \b \f \v, others as \ooo; a backslash becomes \\. The C1 controls
// too, each byte as \ooo: U+0080 to U+009F in UTF-8, and a byte 80h to 9Fh that is part
// of no UTF-8 letter. Every other byte stays as it is.
std::string EscapedName(std::string_view name);
// The character that starts at `at` of `text`: its bytes (a UTF-8 letter's, else one),
// and whether it is a control (C0, DEL or C1) that a message escapes.
struct Character {
  size_t length;
  bool control;
};
Character CharacterAt(std::string_view text, size_t at);

// The characters of a value a message repeats: a value given on the command line is
// escaped as a name is, and a long one shows its first kLongestShownValue characters and
// "...".
inline constexpr size_t kLongestShownValue = 20;
std::string ShownValue(std::string_view value);

// A shown (escaped) name that fits `width` is returned as is; a longer one keeps its tail
// after "..." (code page 437 has no ellipsis), cut after a "/" where that keeps the last
// component whole, and never inside an escape. At most `width` characters; below 4, the
// last `width` characters alone.
std::string ShortenedName(std::string_view shown, size_t width);

// A name as a form field shows it: each UTF-8 letter as its code page 437 glyph, "?"
// where the code page has none (and for a byte that is no UTF-8); ASCII as it is.
std::string FieldGlyphs(std::string_view name);

// The name an edited field gives: each glyph above 7Fh back as its UTF-8 letter.
std::string NameFromGlyphs(std::string_view glyphs);

}  // namespace text

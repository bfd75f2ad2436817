#include "common/text/shown_name.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "pc/fonts/cp437_unicode.h"

namespace text {
namespace {

constexpr std::string_view kDots = "...";

// The C escape letter of a control character, or 0 when it is shown in octal.
char EscapeLetter(uint8_t byte) {
  switch (byte) {
    case '\a':
      return 'a';
    case '\b':
      return 'b';
    case '\t':
      return 't';
    case '\n':
      return 'n';
    case '\v':
      return 'v';
    case '\f':
      return 'f';
    case '\r':
      return 'r';
    default:
      return 0;
  }
}

// The length of the escape or plain character that starts at `at` of an escaped name.
size_t ShownLength(std::string_view shown, size_t at) {
  if (shown[at] != '\\' || at + 1 >= shown.size()) return 1;
  const char next = shown[at + 1];
  return (next >= '0' && next <= '7') ? std::min<size_t>(4, shown.size() - at) : 2;
}

}  // namespace

namespace {

// The code point of the UTF-8 sequence at `at`, and its length; nothing for a byte that
// starts no well-formed sequence (it is then one byte long).
std::optional<char32_t> DecodeAt(std::string_view text, size_t at, size_t& length) {
  const auto lead = static_cast<uint8_t>(text[at]);
  length = 1;
  if (lead < 0x80) return lead;
  int more = 0;
  char32_t code = 0;
  if ((lead & 0xE0) == 0xC0) {
    more = 1;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3;
    code = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (at + more >= text.size()) return std::nullopt;
  for (int i = 1; i <= more; ++i) {
    const auto next = static_cast<uint8_t>(text[at + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are no letters.
  constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (code < kLeast[more] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
    return std::nullopt;
  }
  length = static_cast<size_t>(more) + 1;
  return code;
}

void AppendUtf8(std::string& text, char32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::string FieldGlyphs(std::string_view name) {
  std::string glyphs;
  for (size_t at = 0; at < name.size();) {
    size_t length = 1;
    const std::optional<char32_t> code = DecodeAt(name, at, length);
    const std::optional<uint8_t> glyph =
        code ? pc::fonts::UnicodeToCp437(*code) : std::optional<uint8_t>();
    glyphs += glyph ? static_cast<char>(*glyph) : '?';
    at += length;
  }
  return glyphs;
}

std::string NameFromGlyphs(std::string_view glyphs) {
  std::string name;
  for (const char c : glyphs) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x80) {
      name += c;
    } else {
      AppendUtf8(name, pc::fonts::kCp437Unicode[byte]);
    }
  }
  return name;
}

Character CharacterAt(std::string_view text, size_t at) {
  const auto byte = static_cast<uint8_t>(text[at]);
  if (byte < 32 || byte == 127) return {1, true};
  if (byte < 0x80) return {1, false};
  // The C1 controls: U+0080 to U+009F, or such a byte on its own, which a terminal may
  // take as one.
  size_t length = 1;
  const std::optional<char32_t> code = DecodeAt(text, at, length);
  if (code) return {length, *code <= 0x9F};
  return {1, byte <= 0x9F};
}

std::string EscapedName(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  for (size_t at = 0; at < name.size();) {
    const Character character = CharacterAt(name, at);
    if (!character.control) {
      shown +=
          name[at] == '\\' ? std::string("\\\\") : std::string(name.substr(at, character.length));
      at += character.length;
      continue;
    }
    for (const char part : name.substr(at, character.length)) {
      const auto byte = static_cast<uint8_t>(part);
      shown += '\\';
      if (const char letter = EscapeLetter(byte)) {
        shown += letter;
      } else {
        shown += static_cast<char>('0' + (byte >> 6));
        shown += static_cast<char>('0' + ((byte >> 3) & 7));
        shown += static_cast<char>('0' + (byte & 7));
      }
    }
    at += character.length;
  }
  return shown;
}

std::string ShownValue(std::string_view value) {
  std::string shown = EscapedName(value);
  if (shown.size() <= kLongestShownValue + kDots.size()) return shown;
  // Characters, not bytes: an escape or a letter's UTF-8 bytes count as one.
  const auto character_length = [&shown](size_t at) {
    size_t length = ShownLength(shown, at);
    while (at + length < shown.size() && (static_cast<uint8_t>(shown[at + length]) & 0xC0) == 0x80)
      ++length;
    return length;
  };
  size_t cut = 0;
  for (size_t count = 0; count < kLongestShownValue && cut < shown.size(); ++count) {
    cut += character_length(cut);
  }
  return shown.substr(0, cut) + std::string(kDots);
}

std::string ShortenedName(std::string_view shown, size_t width) {
  if (shown.size() <= width) return std::string(shown);
  if (width < kDots.size() + 1) return std::string(shown.substr(shown.size() - width));
  // The first character boundary from which the tail fits beside the dots.
  const size_t earliest = shown.size() - (width - kDots.size());
  size_t cut = 0;
  while (cut < earliest) cut += ShownLength(shown, cut);
  // Cutting after a "/" of the tail keeps the last component whole, unless only slashes
  // follow it.
  const size_t slash = shown.find('/', cut);
  const bool on_boundary = shown[cut - 1] == '/' || (cut < shown.size() && shown[cut] == '/');
  if (!on_boundary && slash != std::string_view::npos &&
      shown.find_first_not_of('/', slash + 1) != std::string_view::npos) {
    cut = slash + 1;
  }
  return std::string(kDots) + std::string(shown.substr(cut));
}

}  // namespace text

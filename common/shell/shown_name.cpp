#include "common/shell/shown_name.h"

#include <algorithm>
#include <cstdint>

namespace shell {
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

std::string EscapedName(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  for (const char c : name) {
    const auto byte = static_cast<uint8_t>(c);
    if (c == '\\') {
      shown += "\\\\";
    } else if (byte >= 32 && byte != 127) {
      shown += c;
    } else if (const char letter = EscapeLetter(byte)) {
      shown += '\\';
      shown += letter;
    } else {
      shown += '\\';
      shown += static_cast<char>('0' + (byte >> 6));
      shown += static_cast<char>('0' + ((byte >> 3) & 7));
      shown += static_cast<char>('0' + (byte & 7));
    }
  }
  return shown;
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

}  // namespace shell

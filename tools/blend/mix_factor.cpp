#include "tools/blend/mix_factor.h"

#include <locale.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace blend {
namespace {

bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Numbers are read with the C locale's point, whatever the user's locale.
locale_t NumberLocale() {
  static const locale_t kLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t{});
  return kLocale;
}

}  // namespace

float NumericValue(std::string_view text) {
  // The number's characters without the skipped ones, converted once (rounded to single)
  // and independently of the locale, whose decimal point may be a comma.
  std::string number;
  bool point_seen = false;
  bool digit_seen = false;
  for (const char c : text) {
    if (IsSkipped(c)) continue;
    if ((c == '+' || c == '-') && number.empty()) {
      number += c;
    } else if (c == '.' && !point_seen) {
      point_seen = true;
      number += c;
    } else if (IsDigit(c)) {
      digit_seen = true;
      number += c;
    } else {
      break;
    }
  }
  if (!digit_seen) return 0.0f;
  // Rounded to the nearest single once (the C library's conversion, not from_chars, whose
  // rounding-mode test would load libm for this alone). A number past the single range is
  // taken as no number.
  errno = 0;
  const float value = strtof_l(number.c_str(), nullptr, NumberLocale());
  return errno == ERANGE ? 0.0f : value;
}

float MixFactor(std::string_view text) {
  const float value = NumericValue(text);
  const float factor = value / 100.0f;
  return factor;
}

}  // namespace blend

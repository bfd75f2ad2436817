#include "tools/blend/mix_factor.h"

#include <charconv>
#include <string>

namespace blend {
namespace {

bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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
  // from_chars takes no "+".
  const size_t start = number[0] == '+' ? 1 : 0;
  float value = 0.0f;
  std::from_chars(number.data() + start, number.data() + number.size(), value);
  return value;
}

float MixFactor(std::string_view text) {
  const float value = NumericValue(text);
  const float factor = value / 100.0f;
  return factor;
}

}  // namespace blend

/*
 * Turns typed text into a Resolution. NumericValue copies the leading number into a string that
 * strtod can read; ChooseResolution rounds it, tests the range and otherwise gives the default
 * with a beep.
 */
#include "viewers/wave/resolution.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "viewers/wave/wave_state.h"

namespace wave {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double NumericValue(std::string_view text) {
  size_t at = text.find_first_not_of(" \t");
  if (at == std::string_view::npos) return 0;
  std::string number;
  if (text[at] == '+' || text[at] == '-') number += text[at++];
  size_t digits = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at, ++digits) number += text[at];
  if (at < text.size() && text[at] == '.') {
    number += text[at++];
    for (; at < text.size() && IsDigit(text[at]); ++at, ++digits) number += text[at];
  }
  if (digits == 0) return 0;
  // An exponent counts only when digits follow it.
  if (at < text.size() && std::string_view("EeDd").find(text[at]) != std::string_view::npos) {
    size_t next = at + 1;
    // The exponent is built apart and joined only once a digit is found, so "3e+" stays 3. The
    // letter is always written as e because strtod does not take D: "2D1" becomes "2e1", which is
    // 20.
    std::string exponent = "e";
    if (next < text.size() && (text[next] == '+' || text[next] == '-')) exponent += text[next++];
    if (next < text.size() && IsDigit(text[next])) {
      for (; next < text.size() && IsDigit(text[next]); ++next) exponent += text[next];
      number += exponent;
    }
  }
  return std::strtod(number.c_str(), nullptr);
}

ResolutionChoice ChooseResolution(std::string_view text) {
  const double rounded = std::nearbyint(NumericValue(text));
  int resolution = 0;
  // The range is tested before the cast, as converting a double too large for int is undefined.
  // "1e999" leaves 0 here and so gets the default.
  if (rounded >= INT16_MIN && rounded <= INT16_MAX) resolution = static_cast<int>(rounded);
  if (resolution < viewer::kLeastResolution || resolution > kMaxResolution)
    return {kDefaultResolution, true};
  return {resolution, false};
}

}  // namespace wave

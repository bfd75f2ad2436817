#pragma once

// The typed Resolution: file bytes per screen column, 1..50.

#include <string_view>

namespace wave {

struct ResolutionChoice {
  int resolution;
  bool beep;  // the text was outside 1..50 or no number: 50 is used
};

// The numeric value of the leading number in `text` (blanks before it skipped; an
// optional sign, digits, a point, an exponent with E or D), 0 when there is none.
double NumericValue(std::string_view text);

// The value rounded half to even; beyond the signed 16-bit range it counts as below 1.
// Below 1 or above 50 gives 50 with one beep.
ResolutionChoice ChooseResolution(std::string_view text);

}  // namespace wave

#pragma once

// VOCBLEND's mix percentage: the number typed at the mix prompt, read the way BASIC's
// VAL reads a text, and the MixFactor it gives.

#include <string_view>

namespace blend {

// The number at the start of `text`: blanks, tabs and line feeds are skipped wherever
// they stand, then an optional sign, digits and one point are taken up to the first
// other character. A text without a number gives 0. The prompt takes no letters, so no
// exponent is read.
float NumericValue(std::string_view text);

// The numeric value / 100 in single precision; no bounds.
float MixFactor(std::string_view text);

}  // namespace blend

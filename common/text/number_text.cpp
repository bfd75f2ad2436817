/*
 * std::to_string writes the minus itself, so only other values get a blank.
 */
#include "common/text/number_text.h"

#include <cstdint>
#include <string>

namespace text {

std::string DecimalText(int64_t value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

}  // namespace text

/*
 * Folds a copy byte by byte with the header's single-character overload.
 */
#include "common/text/upper_case.h"

#include <string>
#include <string_view>

namespace text {

std::string FoldUpper(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = FoldUpper(c);
  return folded;
}

}  // namespace text

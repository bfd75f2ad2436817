#pragma once

// A text that names a file as the user gave it. The name is shown with its control
// characters escaped and, where a line is too narrow, shortened from the left.

#include <cstddef>
#include <string>

namespace text {

struct NamedText {
  std::string before;
  std::string name;
  std::string after;
  std::string Whole() const;
  // At most `width` characters: the name shortened so that the rest stays whole.
  std::string Fitted(size_t width) const;
};

}  // namespace text

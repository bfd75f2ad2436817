#pragma once

// A text that names a file as the user gave it. The name is shown with its control
// characters escaped and, where a line is too narrow, shortened from the left.

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

struct NamedText {
  std::string before;
  std::string name;
  std::string after;
  // What follows the name where the whole line is given, when it says more than `after`
  // (the system's own words for an error); empty when it says the same.
  std::string full_after{};
  // Adds `more` to the end of both forms.
  void Append(std::string_view more) {
    after += more;
    if (!full_after.empty()) full_after += more;
  }
  std::string Whole() const;
  // At most `width` characters: the name shortened so that the rest stays whole.
  std::string Fitted(size_t width) const;
};

}  // namespace text

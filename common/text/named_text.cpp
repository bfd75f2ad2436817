/*
 * Joins a text's parts around its escaped name, whole or with the name shortened to fit a width.
 */
#include "common/text/named_text.h"

#include <cstddef>
#include <string>

#include "common/text/shown_name.h"

namespace text {

std::string NamedText::Whole() const {
  return before + EscapedName(name) + (full_after.empty() ? after : full_after);
}

std::string NamedText::Fitted(size_t width) const {
  const size_t rest = before.size() + after.size();
  // The comparison keeps the unsigned subtraction from wrapping.
  const size_t room = width > rest ? width - rest : 0;
  return before + ShortenedName(EscapedName(name), room) + after;
}

}  // namespace text

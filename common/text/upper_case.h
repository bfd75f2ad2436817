#pragma once

// Upper case as the programs fold names: a to z become A to Z, whatever the locale;
// every other byte stays as it is.

#include <string>
#include <string_view>

namespace text {

constexpr char FoldUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string FoldUpper(std::string_view text);

}  // namespace text

#pragma once

#include <string>

namespace pc {

// The DOS command tail: the program's arguments joined by single blanks.
inline std::string CommandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

}  // namespace pc

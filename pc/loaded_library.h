#pragma once

// Libraries loaded at run time (dlopen) where a program needs them, so that no other run
// maps them: the terminal library, libsoxr. A caller keeps a table of the functions it
// takes from one.

#include <string>

namespace pc {

// The library file `name` loaded for the process (it is never unloaded, as a linked
// library would not be); null when it cannot be, with `*error` saying why.
void* OpenLibrary(const char* name, std::string* error);

// The address of `symbol` in `module`; null when it is not there, with `*error` saying
// that `library_name` has no such function.
void* FindInLibrary(void* module, const char* library_name, const char* symbol, std::string* error);

// FindInLibrary into a function or variable pointer of its own type; false when missing.
template <typename Slot>
bool FindInLibrary(void* module, const char* library_name, const char* symbol, Slot* slot,
                   std::string* error) {
  void* found = FindInLibrary(module, library_name, symbol, error);
  if (found == nullptr) return false;
  *slot = reinterpret_cast<Slot>(found);
  return true;
}

}  // namespace pc

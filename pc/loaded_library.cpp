/*
 * Loads libraries and looks up symbols through dlopen and dlsym, turning each failure into null
 * plus a message.
 */
#include "pc/loaded_library.h"

#include <dlfcn.h>

namespace pc {

void* OpenLibrary(const char* name, std::string* error) {
  void* module = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    // Called once and kept, since dlerror clears its message when it returns it.
    const char* why = dlerror();
    *error = why != nullptr ? why : std::string(name) + " cannot be loaded";
  }
  return module;
}

void* FindInLibrary(void* module, const char* library_name, const char* symbol,
                    std::string* error) {
  void* found = dlsym(module, symbol);
  if (found == nullptr) *error = std::string(library_name) + " has no " + symbol;
  return found;
}

}  // namespace pc

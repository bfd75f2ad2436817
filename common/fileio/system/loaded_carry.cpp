#include "common/fileio/system/loaded_carry.h"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <dlfcn.h>

#include <cerrno>

namespace fileio::sys {
namespace {

// `name` of the library `file` (the ABI the code is built against), or null.
template <typename Function>
Function* Load(const char* file, const char* name) {
  void* module = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  // The module stays loaded for the process, as a linked library would.
  return module == nullptr ? nullptr : reinterpret_cast<Function*>(dlsym(module, name));
}

}  // namespace

int LoadedPermCopy(const char* from_path, int from, const char* to_path, int to) {
  static auto* const kCopy = Load<decltype(::perm_copy_fd)>("libacl.so.1", "perm_copy_fd");
  if (kCopy == nullptr) {
    errno = ENOTSUP;
    return -1;
  }
  return kCopy(from_path, from, to_path, to, nullptr);
}

int LoadedAttrCopy(const char* from_path, int from, const char* to_path, int to) {
  static auto* const kCopy = Load<decltype(::attr_copy_fd)>("libattr.so.1", "attr_copy_fd");
  if (kCopy == nullptr) {
    errno = ENOTSUP;
    return -1;
  }
  return kCopy(from_path, from, to_path, to, nullptr, nullptr);
}

}  // namespace fileio::sys
